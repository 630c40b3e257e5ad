#!/usr/bin/env bash
# Installs what is missing, builds with the address and undefined-behaviour sanitizers (every libFuzzer target
# too, with a plain file driver), runs every test through CTest (among them each fuzz target that has seeds, on its
# seed folder), then builds the program and every benchmark once in Release with warnings as errors, and runs each
# benchmark once with a tiny minimum time so a broken one is seen, and runs the tests of the threads that share data
# (the network's and the server's among them) in a thread-sanitizer tree (scripts/tsan.sh, without the engine).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# What the run holds (ZELTO_CI_FORM): `full` everything above; `small` is the sanitizer tree alone, its window tests
# against its own programs: the Release tree (its build, checks, package and benchmarks), the thread sanitizer and
# the compile-alone check go to a machine of four cores or more and to their own commands, named at the end. On two
# cores the Release build alone was a quarter of the run, and what they catch doesn't differ by machine.
# Unset: `full` on four cores or more (the count this process may run on), `small` below.
form=${ZELTO_CI_FORM:-}
if [ -z "$form" ]; then
  form=small
  [ "$(nproc)" -lt 4 ] || form=full
fi
case "$form" in full | small) ;; *) echo "ZELTO_CI_FORM: full or small, not $form" >&2; exit 64 ;; esac
echo "form: $form ($(nproc) cores)"
# Each phase's end and the seconds since the start: where a slow run spent its time.
started=$SECONDS
phase() { echo "phase: $1 done at $(( SECONDS - started )) s"; }
bash "$root/scripts/check-self-contained.sh"
bash "$root/scripts/check-ui-layers.sh"
bash "$root/scripts/check-engine-layers.sh"
python3 "$root/scripts/check-current-tab.py"
python3 "$root/scripts/check-current-window.py"
bash "$root/scripts/check-library-includes.sh"
bash "$root/scripts/check-thread-starts.sh"
phase "checks"
bash "$root/scripts/setup.sh"
phase "setup"
# CI builds warning-free: a new warning fails the run. The sanitizer build compiles every library's and test
# program's sources in batches as Release does (ZELTO_UNITY=OFF for one file at a time), and leaves the
# benchmarks to Release: they measure speed, which the sanitizers distort. It links every fuzz target with the
# plain driver against the libraries it has, so they compile with clang and run their seeds under the sanitizers.
# ZELTO_PCH=ON|OFF precompiles the headers each batched target's units share, or not (cmake/pch.cmake; .ci/run
# turns it on); unset, the tree keeps what it has.
# In the full form its window tests start the optimised tree's programs (ZELTO_WINDOW_PROGRAMS,
# apps/zelto/CMakeLists.txt), built below before the tests run; ZELTO_WINDOW_PROGRAMS=asan, and the small form,
# keep this tree's own, under the sanitizers (about twice the window tests' CPU, half the Release build's).
release="$root/build/release"
window_programs=$release
[ "${ZELTO_WINDOW_PROGRAMS:-}" != asan ] && [ "$form" = full ] || window_programs=
ZELTO_WERROR=${ZELTO_WERROR:-ON} \
  ZELTO_CMAKE_ARGS="-DZELTO_UNITY=${ZELTO_UNITY:-ON} -DZELTO_BENCH=OFF -DZELTO_FUZZ_CHECK=ON${ZELTO_PCH:+ -DZELTO_PCH=$ZELTO_PCH} -DZELTO_WINDOW_PROGRAMS=$window_programs" \
  bash "$root/scripts/build.sh" Asan
echo "fuzz targets: all compiled"
phase "sanitizer build"
dir="$root/build/asan"
# Two sources of one target that define the same file-scope name clash once a batch holds both.
python3 "$root/scripts/unity-names.py" "$dir"
# The heaviest headers stay out of the units that don't need them: a figure past its limit fails the run.
python3 "$root/scripts/include-reach.py" "$dir"
# Each source compiles on its own, not only beside its batch neighbours (clang, as the fuzz build compiles them): the
# sources of the recent commits and those that include a header changed there, at most 80 (2 to 4 CPU-minutes).
# A full run: ZELTO_COMPILE_ALONE_ARGS=--all (about an hour of CPU).
[ "$form" = small ] || python3 "$root/scripts/check-compile-alone.py" "$dir" ${ZELTO_COMPILE_ALONE_ARGS:-}
# The fuzz build compiles a few engine and program sources into its targets itself, on a narrower include path
# than the sanitizer tree's: its tree, only configured, says which, and each compiles alone (seconds).
bash "$root/scripts/fuzz-build.sh" --configure
python3 "$root/scripts/check-compile-alone.py" "$root/build/fuzz" --differing-from="$dir"
phase "compile-alone checks"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan-suppressions.txt}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# clang's unoptimised frames with the sanitizers' guard zones take several times the stack of optimised ones: the
# tests of bounded deep nesting (512 levels of SVG) needed more than the usual 8 MiB (they passed at 16). Threads started
# without a size of their own take the same.
[ "$(ulimit -s)" = unlimited ] || [ "$(ulimit -s)" -ge 32768 ] || ulimit -s 32768
# The long label (ctest -L long) runs the live-session simulation longer, on demand. On fewer than four cores
# CTest gets twice the cores as slots and a window test takes two: two window tests at a time, or one beside
# two other tests (apps/zelto/CMakeLists.txt). A slot there needs ZELTO_SLOT_MIB of memory (docs/developing.md:
# a heavy test program with the runners it starts, or half a window test with its program and screen): with
# less available as the tests begin it gets fewer slots, two at least, rather than stall in page reclaim
# past the control channel's minute and fail window tests of a sound program.
sanitizer_tests() {
  local jobs available by_memory
  jobs=$(nproc)
  if [ "$jobs" -lt 4 ]; then
    jobs=$(( jobs * 2 ))
    available=$(awk '/MemAvailable/ { printf "%d", $2 / 1024 }' /proc/meminfo)
    by_memory=$(( available / ${ZELTO_SLOT_MIB:-3200} ))
    [ "$by_memory" -ge 2 ] || by_memory=2
    if [ "$by_memory" -lt "$jobs" ]; then
      echo "memory: $available MiB available, $by_memory test slots of $jobs (${ZELTO_SLOT_MIB:-3200} MiB a slot)"
      jobs=$by_memory
    fi
  fi
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600 -LE long
  phase "sanitizer tests"
}
if [ "$form" = small ]; then
  sanitizer_tests
  echo "form small: left out the Release tree (its programs, warnings, checks, 100 MB round trip, package and" \
    "benchmarks), the thread sanitizer and the compile-alone check; ZELTO_CI_FORM=full bash scripts/test.sh runs" \
    "them all (alone: bash scripts/tsan.sh, scripts/bench-once.sh <area>, python3 scripts/check-compile-alone.py)"
  exit 0
fi
# Full optimisation warns where the sanitizer build does not look: the program builds every library here. The
# test programs are compiled once, by the sanitizer build, whose batches are Release's: a name that two files of
# one batch both define shows there. Only when that build went one file at a time does Release compile the
# engine's and the interface's tests as well, for their batches. scripts/run.sh builds in this tree as configured
# here, so after this it compiles only what changed.
export ZELTO_BENCH_DIR="$release/bench"
programs=(zelto zelto-run zelto-server zelto-gallery)
targets=("${programs[@]}" zelto_format_large_tests zelto_benchmarks)
[ "${ZELTO_UNITY:-ON}" = ON ] || targets+=(zelto_engine_tests zelto_ui_tests)
release_env=(ZELTO_WERROR=ON "ZELTO_CMAKE_ARGS=-DZELTO_BENCH=ON")
# The programs the window tests start, at full width: the window tests begin the test run.
[ -z "$window_programs" ] || env "${release_env[@]}" bash "$root/scripts/build.sh" Release "${programs[@]}"
phase "optimised programs"
# The tests leave about a quarter of the cores idle while windows draw and peers answer (measured on two cores):
# a few compile jobs at the lowest priority build the rest of the Release tree in that gap, then the thread
# sanitizer's tree, and whatever they have not finished when the tests end is built at full width. They run in a
# session of their own so that one signal ends the build and every compiler it started. Both get the same
# settings: a tree configured otherwise (once without ZELTO_WERROR) makes the second build compile every unit
# again. The thread sanitizer's tree needs the runner built above; with the window tests on this tree's own
# programs it is built after the tests.
mkdir -p "$root/build"
early_group="$root/build/release-early.pgid"
early_log="$root/build/release-early.log"
rm -f "$early_group"
early_jobs=$(( $(nproc) / 4 ))
[ "$early_jobs" -ge 2 ] || early_jobs=2
early_cmd=$(printf '%q ' env "${release_env[@]}" "ZELTO_JOBS=$early_jobs" bash "$root/scripts/build.sh" Release "${targets[@]}")
[ -z "$window_programs" ] || early_cmd+="&& $(printf '%q ' env "ZELTO_JOBS=$early_jobs" \
  "ZELTO_TSAN_RUN=$release/engine/zelto-run" ZELTO_TSAN_BUILD_ONLY=1 bash "$root/scripts/tsan.sh")"
setsid bash -c 'echo $$ >"$0"; exec nice -n 19 bash -c "$1"' "$early_group" "$early_cmd" >"$early_log" 2>&1 &
early_pid=$!
stop_early_build() {
  [ -n "$early_pid" ] || return 0
  local i
  for i in $(seq 100); do [ -s "$early_group" ] && break; sleep 0.1; done
  [ -s "$early_group" ] && kill -TERM -- "-$(cat "$early_group")" 2>/dev/null || true
  wait "$early_pid" 2>/dev/null || true
  early_pid=""
}
trap stop_early_build EXIT
sanitizer_tests
stop_early_build
env "${release_env[@]}" bash "$root/scripts/build.sh" Release "${targets[@]}"
phase "optimised build"
# The header limits hold over both trees together: the benchmarks' units are only in this one.
python3 "$root/scripts/include-reach.py" "$dir" "$release"
# The benchmarks' batches are only in this tree: their file-scope names are checked here, and each benchmark of a
# program that several areas share must be one area's (scripts/bench-area.sh runs one area by its names).
python3 "$root/scripts/unity-names.py" "$release"
bash "$root/scripts/bench-area.sh" --check
# What only the optimised programs can show (a file needing more memory than there is fails one command, not
# the program): seconds.
bash "$root/scripts/release-checks.sh"
# The 100 MB native-file round trip: seconds here, twenty times that under the sanitizers, whose build runs
# the same test on a tenth of it.
"$release/format/zelto_format_large_tests" --gtest_brief=1
phase "optimised checks"
# The thread sanitizer: its own tree of the libraries below the engine, the server and their tests, which drive the
# runner just built (about 15 core-minutes cold). The whole form, the app's tests too: scripts/tsan.sh alone.
ZELTO_TSAN_RUN="$release/engine/zelto-run" bash "$root/scripts/tsan.sh"
phase "thread sanitizer"
# The Debian package of the programs just built, checked and unpacked into a folder of its own (seconds).
bash "$root/scripts/package.sh"
phase "package"
# One round shows the ratio benchmark works; measuring runs use its default.
export ZELTO_BENCH_ROUNDS=${ZELTO_BENCH_ROUNDS:-1}
# The areas run side by side, as many at once as cores and memory allow (the largest holds about 3 GB).
mem_gib=$(awk '/MemTotal/ { printf "%d", $2 / 1048576 }' /proc/meminfo)
jobs=$(( mem_gib / 3 ))
[ "$jobs" -le "$(nproc)" ] || jobs=$(nproc)
[ "$jobs" -ge 1 ] || jobs=1
# Area by area: the areas that share a program run side by side as well. The server's area takes the longest
# (its stores of 100,000 layers and 10,000 connections, over a minute): first, so it is not the tail on two cores.
bash "$root/scripts/bench-area.sh" --list | awk '$0 == "server" { print; next } { rest = rest $0 "\n" } END { printf "%s", rest }' |
  xargs -n 1 -P "$jobs" bash "$root/scripts/bench-once.sh"
echo "benchmarks: all ran"
phase "benchmarks"
