#!/usr/bin/env bash
# The engine's layer check passes on the checkout and fails, naming the file and line, on a copy of the engine
# with an include planted up a level, one planted across to an area the table does not name, the engine's current
# tab set or read outside core, a door of the engine opened beside it, a table with a cycle, and a listed
# exception that is gone. Usage: layers_check_test.sh <checkout>.
set -euo pipefail
root=${1:?checkout}
check=$root/scripts/check-engine-layers.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/engine-layers.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAILED: $*"; exit 1; }

bash "$check" "$root/engine" >"$work/out" || { cat "$work/out"; fail "the check breaks on the checkout"; }

# expect_broken <what> <text the report must hold>: the copy in $work/engine fails the check, saying so.
expect_broken() {
  if bash "$check_copy" "$work/engine" >"$work/out" 2>&1; then
    cat "$work/out"
    fail "$1 passes the check"
  fi
  grep -qF -- "$2" "$work/out" || { cat "$work/out"; fail "$1: the report does not say \"$2\""; }
}

fresh() {
  rm -rf "$work/engine"
  mkdir -p "$work/engine"
  cp -r "$root/engine/src" "$root/engine/include" "$work/engine/"
  check_copy=$check
}

# Up a level: the executor including an area's header.
fresh
echo '#include "areas/text/text.hpp"' >>"$work/engine/src/core/execute.cpp"
line=$(wc -l <"$work/engine/src/core/execute.cpp")
expect_broken "an upward include" "src/core/execute.cpp:$line: core (level 0) may not include text (level 2)"

# Across: an area including one its row does not name.
fresh
echo '#include "areas/versions/branch.hpp"' >>"$work/engine/src/areas/paint/fill.cpp"
line=$(wc -l <"$work/engine/src/areas/paint/fill.cpp")
expect_broken "a sideways include" "src/areas/paint/fill.cpp:$line: area paint may not include area versions"

# The current tab outside core: set in an area, read in the live sessions, set through a command's engine.
for planted in "src/areas/files/file_tabs.cpp|void planted_switch(Engine& e) { e.active = 0; }" \
               "src/live/live_step.cpp|std::size_t planted_read(const Engine& engine) { return engine.active; }" \
               "src/wiring/engine_parts.cpp|void planted_set(const CmdCtx& ctx) { ctx.engine.active = 1; }"; do
  fresh
  echo "${planted#*|}" >>"$work/engine/${planted%%|*}"
  line=$(wc -l <"$work/engine/${planted%%|*}")
  expect_broken "the current tab outside core" "${planted%%|*}:$line: the engine's current tab outside core"
done
# Core keeps it, and tests may use it.
fresh
echo "void planted_core(Engine& e) { e.active = 0; }" >>"$work/engine/src/core/engine.cpp"
echo "void planted_test(Engine& e) { e.active = 0; }" >>"$work/engine/src/areas/files/tests/file_commands_test.cpp"
bash "$check" "$work/engine" >"$work/out" || { cat "$work/out"; fail "core and tests may use the current tab"; }

# A door of the engine opened by the interface or a program beside it; their tests and the benchmarks may.
for planted in "ui/src/areas/state/planted.cpp|zelto/engine/live_wiring.hpp" \
               "apps/zelto/src/planted.cpp|zelto/engine/engine_context_wiring.hpp" \
               "server/src/planted.hpp|zelto/engine/tools/tool_wiring.hpp"; do
  fresh
  mkdir -p "$work/$(dirname "${planted%%|*}")"
  printf '// planted\n#include "%s"\n' "${planted#*|}" >"$work/${planted%%|*}"
  expect_broken "a door opened outside the engine" "${planted%%|*}:2: an engine door outside the engine"
  rm -rf "$work/ui" "$work/apps" "$work/server"
done
fresh
mkdir -p "$work/ui/tests/live" "$work/bench"
echo '#include "zelto/engine/live_wiring.hpp"' >"$work/ui/tests/live/planted_test.cpp"
echo '#include "zelto/engine/tools/tool_wiring.hpp"' >"$work/bench/planted_bench.cpp"
bash "$check" "$work/engine" >"$work/out" || { cat "$work/out"; fail "tests and benchmarks may open the doors"; }
rm -rf "$work/ui" "$work/bench"

# A cycle in the table: a copy of the check whose edit row names layout, while the layout row names edit.
fresh
check_copy=$work/check.sh
sed 's/^  \[edit\]="\([^"]*\)"/  [edit]="\1 layout"/' "$check" >"$check_copy"
grep -q '^  \[layout\]=".*edit' "$check_copy" && grep -q '^  \[edit\]=".* layout"' "$check_copy" ||
  fail "the test could not plant the cycle"
expect_broken "a table with a cycle" "the table has a cycle"

# A listed exception that no longer exists: the list must shrink with the mends.
first=$(sed -n 's/^  "\(src\/[^ ]*\) \([^"]*\)"$/\1 \2/p' "$check" | head -n 1)
if [ -n "$first" ]; then
  fresh
  file=$work/engine/${first%% *}
  grep -vF "#include \"${first#* }\"" "$file" >"$work/mended" || true
  cp "$work/mended" "$file"
  expect_broken "a mended exception still listed" "is mended or gone"
fi

echo "engine layer check: passes the checkout, fails each planted break"
