#!/usr/bin/env python3
"""Fails when an interface source reads the window being drawn through the state instead of the frame it was
handed. The shell makes each window's `WindowFrame` (the state, that window's block and extra state, which
window it is) and passes it to what draws the window, and commands run for the window their caller names;
the hidden forms pick the window from the state: `UiState::win()`, `UiState::extra()`, `window_ui(ui)`,
`window_tab(ui)` and `window_tab_id(ui)` without a window, `current_window_id(ui)`, `tab_in_current_window`,
`current_window_frame(ui)`, and the state's `view` and `current_window` fields. No source outside tests (any
tests/ folder, any *_test.cpp) may use them.
Prints file:line for each break. Run by scripts/test.sh.
Usage: check-current-window.py [checkout] (default: this checkout)."""
import os
import re
import sys

from cpp_text import allow_list_check, arg_count, strip_code

CHECKED = ("ui/src", "ui/include")

# A free function's name, called plainly or through its namespace (another object's member or another
# namespace's function of the same name is not it).
FREE = r"(?:(?<=shell::)|(?<![\w.>:]))"
# The state's own fields, read through the names an interface source gives the state.
STATE = r"(?<![\w.>])(?:ui_?|u|app|state_?)\s*(?:\.|->)\s*"
FORMS = [
    ("win()", re.compile(r"(?:\.|->)\s*win\s*\(\s*\)")),
    ("extra()", re.compile(r"(?:\.|->)\s*extra\s*\(\s*\)")),
    ("window_ui", re.compile(FREE + r"window_ui\s*\(")),
    ("current_window_id", re.compile(FREE + r"current_window_id\s*\(")),
    ("tab_in_current_window", re.compile(FREE + r"tab_in_current_window\s*\(")),
    ("current_window_frame", re.compile(FREE + r"current_window_frame\s*\(")),
    ("the state's view", re.compile(STATE + r"view\b(?!\s*\()")),
    ("the state's current_window", re.compile(STATE + r"current_window\b(?!\s*\()")),
]
# A declaration or definition, not a call: the selector's return type right before the name.
DECLARED = re.compile(r"(?:WindowUi\s*&|WindowFrame|DocTab\s*\*|TabId|std::uint64_t|bool)\s*$")
# The selectors that take the window: the one-argument forms pick the current one.
SELECTORS = re.compile(FREE + r"(window_tab_id|window_tab)\s*\(")


def hidden_reads(text):
    """(line, form) of each read of the hidden window in the text."""
    text = strip_code(text)
    found = []
    for name, pattern in FORMS:
        for m in pattern.finditer(text):
            if not DECLARED.search(text[max(0, m.start() - 40):m.start()]):
                found.append((m.start(), name))
    for m in SELECTORS.finditer(text):
        if arg_count(text, m.end()) == 1 and not DECLARED.search(text[max(0, m.start() - 40):m.start()]):
            found.append((m.start(), m.group(1) + " without a window"))
    return sorted((text.count("\n", 0, at) + 1, name) for at, name in found)


def main():
    args = sys.argv[1:]
    root = os.path.abspath(args[0]) if args else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ok = allow_list_check(
        root, CHECKED, {}, hidden_reads,
        lambda rel, line, form: f"{rel}:{line}: {form} reads the window being drawn: take the window's frame",
        "scripts/check-current-window.py")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
