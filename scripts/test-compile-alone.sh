#!/usr/bin/env bash
# Shows that scripts/check-compile-alone.py fails on a source that compiles only inside its batch, leaning on the
# include of a batch neighbour, passes once the source includes what it uses, and in its default form checks the
# sources of recent commits and those that include a header changed in them, not older ones; and that, given a
# second tree, it checks the sources that tree compiles on other include folders.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/compile-alone.XXXXXX")
trap 'rm -rf "$work"' EXIT
cxx=${CXX:-c++}

fail() { echo "FAIL: $*"; exit 1; }

clone=$work/clone
mkdir -p "$clone/scripts" "$clone/src" "$clone/build/unity"
cp "$root/scripts/check-compile-alone.py" "$root/scripts/include-reach.py" "$clone/scripts/"
printf '#pragma once\nstruct Part { int n = 1; };\n' > "$clone/src/part.hpp"
printf '#pragma once\n#include "part.hpp"\nstruct Thing { Part part; int n = 0; };\n' > "$clone/src/thing.hpp"
printf '#include "part.hpp"\nint first() { return Part{}.n; }\n' > "$clone/src/first.cpp"
printf '#include "thing.hpp"\nint second() { return Part{}.n + Thing{}.n; }\n' > "$clone/src/second.cpp"
printf 'int third() { return 3; }\n' > "$clone/src/third.cpp"
printf '#include "first.cpp"\n#include "second.cpp"\n#include "third.cpp"\n' > "$clone/build/unity/lib_0.cpp"
cat > "$clone/build/compile_commands.json" <<JSON
[{"directory": "$clone/build", "file": "$clone/build/unity/lib_0.cpp",
  "command": "$cxx -std=c++20 -I$clone/src -Winvalid-pch -o lib_0.o -c $clone/build/unity/lib_0.cpp"}]
JSON
check() { python3 "$clone/scripts/check-compile-alone.py" "$clone/build" --jobs=2 "$@" > "$work/out" 2>&1; }
# Each planted break below still compiles in its batch, where first.cpp's include comes first.
batch_compiles() {
  "$cxx" -std=c++20 -I"$clone/src" -fsyntax-only "$clone/build/unity/lib_0.cpp" || fail "the batch itself does not compile"
}
names_second() {
  grep -qF "does not compile on its own: src/second.cpp" "$work/out" || { cat "$work/out"; fail "second.cpp not named"; }
}
commit() { git -C "$clone" -c user.name=t -c user.email=t@t commit -q "$@"; }

check --all || { cat "$work/out"; fail "failed on sources that include what they use"; }

# An old commit, then a recent one that changes only an unrelated source: the default form checks that one.
git -C "$clone" init -q
git -C "$clone" add src
old=$(( $(date +%s) - 3 * 86400 ))
GIT_COMMITTER_DATE="@$old" GIT_AUTHOR_DATE="@$old" commit -m old
printf 'int third() { return 4; }\n' > "$clone/src/third.cpp"
commit -am third
check || { cat "$work/out"; fail "the recent change alone failed"; }
grep -qF "1 of 3 sources" "$work/out" || { cat "$work/out"; fail "expected only the changed source to be checked"; }

# A header stops including what a source that includes it uses: the source is checked and fails.
printf '#pragma once\nstruct Part;\nstruct Thing { Part* part = nullptr; int n = 0; };\n' > "$clone/src/thing.hpp"
commit -am header
batch_compiles
if check; then cat "$work/out"; fail "a source including a changed header was not checked"; fi
names_second
if check --since=HEAD~1; then cat "$work/out"; fail "--since the previous commit passed over the break"; fi
names_second
# --max bounds what is compiled, newest changes first (the changed source, then the header's users), and names
# what is left.
check --max=1 || { cat "$work/out"; fail "--max=1 compiled more than the changed source"; }
grep -qF "left to a full run (--all): src/second.cpp" "$work/out" || { cat "$work/out"; fail "what was left is not named"; }

# A source that includes nothing and leans on its batch neighbour: uncommitted, it is checked first.
printf 'int second() { return Part{}.n + 1; }\n' > "$clone/src/second.cpp"
batch_compiles
if check --max=1; then cat "$work/out"; fail "passed with a source that leans on its batch neighbour's include"; fi
names_second
if check --all; then cat "$work/out"; fail "--all passed over a source that leans on its batch neighbour's include"; fi
names_second

printf '#include "part.hpp"\nint second() { return Part{}.n + 1; }\n' > "$clone/src/second.cpp"
check --all || { cat "$work/out"; fail "failed once the source includes what it uses"; }

# A second tree that compiles one of the sources on a narrower include path (as the fuzz build does a few):
# --differing-from checks that one, under its own flags, and none of those compiled as in the first tree.
mkdir -p "$clone/src/inner" "$clone/build2"
printf '#pragma once\nconstexpr int kInner = 5;\n' > "$clone/src/inner/inner.hpp"
printf '#include "inner.hpp"\nint narrow() { return kInner; }\n' > "$clone/src/narrow.cpp"
printf '#include "narrow.cpp"\n' > "$clone/build/unity/lib_1.cpp"
python3 - "$clone" "$cxx" <<'PY'
import json, sys
clone, cxx = sys.argv[1:]
first = json.load(open(f"{clone}/build/compile_commands.json"))
first.append({"directory": f"{clone}/build", "file": f"{clone}/build/unity/lib_1.cpp",
              "command": f"{cxx} -std=c++20 -I{clone}/src -I{clone}/src/inner -o lib_1.o -c {clone}/build/unity/lib_1.cpp"})
json.dump(first, open(f"{clone}/build/compile_commands.json", "w"))
second = [{"directory": f"{clone}/build2", "file": f"{clone}/src/{name}",
           "command": f"{cxx} -std=c++20 -I{clone}/src{extra} -o {name}.o -c {clone}/src/{name}"}
          for name, extra in (("first.cpp", ""), ("narrow.cpp", ""))]
json.dump(second, open(f"{clone}/build2/compile_commands.json", "w"))
PY
check --all || { cat "$work/out"; fail "the first tree's narrow source failed with its own include folders"; }
if python3 "$clone/scripts/check-compile-alone.py" "$clone/build2" --differing-from="$clone/build" > "$work/out" 2>&1; then
  cat "$work/out"; fail "passed a source that the second tree compiles without its header's folder"
fi
grep -qF "1 of 2 sources" "$work/out" || { cat "$work/out"; fail "expected only the source compiled otherwise"; }
grep -qF "does not compile on its own: src/narrow.cpp" "$work/out" || { cat "$work/out"; fail "narrow.cpp not named"; }

echo "compile-alone check test: ok"
