#!/usr/bin/env bash
# Shows that scripts/check-engine-layers.sh passes on the tree and fails, with the place, on a copy that breaks it:
# an include up a level, and the engine's current tab set or read outside core/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/engine-layers.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

# A fresh copy of what the check reads.
copy() {
  rm -rf "$work/engine"
  mkdir -p "$work/engine"
  cp -r "$root/engine/src" "$root/engine/include" "$work/engine/"
}
check() { bash "$root/scripts/check-engine-layers.sh" "$work/engine" > "$work/out" 2>&1; }
# The check on the copy must fail and print `want`.
expect_failure() {
  if check; then
    cat "$work/out"
    fail "the check passed; expected: $1"
  fi
  grep -qF -- "$1" "$work/out" || { cat "$work/out"; fail "expected: $1"; }
}
# Appends a line to a file of the copy; its line number is left in $line.
plant() {
  line=$(($(wc -l < "$work/engine/$1") + 1))
  echo "$2" >> "$work/engine/$1"
}

copy
check || { cat "$work/out"; fail "an unchanged copy breaks"; }

# Core lies below the areas: an include of an area from it is refused at its line.
copy
plant src/core/undo.cpp '#include "areas/edit/node.hpp"'
expect_failure "src/core/undo.cpp:$line: core (level 0) may not include edit (level 2)"

# The current tab set in an area, read in the live sessions, or set through an engine accessor's result.
for planted in "src/areas/files/file_tabs.cpp|void planted_switch(Engine& e) { e.active = 0; }" \
               "src/live/live_step.cpp|std::size_t planted_read(const Engine& engine) { return engine.active; }" \
               "src/wiring/engine_parts.cpp|void planted_set(CmdCtx& ctx) { ctx.engine.active = 1; }"; do
  copy
  plant "${planted%%|*}" "${planted#*|}"
  expect_failure "${planted%%|*}:$line: the engine's current tab outside core"
done

# Core itself keeps it, and so do tests.
copy
plant src/core/engine.cpp "void planted_core(Engine& e) { e.active = 0; }"
plant src/areas/files/tests/file_commands_test.cpp "void planted_test(Engine& e) { e.active = 0; }"
check || { cat "$work/out"; fail "core and tests may use the current tab"; }

echo "engine layer check: tested"
