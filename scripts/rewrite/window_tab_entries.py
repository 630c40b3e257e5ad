#!/usr/bin/env python3
"""Rewrites the interface's calls of the engine entries that take a tab so that they name the tab of the
window being drawn or handled: `tool_key(ui.engine, ...)` becomes `tool_key(ui.engine, window_tab_id(ui), ...)`,
for any receiver ending in `ui`, `ui_` or `ui()`. The gesture end and cancel are rewritten only in their
form without a token (a token names its tab). A file that now names the id includes state/window_tab.hpp,
and one calling `engine_selection_ids` with a tab includes engine/on_tab.hpp. Safe to run again over its own
output; a call that names some other tab after `ui.engine` would be given a second one, so the tests (which do)
are not in its folders.
Usage: window_tab_entries.py [folder...] (default: ui/src ui/include)."""
import pathlib
import re
import sys

ENTRIES = ("engine_selection_ids|engine_gesture_begin|text_edit_range|text_edit_selected_text|"
           "text_edit_preedit_document|tool_text_caret_at|tool_snapshot|tool_pick_layer_at|tool_pen_finish|"
           "tool_key|tool_escape|tool_finish_pending|text_edit_send_[a-z_]+")
RECEIVER = r"((?<![\w.>])(?:[A-Za-z_]\w*(?:\(\))?\.)*ui_?(?:\(\))?)"
CALL = re.compile(r"\b(" + ENTRIES + r")\(" + RECEIVER + r"\.engine(?=[,)])(?!, window_tab_id\()")
BARE = re.compile(r"\b(engine_gesture_end|engine_gesture_cancel)\(" + RECEIVER + r"\.engine\)")
HEADERS = {'#include "zelto/ui/state/window_tab.hpp"\n': "window_tab_id(",
           '#include "zelto/engine/on_tab.hpp"\n': "engine_selection_ids("}


def rewrite(text):
    text = CALL.sub(lambda m: f"{m.group(1)}({m.group(2)}.engine, window_tab_id({m.group(2)})", text)
    return BARE.sub(lambda m: f"{m.group(1)}({m.group(2)}.engine, window_tab_id({m.group(2)}))", text)


def add_includes(text):
    for header, use in HEADERS.items():
        if header in text or use not in text:
            continue
        at = [m.end() for m in re.finditer(r'^#include "zelto/[^"]+"\n', text, re.M)]
        text = text[: at[-1]] + header + text[at[-1]:]
    return text


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    changed = 0
    for folder in sys.argv[1:] or ["ui/src", "ui/include"]:
        for p in sorted((root / folder).rglob("*")):
            if p.suffix not in (".cpp", ".hpp") or not p.is_file():
                continue
            text = p.read_text()
            new = rewrite(text)
            if new != text:
                p.write_text(add_includes(new))
                changed += 1
    print(f"rewrote {changed} files")


if __name__ == "__main__":
    main()
