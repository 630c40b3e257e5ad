"""Parses an exported CSS file with an independent CSS parser: argv[1] the file, argv[2] the number
of rules, argv[3] the number of declarations. Exits 1 with the problems on standard error."""
import sys

import cssselect2
import tinycss2

with open(sys.argv[1], encoding="utf-8") as f:
    text = f.read()
problems = []
rules = declarations = 0
for rule in tinycss2.parse_stylesheet(text, skip_comments=True, skip_whitespace=True):
    if rule.type == "error":
        problems.append("rule: " + rule.message)
        continue
    if rule.type != "qualified-rule":
        problems.append("not a style rule: " + rule.type)
        continue
    rules += 1
    try:
        cssselect2.compile_selector_list(rule.prelude)
    except cssselect2.SelectorError as e:
        problems.append("selector: " + tinycss2.serialize(rule.prelude) + ": " + str(e))
    for d in tinycss2.parse_declaration_list(rule.content, skip_comments=True, skip_whitespace=True):
        if d.type != "declaration":
            problems.append("declaration: " + getattr(d, "message", d.type))
        elif not d.name.startswith("--"):
            problems.append("not a custom property: " + d.name)
        else:
            declarations += 1
if rules != int(sys.argv[2]) or declarations != int(sys.argv[3]):
    problems.append(f"{rules} rules and {declarations} declarations")
if problems:
    print("\n".join(problems), file=sys.stderr)
    sys.exit(1)
