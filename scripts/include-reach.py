#!/usr/bin/env python3
"""Counts how many translation units reach each of a few heavy headers through the include graph, prints the
figures and fails when one of them is past its limit. A unit is one source file: the sources of a batch (the
unity build's files that only include sources) count one by one. The graph is read from the compile commands of
configured build folders: each unit's include folders, then every quoted or angled include line of the checkout's
files, resolved as the compiler does. Lines inside #if count as taken, so a figure can only be too high. Given
several folders, the units are those of all of them, a source built in more than one counted once: the sanitizer
tree has the fuzz targets, the Release tree the benchmarks, and the limits hold over every source.
Usage: include-reach.py [build folder...] (default: build/asan) [--objects] [--who=HEADER] [--history]
With --objects it also counts the compiled objects (a batch is one, in each folder) that an edit of each header
rebuilds.
With --who=HEADER (below the checkout) it lists the files that include the header themselves, by how many
units reach it through each and how many through that file alone: the edges worth cutting first.
A limit that rose in its last change in git history needs a line "LIMIT-RAISED: <header> <why>" in the message of the
commit that raised it (or of one merged with it): without one the run fails. Changes made before the script held
this rule, a history too shallow to hold the change, or no git at all pass; a raise not yet committed is named as
one that will need the line.
With --history it checks only that, without build folders.
Run by scripts/test.sh on the sanitizer tree once it is configured, and on both trees after the Release build;
its test is scripts/test-include-reach.sh."""
import json
import os
import re
import shlex
import subprocess
import sys

# Header (below the checkout) and the most units that may reach it, over the sanitizer tree and the Release tree with
# the benchmarks together. A limit is not raised: a unit that needs less than a heavy header takes a narrower one,
# and a header that only passes a type on names it through its forward header (`json_fwd.hpp`, `document_fwd.hpp`,
# `engine_fwd.hpp`, `host/context_fwd.hpp`, `state/state_fwd.hpp`); a file that makes an engine and runs commands on it
# takes `engine_make.hpp` and `engine_execute.hpp`, not the engine's record; the interface's points, events and
# style have headers of their own (`host/geometry.hpp`, `host/event.hpp`, `host/style.hpp`); a source that reads
# only the drawn window's block takes `state/window_frame.hpp` and `state/window_ui.hpp`, one that reads only the
# engine `state/ui_engine.hpp`. A limit comes down with its count; the engine, the tools' state and the
# accessibility nodes hold their goals (350, 100 and 20). A raise that can't be helped says why in its commit
# (LIMIT-RAISED, above).
LIMITS = {
    "engine/include/zelto/engine/services.hpp": 20,
    "engine/include/zelto/engine/catalogue.hpp": 228,
    "engine/include/zelto/engine/engine.hpp": 350,
    "engine/include/zelto/engine/tools/tool_state.hpp": 100,
    "ui/src/foundation/a11y/node.hpp": 20,
    "ui/include/zelto/ui/state/state.hpp": 178,
    "ui/include/zelto/ui/host/context.hpp": 262,
    "ui/include/zelto/ui/state/window_ui.hpp": 264,
    "engine/include/zelto/engine/tools/drag_state.hpp": 158,
    "base/include/zelto/base/json.hpp": 1430,
    "document/include/zelto/document/document.hpp": 1502,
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

RAISED = re.compile(r"^LIMIT-RAISED:[ \t]+(\S+)[ \t]+\S", re.M)
LIMIT_LINE = re.compile(r'^\s*"([^"]+)":\s*(\d+),', re.M)
SCRIPT = "scripts/include-reach.py"


def git(root, *args):
    try:
        done = subprocess.run(["git", "-C", root, *args], capture_output=True, text=True, timeout=60)
    except (OSError, subprocess.TimeoutExpired):
        return None
    return done.stdout if done.returncode == 0 else None


def limits_of(text):
    body = text[text.find("LIMITS = {"):]
    body = body[:body.find("}") + 1]
    return {h: int(n) for h, n in LIMIT_LINE.findall(body)}


def limits_at(root, rev, cache):
    # The limits of the script at `rev`, and whether it held this rule then; none where the history ends.
    if rev not in cache:
        text = git(root, "show", f"{rev}:{SCRIPT}")
        cache[rev] = None if text is None else (limits_of(text), "LIMIT-RAISED" in text)
    return cache[rev]


def raise_reasons(root, commit, parents):
    # The commit's own message, and for a merge those of the commits it brought in that changed the script.
    text = git(root, "log", "-1", "--format=%B", commit) or ""
    if len(parents) > 1:
        text += git(root, "log", "--format=%B", f"{parents[0]}..{commit}", "--", SCRIPT) or ""
    return {m for m in RAISED.findall(text)}


def check_history(root, limits):
    """The problems with the limits' last changes: a rise without its LIMIT-RAISED line."""
    if git(root, "rev-parse", "--verify", "-q", "HEAD") is None:
        print("include reach: no git history here: raised limits are not checked")
        return []
    cache = {}
    problems = []
    committed = (limits_at(root, "HEAD", cache) or ({}, False))[0]
    for h, n in limits.items():
        if h in committed and n > committed[h]:
            print(f"include reach: the limit of {h} rises from {committed[h]} to {n}, not yet committed: "
                  f"its commit needs a line 'LIMIT-RAISED: {h} <why>'")
    # Newest first along the first parents: a merge stands for what it brought in.
    log = git(root, "log", "--first-parent", "--format=%H %P", "HEAD", "--", SCRIPT) or ""
    open_headers = {h for h in committed}
    for line in log.splitlines():
        if not open_headers:
            break
        commit, *parents = line.split()
        now = limits_at(root, commit, cache)
        before = limits_at(root, parents[0], cache) if parents else ({}, True)
        # The history ends here (a shallow clone), or the rule is younger: what lies before is not judged.
        if now is None or before is None or not now[1]:
            break
        now, before = now[0], before[0]
        reasons = None
        for h in sorted(open_headers):
            if now.get(h) == before.get(h):
                continue
            open_headers.discard(h)
            if h not in before or h not in now or now[h] < before[h]:
                continue
            if reasons is None:
                reasons = raise_reasons(root, commit, parents)
            if h not in reasons:
                problems.append(f"the limit of {h} rose from {before[h]} to {now[h]} in {commit[:12]} without a "
                                f"line 'LIMIT-RAISED: {h} <why>' in its message")
    return problems


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    objects = "--objects" in sys.argv[1:]
    asked = [a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--who=")]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check_history(root, LIMITS)
    for p in problems:
        print(f"include reach: {p}")
    if "--history" in sys.argv[1:]:
        return 1 if problems else 0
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
    return 1 if bad or problems else 0


if __name__ == "__main__":
    sys.exit(main())
