#!/usr/bin/env bash
# Runs one benchmark area once (scripts/bench-area.sh names the areas) with a tiny minimum time, so a broken one is
# seen: each benchmark of it with its smallest argument only (the larger ones measure how it scales, which a
# once-run does not look at). Areas that share a program run apart, side by side as their programs did. Prints its
# log if it fails, and its length if it is slow, so the run's length can be kept in check.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
area=$1
# Benchmarks that fix their count of iterations for a stable figure take one (bench/data_scale.hpp).
export ZELTO_BENCH_ONCE=1
log=$(mktemp)
started=$SECONDS
fail() {
  cat "$log"
  rm -f "$log"
  echo "benchmark failed: $area"
  exit 1
}
mapfile -t command < <(bash "$root/scripts/bench-area.sh" "$area" --print)
[ "${#command[@]}" -gt 0 ] || fail
b=${command[0]}
"${command[@]}" --benchmark_list_tests >"$log" 2>&1 || fail
# One name per family (the part before the first slash): the one whose first argument is smallest. Names are
# matched whole, with the regular expression's special characters escaped.
filter=$(awk -F/ '
  NF == 0 { next }
  { arg = ($2 ~ /^[0-9]+$/) ? $2 + 0 : -1
    if (!($1 in best) || (arg >= 0 && (barg[$1] < 0 || arg < barg[$1]))) { best[$1] = $0; barg[$1] = arg }
    if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 } }
  END { for (i = 1; i <= n; i++) { s = best[order[i]]; gsub(/[][\\.^$*+?(){}|]/, "\\\\&", s); printf "%s%s", (i > 1 ? "|" : ""), s } }
' "$log")
[ -n "$filter" ] || fail
"$b" --benchmark_min_time=0.001 --benchmark_filter="^($filter)\$" >"$log" 2>&1 || fail
rm -f "$log"
took=$((SECONDS - started))
[ "$took" -lt 20 ] || echo "benchmark $area: ${took} s"
