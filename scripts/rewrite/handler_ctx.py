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


def close_brace(m, i, pair="{}"):
    """Where the bracket opened at or after i closes (in masked text)."""
    depth = 0
    for j in range(i, len(m)):
        if m[j] == pair[0]:
            depth += 1
        elif m[j] == pair[1]:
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


def engine_sources():
    """The engine's sources and headers, tests left out, in a fixed order."""
    files = []
    for top in ("engine/src", "engine/include"):
        for d, _, fs in os.walk(top):
            if "tests" in d.split(os.sep):
                continue
            files += [os.path.join(d, f) for f in fs if f.endswith((".cpp", ".hpp"))]
    return sorted(files)


def main():
    files = engine_sources()
    free = set()
    names = handler_names([f for f in files if f.endswith(".cpp") and f.startswith(ROOT)], free)
    report, stripped = [], set()
    n = sum(rewrite_file(f, names, free, report, stripped) for f in files)
    print(f"{len(names)} handlers, {n} files rewritten, {len(stripped)} openings dropped", file=sys.stderr)
    for r in sorted(set(report)):
        print("hand:", r, file=sys.stderr)


# The second stage: a handler that refuses without a document on every way through (after reading
# its arguments, or in a helper it calls first) gets its row's needs_document back and loses its own
# check; the executor refuses for it. A handler with a way that works without a tab keeps its row
# as it is.

NO_DOC = r"return\s+std::unexpected\(\s*CmdError::no_document\(\)\s*\);"


def engine_ref(name):
    return r"ctx\.engine" if name == "ctx" else re.escape(name)


def openings(eng):
    """Patterns of an opening on the engine expression `eng` (a regex)."""
    tab_decl = (r"(?:const\s+)?(?:auto|DocTab)\s*\*\s*(?:const\s+)?(?P<var>\w+)\s*=\s*" + eng +
                r"\.active_tab\(\);\s*if\s*\(\s*(?:!\s*(?P=var)|(?P=var)\s*==\s*nullptr)"
                r"(?:\s*\|\|\s*!\s*(?P=var)->document)?\s*\)\s*" + NO_DOC)
    bare = r"if\s*\(\s*!\s*" + eng + r"\.active_tab\(\)\s*\)\s*" + NO_DOC
    return re.compile(tab_decl), re.compile(bare)


FUNC = re.compile(r"^(?:template\s*<[^\n]*>\s*\n)?(?:\[\[nodiscard\]\]\s*)?(?:static\s+|inline\s+)*"
                  r"[A-Za-z_][\w:<>,\s*&]*?[\s*&>]([A-Za-z_]\w*)\s*\(", re.M)
ENGINE_PARAM = re.compile(r"(?:^|,)\s*(?:const\s+)?(Engine|CmdCtx)\s*&\s*(\w+)\s*(?:,|$)")


def depth_at(m, start, i):
    """Brace and parenthesis depth at i, counted from the body's opening brace at start."""
    b = p = 0
    for c in m[start:i]:
        if c == "{":
            b += 1
        elif c == "}":
            b -= 1
        elif c == "(":
            p += 1
        elif c == ")":
            p -= 1
    return b, p


# What the code before an opening may do: read arguments and fail. A success, a tab switch or a use
# of the engine there means the command does something without a tab.
PREFIX_ENGINE = re.compile(r"\bctx\.engine\b|\be\b(?!\s*::)|\bengine\b")
PREFIX_READS = re.compile(r"\bctx\.target_ids\(|\bcmd_arg_target_ids\(\s*(?:ctx\.engine|e|engine)\s*,|"
                          r"\bcmd_target_ids\([^,()]+,\s*(?:ctx\.engine|e|engine)\s*,")


SWITCH_CALLS = [None]


def switches(code):
    return bool(SWITCH_DIRECT.search(code) or (SWITCH_CALLS[0] and SWITCH_CALLS[0].search(code)))


def clean_prefix(prefix):
    if re.search(r"\breturn\b(?!\s+std::unexpected\()", prefix) or re.search(r"\bthrow\b|\bco_return\b", prefix):
        return False
    if switches(prefix):
        return False
    return not PREFIX_ENGINE.search(PREFIX_READS.sub("", prefix))


def functions(files):
    """Every function taking the engine or the context first: name -> [(path, engine name, body span)]."""
    out = {}
    for path in files:
        s = open(path).read()
        m = mask(s)
        for x in FUNC.finditer(m):
            # The parameter list ends before the body's brace; a declaration ends in ';'.
            j = close_brace(m, m.index("(", x.start(1)), "()")
            k = j + 1
            while k < len(m) and m[k] not in "{;":
                k += 1
            if k >= len(m) or m[k] != "{" or not re.fullmatch(r"[\s\w:<>,()&*\->]*", m[j + 1:k]):
                continue
            param = ENGINE_PARAM.search(" ".join(m[m.index("(", x.start(1)) + 1:j].split()))
            if not param:
                continue
            end = close_brace(m, k)
            eng = "ctx" if param.group(1) == "CmdCtx" else param.group(2)
            out.setdefault(x.group(1), []).append((path, eng, k, end))
    return out


def first_refusal(m, k, end, eng, requiring):
    """Where the body at m[k:end] first refuses without a document on its top level, after a clean
    prefix: (start, end, kind) with kind 'own' (its own opening) or 'call', else None."""
    body = m[k:end + 1]
    e = engine_ref(eng)
    cands = []
    for pat in openings(e):
        for x in pat.finditer(body):
            cands.append((x.start(), x.end(), "own", x))
    if requiring:
        alt = "|".join(sorted(map(re.escape, requiring)))
        call = re.compile(r"(?:return\s+|(?:const\s+)?auto\s+(?P<r>\w+)\s*=\s*)(?:" + alt + r")\s*(?:<[^<>;]*>)?\s*\("
                          r"(?=(?:[^;]*?[(,])?\s*(?:" + e + r"|ctx)\s*[,)])")
        for x in call.finditer(body):
            if x.group("r"):
                tail = re.compile(r"[^;]*;\s*if\s*\(\s*!\s*" + x.group("r") + r"\s*\)\s*return\s+std::unexpected\(\s*"
                                  + x.group("r") + r"\.error\(\)\s*\)\s*;")
                t = tail.match(body, x.end())
                if not t:
                    continue
                cands.append((x.start(), t.end(), "call", x))
            else:
                cands.append((x.start(), x.end(), "call", x))
    for a, b, kind, x in sorted(cands, key=lambda c: c[0]):
        if depth_at(body, 0, a) != (1, 0):
            continue
        if clean_prefix(body[1:a]):
            return a, b, kind, x
        return None
    return None


def resolve(funcs, path, name):
    """The definition a call of `name` in `path` reaches: the file's own, else the only one."""
    defs = funcs.get(name, [])
    own = [d for d in defs if d[0] == path]
    if len(own) == 1:
        return own[0]
    return defs[0] if len(defs) == 1 else None


def visible(funcs, path, found):
    """The names that, called from `path`, reach a definition in `found`."""
    return {n for n in funcs if resolve(funcs, path, n) in found}


def requiring_functions(funcs):
    """The definitions that refuse without a document on every way through, to a fixed point."""
    req, texts = set(), {}
    paths = sorted({d[0] for defs in funcs.values() for d in defs})
    while True:
        grown = False
        for path in paths:
            names = visible(funcs, path, req)
            for name, defs in funcs.items():
                for d in defs:
                    if d[0] != path or d in req:
                        continue
                    if path not in texts:
                        texts[path] = mask(open(path).read())
                    if first_refusal(texts[path], d[2], d[3], d[1], names):
                        req.add(d)
                        grown = True
        if not grown:
            return req


# What may make another tab current: setting the engine's current tab, adding or removing tabs,
# running other commands; and every function that calls one of these.
SWITCH_DIRECT = re.compile(r"\b(?:e_?|engine|ctx\.engine)\s*\.\s*active\s*=[^=]|"
                           r"\btabs\s*\.\s*(?:push_back|emplace_back|erase|insert|clear|pop_back)\b|"
                           r"\bScopedTarget\b|\.execute\s*\(|\bengine_batch_run\b")


def switching_names(funcs):
    texts, names = {}, set()
    bodies = []
    for name, defs in funcs.items():
        for path, _, k, end in defs:
            if path not in texts:
                texts[path] = mask(open(path).read())
            bodies.append((name, texts[path][k:end + 1]))
    while True:
        grown = False
        call = re.compile(r"\b(?:" + "|".join(sorted(map(re.escape, names))) + r")\s*\(") if names else None
        for name, body in bodies:
            if name in names:
                continue
            if SWITCH_DIRECT.search(body) or (call and call.search(body)):
                names.add(name)
                grown = True
        if not grown:
            return names


def drop_opening(s, k, end, hit, report, name):
    """The handler body s[k:end+1] without its own opening at hit; None when it must stay."""
    m = mask(s)
    a, b, _, x = hit
    body, mb = s[k:end + 1], m[k:end + 1]
    before, rest, mrest = body[:a], body[b:], mb[b:]
    if switches(mrest) or switches(mb[:a]):
        report.append(f"{name}: may switch tabs around its opening")
        return None
    var = x.groupdict().get("var")
    if var:
        if re.search(r"(?<![\w.>:])" + var + r"\s*=[^=]", mrest) or re.search(
                r"[\w&*>]\s+[&*]?\s*" + var + r"\s*[,)=;{]|\[[^\]]*\b" + var + r"\b[^\]]*\]", mrest):
            report.append(f"{name}: its tab is declared again or reassigned")
            return None
        rest = sub_code(rest, r"(?<![\w.>:])" + var + r"\b", "ctx.tab")
    rest = sub_code(rest, r"\bctx\.engine\.active_tab\(\)", "ctx.tab")
    # The opening's line goes whole.
    line_start = before.rfind("\n") + 1
    if before[line_start:].strip():
        line_start = a
    if rest.startswith("\n"):
        rest = rest[1:]
    elif re.match(r"[ \t]*\n", rest):
        rest = rest[re.match(r"[ \t]*\n", rest).end():]
    body = before[:line_start] + rest
    body = sub_code(body, r"doc_mut\(\*ctx\.tab\)", "ctx.doc()")
    body = sub_code(body, r"\bcmd_target_ids\(([^,()]+(?:\([^()]*\))?),\s*ctx\.engine,\s*", r"ctx.target_ids(\1, ")
    return body


def row_spans(s, names):
    """(row start, row end, handler) of each catalogue row in s."""
    m = mask(s)
    for x in ROW.finditer(s):
        i = after_texts(s, x)
        if i is None:
            continue
        h = re.match(r"\s*([A-Za-z_]\w*)", s[i:])
        if not h or h.group(1) not in names:
            continue
        yield x.start(), close_brace(m, x.start()) + 1, h.group(1)


# Commands that answer a bad argument before the missing document, as they are meant to: their rows
# keep needs_document false and their handlers their own check.
ARGUMENTS_FIRST = {
    "effect.add", "file.import", "inspect.readyForDev", "object.batchRename", "version.rename",
    "view.pixelPreview", "view.zoomAt",
}


def require_all():
    files = engine_sources()
    area = [f for f in files if f.endswith(".cpp") and f.startswith(ROOT)]
    names = handler_names(area, set())
    funcs = functions(files)
    SWITCH_CALLS[0] = re.compile(r"\b(?:" + "|".join(sorted(map(re.escape, switching_names(funcs)))) + r")\s*\(")
    req = requiring_functions(funcs)
    # Handlers whose check goes must not be called directly where a tab may be missing.
    called = set()
    alt = "|".join(sorted(map(re.escape, names)))
    for path in files:
        m = mask(open(path).read())
        for x in re.finditer(r"(?<!CmdResult )\b(" + alt + r")\s*\(\s*(?:ctx|e|ctx\.engine)\b", m):
            called.add(x.group(1))
    report, marked, dropped = [], 0, 0
    needs = set()
    kept = set()
    for path in area:
        s = open(path).read()
        for a, b, name in row_spans(s, names):
            if re.match(r'\{\s*"([^"]+)"', s[a:b]).group(1) in ARGUMENTS_FIRST:
                d = resolve(funcs, path, name)
                if d:
                    kept.add((d[0], name))
    for path in area:
        s = open(path).read()
        edits = []
        for name in sorted(names & set(funcs)):
            for fpath, eng, k, end in funcs[name]:
                if fpath != path or eng != "ctx" or (path, name) in kept:
                    continue
                m = mask(s)
                hit = first_refusal(m, k, end, eng, visible(funcs, path, req))
                if hit:
                    needs.add((path, name))
                if hit and hit[2] == "own":
                    if name in called:
                        report.append(f"{name}: called directly by other code; its opening stays")
                        continue
                    body = drop_opening(s, k, end, hit, report, name)
                    if body is not None:
                        edits.append((k, end + 1, body))
        for a, b, t in sorted(edits, reverse=True):
            s = s[:a] + t + s[b:]
            dropped += 1
        open(path, "w").write(s)
    # Handlers whose body reads ctx.tab with no check of its own need a document too.
    for path in area:
        s = open(path).read()
        m = mask(s)
        for name, defs in functions([path]).items():
            if name not in names:
                continue
            for fpath, eng, k, end in defs:
                body = m[k:end + 1]
                if eng == "ctx" and re.search(r"\bctx\.(tab\b|doc\(\))", body) and not re.search(
                        r"!\s*ctx\.tab\b|ctx\.tab\s*[=!]=|ctx\.tab\s*\?|if\s*\(\s*ctx\.tab\s*\)|&&\s*ctx\.tab\b", body) and (
                        fpath, name) not in kept:
                    needs.add((fpath, name))
    # A handler that runs one of those directly hands it its tab: it needs a document as well.
    calls = []
    for path in area:
        m = mask(open(path).read())
        for name, defs in functions([path]).items():
            if name not in names:
                continue
            for fpath, eng, k, end in defs:
                for x in re.finditer(r"\b(" + alt + r")\s*\(\s*(?:ctx|ctx\.engine)\s*[,)]", m[k:end + 1]):
                    d = resolve(funcs, path, x.group(1))
                    if d and x.group(1) != name:
                        calls.append(((fpath, name), (d[0], x.group(1))))
    grown = True
    while grown:
        grown = False
        for caller, callee in calls:
            if callee in needs and caller not in needs and caller not in kept:
                needs.add(caller)
                report.append(f"{caller[1]}: runs {callee[1]}, which needs a document")
                grown = True
    for path in area:
        s = open(path).read()
        edits = []
        for a, b, name in row_spans(s, names):
            row = s[a:b]
            d = resolve(funcs, path, name)
            if d and (d[0], name) in needs and "needs_document" in row:
                new = re.sub(r"\{\s*\.needs_document\s*=\s*false\s*\}", "{}", row)
                new = re.sub(r"\.needs_document\s*=\s*false\s*,\s*", "", new)
                if new != row:
                    edits.append((a, b, new))
        for a, b, t in reversed(edits):
            s = s[:a] + t + s[b:]
            marked += 1
        if edits:
            open(path, "w").write(s)
    print(f"{len(req)} functions refuse without a document; {len(needs)} handlers need one; "
          f"{dropped} openings dropped, {marked} rows need a document again", file=sys.stderr)
    for r in sorted(set(report)):
        print("hand:", r, file=sys.stderr)


if __name__ == "__main__":
    main()
    require_all()
