#!/usr/bin/env bash
# Shows that scripts/check-thread-starts.sh passes on the tree, leaves tests, benchmarks, comments and functions that
# return a thread alone, holds a file to the count its allow-list gives, and fails, with the place, on a thread
# started by hand in production code.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
check=$root/scripts/check-thread-starts.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/thread-starts.XXXXXX")
trap 'rm -rf "$work"' EXIT

# shellcheck source=self-test-lib.sh
source "$root/scripts/self-test-lib.sh"

bash "$check" > "$work/out" || { cat "$work/out"; fail "the tree breaks the check"; }

# A checkout with the one allowed start, a server source, its tests and a benchmark.
tree=$work/tree
mkdir -p "$tree/base/src" "$tree/server/src" "$tree/server/tests" "$tree/bench" "$tree/scripts"
printf '# path count why\nbase/src/spawn_owned.cpp 1 the one way\n' > "$tree/scripts/thread-starts-allowed.txt"
echo '    return std::thread([body] { body(); });' > "$tree/base/src/spawn_owned.cpp"
cat > "$tree/server/src/pool.cpp" <<'CPP'
// A std::thread([] {}) named in a comment starts nothing.
std::jthread start_up_job(std::string name, const std::function<void(std::stop_token)>& body);
std::expected<std::thread, std::string> started = spawn_owned("pool", [] {});
std::vector<std::thread> threads;
std::thread none{};
CPP
echo 'std::thread t([] {});' > "$tree/server/tests/pool_test.cpp"
echo 'auto f = std::async(std::launch::async, [] {});' > "$tree/bench/pool_bench.cpp"
bash "$check" "$tree" > "$work/out" || { cat "$work/out"; fail "a tree with only owned starts is refused"; }

expect_broken server/src/pool.cpp 'std::jthread maker([&made] { made = 1; });' \
  "server/src/pool.cpp:6: a thread started by hand (start it through spawn_owned)"
expect_broken server/src/pool.cpp '    m->thread = std::jthread([m] { m->run(); });' "server/src/pool.cpp:6: a thread started by hand"
expect_broken server/src/pool.cpp 'std::thread worker(run_worker, 3);' "server/src/pool.cpp:6: a thread started by hand"
expect_broken server/src/pool.cpp 'auto done = std::async(std::launch::async, [] { return 1; });' "server/src/pool.cpp:6: a thread started by hand"
expect_broken server/src/pool.cpp 'auto t = std::make_shared<std::thread>([] {});' "server/src/pool.cpp:6: a thread started by hand"
expect_broken server/src/pool.cpp '  pthread_create(&id, nullptr, run, nullptr);' "server/src/pool.cpp:6: a thread started by hand"
# Past its count, and below it: the list only shrinks.
expect_broken base/src/spawn_owned.cpp '    return std::jthread([body](std::stop_token s) { body(s); });' \
  "base/src/spawn_owned.cpp: 2 threads started by hand, scripts/thread-starts-allowed.txt allows 1"
printf 'server/src/gone.cpp 1 started by hand once\n' >> "$tree/scripts/thread-starts-allowed.txt"
bash "$check" "$tree" > "$work/out" 2>&1 && { cat "$work/out"; fail "an allowance nothing uses passes"; }
grep -qF "server/src/gone.cpp: 0 threads started by hand, scripts/thread-starts-allowed.txt still allows 1: lower it" "$work/out" ||
  { cat "$work/out"; fail "the unused allowance isn't named"; }
echo "thread starts check: ok"
