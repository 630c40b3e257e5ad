#!/usr/bin/env bash
# Before a release: every command, action and menu row has its label in every language file (ui/lang/*.lang).
# The interface's tests report a missing label on every run and pass; here, with ZELTO_RELEASE=1, it fails.
# Usage: release-labels.sh [the interface's test program] (default: the sanitizer tree's, else the Release tree's)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tests=${1:-}
if [ -z "$tests" ]; then
  for t in "$root/build/asan/ui/zelto_ui_tests" "$root/build/release/ui/zelto_ui_tests"; do
    [ -x "$t" ] && { tests=$t; break; }
  done
fi
[ -n "$tests" ] && [ -x "$tests" ] || { echo "release labels: FAIL: no interface test program (build zelto_ui_tests)" >&2; exit 1; }
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
ZELTO_RELEASE=1 "$tests" --gtest_brief=1 \
  --gtest_filter='UiTranslateTables.EveryLanguageLabelsEveryCommandAndAction:UiTranslateTables.TheMainMenuHasNoEnglishLeft' \
  >"$out" 2>&1 || status=$?
cat "$out"
[ "$status" = 0 ] || { echo "release labels: FAIL: a language file lacks labels (listed above)" >&2; exit 1; }
grep -q 'PASSED.* 2 tests' "$out" || { echo "release labels: FAIL: the label tests did not run" >&2; exit 1; }
echo "release labels: every language labels every command, action and menu row"
