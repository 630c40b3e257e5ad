#!/usr/bin/env bash
# Configures and builds one build type into build/<type> (lower case): every target, or only those named.
# Usage: build.sh [Release|Debug|Asan|Tsan] [target...]
# ZELTO_JOBS caps the parallel jobs (default: every core); ZELTO_CMAKE_ARGS adds configure options (word-split).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
type=${1:-Release}
shift || true
dir="$root/build/${type,,}"
# Paths under the checkout hash as relative ones, so clones share cached objects.
export CCACHE_BASEDIR="$root"
# Debug info names the build folder; without this every clone would miss the cache.
export CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DZELTO_WERROR="${ZELTO_WERROR:-OFF}" \
  ${ZELTO_CMAKE_ARGS:-} >/dev/null
cmake --build "$dir" -j "${ZELTO_JOBS:-$(nproc)}" ${1:+--target "$@"}
