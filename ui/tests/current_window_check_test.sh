#!/usr/bin/env bash
# The current-window check passes on the checkout and fails, naming the file and line, on a copy where a source
# reads the window being drawn through the state, the shell's own window code among them; reads through a frame, selectors given their window, other objects' fields of the same names, tests and
# comments pass. Usage: current_window_check_test.sh <checkout>.
set -euo pipefail
root=${1:?checkout}
check=$root/scripts/check-current-window.py
work=$(mktemp -d "${TMPDIR:-/tmp}/current-window.XXXXXX")
trap 'rm -rf "$work"' EXIT

# shellcheck source=../../scripts/planted_breaks.sh
source "$root/scripts/planted_breaks.sh"

python3 "$check" "$root" >"$work/out" || { cat "$work/out"; fail "the check breaks on the checkout"; }

fresh() {
  rm -rf "$work/copy"
  mkdir -p "$work/copy/ui"
  cp -r "$root/ui/src" "$root/ui/include" "$work/copy/ui/"
}

for planted in "ui/src/foundation/widgets/buttons.cpp|void planted(UiState& ui) { ui.win().about_open = true; }" \
               "ui/src/foundation/widgets/choices.cpp|void planted(UiState& ui) { ui.extra().keys = {}; }" \
               "ui/src/foundation/widgets/common.cpp|bool planted(UiState& ui) { return window_ui(ui).home; }" \
               "ui/src/foundation/widgets/drag_list.cpp|TabId planted(const UiState& ui) { return window_tab_id(ui); }" \
               "ui/src/foundation/widgets/color_bar.cpp|const DocTab* planted(const UiState& ui) { return window_tab(ui); }" \
               "ui/src/foundation/widgets/drag_match.cpp|bool planted(const UiState& ui) { return ui.view != nullptr; }" \
               "ui/src/foundation/widgets/buttons.cpp|bool planted(const UiState& u) { return u.current_window.has_value(); }" \
               "ui/src/foundation/widgets/choices.cpp|std::uint64_t planted(const UiState& ui) { return current_window_id(ui); }" \
               "ui/src/foundation/widgets/common.cpp|bool planted(const UiState& ui, TabId t) { return tab_in_current_window(ui, t); }" \
               "ui/include/zelto/ui/widgets/menu.hpp|inline bool planted(UiState& ui) { return current_window_frame(ui).window != 0; }" \
               "ui/src/foundation/widgets/drag_list.cpp|bool planted(UiState& ui) { return shell::current_window_frame(ui).window != 0; }" \
               "ui/src/foundation/widgets/color_bar.cpp|TabId planted(const UiState& ui) { return zelto::shell::window_tab_id(ui); }" \
               "ui/src/areas/state/window_tab.cpp|std::uint64_t planted(const UiState& ui) { return ui.current_window.value_or(0); }" \
               "ui/src/areas/state/window_tab.cpp|const DocTab* planted(const UiState& ui) { return window_tab(ui); }" \
               "ui/src/shell/shell/window_frame.cpp|void planted(UiState& ui, std::uint64_t id) { ui.current_window = id; }"; do
  fresh
  plant "${planted%%|*}" "${planted#*|}"
  expect_broken "a current-window read in ${planted%%|*}" "${planted%%|*}:$line:"
done

# The frame, selectors given their window, the toolkit's current window, other fields named view, tests and
# comments pass.
fresh
plant ui/src/foundation/widgets/buttons.cpp 'void planted(WindowFrame& f) { f.win.about_open = f.extra.keys.held.empty(); }'
plant ui/src/foundation/widgets/buttons.cpp 'const DocTab* planted2(WindowFrame& f) { return window_tab(f.app, f.window); }'
plant ui/src/foundation/widgets/buttons.cpp 'TabId planted3(const WindowFrame& f) { return f.tab_id(); }'
plant ui/src/foundation/widgets/buttons.cpp 'bool planted4(UiContext& ctx) { return ui_consume_escape(ctx, ctx.current_window()); }'
plant ui/src/foundation/widgets/buttons.cpp 'auto planted5(const Share& s) { return s.links->view; }'
plant ui/src/foundation/widgets/buttons.cpp '// ui.win() was the window being drawn'
plant ui/src/foundation/widgets/buttons.cpp 'const char* planted_text = "ui.win()";'
mkdir -p "$work/copy/ui/src/foundation/widgets/tests"
plant ui/src/foundation/widgets/tests/buttons_test.cpp 'void planted(UiState& ui) { ui.win().about_open = true; }'
python3 "$check" "$work/copy" >"$work/out" || { cat "$work/out"; fail "frames, named windows, tests or comments are refused"; }

echo "current-window check: passes the checkout, fails each planted read"
