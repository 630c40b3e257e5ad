#!/usr/bin/env bash
# Prints the engine's folders by level (core/, shared/, each areas/<area>/, live/, wiring/) with their count of C++
# files (sources, internal headers and tests, sub-folders included), how many of them are tests, and their
# lines; then the largest folder by files. Usage: engine-folders.sh [engine folder] (default: the checkout's).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "${1:-$root/engine}/src"

folders=(core shared)
for d in areas/*/; do folders+=("${d%/}"); done
folders+=(live wiring)

printf '%-20s %6s %6s %8s\n' folder files tests lines
largest="" most=0
for f in "${folders[@]}"; do
  [ -d "$f" ] || continue
  files=$(find "$f" -type f \( -name '*.cpp' -o -name '*.hpp' \) | wc -l)
  tests=$(find "$f" -type f -path '*/tests/*' \( -name '*.cpp' -o -name '*.hpp' \) | wc -l)
  lines=$(find "$f" -type f \( -name '*.cpp' -o -name '*.hpp' \) -exec cat {} + | wc -l)
  printf '%-20s %6d %6d %8d\n' "$f" "$files" "$tests" "$lines"
  if [ "$files" -gt "$most" ]; then most=$files largest=$f; fi
done
loose=$(find . -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.hpp' \) | wc -l)
echo "loose files in src/: $loose"
echo "largest folder: $largest ($most files)"
