#!/usr/bin/env bash
# The no-tab check passes on the checkout and fails, naming the file and line, on a copy with a command run
# without its tab or the current tab read in a source outside its list, with a current-tab helper declared
# again, and with a listed file that no longer needs its entry; calls that name their tab and calls in tests
# pass. Usage: current_tab_check_test.sh <checkout>.
set -euo pipefail
root=${1:?checkout}
check=$root/scripts/check-current-tab.py
work=$(mktemp -d "${TMPDIR:-/tmp}/current-tab.XXXXXX")
trap 'rm -rf "$work"' EXIT

# shellcheck source=../../scripts/planted_breaks.sh
source "$root/scripts/planted_breaks.sh"

python3 "$check" "$root" >"$work/out" || { cat "$work/out"; fail "the check breaks on the checkout"; }

fresh() {
  rm -rf "$work/copy"
  mkdir -p "$work/copy/engine" "$work/copy/ui"
  cp -r "$root/engine/src" "$root/engine/include" "$work/copy/engine/"
  cp -r "$root/ui/src" "$work/copy/ui/"
}

for planted in "engine/src/areas/paint/fill.cpp|CmdResult planted(Engine& e) { return e.execute(\"node.delete\", Json::object()); }" \
               "engine/src/areas/edit/node_create.cpp|CmdResult planted(Engine* e, const Json& a) { return e->execute(std::string(\"x\"), a); }" \
               "ui/src/shell/shell/snapshot.cpp|CmdResult planted(Engine& e) { return engine_execute(e, \"file.save\", Json{{\"a\", 1}}); }" \
               "ui/src/areas/state/state.cpp|const DocTab* planted(const Engine& e) { return engine_current_tab(e); }"; do
  fresh
  plant "${planted%%|*}" "${planted#*|}"
  expect_broken "a no-tab call in ${planted%%|*}" "${planted%%|*}:$line:"
done

# Named tabs, other objects' two-argument calls inside a named call, tests and comments pass.
fresh
plant engine/src/areas/paint/fill.cpp 'CmdResult planted(Engine& e, TabId t) { return e.execute(t, "node.delete", Json::object()); }'
plant engine/src/areas/paint/fill.cpp 'CmdResult planted2(Engine& e, TabId t) { return engine_execute(e, t, "x", f(1, 2)); }'
plant engine/src/areas/paint/fill.cpp '// e.execute("node.delete", args) is what a script does'
plant engine/src/areas/paint/fill.cpp 'const char* planted_text = "e.execute(\"a\", b)";'
plant engine/src/areas/files/tests/file_commands_test.cpp 'void planted(Engine& e) { (void)e.execute("file.new", Json::object()); }'
python3 "$check" "$work/copy" >"$work/out" || { cat "$work/out"; fail "named tabs, tests or comments are refused"; }

# A current-tab helper declared again in the engine's headers.
fresh
plant engine/include/zelto/engine/undo.hpp '[[nodiscard]] std::expected<bool, CmdError> engine_undo(Engine& e);'
expect_broken "a current-tab undo declared again" "engine/include/zelto/engine/undo.hpp:$line:"

# A listed file that runs nothing without a tab any more.
fresh
sed -i 's/engine_execute(e, call->first, std::move(call->second))/engine_execute(e, TabId{1}, call->first, std::move(call->second))/;s/engine_execute_held(e, command, args)/engine_execute_held(e, TabId{1}, command, args)/' \
  "$work/copy/engine/src/wiring/control_requests.cpp"
expect_broken "a listed file that needs its entry no more" "engine/src/wiring/control_requests.cpp is listed but"

echo "current-tab check: passes the checkout, fails each planted call"
