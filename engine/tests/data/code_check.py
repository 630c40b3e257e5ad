"""Reads every generated sample of a folder with an independent parser: *.css with a CSS parser,
*.html with a strict HTML parser, *.tsx with the TypeScript compiler's parser (through node), *.rs
with rustfmt's parser and *.kt with the Kotlin compiler (its syntax errors; names it cannot resolve,
such as the UI library's, are not asked for). No Swift compiler is packaged for this system, so
*.swift gets a strict check of its own: balanced brackets, and no word Swift keeps for itself where
a name stands. One process per parser for the whole folder.
Exits 1 with the problems on standard error; 2 when a parser is missing and nothing else failed."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

folder = sys.argv[1]
HERE = os.path.dirname(os.path.abspath(__file__))
TSX = os.path.join(HERE, "tsx_check.js")
problems = []
missing = []

try:
    import html5lib
    import tinycss2
except ImportError as e:
    html5lib = tinycss2 = None
    missing.append(str(e))


def keyword_lists():
    lists = {}
    with open(os.path.join(HERE, "code_keywords.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or ":" not in line:
                continue
            name, words = line.split(":", 1)
            lists.setdefault(name.strip(), set()).update(words.split())
    return lists


KEYWORDS = keyword_lists()


def check_css(name, text):
    for rule in tinycss2.parse_stylesheet(text, skip_comments=True, skip_whitespace=True):
        if rule.type == "error":
            problems.append(f"{name}: rule: {rule.message}")
            continue
        if rule.type == "qualified-rule":
            for d in tinycss2.parse_declaration_list(rule.content, skip_comments=True, skip_whitespace=True):
                if d.type == "error":
                    problems.append(f"{name}: declaration: {d.message}")


def check_html(name, text):
    try:
        html5lib.HTMLParser(strict=True).parseFragment(text)
    except Exception as e:  # the strict parser raises on the first parse error
        problems.append(f"{name}: {e}")


# Swift: strings and comments blanked out, then every identifier read with what stands before it.
SWIFT_TOKEN = re.compile(r"`[A-Za-z_][A-Za-z0-9_]*`|[A-Za-z_][A-Za-z0-9_]*|\S")
SWIFT_STRING = re.compile(r'"(?:[^"\\\n]|\\.)*"')
# The words the generator itself writes as Swift's own syntax; any other keyword in the code is a name.
SWIFT_SYNTAX = {"struct", "enum", "case", "var", "let", "if", "else", "nil", "true", "false", "switch", "default"}


def check_swift(name, text):
    code = "\n".join(re.sub(r"//.*", "", SWIFT_STRING.sub('""', line)) for line in text.split("\n"))
    stack = []
    pairs = {")": "(", "]": "[", "}": "{"}
    tokens = SWIFT_TOKEN.findall(code)
    reserved = KEYWORDS["swift"]
    types = KEYWORDS["swift-types"]
    declared = {}
    for k, tok in enumerate(tokens):
        if tok in "([{":
            stack.append(tok)
        elif tok in pairs:
            if not stack or stack.pop() != pairs[tok]:
                problems.append(f"{name}: unbalanced '{tok}' (token {k})")
                return
        before = tokens[k - 1] if k > 0 else ""
        if tok.startswith("`") or not (tok[0].isalpha() or tok[0] == "_"):
            continue
        if before == ".":
            continue  # a member name after a dot may be any word
        if before in ("struct", "enum") and (tok in reserved or tok in types):
            problems.append(f"{name}: type named `{tok}`")
        elif before in ("var", "let", "case") and tok in reserved:
            problems.append(f"{name}: `{before} {tok}`")
        elif tok in reserved and tok not in SWIFT_SYNTAX:
            problems.append(f"{name}: keyword `{tok}` used as a name (token {k})")
        if before == "var" and len(stack) == 1:
            if tok in declared:
                problems.append(f"{name}: `var {tok}` declared twice")
            declared[tok] = k
    if stack:
        problems.append(f"{name}: {len(stack)} brackets left open")


def run_tsx(paths):
    r = subprocess.run(["node", TSX] + paths, capture_output=True, text=True)
    if r.returncode == 2:
        missing.append(r.stderr.strip())
    elif r.returncode != 0:
        problems.append(r.stderr.strip() or "tsx check failed")


def runnable(name, installed):
    """The parser setup installs when it starts, else the first on the PATH that starts; None when none does. A
    toolchain manager's proxy with no toolchain chosen is on the PATH but can't start: that says nothing of the
    code."""
    for tool in (installed, shutil.which(name)):
        if tool and os.access(tool, os.X_OK):
            try:
                if subprocess.run([tool, "--version"], capture_output=True, timeout=60).returncode == 0:
                    return tool
            except (OSError, subprocess.TimeoutExpired):
                pass
    return None


def run_rustfmt(paths):
    tool = runnable("rustfmt", "/usr/bin/rustfmt")
    if tool is None:
        missing.append("rustfmt not found, or it can't start")
        return
    # The formatted text goes nowhere: only the parse errors on standard error are read.
    r = subprocess.run([tool, "--edition", "2021", "--emit", "stdout"] + paths, capture_output=True, text=True)
    if r.returncode != 0:
        problems.append(r.stderr.strip() or "rustfmt failed")


KOTLIN_ERROR = re.compile(r"^(.*\.kt):(\d+):(\d+): error: (.*)$")


def run_kotlinc(paths):
    tool = shutil.which("kotlinc")
    if tool is None:
        missing.append("kotlinc not found")
        return
    with tempfile.TemporaryDirectory() as work:
        # Each sample gets a package of its own, so that samples declaring the same names do not clash. The
        # packaged compiler predates trailing commas in lists, which newer Kotlin reads: they are dropped from
        # the copy it reads; the rest goes through as written.
        copies = []
        for k, p in enumerate(paths):
            with open(p, encoding="utf-8") as f:
                text = f"package sample{k}\n\n" + re.sub(r",(\s*\))", r"\1", f.read())
            copy = os.path.join(work, os.path.basename(p))
            with open(copy, "w", encoding="utf-8") as f:
                f.write(text)
            copies.append(copy)
        # The compiler's JVM runs for seconds: its optimising JIT and parallel collector took more than half of
        # the check's CPU on their own threads, the quick JIT and one collector thread half as much.
        jvm = ["-J-XX:TieredStopAtLevel=1", "-J-XX:+UseSerialGC"]
        r = subprocess.run([tool] + jvm + ["-nowarn", "-d", os.path.join(work, "out")] + copies, capture_output=True,
                           text=True)
    errors = 0
    for line in r.stderr.splitlines():
        m = KOTLIN_ERROR.match(line)
        if m is None:
            continue
        errors += 1
        if m.group(4).startswith("unresolved reference"):
            continue  # the UI library is not there to resolve against
        problems.append(f"{os.path.basename(m.group(1))}:{m.group(2)}:{m.group(3)}: {m.group(4)}")
    if r.returncode != 0 and errors == 0:
        problems.append("kotlinc failed: " + r.stderr.strip()[-2000:])


by_kind = {}
for name in sorted(os.listdir(folder)):
    path = os.path.join(folder, name)
    ext = os.path.splitext(name)[1]
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if ext == ".css" and tinycss2:
        check_css(name, text)
    elif ext == ".html" and html5lib:
        check_html(name, text)
    elif ext == ".swift":
        check_swift(name, text)
    else:
        by_kind.setdefault(ext, []).append(path)
for ext, run in ((".tsx", run_tsx), (".rs", run_rustfmt), (".kt", run_kotlinc)):
    if by_kind.get(ext):
        run(by_kind[ext])
if problems:
    print("\n".join(problems), file=sys.stderr)
    sys.exit(1)
if missing:
    print("missing checker: " + "; ".join(missing), file=sys.stderr)
    sys.exit(2)
