#!/usr/bin/env bash
# The interface's level link programs refuse a call up a level: a source calling into the areas and into the shell,
# linked with the foundation's objects and nothing but what the foundation declares, fails on both calls; with the
# areas' objects, on the shell's call alone; with the shell's, it links. Usage: level_links_check_test.sh <build dir>.
set -euo pipefail
bin=${1:?build dir}
work=$(mktemp -d "${TMPDIR:-/tmp}/level-links.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAILED: $*"; exit 1; }

# link <level target>: builds its planted program, the output in $work/out; its status in $status.
link() {
  status=0
  cmake --build "$bin" --target "$1_planted" >"$work/out" 2>&1 || status=$?
}

link zelto_ui_foundation
[ "$status" != 0 ] || fail "the foundation links a call into the areas and the shell"
grep -q "undefined.*live_open_session_id" "$work/out" || { cat "$work/out"; fail "the foundation's link does not name the areas' function"; }
grep -q "undefined.*main_window_title" "$work/out" || { cat "$work/out"; fail "the foundation's link does not name the shell's function"; }

link zelto_ui_areas
[ "$status" != 0 ] || fail "the areas link a call into the shell"
grep -q "undefined.*main_window_title" "$work/out" || { cat "$work/out"; fail "the areas' link does not name the shell's function"; }
! grep -q "undefined.*live_open_session_id" "$work/out" || { cat "$work/out"; fail "the areas' link misses their own function"; }

link zelto_ui
[ "$status" = 0 ] || { cat "$work/out"; fail "the shell does not link a call down"; }
echo "level links: a call up a level fails its link"
