#!/usr/bin/env bash
# What only the Release programs can show, checked after their build in seconds. The sanitizers reserve the
# address space and bring allocation operators of their own, so the sanitizer build's test of this skips:
# - zelto-run with its address space capped at 1 GiB opens a file that needs more: the opening fails with
#   "out of memory", the program goes on, and the document it had keeps its layer.
# Usage: release-checks.sh [zelto-run] (default: the Release tree's)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
run=${1:-$root/build/release/engine/zelto-run}
work=$(mktemp -d "${TMPDIR:-/tmp}/release-checks.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "release checks: FAIL: $*" >&2
  for f in "$work/out" "$work/err"; do [ -s "$f" ] && sed 's/^/  /' "$f" >&2; done
  exit 1
}
[ -x "$run" ] || fail "no program at $run"
command -v prlimit >/dev/null || fail "prlimit is missing (util-linux)"

request() { printf '{"id":%s,"method":"engine.execute","params":{"command":"%s","params":%s}}\n' "$1" "$2" "$3"; }
rect='{"type":"rectangle","x":0,"y":0,"width":5,"height":5,"name":"Kept"}'

# The id a fresh document gives its first layer, from a run without the cap.
request 1 node.create "$rect" | "$run" > "$work/out" 2> "$work/err" || fail "the program did not run"
id=$(sed -n 's/.*"result":{"id":\([0-9][0-9]*\)}.*/\1/p' "$work/out")
[ -n "$id" ] || fail "no layer id in the reply to node.create"

# Sparse: it takes no disk, but reading it needs all of it.
truncate -s 1536M "$work/huge.zelto"
{
  request 1 node.create "$rect"
  request 2 file.open "{\"path\":\"$work/huge.zelto\"}"
  request 3 node.get "{\"id\":$id}"
} > "$work/in"
status=0
prlimit --as=$((1 << 30)) "$run" < "$work/in" > "$work/out" 2> "$work/err" || status=$?
[ "$status" = 0 ] || fail "running out of memory ended the program (exit status $status)"
mapfile -t replies < "$work/out"
[ "${#replies[@]}" = 3 ] || fail "${#replies[@]} replies to 3 requests"
opened=${replies[1]} kept=${replies[2]}
[[ $opened == *'"ok":false'* && $opened == *'out of memory'* ]] || fail "the opening did not fail with \"out of memory\""
[[ $kept == *'"ok":true'* && $kept == *'"name":"Kept"'* ]] || fail "the document it had lost its layer"
echo "release checks: a file too large for the memory fails its opening and the program goes on"
