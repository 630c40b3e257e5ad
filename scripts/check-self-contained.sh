#!/usr/bin/env bash
# Fails when a file of the project names a place outside the checkout: a "../" chain that climbs above the root
# (from the file's folder, or from a source-folder variable), or this machine's own paths written out (the checkout's
# own absolute path, the user's home). The folder around the checkout is not one of them: a clone placed directly in
# the temporary folder must pass, though tests name sample paths there. Run by scripts/test.sh and by CTest.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard)
else
  mapfile -t files < <(find . -path ./build -prune -o -path './build-*' -prune -o -type f -print | sed 's|^\./||')
fi
existing=()
for f in "${files[@]}"; do [ -f "$f" ] && existing+=("$f"); done
bad=0

# This machine's paths: the checkout itself and the home folder, where they are more than "/".
for p in "$root" "${HOME:-}"; do
  [ ${#p} -gt 1 ] || continue
  if hits=$(printf '%s\0' "${existing[@]}" | xargs -0 grep -InF -- "$p/" 2>/dev/null); then
    echo "$hits" | sed 's/^/machine path: /'
    bad=1
  fi
done

# "../" chains: resolve each against the folder it is relative to and require it to stay inside the root.
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  token=${rest#*:}
  dir=$(dirname "$root/$file")
  path=${token#*\}}
  case "$token" in
    '${PROJECT_SOURCE_DIR}'*|'${CMAKE_SOURCE_DIR}'*|'${root}'*) base=$root ;;
    '$root'*) base=$root; path=${token#\$root} ;;
    '${CMAKE_CURRENT_SOURCE_DIR}'*|'${CMAKE_CURRENT_LIST_DIR}'*) base=$dir ;;
    /*) base=$root; path=$token ;;   # a literal glued to a source-folder macro in C++
    *) base=$dir; path=$token ;;
  esac
  target=$(realpath -m "$base/$path")
  case "$target/" in
    "$root"/*) ;;
    *) echo "climbs out of the repository: $file:$line: $token"; bad=1 ;;
  esac
done < <(printf '%s\0' "${existing[@]}" | xargs -0 grep -InoE -- '[$][{]?[A-Za-z_]+[}]?/(\.\./)+[^"'"'"' )]*|[A-Za-z0-9_./-]*\.\./[^"'"'"' )]*' 2>/dev/null || true)

# A test guarded on a path the build hands over must include the header that carries it, else it compiles to
# nothing and never runs, unnoticed.
while IFS= read -r file; do
  grep -q '#include "zelto_test_paths.hpp"' "$file" || { echo "tests a build path without its header: $file"; bad=1; }
done < <(printf '%s\0' "${existing[@]}" | grep -zE '\.(cpp|hpp|h)$' | xargs -0 grep -lE -- '^#if(n?def| defined).*ZELTO_[A-Z_]+_(PATH|DIR)\b' 2>/dev/null || true)

if [ $bad -ne 0 ]; then
  echo "self-contained check: failed"
  exit 1
fi
echo "self-contained check: ok"
