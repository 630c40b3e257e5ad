#!/usr/bin/env python3
"""Rewrites the command handlers of engine/src/areas (and their declarations in the engine's
headers) to take the command context.

A handler is a function named in a catalogue row. Its `(Engine& e, const Json& args)` becomes
`(const CmdCtx& ctx, const Json& args)`; in its body `e` becomes `ctx.engine`, calls of other
handlers pass `ctx`, `cmd_target_ids(cmd, e, args)` becomes `ctx.target_ids(cmd, args)`, and an
opening that fetched the current tab and refused without one goes: the tab is `ctx.tab`, which the
executor sets for every command that needs a document. Bodies that name their own `e`, `ctx` or
`tab` are left as they are and listed, for a hand edit. Running it again changes nothing.

Run from the checkout: python3 scripts/rewrite/handler_ctx.py
"""
import os
import re
import sys

ROOT = "engine/src/areas"
INCLUDE = '#include "zelto/engine/cmd_ctx.hpp"'


def mask(s):
    """The text with comments and the insides of string and character literals blanked (same length)."""
    out = list(s)
    i, n = 0, len(s)
    while i < n:
        c = s[i]
        if s.startswith("//", i):
            j = s.find("\n", i)
            j = n if j < 0 else j
            out[i:j] = " " * (j - i)
            i = j
        elif s.startswith("/*", i):
            j = s.find("*/", i + 2) + 2
            out[i:j] = [ch if ch == "\n" else " " for ch in s[i:j]]
            i = j
        elif c == 'R' and s.startswith('R"', i) and (i == 0 or not (s[i - 1].isalnum() or s[i - 1] == "_")):
            k = s.index("(", i)
            delim = s[i + 2:k]
            j = s.index(")" + delim + '"', k) + len(delim) + 2
            out[i + 2:j - 1] = [ch if ch == "\n" else " " for ch in s[i + 2:j - 1]]
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and s[i - 1].isdigit())):
            j = i + 1
            while s[j] != c:
                j += 2 if s[j] == "\\" else 1
            out[i + 1:j] = " " * (j - i - 1)
            i = j + 1
        else:
            i += 1
    return "".join(out)


def literal_end(s, i):
    """The end of the string literal (or adjacent literals) at i, or None."""
    found = False
    while True:
        while i < len(s) and s[i].isspace():
            i += 1
        if s.startswith('R"', i):
            k = s.index("(", i)
            delim = s[i + 2:k]
            i = s.index(")" + delim + '"', k) + len(delim) + 2
        elif i < len(s) and s[i] == '"':
            i += 1
            while s[i] != '"':
                i += 2 if s[i] == "\\" else 1
            i += 1
        else:
            return i if found else None
        found = True


def field_end(s, i):
    """The end of a row's text field at i: string literals or a named constant."""
    end = literal_end(s, i)
    if end is not None:
        return end
    name = re.match(r"\s*[A-Za-z_][\w:]*\s*", s[i:])
    return i + name.end() if name else None


ROW = re.compile(r'\{\s*"([a-z][a-zA-Z0-9]*\.[a-zA-Z0-9.]+)",')


def after_texts(s, row):
    """Where the handler field of a ROW match starts (after the title and the help), or None."""
    i = row.end()
    for _ in range(2):
        i = field_end(s, i)
        if i is None or s[i] != ",":
            return None
        i += 1
    return i


def handler_names(files, free):
    """The handlers the rows name; those of a row that needs no document are added to `free`."""
    names = set()
    for path in files:
        s = open(path).read()
        for m in ROW.finditer(s):
            i = after_texts(s, m)
            if i is None:
                continue
            h = re.match(r"\s*([A-Za-z_]\w*)", s[i:])
            if h and h.group(1) != "nullptr":
                names.add(h.group(1))
                # The rest of the row: a row that needs no document keeps its handler's own check.
                rest = s[i:s.find("\n        {", i) if s.find("\n        {", i) > 0 else len(s)]
                if ".needs_document = false" in rest[:rest.find("},") + 2 if "}," in rest else len(rest)]:
                    free.add(h.group(1))
    return names


def close_brace(m, i):
    depth = 0
    for j in range(i, len(m)):
        if m[j] == "{":
            depth += 1
        elif m[j] == "}":
            depth -= 1
            if depth == 0:
                return j
    raise ValueError("unbalanced")


def sub_code(s, pattern, repl):
    """re.sub on the code of s only (comments and literals excluded)."""
    m = mask(s)
    out, last = [], 0
    for x in re.finditer(pattern, m):
        out.append(s[last:x.start()])
        if isinstance(repl, str):
            out.append(re.sub(r"\\(\d)", lambda g: s[x.start(int(g.group(1))):x.end(int(g.group(1)))], repl))
        else:
            out.append(repl(x))
        last = x.end()
    out.append(s[last:])
    return "".join(out)


PREAMBLE_TAB = re.compile(
    r"\{(\s*)(?:const\s+)?(?:auto|DocTab)\s*\*\s*(?:const\s+)?tab\s*=\s*e\.active_tab\(\);\s*"
    r"if\s*\(\s*(?:!\s*tab|tab\s*==\s*nullptr)\s*\)\s*return\s+std::unexpected\(CmdError::no_document\(\)\);[ \t]*\n")
PREAMBLE_ACTIVE = re.compile(
    r"\{(\s*)if\s*\(\s*!\s*e\.active_tab\(\)\s*\)\s*return\s+std::unexpected\(CmdError::no_document\(\)\);[ \t]*\n")
# Names a body declares itself: parameters of its lambdas, locals, captures by name.
OWN_E = re.compile(r"[\w&*>]\s+[&*]?\s*e\s*[,)=;{]|\[[^\]]*\be\b[^\]]*\]|\bctx\b")
OWN_TAB = re.compile(r"[\w&*>]\s+[&*]?\s*tab\s*[,)=;{]|\[[^\]]*\btab\b[^\]]*\]|(?<![\w.>])tab\s*=[^=]")
# Calls that may make another tab current; a body with one keeps reading the engine's current tab.
SWITCHES = re.compile(r"\.active\s*=|\btabs\b|switch|_open|open_|close|_new|new_|engine_tab")


def rewrite_body(body, names, report, name, keep_check):
    """body starts with '{' and ends with '}'."""
    m = mask(body)
    if OWN_E.search(m[1:]):
        report.append(f"{name}: declares its own e or ctx")
        return body, False
    from_ctx = False
    p = None if keep_check else PREAMBLE_TAB.match(m)
    if p:
        before, rest = body[:p.start()], body[p.end():]
        if OWN_TAB.search(mask(rest)) or re.search(r"(?<![\w.>:])tab\b", mask(before)):
            report.append(f"{name}: the opening's tab is declared again or reassigned")
        elif SWITCHES.search(mask(before)):
            report.append(f"{name}: may switch tabs before the opening")
        else:
            body = "{\n" + rest
            body = sub_code(body, r"(?<![\w.>:])tab\b", "ctx.tab")
            from_ctx = True
    elif not keep_check:
        p = PREAMBLE_ACTIVE.match(m)
        if p:
            before, rest = body[:p.start()], body[p.end():]
            if SWITCHES.search(mask(rest)) or SWITCHES.search(mask(before)):
                report.append(f"{name}: may switch tabs around the opening check")
            else:
                body = "{\n" + rest
                body = sub_code(body, r"(?<![\w.>:])e\.active_tab\(\)", "ctx.tab")
                from_ctx = True
    body = sub_code(body, r"doc_mut\(\*ctx\.tab\)", "ctx.doc()")
    body = sub_code(body, r"\bcmd_target_ids\(([^,()]+(?:\([^()]*\))?),\s*e,\s*", r"ctx.target_ids(\1, ")
    call = r"\b(" + "|".join(sorted(map(re.escape, names))) + r")(\s*(?:<[^<>()]*>)?\s*)\(\s*e\s*([,)])"
    body = sub_code(body, call, r"\1\2(ctx\3")
    body = sub_code(body, r"(?<![\w.>:'])e\b(?!\s*::)", "ctx.engine")
    return body, from_ctx


def rewrite_file(path, names, free, report, stripped):
    s = open(path).read()
    name_alt = "|".join(sorted(map(re.escape, names)))
    sig = re.compile(r"\bCmdResult\s+(" + name_alt + r")\s*\(\s*Engine\s*&\s*(e)?\s*,\s*const\s+Json\s*&\s*(\w+)?\s*\)\s*([{;])")
    out, last, changed = [], 0, False
    m = mask(s)
    pos = 0
    while True:
        x = sig.search(m, pos)
        if not x:
            break
        name, json = x.group(1), x.group(3)
        params = "const CmdCtx&" + (" ctx" if x.group(2) or x.group(4) == ";" else "") + ", const Json&" + (
            " " + json if json else "")
        head = s[x.start():x.start(4)]
        head = head[:head.index("(")] + "(" + params + ") "
        out.append(s[last:x.start()])
        if x.group(4) == ";":
            out.append(head.rstrip() + ";")
            last = pos = x.end()
        else:
            end = close_brace(m, x.start(4))
            body, from_ctx = rewrite_body(s[x.start(4):end + 1], names, report, name, name in free)
            if not x.group(2):
                body = s[x.start(4):end + 1]
            if from_ctx:
                stripped.add(name)
            out.append(head + body)
            last = pos = end + 1
        changed = True
    if not changed:
        return False
    out.append(s[last:])
    s = "".join(out)
    if INCLUDE not in s:
        lines = s.split("\n")
        at = max(i for i, l in enumerate(lines) if l.startswith("#include"))
        lines.insert(at + 1, INCLUDE)
        s = "\n".join(lines)
    open(path, "w").write(s)
    return True


def main():
    files = []
    for top in ("engine/src", "engine/include"):
        for d, _, fs in os.walk(top):
            if "tests" in d.split(os.sep):
                continue
            files += [os.path.join(d, f) for f in fs if f.endswith((".cpp", ".hpp"))]
    files.sort()
    free = set()
    names = handler_names([f for f in files if f.endswith(".cpp") and f.startswith(ROOT)], free)
    report, stripped = [], set()
    n = sum(rewrite_file(f, names, free, report, stripped) for f in files)
    print(f"{len(names)} handlers, {n} files rewritten, {len(stripped)} openings dropped", file=sys.stderr)
    for r in sorted(set(report)):
        print("hand:", r, file=sys.stderr)


if __name__ == "__main__":
    main()


def reads_ctx_tab(files, names):
    """The handlers whose bodies read ctx.tab unchecked (their opening went)."""
    out = set()
    alt = "|".join(sorted(map(re.escape, names)))
    d = re.compile(r"\bCmdResult\s+(" + alt + r")\s*\(\s*const\s+CmdCtx\s*&\s*ctx\s*,[^)]*\)\s*\{")
    for path in files:
        s = open(path).read()
        m = mask(s)
        for x in d.finditer(m):
            body = m[x.end():close_brace(m, x.end() - 1)]
            if re.search(r"\bctx\.(tab\b|doc\(\))", body):
                out.add(x.group(1))
    return out


def mark_rows(path, needs):
    """Rows whose handler checks for a document itself say that they need none from the executor."""
    s = open(path).read()
    m = mask(s)
    edits = []
    for x in ROW.finditer(s):
        i = after_texts(s, x)
        if i is None:
            continue
        h = re.match(r"\s*([A-Za-z_]\w*)", s[i:])
        if not h or h.group(1) in needs or h.group(1) == "nullptr":
            continue
        depth, j = 0, x.start()
        while True:
            if m[j] == "{":
                depth += 1
            elif m[j] == "}":
                depth -= 1
                if depth == 0:
                    break
            j += 1
        row = s[x.start():j + 1]
        if "needs_document" in row:
            continue
        new = re.sub(r",\s*\{\s*\}(\s*,\s*\d+\s*\})$", r", {.needs_document = false}\1", row)
        if new == row:
            new = re.sub(r",\s*\{\s*\.", ", {.needs_document = false, .", row, count=1)
        if new == row:
            new = re.sub(r",\s*(k\w+)(\s*,\s*\d+\s*\})$", r", \1_WITHOUT_DOCUMENT\2", row)
            print("hand:", x.group(1), "has a named policy", file=sys.stderr)
        edits.append((x.start(), j + 1, new))
    for a, b, t in reversed(edits):
        s = s[:a] + t + s[b:]
    if edits:
        open(path, "w").write(s)
    return len(edits)


def mark_all():
    files = []
    for d, _, fs in os.walk("engine/src"):
        if "tests" in d.split(os.sep):
            continue
        files += [os.path.join(d, f) for f in fs if f.endswith(".cpp")]
    names = handler_names([f for f in files if f.startswith(ROOT)], set())
    needs = reads_ctx_tab(files, names)
    n = sum(mark_rows(f, needs) for f in files if f.startswith(ROOT))
    print(f"{len(needs)} handlers need a document from the executor; {n} rows marked", file=sys.stderr)


if __name__ == "__main__":
    mark_all()
