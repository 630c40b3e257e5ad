#!/usr/bin/env python3
"""Rewrites uses of the engine's context, preferences and tool state, now held behind owning pointers:
`e.tool.x` becomes `e.tool->x` and a whole `e.prefs` becomes `*e.prefs`. The receivers are the names the
engine goes by (e, engine, x, none, f, and a temporary Engine()), also at the end of a chain such as
`ui.engine.prefs`. Safe to run again: rewritten uses are left.
Usage: engine_parts_pointers.py [folder...] (default: apps bench engine testkit ui)."""
import pathlib
import re
import sys

# The receiver may sit at the end of a chain (ui.engine.prefs); a star goes before the whole chain.
USE = re.compile(r"(\*?)((?:\b[A-Za-z_]\w*(?:\(\))?(?:\.|->))*?(?:\b(?:e|engine|x|none|f)\b|\bEngine\(\))"
                 r"\.(?:tool|prefs|context))\b(->|\.\*|\.)?")


def rewrite(text):
    def one(m):
        star, use, after = m.group(1), m.group(2), m.group(3)
        if after == "->":
            return m.group(0)
        if after == ".*":  # a pointer to member
            return f"{star}(*{use}).*"
        if after == ".":
            return f"{star}{use}->"
        if star:  # already the whole value
            return m.group(0)
        return f"*{use}"
    return USE.sub(one, text)


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    folders = sys.argv[1:] or ["apps", "bench", "engine", "testkit", "ui"]
    changed = 0
    for folder in folders:
        for p in sorted((root / folder).rglob("*")):
            if p.suffix not in (".cpp", ".hpp") or not p.is_file():
                continue
            text = p.read_text()
            new = rewrite(text)
            if new != text:
                p.write_text(new)
                changed += 1
    print(f"rewrote {changed} files")


if __name__ == "__main__":
    main()
