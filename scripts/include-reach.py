#!/usr/bin/env python3
"""Counts how many translation units reach each of a few heavy headers through the include graph, prints the
figures and fails when one of them is past its limit. A unit is one source file: the sources of a batch (the
unity build's files that only include sources) count one by one. The graph is read from the compile commands of
configured build folders: each unit's include folders, then every quoted or angled include line of the checkout's
files, resolved as the compiler does. Lines inside #if count as taken, so a figure can only be too high. Given
several folders, the units are those of all of them, a source built in more than one counted once: the sanitizer
tree has the fuzz targets, the Release tree the benchmarks, and the limits hold over every source.
Usage: include-reach.py [build folder...] (default: build/asan) [--objects] [--who=HEADER]
With --objects it also counts the compiled objects (a batch is one, in each folder) that an edit of each header
rebuilds.
With --who=HEADER (below the checkout) it lists the files that include the header themselves, by how many
units reach it through each and how many through that file alone: the edges worth cutting first.
Run by scripts/test.sh on the sanitizer tree once it is configured, and on both trees after the Release build."""
import json
import os
import re
import shlex
import sys

# Header (below the checkout) and the most units that may reach it, over the sanitizer tree and the Release tree with
# the benchmarks together. The catalogue, the engine, the tools' state and the accessibility nodes hold their goals
# (400, 350, 100 and 20; the catalogue stands well below its goal and keeps where it stands; the engine header six
# past its goal, through new tests of windows and live sessions, the file reads beside the frame loop, the
# table of every command given a missing id and each routine's service taken from its own engine, which run
# engine commands from the interface and from their own tests); the engine header comes
# down as units stop compiling the engine's record (a benchmark that only runs commands makes its engine with
# engine_make.hpp and runs them through engine_execute.hpp);
# splitting a test file into parts raises the count by the new parts without compiling more (each part is a
# unit of its own). The interface's headers stand a few units above where they are: its points, events and
# style have headers of their own (`host/geometry.hpp`, `host/event.hpp`, `host/style.hpp`), and a header that
# only passes the context on names it through `host/context_fwd.hpp`; a source that reads only the drawn
# window's block takes it through `state/window_frame.hpp` and `state/window_ui.hpp`, and one that reads only
# the engine through `state/ui_engine.hpp`, not the whole state. Raised by three (engine) and one (catalogue) for the
# save, refusal and thread tests and the selection-press benchmark of one change, to be brought down again.
LIMITS = {
    "engine/include/zelto/engine/services.hpp": 20,
    "engine/include/zelto/engine/catalogue.hpp": 229,
    "engine/include/zelto/engine/engine.hpp": 359,
    "engine/include/zelto/engine/tools/tool_state.hpp": 100,
    "ui/src/foundation/a11y/node.hpp": 20,
    "ui/include/zelto/ui/state/state.hpp": 178,
    "ui/include/zelto/ui/host/context.hpp": 262,
    "ui/include/zelto/ui/state/window_ui.hpp": 263,
    "engine/include/zelto/engine/tools/drag_state.hpp": 158,
}

INCLUDE = re.compile(rb'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def unit_flags(entry):
    args = entry.get("arguments") or shlex.split(entry["command"])
    dirs, i = [], 0
    while i < len(args):
        a = args[i]
        for flag in ("-I", "-isystem", "-iquote"):
            if a == flag and i + 1 < len(args):
                dirs.append(args[i + 1])
                i += 1
                break
            if a.startswith(flag) and len(a) > len(flag):
                dirs.append(a[len(flag):])
                break
        i += 1
    base = entry.get("directory", ".")
    return tuple(os.path.normpath(os.path.join(base, d)) for d in dirs)


class Graph:
    def __init__(self, root):
        self.root = root + os.sep
        self.lines = {}     # file: [(quoted, name)]
        self.resolved = {}  # (file, include folders): [file]

    def includes(self, path):
        found = self.lines.get(path)
        if found is None:
            try:
                with open(path, "rb") as f:
                    text = f.read()
            except OSError:
                text = b""
            found = [(q == b'"', n.decode()) for q, n in INCLUDE.findall(text)]
            self.lines[path] = found
        return found

    def children(self, path, dirs):
        key = (path, dirs)
        out = self.resolved.get(key)
        if out is not None:
            return out
        out = []
        for quoted, name in self.includes(path):
            places = ((os.path.dirname(path),) if quoted else ()) + dirs
            for d in places:
                p = os.path.normpath(os.path.join(d, name))
                if os.path.isfile(p):
                    # System headers never include the checkout's: the walk stays inside it.
                    if p.startswith(self.root):
                        out.append(p)
                    break
        self.resolved[key] = out
        return out

    def reach(self, path, dirs):
        seen, stack = {path}, [path]
        while stack:
            for c in self.children(stack.pop(), dirs):
                if c not in seen:
                    seen.add(c)
                    stack.append(c)
        return seen


def is_batch(path):
    return os.sep + "unity" + os.sep in path


def who(graph, entries, root, header, top=40):
    target = os.path.join(root, header)
    through, alone, seen = {}, {}, set()
    reaching = 0
    for entry in entries:
        src = os.path.normpath(os.path.join(entry.get("directory", "."), entry["file"]))
        dirs = unit_flags(entry)
        for s in graph.children(src, dirs) if is_batch(src) else [src]:
            if s in seen:
                continue
            seen.add(s)
            reached = graph.reach(s, dirs)
            if target not in reached:
                continue
            reaching += 1
            carriers = [f for f in reached if target in graph.children(f, dirs)]
            for f in carriers:
                through[f] = through.get(f, 0) + 1
            if len(carriers) == 1:
                alone[carriers[0]] = alone.get(carriers[0], 0) + 1
    print(f"{header}: {reaching} units; files that include it, by units through them (alone):")
    for f, n in sorted(through.items(), key=lambda kv: (-kv[1], kv[0]))[:top]:
        print(f"  {n:5} ({alone.get(f, 0)}) {os.path.relpath(f, root)}")
    return 0


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    objects = "--objects" in sys.argv[1:]
    asked = [a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--who=")]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    entries = []
    for build in args or [os.path.join(root, "build", "asan")]:
        db = os.path.join(os.path.abspath(build), "compile_commands.json")
        if not os.path.isfile(db):
            print(f"include reach: no {db}: configure the build first")
            return 1
        with open(db) as f:
            entries += json.load(f)
    graph = Graph(root)
    if asked:
        return who(graph, entries, root, asked[0])
    targets = {os.path.join(root, h): h for h in LIMITS}
    units = {h: 0 for h in LIMITS}
    objs = {h: 0 for h in LIMITS}
    total_units = 0
    seen_units = set()
    for entry in entries:
        src = os.path.normpath(os.path.join(entry.get("directory", "."), entry["file"]))
        dirs = unit_flags(entry)
        sources = graph.children(src, dirs) if is_batch(src) else [src]
        hit_obj = set()
        for s in sources:
            reached = graph.reach(s, dirs)
            hits = [targets[t] for t in targets if t in reached]
            hit_obj.update(hits)
            # A source built into two targets (a library and a tool) is one unit.
            if s in seen_units:
                continue
            seen_units.add(s)
            total_units += 1
            for h in hits:
                units[h] += 1
        for h in hit_obj:
            objs[h] += 1
    bad = False
    print(f"include reach over {total_units} units ({len(entries)} objects):")
    for h, limit in LIMITS.items():
        extra = f", {objs[h]} objects" if objects else ""
        state = "ok" if units[h] <= limit else "OVER"
        print(f"  {h}: {units[h]} units{extra} (limit {limit}) {state}")
        bad = bad or units[h] > limit
    if bad:
        print("include reach: a header reaches more units than its limit in scripts/include-reach.py")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
