#!/usr/bin/env python3
"""Writes each catalogue row's rank, and `needs_document = false` where the command works without a
document, into the rows of engine/src/areas, from the order lists of the gathering groups.

The rank is group * 1000 + place * 10: the group's number in engine_command_sources() (from 1) and
the row's place in the group's order list (from 1). The result is checked against the order the
catalogue lists today (engine/tests/data/catalogue_order.txt). A row that has a rank already is left
as it is, so running it again changes nothing.

Run from the checkout, before the order lists go: python3 scripts/rewrite/catalogue_ranks.py
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
from handler_ctx import ROW, after_texts, mask  # noqa: E402

# The commands whose handlers work without an open document (they succeed, or fail on their own
# terms, with no tab): everything else is refused by the executor without one.
WITHOUT_DOCUMENT = """
frame.presets select.add select.remove select.none select.area layers.collapseAll edit.repeat
edit.pasteProperties command.batch file.new file.open file.openRecent file.import file.close file.recover
doc.switch doc.list doc.home view.fullscreen view.layers view.assets view.design view.prototype
view.designPrototype view.devMode view.leftSidebar view.panelWidths window.new window.focus view.nextRegion
view.previousRegion view.contextMenu view.themeLight view.themeDark view.themeSystem pref.keepTool
pref.highlightHover pref.renameDuplicates pref.showDimensions pref.numberKeysOpacity pref.reduceMotion
pref.nudge pref.userName pref.publishServer pref.language pref.eulaAccept app.preferences app.actions app.quit
help.shortcuts help.about help.eula help.page help.gettingStarted libraries.open tool.set tool.pencilBrush
tool.scaleAnchor tool.move tool.scale tool.hand tool.frame tool.section tool.slice tool.rectangle tool.line
tool.arrow tool.ellipse tool.polygon tool.star tool.pen tool.pencil tool.text tool.comment
tool.shapeBuilder edit.pickColor text.endPreview text.edit.insert text.fonts proto.closePreview
proto.presentOptions shapeBuilder.mode codeConnect.import plugin.ui collab.registerLinks template.list
file.newFromTemplate
""".split()


def order_lists():
    """Function name -> its order list, from the catalogue's list functions."""
    lists = {}
    for path in ["engine/src/wiring/catalogue_lists.cpp", "engine/src/areas/text/text.cpp"]:
        s = open(path).read()
        for m in re.finditer(r"std::vector<CommandSpec> (\w+)\(\) \{\s*static constexpr std::string_view kOrder\[\] = \{(.*?)\};", s, re.S):
            lists[m.group(1)] = re.findall(r'"([^"]+)"', m.group(2))
    return lists


def file_rows(path, fn):
    """The ids of the row function `fn` in its file, in file order."""
    s = open(path).read()
    a = s.index(f"std::span<const CommandSpec> {fn}() {{")
    b = s.index("return kRows;", a)
    return [m.group(1) for m in ROW.finditer(s[a:b])]


def ranks():
    lists = order_lists()
    lists["vector_edit_commands"] = file_rows("engine/src/areas/vector/vector_edit.cpp", "vector_edit_rows")
    lists["branch_commands"] = file_rows("engine/src/areas/versions/branch.cpp", "branch_rows")
    src = open("engine/src/wiring/catalogue_sources.cpp").read()
    sources = re.findall(r'^\s*\{"(\w+)", \w+\},', src, re.M)
    out, order = {}, []
    for g, name in enumerate(sources, 1):
        for p, cid in enumerate(lists[name], 1):
            out[cid] = g * 1000 + p * 10
            order.append(cid)
    want = open("engine/tests/data/catalogue_order.txt").read().split()
    if order != want:
        sys.exit("the order lists do not give the catalogue's order")
    return out, sources


def skip_expr(m, i):
    """The end of the expression at i: up to a ',' or '}' at depth 0."""
    depth = 0
    while True:
        c = m[i]
        if c in "({[<" and not (c == "<" and m[i - 1] == " "):
            depth += 1
        elif c in ")}]>" and depth > 0 and not (c == ">" and m[i - 1] == "-"):
            depth -= 1
        elif c in ",}" and depth == 0:
            return i
        i += 1


def rewrite(path, rank_of, free):
    s = open(path).read()
    m = mask(s)
    edits = []  # (start, end, text)
    for x in ROW.finditer(s):
        cid = x.group(1)
        if cid not in rank_of:
            continue
        i = after_texts(s, x)
        if i is None or not re.match(r"\s*[A-Za-z_]", s[i:]):
            continue  # not a row: a list of ids
        fields = []
        while m[i] != "}":
            while m[i].isspace():
                i += 1
            j = skip_expr(m, i)
            fields.append((i, j))
            i = j + 1 if m[j] == "," else j
        close = i
        texts = [s[a:b].strip() for a, b in fields]
        if len(texts) >= 4:
            continue  # ranked already
        if len(texts) < 1:
            sys.exit(f"{cid}: a row without a handler field")
        handler = texts[0]
        mutates = texts[1] if len(texts) > 1 else "false"
        policy = texts[2] if len(texts) > 2 else "{}"
        if not policy.startswith("{"):
            here = [s] + [open(os.path.join(os.path.dirname(path), h)).read()
                          for h in os.listdir(os.path.dirname(path)) if h.endswith(".hpp")]
            named = next(filter(None, (re.search(r"CommandPolicy\s+" + re.escape(policy) + r"\s*(\{[^;]*\});", t)
                                       for t in here)), None)
            if cid in free and named:
                policy = named.group(1)
        if cid in free and "needs_document" not in policy:
            if policy == "{}":
                policy = "{.needs_document = false}"
            elif policy.startswith("{"):
                policy = "{.needs_document = false, " + policy[1:].lstrip()
            else:
                sys.exit(f"{cid}: a named policy ({policy}) on a row that needs no document")
        new = f"{handler}, {mutates}, {policy}, {rank_of[cid]}"
        edits.append((fields[0][0], close, new))
    for a, b, t in reversed(edits):
        s = s[:a] + t + s[b:]
    if edits:
        open(path, "w").write(s)
    return len(edits)


def main():
    rank_of, _ = ranks()
    free = set(WITHOUT_DOCUMENT)
    missing = free - set(rank_of)
    if missing:
        sys.exit(f"not in the catalogue: {sorted(missing)}")
    n = 0
    for d, _, fs in os.walk("engine/src/areas"):
        if "tests" in d.split(os.sep):
            continue
        for f in sorted(fs):
            if f.endswith(".cpp"):
                n += rewrite(os.path.join(d, f), rank_of, free)
    print(f"{n} rows ranked of {len(rank_of)}", file=sys.stderr)


if __name__ == "__main__":
    main()
