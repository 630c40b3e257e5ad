#!/usr/bin/env bash
# Fails when a source or header reaches into another library's folder by a relative include ("../"): what one
# library takes from another's tests or sources goes through an include folder its CMakeLists.txt declares, so the
# build says who uses whom. A library is a top-level folder of the checkout (under apps/, a folder of its own).
# Prints file:line for each break. Run by scripts/test.sh.
# Usage: check-library-includes.sh [checkout] (default: this one).
set -euo pipefail
root=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)
cd "$root"

# The library a checkout-relative path belongs to, left in $lib.
library_of() {
  case "$1" in
    apps/*/*) lib=${1#apps/}; lib=apps/${lib%%/*} ;;
    */*) lib=${1%%/*} ;;
    *) lib=. ;;
  esac
}

bad=0
while IFS= read -r hit; do
  file=${hit%%:*}
  file=${file#./}
  rest=${hit#*:}
  line=${rest%%:*}
  target=${rest#*\"}
  target=${target%%\"*}
  resolved=$(realpath -m --relative-to="$root" "$(dirname "$file")/$target")
  library_of "$file"
  from=$lib
  case "$resolved" in ../*) to="outside the checkout" ;; *) library_of "$resolved"; to=$lib ;; esac
  [ "$from" != "$to" ] || continue
  echo "$file:$line: reaches from $from into $to by a relative path: $target (declare the folder in CMake instead)"
  bad=1
done < <(grep -rnE --include='*.cpp' --include='*.hpp' --include='*.h' --include='*.c' --include='*.inc' \
           --exclude-dir=build --exclude-dir=.git '^\s*#\s*include\s*"[^"]*\.\./' . || true)

if [ "$bad" != 0 ]; then
  echo "library includes: broken (see scripts/check-library-includes.sh)"
  exit 1
fi
echo "library includes: kept"
