#!/usr/bin/env python3
"""Rewrites the interface's reads of the engine's current tab into reads of the tab of the window
being drawn or handled: `ui.engine.active_tab()` becomes `window_tab(ui)`, for any receiver ending in
`ui`, `ui_` or `ui()` (`scope.ui`, `s.ui()`), and a file that now reads it includes
state/window_tab.hpp. The helper's own source keeps its read. Safe to run again.
Usage: window_tab_reads.py [folder...] (default: ui/src ui/include)."""
import pathlib
import re
import sys

READ = re.compile(r"((?<![\w.>])(?:[A-Za-z_]\w*(?:\(\))?\.)*ui_?(?:\(\))?)\.engine\.active_tab\(\)")
HEADER = '#include "zelto/ui/state/window_tab.hpp"\n'
SKIP = {"window_tab.cpp"}


def rewrite(text):
    return READ.sub(lambda m: f"window_tab({m.group(1)})", text)


def add_include(text):
    if HEADER in text:
        return text
    at = [m.end() for m in re.finditer(r'^#include "zelto/[^"]+"\n', text, re.M)]
    if not at:
        at = [m.end() for m in re.finditer(r'^#include [<"][^">]+[">]\n', text, re.M)]
    return text[: at[-1]] + HEADER + text[at[-1]:]


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    changed = 0
    for folder in sys.argv[1:] or ["ui/src", "ui/include"]:
        for p in sorted((root / folder).rglob("*")):
            if p.suffix not in (".cpp", ".hpp") or not p.is_file() or p.name in SKIP:
                continue
            text = p.read_text()
            new = rewrite(text)
            if new != text:
                p.write_text(add_include(new))
                changed += 1
    print(f"rewrote {changed} files")


if __name__ == "__main__":
    main()
