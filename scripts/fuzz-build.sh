#!/usr/bin/env bash
# Compiles every libFuzzer target (clang, its own build folder build/fuzz) so none of them rots. Run one with
# e.g. build/fuzz/svg_path_fuzz -max_total_time=600 <corpus folder>.
# --check (CI): the same targets without optimisation, debug information or sanitizers, in build/fuzz-check; it
# shows they compile and link at half the cost, but is no build to fuzz with.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir="$root/build/fuzz"
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELTO_FUZZ_SANITIZE=ON)
if [ "${1:-}" = "--check" ]; then
  dir="$root/build/fuzz-check"
  flags=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_C_FLAGS_DEBUG=-O0 -DZELTO_FUZZ_SANITIZE=OFF)
fi
export CCACHE_BASEDIR="$root"
# Debug info names the build folder; without this every clone would miss the cache.
export CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" -DCMAKE_CXX_COMPILER=clang++-16 \
  -DCMAKE_C_COMPILER=clang-16 -DZELTO_FUZZ=ON -DZELTO_BENCH=OFF >/dev/null
cmake --build "$dir" -j "${ZELTO_JOBS:-$(nproc)}" --target zelto_fuzzers
