#!/usr/bin/env bash
# Builds every test program with full optimisation and runs them all through CTest, as a contributor's plain
# Release tree does. CI compiles the test programs once, in the sanitizer tree: the optimised ones would add
# about 20 core-minutes of compiling (measured on a shared machine) and their runs some 10 more, past CI's
# budget on two cores. Run this on demand, or on a schedule, after changes to timing, threads or input: a fast
# program shows orders and timings (clicks that come faster than a hand's, a run that ends between two looks)
# that the sanitizer build hides. Arguments go to CTest (e.g. -R FocusKeys); ZELTO_JOBS caps the build's jobs
# as in scripts/build.sh.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The settings scripts/test.sh builds its Release tree with: the same tree, so what it built is not built again.
ZELTO_WERROR=ON ZELTO_CMAKE_ARGS="-DZELTO_BENCH=ON" bash "$root/scripts/build.sh" Release
# As scripts/test.sh runs the sanitizer tree's tests: on fewer than four cores twice the cores as slots, a
# window test taking two. The long label (ctest -L long) runs the live-session simulation longer, on demand.
test_jobs=$(nproc)
[ "$test_jobs" -ge 4 ] || test_jobs=$(( test_jobs * 2 ))
ctest --test-dir "$root/build/release" -j "$test_jobs" --output-on-failure --timeout 600 -LE long "$@"
