#!/usr/bin/env bash
# Shows that bench_server_cluster answers --help with its options and refuses an unknown option, a missing value
# and a value out of its form, each with a sentence and a non-zero status, before it starts anything (a run starts
# its own database, servers and proxy, and takes minutes). Usage: server_cluster_options_test.sh <program>
set -euo pipefail
prog=${1:?the bench_server_cluster program}
work=$(mktemp -d "${TMPDIR:-/tmp}/cluster-options.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; for f in "$work/out" "$work/err"; do [ -s "$f" ] && sed 's/^/  /' "$f"; done; exit 1; }

"$prog" --help > "$work/out" 2> "$work/err" || fail "--help exited with $?"
for opt in --processes --files --guests --seconds --window --rate --kills --server-cores --db-cores --store --tls \
  --proxy --threads --ports --edit-bytes --publish-every --publish-bytes --sample --reopen --help; do
  grep -qE -- "^  $opt( |\$)" "$work/out" || fail "--help does not list $opt"
done
grep -q '^Usage: bench_server_cluster' "$work/out" || fail "--help printed no usage line"

# The arguments, and what the program must say on its error output.
while IFS='|' read -r args want; do
  status=0
  # shellcheck disable=SC2086
  "$prog" $args > "$work/out" 2> "$work/err" || status=$?
  [ "$status" = 64 ] || fail "$args: exit status $status, not 64"
  grep -qF -- "$want" "$work/err" || fail "$args: expected \"$want\""
  [ ! -s "$work/out" ] || fail "$args: printed a run's output"
done <<'CASES'
--benchmark_list_tests|unknown option --benchmark_list_tests (--help lists the options).
--files 10 --verbose|unknown option --verbose
--files|--files needs a value (N).
--files ten|--files takes N, not "ten".
--guests 0|--guests takes N, not "0".
--seconds -1|--seconds takes S, not "-1".
--processes 1,,3|--processes takes N,N,..., not "1,,3".
--tls maybe|--tls takes off|on|server, not "maybe".
--ports 9000-8000|--ports takes FROM-TO, not "9000-8000".
--ports 9000|--ports takes FROM-TO, not "9000".
--edit-bytes many|--edit-bytes takes N, not "many".
--publish-every -5|--publish-every takes S, not "-5".
--reopen yes|--reopen takes on|off, not "yes".
CASES
echo "bench_server_cluster options test: ok"
