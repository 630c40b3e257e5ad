#!/usr/bin/env bash
# Shows that scripts/check-library-includes.sh passes on the tree, lets a relative include stay inside its library,
# and fails, with the place, on one that reaches into another library or out of the checkout.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
check=$root/scripts/check-library-includes.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/library-includes.XXXXXX")
trap 'rm -rf "$work"' EXIT

# shellcheck source=self-test-lib.sh
source "$root/scripts/self-test-lib.sh"

bash "$check" > "$work/out" || { cat "$work/out"; fail "the tree breaks the check"; }

# A checkout of two libraries and a program: `ui` keeps a helper its tests reach by "../".
tree=$work/tree
mkdir -p "$tree/ui/tests/fixtures" "$tree/ui/tests/panels" "$tree/bench" "$tree/apps/zelto/tests/gui"
echo '#pragma once' > "$tree/ui/tests/fixtures/frame.hpp"
echo '#include "../fixtures/frame.hpp"' > "$tree/ui/tests/panels/panel_test.cpp"
echo '#include "../x_display.hpp"' > "$tree/apps/zelto/tests/gui/window_test.cpp"
bash "$check" "$tree" > "$work/out" || { cat "$work/out"; fail "an include inside its own library is refused"; }

# Each broken line comes after a blank one, so the report names line 3 of a one-line file.
break_lead=$'\n'
printf '// bench\n' > "$tree/bench/frame_bench.cpp"
expect_broken bench/frame_bench.cpp '#include "../ui/tests/fixtures/frame.hpp"' \
  "bench/frame_bench.cpp:3: reaches from bench into ui by a relative path: ../ui/tests/fixtures/frame.hpp"
# Four levels up, spelled so that no chain in this script climbs out of the checkout itself.
up=$(printf '../%.0s' 1 2 3 4)
expect_broken apps/zelto/tests/gui/window_test.cpp "  #  include \"${up}ui/tests/fixtures/frame.hpp\"" \
  "apps/zelto/tests/gui/window_test.cpp:3: reaches from apps/zelto into ui"
expect_broken ui/tests/panels/panel_test.cpp "#include \"${up}outside.hpp\"" \
  "ui/tests/panels/panel_test.cpp:3: reaches from ui into outside the checkout"
echo "library includes check: ok"
