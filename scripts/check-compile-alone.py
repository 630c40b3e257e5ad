#!/usr/bin/env python3
"""Fails when a source does not compile on its own: a unit of a batch (the unity build) may lean on what a batch
neighbour included, and breaks once the batches change or in a build that compiles one file at a time (the fuzz
build, ZELTO_UNITY=OFF). Each chosen source is compiled with -fsyntax-only under the flags of its batch in the
build folder's compile database, without the precompiled header; the check stops at the first that fails and
shows its errors.

Which sources: a full run (--all) is every source of the database, 1 to 3 CPU-s each, about an hour: too dear for
CI, which checks the sources a change touches. Those are the sources changed in the commits of the last
--hours (default 4, a session and its merges) before the newest commit, the sources changed and not yet committed
(first), and then the sources that reach a header changed in them, those that include it themselves first; with
--since=REV, the changes since REV instead of the hours. At most --max sources (default 80, 1 to 3 CPU-s each)
are compiled, the newest changes first: the rest are named as left to a full run.
Usage: check-compile-alone.py [build folder] (default: build/asan) [--all | --since=REV | --differing-from=FOLDER]
       [--hours=N] [--max=N] [--jobs=N] [--keep-going]
--differing-from=FOLDER checks every source that this build folder compiles under other include folders than the
given one does, or that the given one does not compile: for the fuzz build's configured tree against the sanitizer
tree, the few engine and program sources the fuzz targets compile themselves, on a narrower include path.
--keep-going compiles every chosen source and lists each that fails, instead of stopping at the first.
Run by scripts/test.sh on the sanitizer tree (clang, as the fuzz build's) once it is built; its test is
scripts/test-compile-alone.sh."""
import concurrent.futures
import importlib.util
import json
import os
import shlex
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = (".cpp", ".cc", ".cxx")
HEADER = (".hpp", ".h", ".hh", ".hxx", ".inc")


def reach_module():
    # The include graph of scripts/include-reach.py, resolved as the compiler does.
    found = importlib.util.spec_from_file_location("include_reach", os.path.join(ROOT, "scripts", "include-reach.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def alone_args(entry, batch):
    """The batch's command for one of its sources: no output, no precompiled header, syntax only."""
    args = list(entry.get("arguments") or shlex.split(entry["command"]))
    out, i = [], 0
    while i < len(args):
        a = args[i]
        if a in ("-o", "-MF", "-MT", "-MQ"):
            i += 2
            continue
        if a == "-include" and i + 1 < len(args) and "cmake_pch" in os.path.basename(args[i + 1]):
            i += 2
            continue
        if a in ("-c", "-Winvalid-pch", "-MD", "-MMD") or a == batch or a == entry["file"]:
            i += 1
            continue
        out.append(a)
        i += 1
    return out + ["-fsyntax-only"]


def units(reach, graph, entries, build):
    """Every source of the database once: {source: (directory, args, include folders, the same with the build
    folder's own path left out, to compare two trees by)}."""
    found = {}
    for entry in entries:
        directory = entry.get("directory", ".")
        path = os.path.normpath(os.path.join(directory, entry["file"]))
        name = os.path.basename(path)
        if not path.endswith(SOURCE) or name.startswith("cmake_pch"):
            continue
        dirs = reach.unit_flags(entry)
        args = alone_args(entry, entry["file"])
        for s in graph.children(path, dirs) if reach.is_batch(path) else [path]:
            # A source the build generates is there once the tree is built.
            if s.endswith(SOURCE) and s not in found and os.path.isfile(s):
                # A precompiled header's own folder (CMakeFiles/<target>.dir) tells nothing of where the
                # source's includes come from: one tree with the headers precompiled, one without, compare alike.
                own = tuple("<build>" + d[len(build):] if d.startswith(build + os.sep) else d for d in dirs
                            if not (d.startswith(build + os.sep) and os.sep + "CMakeFiles" + os.sep in d))
                found[s] = (directory, args, dirs, own)
    return found


def git(*args):
    r = subprocess.run(["git", "-C", ROOT, *args], capture_output=True, text=True)
    return r.stdout.splitlines() if r.returncode == 0 else None


def changed_files(since, hours):
    """Paths changed, newest first: uncommitted ones, then commit by commit. None outside a git checkout."""
    if git("rev-parse", "--is-inside-work-tree") is None:
        return None
    order = []
    seen = set()

    def add(paths):
        for p in paths:
            p = p.strip()
            if p and p not in seen:
                seen.add(p)
                order.append(os.path.join(ROOT, p))

    add(git("diff", "--name-only", "HEAD") or [])
    add(git("ls-files", "--others", "--exclude-standard") or [])
    if since:
        log = git("log", "--format=", "--name-only", f"{since}..HEAD")
        if log is None:
            print(f"compile-alone check: no commit {since}")
            sys.exit(2)
    else:
        newest = git("log", "-1", "--format=%ct")
        if not newest:
            return order
        start = int(newest[0]) - int(hours * 3600)
        log = git("log", "--format=", "--name-only", f"--since=@{start}", "HEAD")
    add(log or [])
    return order


def choose(reach, graph, found, changed):
    """The sources to compile, in order: changed ones, then those including a changed header themselves, then
    those reaching one through other headers."""
    changed_sources = [p for p in changed if p in found]
    headers = {p for p in changed if p.endswith(HEADER) and os.path.isfile(p)}
    direct, through = [], []
    if headers:
        picked = set(changed_sources)
        for s, (_, _, dirs, _) in sorted(found.items()):
            if s in picked:
                continue
            if headers & set(graph.children(s, dirs)):
                direct.append(s)
            elif headers & graph.reach(s, dirs):
                through.append(s)
    return changed_sources, direct, through


def compile_one(source, directory, args):
    r = subprocess.run(args + [source], cwd=directory, capture_output=True, text=True)
    return source, r.returncode, r.stdout + r.stderr


def main():
    argv = sys.argv[1:]
    opts = {a.split("=", 1)[0]: (a.split("=", 1)[1] if "=" in a else "") for a in argv if a.startswith("--")}
    folders = [a for a in argv if not a.startswith("--")]
    known = {"--all", "--since", "--differing-from", "--hours", "--max", "--jobs", "--keep-going"}
    for o in opts:
        if o not in known:
            print(f"compile-alone check: unknown option {o} (see the usage at the top of the script)")
            return 2
    build = os.path.abspath(folders[0]) if folders else os.path.join(ROOT, "build", "asan")
    db = os.path.join(build, "compile_commands.json")
    if not os.path.isfile(db):
        print(f"compile-alone check: no {db}: configure the build first")
        return 1
    with open(db) as f:
        entries = json.load(f)
    reach = reach_module()
    graph = reach.Graph(ROOT)
    found = units(reach, graph, entries, build)
    jobs = int(opts.get("--jobs") or os.environ.get("ZELTO_JOBS") or os.cpu_count() or 1)
    left = []
    if "--all" in opts:
        chosen = sorted(found)
        what = "every source"
    elif opts.get("--differing-from"):
        other_build = os.path.abspath(opts["--differing-from"])
        other_db = os.path.join(other_build, "compile_commands.json")
        if not os.path.isfile(other_db):
            print(f"compile-alone check: no {other_db}: configure that build first")
            return 1
        with open(other_db) as f:
            other = units(reach, graph, json.load(f), other_build)
        chosen = sorted(s for s, unit in found.items() if s not in other or other[s][3] != unit[3])
        what = f"those {os.path.relpath(opts['--differing-from'], ROOT)} compiles under other include folders"
    else:
        changed = changed_files(opts.get("--since"), float(opts.get("--hours") or 4))
        if changed is None:
            print("compile-alone check: not a git checkout, so nothing tells what changed: run it with --all")
            return 1
        own, direct, through = choose(reach, graph, found, changed)
        ordered = own + direct + through
        limit = int(opts.get("--max") or 80)
        chosen, left = ordered[:limit], ordered[limit:]
        span = f"since {opts['--since']}" if opts.get("--since") else f"in the last {opts.get('--hours') or 4} h"
        what = (f"the sources changed {span} ({len(own)}) and those reaching a changed header "
                f"({len(direct)} directly, {len(through)} through others)")
    print(f"compile-alone check: {len(chosen)} of {len(found)} sources, {what}")
    failed = []
    keep_going = "--keep-going" in opts
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        pending = [pool.submit(compile_one, s, found[s][0], found[s][1]) for s in chosen]
        for done in concurrent.futures.as_completed(pending):
            source, rc, text = done.result()
            if rc == 0:
                continue
            failed.append(source)
            print(f"does not compile on its own: {os.path.relpath(source, ROOT)}")
            print(text.rstrip())
            if not keep_going:
                for p in pending:
                    p.cancel()
                break
    if failed:
        print("compile-alone check: failed (a source needs the includes a batch neighbour brought: include what it uses)")
        return 1
    if left:
        shown = ", ".join(os.path.relpath(s, ROOT) for s in left[:5])
        print(f"compile-alone check: {len(left)} more left to a full run (--all): {shown}{' ...' if len(left) > 5 else ''}")
    print("compile-alone check: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
