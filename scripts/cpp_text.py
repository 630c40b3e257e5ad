"""C++ source text as the checking scripts read it."""
import os
import re


def strip_code(text):
    """The text with comments, string and character literals blanked (newlines kept, for line numbers)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = ')' + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j + len(end)
            out.append('""' + re.sub(r'[^\n]', ' ', text[i + 2:j]))
            i = j
        elif c in '"\'':
            # A digit separator (1'000) is no character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(' ')
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            j = min(j + 1, n)
            out.append(c + ' ' * (j - i - 2) + c if j - i >= 2 else c)
            i = j
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def arg_count(text, i):
    """How many arguments the call whose '(' ends before i has."""
    depth, count, empty = 0, 1, True
    while i < len(text):
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                return 0 if empty else count
            depth -= 1
        elif c == "<" and depth == 0 and re.match(r"<[\w:, ]*>", text[i:]):
            i += re.match(r"<[\w:, ]*>", text[i:]).end()
            empty = False
            continue
        elif c == "," and depth == 0:
            count += 1
        if not c.isspace():
            empty = False
        i += 1
    return count


def is_test(rel):
    """A test's source: any tests/ or fixtures/ folder, any *_test.cpp."""
    return "/tests/" in rel or rel.endswith("_test.cpp") or "/fixtures/" in rel


def sources(root, top):
    """(path below the checkout, path) of each C++ source below `top`, in a stable order."""
    for d, _, names in os.walk(os.path.join(root, top)):
        for name in sorted(names):
            if name.endswith((".cpp", ".hpp")):
                path = os.path.join(d, name)
                yield os.path.relpath(path, root), path


def allow_list_check(root, tops, allowed, find, say, script):
    """Walks the non-test sources under `tops`: a source where `find` finds forms is refused unless `allowed`
    lists it, each form said by `say(rel, line, form)`; a listed source that has none must leave the list.
    True when all is well."""
    ok = True
    used = set()
    for top in tops:
        for rel, path in sources(root, top):
            if is_test(rel):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                found = find(f.read())
            if not found:
                continue
            if rel in allowed:
                used.add(rel)
                continue
            for line, form in found:
                print(say(rel, line, form))
                ok = False
    for rel in sorted(set(allowed) - used):
        print(f"{script}: {rel} is listed but has none of these forms now: drop its entry")
        ok = False
    return ok
