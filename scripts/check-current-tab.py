#!/usr/bin/env python3
"""Fails when the engine's or the interface's sources run a command or read a tab without naming the tab.
The forms that take none act on the engine's current tab, the tab the user sees: `Engine::execute(id, args)`,
`engine_execute(e, id, args)`, `engine_execute_held(e, id, args)` and `engine_current_tab(e)`. They stay for
callers that address what the user sees and hold no tab (control requests, the command line, zelto-run,
scripts, tests driving one tab); a source that holds or means a tab names it. Outside tests (any tests/
folder, any *_test.cpp) only the files listed below may use them, each for the reason beside it; a listed file
that no longer does fails too, so the list only shrinks. The engine's public headers may not declare the
current-tab forms of selection, undo and gestures again (tests have them in core/tests/current_tab_steps.hpp).
Prints file:line for each break. Run by scripts/test.sh.
Usage: check-current-tab.py [checkout] [--counts] (default: this checkout). With --counts it prints how many
no-tab calls each folder's sources and tests hold, benchmarks and programs included, and checks nothing."""
import os
import re
import sys

from cpp_text import allow_list_check, arg_count, is_test, sources, strip_code

# A file of engine/src or ui/src that may use a no-tab form, and why.
ALLOWED = {
    "engine/src/core/execute.cpp": "engine_execute without a tab is Engine::execute's door for files without the engine",
    "engine/src/core/reply_text.cpp": "engine_execute_text answers as a control request does, on the tab the user "
                                      "sees (only tests call it; the control path runs engine_execute_held)",
    "engine/src/core/undo.cpp": "a batch step whose tab closed while none is current runs as it does without a tab",
    "engine/src/live/live_commands.cpp": "a deferred run started without a tab, or whose tab closed, runs a command that "
                                         "needs none where the engine stands",
    "engine/src/wiring/control_requests.cpp": "control requests address the tab the user sees",
    "engine/src/wiring/host_keep.cpp": "taking a hosted session's kept copy up at start opens it in a new tab: none "
                                       "to name yet",
    "ui/src/areas/windows/close.cpp": "closing a window makes the main window show the tab it remembered: the "
                                      "user's own switch",
    "ui/src/areas/state/window_tab.cpp": "a window that shows no document runs its command where the engine stands (a "
                                   "new file, a quit)",
}

CHECKED = ("engine/src", "ui/src")
COUNTED = ("engine", "ui", "apps", "bench", "server", "collab-net", "plugin")

# The current-tab forms of selection, undo and gestures, which the engine no longer declares.
HELPERS = re.compile(
    r"\bengine_set_selection\s*\(\s*Engine&|\bengine_(?:undo|redo)\s*\(\s*Engine&\s*\w*\s*\)|"
    r"\bengine_gesture_(?:cancel|end)\s*\(\s*Engine&\s*\w*\s*\)|"
    r"\bengine_gesture_begin\s*\(\s*Engine&\s*\w*\s*,\s*std::string\b")

CALL = re.compile(r"(?<![\w:])(engine_execute_held|engine_execute|engine_current_tab)\s*\(|(?:\.|->)\s*(execute)\s*\(")
# The arguments that make each form the no-tab one.
NO_TAB_ARGS = {"execute": 2, "engine_execute": 3, "engine_execute_held": 3}
# A declaration or definition, not a call: a type or a scope right before the name.
DECLARED = re.compile(r"(?:CmdResult|DocTab\s*\*|::)\s*$")


def no_tab_calls(text):
    """(line, form) of each no-tab call in the text."""
    text = strip_code(text)
    found = []
    for m in CALL.finditer(text):
        name = m.group(1) or m.group(2)
        if m.group(1) and DECLARED.search(text[max(0, m.start() - 40):m.start()]):
            continue
        want = NO_TAB_ARGS.get(name)
        if want is not None and arg_count(text, m.end()) != want:
            continue
        found.append((text.count("\n", 0, m.start()) + 1, name))
    return found


def counts(root):
    print("no-tab calls (Engine::execute, engine_execute, engine_execute_held, engine_current_tab):")
    for top in COUNTED:
        tally = {}
        for rel, path in sources(root, top):
            with open(path, encoding="utf-8", errors="replace") as f:
                for _, form in no_tab_calls(f.read()):
                    key = ("tests" if is_test(rel) else "sources", form)
                    tally[key] = tally.get(key, 0) + 1
        for (kind, form), n in sorted(tally.items()):
            print(f"  {top} {kind}: {form} {n}")
    return 0


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    root = os.path.abspath(args[0]) if args else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if "--counts" in sys.argv[1:]:
        return counts(root)
    bad = not allow_list_check(
        root, CHECKED, ALLOWED, no_tab_calls,
        lambda rel, line, form: f"{rel}:{line}: {form} without a tab: name the tab the caller holds "
        "(scripts/check-current-tab.py lists the callers that hold none)",
        "scripts/check-current-tab.py")
    for rel, path in sources(root, "engine/include"):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = strip_code(f.read())
        for m in HELPERS.finditer(text):
            print(f"{rel}:{text.count(chr(10), 0, m.start()) + 1}: a current-tab form of selection, undo or "
                  "gestures: the engine's take the tab (tests: core/tests/current_tab_steps.hpp)")
            bad = True
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
