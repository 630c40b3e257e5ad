#!/usr/bin/env python3
"""Rewrites uses of a window frame's accessibility tree, now held in a box: `ctx.current().a11y.nodes` becomes
`ctx.current().a11y->nodes` and a whole `ctx.current().a11y` becomes `*ctx.current().a11y`; a file that reads
the tree, or names its records or roles, includes a11y/node.hpp. The receivers are current(), window(id) and a
frame named w. Safe to run again.
Usage: a11y_tree_box.py [folder...] (default: apps bench ui)."""
import pathlib
import re
import sys

USE = re.compile(r"(\*?)((?:\b[A-Za-z_]\w*(?:\([^()]*\))?(?:\.|->))*?(?:\bcurrent\(\)|\bwindow\(id\)|\bw)(?:\.|->)a11y)\b"
                 r"(->|\.)?(?!_)")
NAMES = re.compile(r"\bA11y(?:Role::|Node\b|Tree\b|Bounds\b)|(?:current\(\)|window\(id\)|\bw)(?:\.|->)a11y->")
NODE = '#include "zelto/ui/a11y/node.hpp"\n'
# The box's own header and the tree's source name the tree without reading it.
SKIP = {"context.hpp", "context.cpp", "node.hpp"}


def rewrite(text):
    def one(m):
        star, use, after = m.group(1), m.group(2), m.group(3)
        if after == "->":
            return m.group(0)
        if after == ".":
            return f"{star}{use}->"
        if star:
            return m.group(0)
        return f"*{use}"
    return USE.sub(one, text)


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    changed = 0
    for folder in sys.argv[1:] or ["apps", "bench", "ui"]:
        for p in sorted((root / folder).rglob("*")):
            if p.suffix not in (".cpp", ".hpp") or not p.is_file():
                continue
            text = p.read_text()
            new = rewrite(text)
            if p.name not in SKIP and NAMES.search(new) and NODE not in new:
                at = [m.end() for m in re.finditer(r'^#include "[^"]+"\n', new, re.M)]
                if at:
                    new = new[: at[-1]] + NODE + new[at[-1]:]
            if new != text:
                p.write_text(new)
                changed += 1
    print(f"rewrote {changed} files")


if __name__ == "__main__":
    main()
