#!/usr/bin/env bash
# Runs one benchmark program once with a tiny minimum time, so a broken one is seen; prints its log if it fails,
# and its length if it is slow, so the run's length can be kept in check.
set -uo pipefail
b=$1
log=$(mktemp)
started=$SECONDS
if ! "$b" --benchmark_min_time=0.001 >"$log" 2>&1; then
  cat "$log"
  rm -f "$log"
  echo "benchmark failed: $(basename "$b")"
  exit 1
fi
rm -f "$log"
took=$((SECONDS - started))
[ "$took" -lt 20 ] || echo "benchmark $(basename "$b"): ${took} s"
