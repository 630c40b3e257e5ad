#!/usr/bin/env bash
# Runs one libFuzzer target of build/fuzz (scripts/fuzz-build.sh) for a while on a copy of its seeds, so the
# checkout's seed folder only changes by hand. Usage: fuzz-run.sh <target> [seconds] [more libFuzzer options].
# New inputs stay in build/fuzz/corpus/<target>; findings are written to build/fuzz/findings/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
target=${1:?target name, e.g. fig_map_fuzz}
seconds=${2:-300}
shift $(($# < 2 ? $# : 2))
dir="$root/build/fuzz"
short=${target%_fuzz}
seeds=$(find "$root" -path "$root/build" -prune -o -type d -path "*/fuzz/corpus/$short" -print -quit)
work="$dir/corpus/$target"
mkdir -p "$work" "$dir/findings"
[ -z "$seeds" ] || cp -n "$seeds"/* "$work"/ 2>/dev/null || true
opts=(-max_total_time="$seconds" -artifact_prefix="$dir/findings/$target-")
case "$target" in
  # An input within the mapping's limits may take up to 2 GB; written out so that no other default
  # reports a bounded input as a finding, nor lets one past the bound go unseen.
  fig_map_fuzz) opts+=(-rss_limit_mb=2048) ;;
esac
exec "$dir/$target" "${opts[@]}" "$@" "$work"
