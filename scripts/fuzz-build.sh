#!/usr/bin/env bash
# Compiles every libFuzzer target (clang, its own build folder build/fuzz) so none of them rots. Run one with
# e.g. build/fuzz/svg_path_fuzz -max_total_time=600 <corpus folder>.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir="$root/build/fuzz"
export CCACHE_BASEDIR="$root"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-16 \
  -DCMAKE_C_COMPILER=clang-16 -DZELTO_FUZZ=ON -DZELTO_BENCH=OFF >/dev/null
cmake --build "$dir" -j "${ZELTO_JOBS:-$(nproc)}" --target zelto_fuzzers
