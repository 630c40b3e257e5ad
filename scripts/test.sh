#!/usr/bin/env bash
# Installs what is missing, builds with the address and undefined-behaviour sanitizers, runs every test through
# CTest, builds the program and the engine's and interface's tests once in Release with warnings as errors, then
# runs each benchmark once with a tiny minimum time so a broken one is seen, and last compiles every libFuzzer
# target, unoptimised (clang, build/fuzz-check), so none of them rots. The thread-sanitizer run is on demand:
# scripts/tsan.sh.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/check-self-contained.sh"
bash "$root/scripts/check-ui-layers.sh"
bash "$root/scripts/setup.sh"
# CI builds warning-free: a new warning fails the run.
ZELTO_WERROR=${ZELTO_WERROR:-ON} bash "$root/scripts/build.sh" Asan
dir="$root/build/asan"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan-suppressions.txt}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# The long label (ctest -L long) runs the live-session simulation longer, on demand.
ctest --test-dir "$dir" -j "$(nproc)" --output-on-failure --timeout 600 -LE long
# Full optimisation warns where the sanitizer build does not look. Release compiles the engine's and the
# interface's sources and tests in batches, so building those here also shows a name that two files of one batch
# both define.
ZELTO_WERROR=ON bash "$root/scripts/build.sh" Release zelto zelto_engine_tests zelto_ui_tests
# One round shows the ratio benchmark works; measuring runs use its default.
export ZELTO_BENCH_ROUNDS=${ZELTO_BENCH_ROUNDS:-1}
for b in "$dir"/bench/bench_*; do
  [ -x "$b" ] || continue
  log=$(mktemp)
  started=$SECONDS
  if ! "$b" --benchmark_min_time=0.001 >"$log" 2>&1; then
    cat "$log"
    echo "benchmark failed: $(basename "$b")"
    exit 1
  fi
  rm -f "$log"
  # The slow ones are named, so the run's length can be kept in check.
  took=$((SECONDS - started))
  [ "$took" -lt 20 ] || echo "benchmark $(basename "$b"): ${took} s"
done
echo "benchmarks: all ran"
bash "$root/scripts/fuzz-build.sh" --check
echo "fuzz targets: all compiled"
