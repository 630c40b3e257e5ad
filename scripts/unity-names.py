#!/usr/bin/env python3
"""Finds file-scope names that two sources of one batch would both define, before a batch puts them together.

Usage: unity-names.py <build folder> [--write-known] | --self-test

A batched build (ZELTO_UNITY) compiles several .cpp files of a target as one unit. A helper, constant, type, alias
or macro that two of them define at namespace scope then clashes: loudly (a redefinition), or quietly (two
overloads, one of which wins where the other was meant, or a macro that reaches the next file). Which files share
a batch follows their sizes, so a file that grows moves others; this check looks at every pair of sources that can
share a batch, i.e. all the batched sources of one target, and fails on a name two of them define in the same
namespace with internal linkage (an unnamed namespace, `static`, a namespace-scope constant or alias, a type or
a macro). Functions with external linkage are left out: they are declared in headers, and two of one signature
fail at link time already.

The batches are read from the build folder's unity/<target>_<n>.cpp files and resolved through the include paths
of their compile commands, as the compiler does.
"""
import json
import os
import re
import shlex
import sys
from collections import defaultdict

from cpp_text import strip_code

KEYWORDS_NOT_NAMES = {
    'if', 'for', 'while', 'switch', 'return', 'sizeof', 'alignof', 'decltype', 'noexcept', 'static_assert',
    'operator', 'requires', 'template', 'typename', 'const', 'constexpr', 'consteval', 'constinit', 'inline',
    'static', 'extern', 'unsigned', 'signed', 'long', 'short', 'int', 'char', 'bool', 'double', 'float', 'void',
    'auto', 'struct', 'class', 'enum', 'union', 'namespace', 'using', 'thread_local', 'volatile', 'mutable',
    'explicit', 'friend', 'virtual', 'final', 'override', 'typedef', 'default', 'delete', 'true', 'false',
}


def preprocess_lines(code):
    """Macros a file defines and keeps (no #undef after), and the code with preprocessor lines blanked."""
    defined = {}
    lines = code.split('\n')
    kept = []
    joined_continuation = False
    for number, line in enumerate(lines, 1):
        stripped = line.strip()
        if joined_continuation or stripped.startswith('#'):
            joined_continuation = stripped.endswith('\\')
            m = re.match(r'#\s*define\s+([A-Za-z_]\w*)(.*)', stripped)
            if m:
                defined[m.group(1)] = (number, ' '.join(m.group(2).split()))
            m = re.match(r'#\s*undef\s+([A-Za-z_]\w*)', stripped)
            if m:
                defined.pop(m.group(1), None)
            kept.append('')
        else:
            kept.append(line)
    return defined, '\n'.join(kept)


def skip_angles(s, i):
    """Index past the template argument list that opens at s[i] == '<'."""
    depth = 0
    while i < len(s):
        if s[i] == '<':
            depth += 1
        elif s[i] == '>':
            depth -= 1
            if depth == 0:
                return i + 1
        elif s[i] in '{};':
            return i
        i += 1
    return i


def declared_name(stmt):
    """(kind, name, internal) of one namespace-scope statement (the text before its '{' or ';'), or None."""
    s = ' '.join(stmt.split())
    # Attributes and template heads say nothing of the name.
    s = re.sub(r'\[\[.*?\]\]', ' ', s)
    while True:
        m = re.match(r'\s*template\s*<', s)
        if not m:
            break
        s = s[skip_angles(s, m.end() - 1):]
    s = s.strip()
    if not s or s.startswith(('extern "C"', 'extern "C++"')):
        return None
    static = bool(re.match(r'(?:(?:inline|constexpr|const|thread_local)\s+)*static\b', s))
    if re.match(r'using\s+namespace\b', s) or re.match(r'namespace\s+\w+\s*=', s):
        return None  # a namespace alias may be declared again for the same namespace
    m = re.match(r'using\s+([A-Za-z_]\w*)\s*=(.*)$', s)
    if m:
        return ('alias', m.group(1), True, ' '.join(m.group(2).split()))
    m = re.match(r'using\s+(?:typename\s+)?([\w:]+)$', s)
    if m:
        return ('using', m.group(1).split('::')[-1], True, m.group(1).lstrip(':'))
    m = re.match(r'typedef\b(.*?)([A-Za-z_]\w*)\s*(?:\[[^\]]*\])?$', s)
    if m:
        return ('alias', m.group(2), True, ' '.join(m.group(1).split()))
    m = re.match(r'(?:enum\s+(?:class|struct)\s+|enum\s+|struct\s+|class\s+|union\s+)(?:alignas\([^)]*\)\s*)?'
                 r'([A-Za-z_]\w*)\b(?!\s*::)', s)
    if m and not re.search(r'[=(]', s[:m.end()]):
        rest = s[m.end():].strip()
        # `struct X;` declares; `struct X x = ...` is a variable of that type.
        if rest == '' or rest.startswith((':', 'final')):
            return ('type', m.group(1), True)
    # A variable: the name before its initialiser (`=` or braces) at the outermost level.
    head = s
    paren = head.find('(')
    eq = head.find('=')
    if eq >= 0 and (paren < 0 or eq < paren) and not head.startswith('operator'):
        left = head[:eq].strip()
        name = re.search(r'([A-Za-z_]\w*)\s*(?:\[[^\]]*\])*$', left)
        if not name or not left or '::' in left.split()[-1] or 'operator' in left:
            return None
        const = bool(re.search(r'\b(const|constexpr)\b', left)) and not re.search(r'\b(inline|extern)\b', left)
        return ('variable', name.group(1), static or const)
    if paren >= 0:
        # A function: the (unqualified) name before the first parenthesis.
        before = head[:paren].rstrip()
        m = re.search(r'(~?[A-Za-z_]\w*|operator\s*\S+)$', before)
        if not m:
            return None
        name = m.group(1)
        if '::' in before[max(0, m.start() - 2):m.start()] or name in KEYWORDS_NOT_NAMES:
            return None
        # TEST(Suite, Name) and other macro calls: all capitals.
        if re.fullmatch(r'[A-Z][A-Z0-9_]*', name):
            return None
        if not re.search(r'[A-Za-z_]', before[:m.start()]) and not name.startswith('operator'):
            return None  # no return type: a macro call or a constructor-like expression
        return ('function', name, static)
    # `const T name{...}` or `T name;` at namespace scope.
    m = re.search(r'([A-Za-z_]\w*)\s*(?:\[[^\]]*\])*$', head)
    if m and len(head.split()) >= 2 and '::' not in head.split()[-1]:
        words = head[:m.start()]
        if re.search(r'[A-Za-z_]', words) and m.group(1) not in KEYWORDS_NOT_NAMES:
            const = bool(re.search(r'\b(const|constexpr)\b', words)) and not re.search(r'\b(inline|extern)\b', words)
            return ('variable', m.group(1), static or const)
    return None


def file_names(path):
    """Every name the file defines at namespace scope: (namespace, name) -> [(kind, internal, line)]."""
    with open(path, encoding='utf-8', errors='replace') as f:
        text = f.read()
    macros, code = preprocess_lines(strip_code(text))
    names = defaultdict(list)
    for macro, (line, body) in macros.items():
        names[('#define', macro)].append(('macro', True, line, body))
    # Scopes: ('ns', name, anonymous) for namespaces, ('other',) for everything else.
    stack = []
    stmt_start = 0
    i, n = 0, len(code)

    def at_namespace():
        return all(s[0] in ('ns', 'nsend') for s in stack)

    def namespace_path():
        return '::'.join(s[1] for s in stack if s[0] == 'ns' and not s[2])

    def anonymous():
        return any(s[0] == 'ns' and s[2] for s in stack)

    def record(stmt, end):
        got = declared_name(stmt)
        if not got:
            return
        kind, name, internal = got[:3]
        same = got[3] if len(got) > 3 else None
        line = code.count('\n', 0, end) + 1
        names[(namespace_path(), name)].append((kind, internal or anonymous(), line, same))

    paren = 0
    prefix = ''  # after a class body, the declarator's type: `struct X {...} x;` declares x of type X
    while i < n:
        c = code[i]
        if c == '(':
            paren += 1
        elif c == ')':
            paren -= 1
        elif c == '{' and paren == 0:
            stmt = prefix + code[stmt_start:i]
            prefix = ''
            if at_namespace():
                m = re.match(r'\s*(?:inline\s+)?namespace\s*([\w:]*)\s*$', stmt)
                if m:
                    parts = m.group(1).split('::') if m.group(1) else ['']
                    for p in parts:
                        stack.append(('ns', p, p == ''))
                    stack.append(('nsend', len(parts)))
                    stmt_start = i + 1
                    i += 1
                    continue
                if re.match(r'\s*extern\s*"C(\+\+)?"\s*$', stmt):
                    stack.append(('nsend', 0))
                    stmt_start = i + 1
                    i += 1
                    continue
                got = declared_name(stmt)
                record(stmt, i)
                # A class body or a braced initialiser may go on to a declarator (`struct X {...} x;`).
                stack.append(('other', bool(got) and got[0] in ('type', 'variable')))
            else:
                stack.append(('other', False))
            stmt_start = i + 1
        elif c == '}' and paren == 0:
            if stack:
                top = stack.pop()
                if top[0] == 'nsend':
                    for _ in range(top[1]):
                        stack.pop()
                    stmt_start = i + 1
                elif at_namespace():
                    j = i + 1
                    while j < n and code[j] in ' \t\n':
                        j += 1
                    if j < n and code[j] == ';':
                        stmt_start = j + 1
                        i = j
                    elif top[1] and j < n and (code[j].isalpha() or code[j] in '_,*&'):
                        stmt_start = j  # the declarator after a class body names a variable of its own
                        prefix = 'class_body '
                    else:
                        stmt_start = i + 1
            else:
                stmt_start = i + 1
        elif c == ';' and paren == 0:
            if at_namespace():
                stmt = prefix + code[stmt_start:i]
                prefix = ''
                # Declarations of functions (`int f(int);`) define nothing.
                got = declared_name(stmt)
                if got and got[0] != 'function':
                    record(stmt, i)
            stmt_start = i + 1
        i += 1
    # `nsend` markers are internal to the scan.
    return names


def clashes(sources):
    """[(namespace, name, [(file, kind, line)])] for names two files of `sources` both define."""
    seen = defaultdict(list)
    for src in sources:
        for (ns, name), defs in file_names(src).items():
            for kind, internal, line, same in defs:
                seen[(ns, name)].append((src, kind, internal, line, same))
    found = []
    for (ns, name), defs in sorted(seen.items()):
        files = {d[0] for d in defs}
        if len(files) < 2:
            continue
        # Two external functions are overloads declared in headers, or a link error.
        if all(d[1] == 'function' and not d[2] for d in defs):
            continue
        # Aliases of one type, using-declarations of one name and macros of one text may be repeated: they are
        # the same declaration again.
        if all(d[1] in ('alias', 'using', 'macro') for d in defs) and len({(d[1], d[4]) for d in defs}) == 1:
            continue
        found.append((ns, name, [(d[0], d[1], d[3]) for d in defs]))
    return found


def batches(build):
    """{target: [absolute source paths]} from the batch files and their compile commands."""
    with open(os.path.join(build, 'compile_commands.json')) as f:
        commands = json.load(f)
    out = defaultdict(list)
    for c in commands:
        src = c['file'] if os.path.isabs(c['file']) else os.path.join(c['directory'], c['file'])
        m = re.search(r'/unity/(.+)_(\d+)\.cpp$', src)
        if not m:
            continue
        args = shlex.split(c['command'])
        dirs = []
        for k, a in enumerate(args):
            if a in ('-I', '-isystem', '-iquote') and k + 1 < len(args):
                dirs.append(args[k + 1])
            elif a.startswith('-I') and len(a) > 2:
                dirs.append(a[2:])
        dirs = [d if os.path.isabs(d) else os.path.join(c['directory'], d) for d in dirs]
        with open(src) as f:
            for rel in re.findall(r'^#include "([^"]+)"', f.read(), re.M):
                for d in dirs:
                    p = os.path.normpath(os.path.join(d, rel))
                    if os.path.isfile(p):
                        if p not in out[m.group(1)]:
                            out[m.group(1)].append(p)
                        break
    return out


def self_test():
    """Two sources with every kind of name the check must find, and the look-alikes it must leave."""
    import shutil
    import tempfile
    d = tempfile.mkdtemp()
    try:
        a = os.path.join(d, 'a.cpp')
        b = os.path.join(d, 'b.cpp')
        with open(a, 'w') as f:
            f.write('namespace z {\nnamespace {\nconstexpr double kPi = 3.14;\nint helper(int x) { return x; }\n'
                    'struct Row { int v; };\nusing Same = int;\nnamespace fs = std::filesystem;\nusing test::common;\n}\n'
                    'void api(int);\nvoid api(int) {}\nint Thing::method() { return 1; }\n'
                    'struct Table { int n; } kTable{1};\n}\n'
                    '#define LOCAL_MACRO 1\n#define SAME_MACRO 1\nstatic const char* text = "}{";\n')
        with open(b, 'w') as f:
            f.write('namespace z {\nnamespace {\nconstexpr float kPi = 3.0f;\nint helper(double x) { return 0; }\n'
                    'using Row = int;\nusing Same = int;\nnamespace fs = std::filesystem;\nusing test::common;\n}\n'
                    'void api(double) {}\nint Thing::method2() { return 2; }\nTEST(Suite, Name) { EXPECT_EQ(1, 1); }\n'
                    'int after_body() { return 3; }\nconst int kTable = 2;\n}\n'
                    '#define LOCAL_MACRO 2\n#define SAME_MACRO 1\n#define GONE 1\n#undef GONE\n'
                    '// int text = 1;\nconst char* other = R"(})";\nnamespace y { int helper(int) { return 1; } }\n')
        got = {(ns, name) for ns, name, _ in clashes([a, b])}
    finally:
        shutil.rmtree(d)
    want = {('z', 'kPi'), ('z', 'helper'), ('z', 'Row'), ('z', 'kTable'), ('#define', 'LOCAL_MACRO')}
    if got != want:
        print(f'unity-names self-test: found {sorted(got)}, wanted {sorted(want)}')
        return 1
    print('unity-names self-test: ok')
    return 0


def known_clashes(path):
    """{(target, name): set of files} from the list of clashes that were there before this check."""
    known = {}
    if os.path.isfile(path):
        with open(path) as f:
            for line in f:
                line = line.split('#', 1)[0].split()
                if len(line) >= 3:
                    known[(line[0], line[1])] = set(line[2:])
    return known


def main():
    if '--self-test' in sys.argv:
        return self_test()
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    build = args[0]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    known_path = os.path.join(root, 'scripts', 'unity-names-known.txt')
    known = known_clashes(known_path)
    write = '--write-known' in sys.argv
    bad, old, lines = 0, 0, []
    for target, sources in sorted(batches(build).items()):
        for ns, name, defs in clashes(sources):
            full = f'{ns}::{name}' if ns and ns != '#define' else ('#' + name if ns == '#define' else name)
            files = {os.path.relpath(f, root) for f, _, _ in defs}
            lines.append(f'{target} {full} {" ".join(sorted(files))}')
            if files <= known.get((target, full), set()):
                old += 1
                continue
            bad += 1
            if write:
                continue
            where = ', '.join(f'{os.path.relpath(f, root)}:{line} ({kind})' for f, kind, line in defs)
            print(f'{target}: {full} defined in {where}')
    if write:
        with open(known_path, 'w') as f:
            f.write('# Names that several sources of one target define at file scope, found when the check came in. Each\n'
                    '# still clashes as soon as two of its files share a batch; the list only shrinks. Line: target, name,\n'
                    '# the files that define it.\n')
            f.write('\n'.join(lines) + '\n')
        print(f'unity names: {len(lines)} written to {os.path.relpath(known_path, root)}')
        return 0
    if bad:
        print('unity names: two sources of one target define these names at file scope, so they clash as soon as a '
              'batch puts the two together: give each a name of its own, keep one copy in a header, or compile '
              'one of the sources alone (cmake/unity-alone.cmake)')
        return 1
    print(f'unity names: ok ({old} older clashes listed in {os.path.relpath(known_path, root)})')
    return 0


if __name__ == '__main__':
    sys.exit(main())
