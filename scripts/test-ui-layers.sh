#!/usr/bin/env bash
# Shows that scripts/check-ui-layers.sh passes on the tree and fails, with the place, on a copy that breaks
# it: an include outside the table, a folder missing from the table, a folder outside its level's folder, and a
# table with a cycle.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/ui-layers.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

bash "$root/scripts/check-ui-layers.sh" > "$work/out" || { cat "$work/out"; fail "the tree breaks its own table"; }

# A fresh copy of what the check reads, in a checkout of its own.
copy() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/scripts" "$work/tree/ui"
  cp "$root/scripts/check-ui-layers.sh" "$work/tree/scripts/"
  cp -r "$root/ui/src" "$root/ui/include" "$work/tree/ui/"
}
# Runs the check on the copy: it must fail and print `want`.
expect_failure() {
  local want=$1
  if bash "$work/tree/scripts/check-ui-layers.sh" > "$work/out" 2>&1; then
    cat "$work/out"
    fail "the check passed; expected: $want"
  fi
  grep -qF -- "$want" "$work/out" || { cat "$work/out"; fail "expected: $want"; }
}

copy
bash "$work/tree/scripts/check-ui-layers.sh" > "$work/out" || { cat "$work/out"; fail "an unchanged copy breaks"; }

# The state lies below the shell: an include of the shell from it is refused at its line.
copy
target="$work/tree/ui/src/areas/state/regions.cpp"
line=$(($(wc -l < "$target") + 1))
echo '#include "zelto/ui/shell/frame.hpp"' >> "$target"
expect_failure "src/areas/state/regions.cpp:$line: state may not include shell (zelto/ui/shell/frame.hpp)"

# A header of a folder below may not reach up either, in the folder-relative form too.
copy
echo '#include "canvas/overlay_area.hpp"' >> "$work/tree/ui/include/zelto/ui/canvas/draw/paint.hpp"
expect_failure "include/zelto/ui/canvas/draw/paint.hpp:"
expect_failure "canvas/draw may not include canvas (canvas/overlay_area.hpp)"

# A tab of the right panel is a folder of its own: the Design tab may not use the Prototype tab's files.
copy
target="$work/tree/ui/src/areas/panels/right/design/layer/position.cpp"
line=$(($(wc -l < "$target") + 1))
echo '#include "panels/right/prototype/internal.hpp"' >> "$target"
expect_failure "src/areas/panels/right/design/layer/position.cpp:$line: panels/right/design may not include panels/right/prototype"

# A folder the table does not know.
copy
mkdir -p "$work/tree/ui/src/areas/newcomer"
printf '#include "zelto/ui/state/state.hpp"\n' > "$work/tree/ui/src/areas/newcomer/a.cpp"
expect_failure "src/areas/newcomer/a.cpp:1: folder newcomer is not in the table"

# A folder in another level's folder: the state among the foundation, a shell file among the areas, the
# secondary windows in the shell's level.
copy
mv "$work/tree/ui/src/areas/state" "$work/tree/ui/src/foundation/state"
expect_failure "src/foundation/state/state.cpp: folder state belongs in src/areas/"
copy
mkdir -p "$work/tree/ui/src/areas/shell"
mv "$work/tree/ui/src/shell/shell/rail.cpp" "$work/tree/ui/src/areas/shell/rail.cpp"
expect_failure "src/areas/shell/rail.cpp: folder shell belongs in src/shell/"
copy
mv "$work/tree/ui/src/areas/windows" "$work/tree/ui/src/shell/windows"
expect_failure "src/shell/windows/close.cpp: folder windows belongs in src/areas/"

# A source outside the three levels' folders.
copy
mkdir -p "$work/tree/ui/src/newcomer"
printf '// nothing\n' > "$work/tree/ui/src/newcomer/a.cpp"
expect_failure "src/newcomer/a.cpp: src/newcomer is not the folder of a level"

# A table whose lists run in a circle is refused even when no file uses the way back.
copy
sed -i 's|^  \[state\]="\$upper compare player"|  [state]="$upper compare player shell"|' "$work/tree/scripts/check-ui-layers.sh"
grep -q 'compare player shell"' "$work/tree/scripts/check-ui-layers.sh" || fail "could not plant the cycle"
expect_failure "the table has a cycle: "
grep -qE 'cycle: (.* -> )?state -> shell( -> .*)?$|cycle: (.* -> )?shell -> state( -> .*)?$' "$work/out" \
  || { cat "$work/out"; fail "the cycle printed does not run through state and shell"; }

echo "interface layers check: refuses what it should"
