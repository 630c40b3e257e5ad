#!/usr/bin/env bash
# Runs one area's benchmarks (an area is one row of the table in bench/CMakeLists.txt). Most areas share a program
# with the others on their libraries: that program runs, filtered to the benchmarks the area's source defines. An area
# with a program of its own runs it whole. Further arguments go to the program; --print prints the command instead.
# --check checks that each benchmark a shared program lists is one area's, and one area's only; --list lists the areas.
# Usage: bench-area.sh <area> [--print] [benchmark arguments...] | --check | --list
# (ZELTO_BENCH_DIR: the programs' folder, build/release/bench by default)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=${ZELTO_BENCH_DIR:-$root/build/release/bench}

# The table's rows, one a line: area, program ("-": its own) and libraries.
rows() {
  sed -n 's/^ *"\([a-z_0-9]* .*\)"$/\1/p' "$root/bench/CMakeLists.txt"
}

# area_command <area>: the program and its filter, one word a line.
area_command() {
  local area=$1 program source names
  program=$(rows | awk -v a="$area" '$1 == a { print $2 }')
  if [ -z "$program" ]; then
    echo "no benchmark area $area (bench/CMakeLists.txt)" >&2
    return 64
  fi
  if [ "$program" = - ]; then
    echo "$dir/bench_$area"
    return 0
  fi
  source=${area}_bench.cpp
  # Its benchmarks are its BENCHMARK lines' functions and the names they are given (an argument, a capture or a
  # template's parameters follow the function's name).
  names=$( (grep -o '^BENCHMARK[A-Z_]*([A-Za-z_][A-Za-z0-9_]*' "$root/bench/$source" | sed 's/.*(//'
            { grep -o -- '->Name("[^"]*")' "$root/bench/$source" || true; } | sed 's/^->Name("//; s/")$//; s/[][\\.^$*+?(){}|]/\\&/g') |
          sort -u | paste -sd '|')
  if [ -z "$names" ]; then
    echo "bench/$source registers no benchmark by a BENCHMARK line" >&2
    return 1
  fi
  printf '%s\n' "$dir/bench_$program" "--benchmark_filter=^($names)([/<]|\$)"
}

if [ "${1:-}" = --list ]; then
  rows | awk '{ print $1 }' | sort
  exit 0
fi

if [ "${1:-}" = --check ]; then
  for group in $(rows | awk '$2 != "-" { print $2 }' | sort -u); do
    program=$dir/bench_$group
    listed=$("$program" --benchmark_list_tests)
    claimed=""
    for area in $(rows | awk -v g="$group" '$2 == g { print $1 }'); do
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
