#!/usr/bin/env bash
# Fails when production code starts a thread by hand: every thread of ours starts through spawn_owned
# (base/include/zelto/base/spawn_owned.hpp), which names it and runs its body inside a guard, so that no failure in
# it ends the program and its owner is told. A raw start is a std::thread or std::jthread made with a body, a
# std::async, a pthread_create. Tests, benchmarks and the tests' own library (testkit) are left out. The few starts
# that must stay are listed, with how many each file holds, in scripts/thread-starts-allowed.txt: a file past its
# count fails, and so does one below it (the list only shrinks). Prints file:line for each break. Run by
# scripts/test.sh.
# Usage: check-thread-starts.sh [checkout] (default: this one).
set -euo pipefail
root=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)
cd "$root"
allowed_list=scripts/thread-starts-allowed.txt

# A body given where the thread is made: a temporary with arguments, a named one whose first argument is a lambda,
# an address or a name followed by the next argument (so a function returning a thread isn't taken for one).
starts='std::j?thread[[:space:]]*[({][[:space:]]*[^)}[:space:]]'
starts+='|std::j?thread[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*[({][[:space:]]*(\[|&|[A-Za-z_][A-Za-z0-9_:]*[[:space:]]*[,)}])'
starts+='|make_(shared|unique)<std::j?thread>[[:space:]]*\([[:space:]]*\['
starts+='|std::async[[:space:]]*\(|(^|[^A-Za-z0-9_])pthread_create[[:space:]]*\('

declare -A allowed=()
if [ -f "$allowed_list" ]; then
  while read -r path count _; do
    case "$path" in '' | '#'*) continue ;; esac
    allowed[$path]=$count
  done < "$allowed_list"
fi

declare -A found=()
declare -A where=()
while IFS= read -r hit; do
  file=${hit%%:*}
  file=${file#./}
  rest=${hit#*:}
  line=${rest%%:*}
  code=${rest#*:}
  # A comment that names one starts nothing.
  [[ "$code" =~ ^[[:space:]]*// ]] && continue
  case "/$file" in */tests/* | /bench/* | /testkit/* | /third_party/*) continue ;; esac
  found[$file]=$(( ${found[$file]:-0} + 1 ))
  where[$file]+="$file:$line: a thread started by hand (start it through spawn_owned):${code}"$'\n'
done < <(grep -rnE --include='*.cpp' --include='*.hpp' --include='*.h' --include='*.cc' --include='*.inc' \
           --exclude-dir=build --exclude-dir=.git "$starts" . || true)

bad=0
for file in "${!found[@]}"; do
  if [ -z "${allowed[$file]:-}" ]; then
    printf '%s' "${where[$file]}"
    bad=1
  elif [ "${found[$file]}" -gt "${allowed[$file]}" ]; then
    printf '%s' "${where[$file]}"
    echo "$file: ${found[$file]} threads started by hand, $allowed_list allows ${allowed[$file]}"
    bad=1
  fi
done
for file in "${!allowed[@]}"; do
  n=${found[$file]:-0}
  [ "$n" -lt "${allowed[$file]}" ] || continue
  echo "$file: $n threads started by hand, $allowed_list still allows ${allowed[$file]}: lower it (the list only shrinks)"
  bad=1
done

if [ "$bad" != 0 ]; then
  echo "thread starts: broken (see scripts/check-thread-starts.sh)"
  exit 1
fi
echo "thread starts: all owned"
