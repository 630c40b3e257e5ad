"""Reads every generated sample of a folder with an independent parser: *.css with a CSS parser,
*.html with a strict HTML parser, *.tsx with the TypeScript compiler's parser (through node).
Exits 1 with the problems on standard error, 2 when a parser is missing."""
import os
import subprocess
import sys

folder = sys.argv[1]
try:
    import html5lib
    import tinycss2
except ImportError as e:
    print("missing checker: " + str(e), file=sys.stderr)
    sys.exit(2)

TSX = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tsx_check.js")
problems = []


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


tsx = []
for name in sorted(os.listdir(folder)):
    path = os.path.join(folder, name)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if name.endswith(".css"):
        check_css(name, text)
    elif name.endswith(".html"):
        check_html(name, text)
    elif name.endswith(".tsx"):
        tsx.append(path)
if tsx:
    r = subprocess.run(["node", TSX] + tsx, capture_output=True, text=True)
    if r.returncode == 2:
        print("missing checker: " + r.stderr, file=sys.stderr)
        sys.exit(2)
    if r.returncode != 0:
        problems.append(r.stderr.strip() or "tsx check failed")
if problems:
    print("\n".join(problems), file=sys.stderr)
    sys.exit(1)
