#!/usr/bin/env python3
"""Rewrites uses of the engine context's services table, now held in a box: `e.context->services.x` becomes
`e.context->services->x` and a whole `e.context->services` becomes `*e.context->services`; a file that reads or
changes the table includes services.hpp. Run engine_parts_pointers.py first on code that still reads
`e.context.services`. Safe to run again.
Usage: context_services_box.py [folder...] (default: apps bench engine testkit ui)."""
import pathlib
import re
import sys

USE = re.compile(r"(\*?)((?:\b[A-Za-z_]\w*(?:\(\))?(?:\.|->))*?\bcontext->services)\b(->|\.)?")
READS = re.compile(r"context->services->|\bEngineServices\s+\w+\s*=")
HEADER = '#include "zelto/engine/services.hpp"\n'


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
    for folder in sys.argv[1:] or ["apps", "bench", "engine", "testkit", "ui"]:
        for p in sorted((root / folder).rglob("*")):
            if p.suffix not in (".cpp", ".hpp") or not p.is_file():
                continue
            text = p.read_text()
            new = rewrite(text)
            if p.suffix == ".cpp" and READS.search(new) and HEADER not in new:
                at = [m.end() for m in re.finditer(r'^#include "[^"]+"\n', new, re.M)]
                if at:
                    new = new[: at[-1]] + HEADER + new[at[-1]:]
            if new != text:
                p.write_text(new)
                changed += 1
    print(f"rewrote {changed} files")


if __name__ == "__main__":
    main()
