#!/usr/bin/env python3
"""Fails when an interface source reads the window being drawn through the state instead of the frame it was
handed. The shell makes each window's `WindowFrame` (the state, that window's block and extra state, which
window it is) and passes it to what draws the window; the hidden forms pick the window from the state:
`UiState::win()`, `UiState::extra()`, `window_ui(ui)`, `window_tab(ui)` and `window_tab_id(ui)` without a
window, `current_window_id(ui)`, `tab_in_current_window`, `current_window_frame(ui)`, and the state's
`view` and `current_window` fields. Outside tests (any tests/ folder, any *_test.cpp) only the files listed
below may use them; a listed file that no longer does fails too.
Prints file:line for each break. Run by scripts/test.sh.
Usage: check-current-window.py [checkout] [--counts] (default: this checkout). With --counts it prints how
many files of each folder are still listed, and checks nothing."""
import os
import re
import sys

from cpp_text import allow_list_check, arg_count, strip_code

# Where the window whose frame runs is defined and set: the commands' door runs a command on its document.
KEPT = {
    "ui/src/areas/state/window_tab.cpp": "defines the window selectors and runs a window's command on its document",
    "ui/src/shell/shell/window_frame.cpp": "sets the window whose frame runs for the length of a secondary window's frame",
}

NOT_YET = "draws or acts for the window being drawn without its frame yet"
# Sources that read the hidden window until their folder takes the frame.
PENDING = """
"""
ALLOWED = dict(KEPT)
ALLOWED.update({rel: NOT_YET for rel in PENDING.split()})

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


def counts():
    tally = {}
    for rel in PENDING.split():
        folder = "/".join(rel.split("/")[:3])
        tally[folder] = tally.get(folder, 0) + 1
    print(f"files still reading the window being drawn: {len(PENDING.split())} (and {len(KEPT)} that define it)")
    for folder, n in sorted(tally.items()):
        print(f"  {folder} {n}")
    return 0


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    root = os.path.abspath(args[0]) if args else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if "--counts" in sys.argv[1:]:
        return counts()
    ok = allow_list_check(
        root, CHECKED, ALLOWED, hidden_reads,
        lambda rel, line, form: f"{rel}:{line}: {form} reads the window being drawn: take the window's frame "
        "(scripts/check-current-window.py lists the sources not converted yet)",
        "scripts/check-current-window.py")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
