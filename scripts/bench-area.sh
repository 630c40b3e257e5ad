#!/usr/bin/env bash
# Runs one area's benchmarks (an area is one zelto_add_benchmark in bench/*.cmake). Most areas share a program with
# the others on their libraries: that program runs, filtered to the benchmarks the area's source defines. An area
# with a program of its own runs it whole. Further arguments go to the program; --print prints the command instead.
# --check checks that each benchmark a shared program lists is one area's, and one area's only; --list lists the areas.
# Usage: bench-area.sh <area> [--print] [benchmark arguments...] | --check | --list
# (ZELTO_BENCH_DIR: the programs' folder, build/release/bench by default)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=${ZELTO_BENCH_DIR:-$root/build/release/bench}

# area_command <area>: the program and its filter, one word a line.
area_command() {
  local area=$1 line source names
  line=$(grep -h "^zelto_add_benchmark($area " "$root"/bench/*.cmake || true)
  if [ -z "$line" ]; then
    echo "no benchmark area $area (bench/*.cmake)" >&2
    return 64
  fi
  if ! [[ $line =~ \ IN\ ([a-z_0-9]+)\  ]]; then
    echo "$dir/bench_$area"
    return 0
  fi
  source=$(sed -n "s|^zelto_add_benchmark($area \${CMAKE_CURRENT_LIST_DIR}/\([^ ]*\) .*|\1|p" <<<"$line")
  # Its benchmarks are its BENCHMARK lines' functions and the names they are given (an argument, a capture or a
  # template's parameters follow the function's name).
  names=$( (grep -o '^BENCHMARK[A-Z_]*([A-Za-z_][A-Za-z0-9_]*' "$root/bench/$source" | sed 's/.*(//'
            { grep -o -- '->Name("[^"]*")' "$root/bench/$source" || true; } | sed 's/^->Name("//; s/")$//; s/[][\\.^$*+?(){}|]/\\&/g') |
          sort -u | paste -sd '|')
  if [ -z "$names" ]; then
    echo "bench/$source registers no benchmark by a BENCHMARK line" >&2
    return 1
  fi
  printf '%s\n' "$dir/bench_${BASH_REMATCH[1]}" "--benchmark_filter=^($names)([/<]|\$)"
}

if [ "${1:-}" = --list ]; then
  sed -n 's/^zelto_add_benchmark(\([a-z_0-9]*\) .*/\1/p' "$root"/bench/*.cmake | sort
  exit 0
fi

if [ "${1:-}" = --check ]; then
  for group in $(sed -n 's/^zelto_add_benchmark([a-z_0-9]* .* IN \([a-z_0-9]*\) .*/\1/p' "$root"/bench/*.cmake | sort -u); do
    program=$dir/bench_$group
    listed=$("$program" --benchmark_list_tests)
    claimed=""
    for area in $(sed -n "s/^zelto_add_benchmark(\([a-z_0-9]*\) .* IN $group .*/\1/p" "$root"/bench/*.cmake); do
      filter=$(area_command "$area" | sed -n 's/^--benchmark_filter=//p')
      [ -n "$filter" ] || { echo "$area: no filter" >&2; exit 1; }
      claimed+=$(grep -E "$filter" <<<"$listed" || true)$'\n'
    done
    twice=$(grep -v '^$' <<<"$claimed" | sort | uniq -d)
    missed=$(comm -23 <(sort <<<"$listed") <(grep -v '^$' <<<"$claimed" | sort -u))
    [ -z "$twice" ] || { echo "bench_$group: benchmarks two areas claim:"$'\n'"$twice" >&2; exit 1; }
    [ -z "$missed" ] || { echo "bench_$group: benchmarks no area's filter finds:"$'\n'"$missed" >&2; exit 1; }
  done
  exit 0
fi

area=${1:?usage: bench-area.sh <area> [--print] [benchmark arguments...] | --check | --list}
shift
mapfile -t command < <(area_command "$area")
[ "${#command[@]}" -gt 0 ] || exit 64
if [ "${1:-}" = --print ]; then
  shift
  printf '%s\n' "${command[@]}" "$@"
  exit 0
fi
exec "${command[@]}" "$@"
