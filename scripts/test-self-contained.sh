#!/usr/bin/env bash
# Shows that scripts/check-self-contained.sh passes for a clone placed directly in a temporary folder whose path
# tests use as sample strings, and still fails on the checkout's own path and on the home folder written out, and
# on a test guarded by a build path whose header it does not include.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/self-contained.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

# A small checkout directly inside $work, with a fake home so the runner's real home plays no part.
make_clone() {
  rm -rf "$work/clone" "$work/home"
  mkdir -p "$work/clone/scripts" "$work/clone/src" "$work/home"
  cp "$root/scripts/check-self-contained.sh" "$work/clone/scripts/"
  printf 'int main() { return 0; }\n' > "$work/clone/src/main.cpp"
  git -C "$work/clone" init -q
  git -C "$work/clone" add -A
}
check() { HOME="$work/home" bash "$work/clone/scripts/check-self-contained.sh" > "$work/out" 2>&1; }

make_clone
printf 'const char* sample = "%s/sample.svg";\n' "$work" > "$work/clone/src/paths.cpp"
git -C "$work/clone" add -A
check || { cat "$work/out"; fail "a sample path in the folder around the clone was taken for a machine path"; }

up=../
# The table: a file of the clone, the text written into it, and what the check must say about it.
while IFS='|' read -r file text want; do
  make_clone
  printf '%s\n' "$text" > "$work/clone/src/$file"
  git -C "$work/clone" add -A
  if check; then cat "$work/out"; fail "passed with: $text"; fi
  grep -qF -- "$want" "$work/out" || { cat "$work/out"; fail "expected \"$want\" for: $text"; }
done <<CASES
bad.txt|see $work/clone/src/main.cpp|machine path: src/bad.txt:1:
bad.txt|notes in $work/home/notes.txt|machine path: src/bad.txt:1:
bad.txt|include("${up}${up}outside.cmake")|climbs out of the repository: src/bad.txt:1:
bad.cpp|#ifdef ZELTO_RUN_PATH|tests a build path without its header: src/bad.cpp
CASES

echo "self-contained check test: ok"
