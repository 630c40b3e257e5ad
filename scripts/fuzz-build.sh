#!/usr/bin/env bash
# Compiles every libFuzzer target (clang, its own build folder build/fuzz) so none of them rots. Run one with
# e.g. build/fuzz/svg_path_fuzz -max_total_time=600 <corpus folder>, or through scripts/fuzz-run.sh, which
# passes each target's own options. With --configure it only configures the tree: scripts/test.sh reads its compile
# database for the sources the fuzz targets compile themselves.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir="$root/build/fuzz"
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELTO_FUZZ_SANITIZE=ON)
export CCACHE_BASEDIR="$root"
# Debug info names the build folder; without this every clone would miss the cache.
export CCACHE_NOHASHDIR=1
# Configuring reads Dear ImGui's unpacked source, as build.sh's does: a fresh clone fetches it once.
[ -f "$(sh "$root/scripts/deps-dir.sh")/imgui/imgui.h" ] || bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" -DCMAKE_CXX_COMPILER=clang++-16 \
  -DCMAKE_C_COMPILER=clang-16 -DZELTO_FUZZ=ON -DZELTO_BENCH=OFF >/dev/null
[ "${1:-}" != --configure ] || exit 0
cmake --build "$dir" -j "${ZELTO_JOBS:-$(nproc)}" --target zelto_fuzzers
