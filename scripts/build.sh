#!/usr/bin/env bash
# Configures and builds one build type into build/<type> (lower case): every target, or only those named.
# Usage: build.sh [Release|Debug|Asan|Tsan] [target...]
# ZELTO_JOBS caps the parallel jobs (default: every core); ZELTO_CMAKE_ARGS adds configure options (word-split);
# ZELTO_WERROR=ON|OFF makes warnings errors or not (a new tree: not).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
type=${1:-Release}
shift || true
dir="$root/build/${type,,}"
# Paths under the checkout hash as relative ones, so clones share cached objects.
export CCACHE_BASEDIR="$root"
# Debug info names the build folder; without this every clone would miss the cache.
export CCACHE_NOHASHDIR=1
# Units built on a precompiled header (cmake/pch.cmake) are cached only with this allowance: its definitions are
# hashed whole, not one by one. The cache keeps its check of headers newer than the compile: without it, a header
# saved while a unit compiled was stored under the header's earlier text, and every checkout with that text got the
# object of the new one (a struct of another size across a library's edge).
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
# Dear ImGui's source unpacks into the checkout's build folder: a fresh clone or worktree fetches it once.
[ -f "$(sh "$root/scripts/deps-dir.sh")/imgui/imgui.h" ] || bash "$root/scripts/setup.sh"
# The sanitizer build compiles with clang at -O0 in half of g++'s -Og CPU and memory (CMakeLists.txt says what it
# costs the tests); ZELTO_ASAN_CC=gcc compiles it with g++ at -Og.
compiler=()
if [ "$type" = Asan ] && [ "${ZELTO_ASAN_CC:-clang}" = clang ] && command -v clang++-16 >/dev/null; then
  compiler=(-DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16)
elif [ "$type" = Asan ]; then
  compiler=(-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++)
fi
# A tree configured for the other compiler starts over: CMake keeps a build folder's compiler for good. A tree
# already on the wanted one is not told its compiler again: CMake takes a name spelled apart from the one it
# keeps ("g++" for "/usr/bin/g++") for a new compiler and configures the tree afresh, without its options.
if [ ${#compiler[@]} -gt 0 ] && [ -f "$dir/CMakeCache.txt" ]; then
  want=$(command -v "${compiler[1]#-DCMAKE_CXX_COMPILER=}")
  have=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$dir/CMakeCache.txt")
  case $have in /*) ;; *) have=$(command -v "$have" || printf '%s' "$have") ;; esac
  if [ "$(readlink -f "$have")" = "$(readlink -f "$want")" ]; then
    compiler=()
  else
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
fi
# ZELTO_WERROR is passed on only when set: a tree keeps what it was configured with, so scripts/run.sh after
# scripts/test.sh compiles nothing again for a changed command line.
werror=()
[ -z "${ZELTO_WERROR:-}" ] || werror=(-DZELTO_WERROR="$ZELTO_WERROR")
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${werror[@]}" "${compiler[@]}" ${ZELTO_CMAKE_ARGS:-} \
  >/dev/null
cmake --build "$dir" -j "${ZELTO_JOBS:-$(nproc)}" ${1:+--target "$@"}
