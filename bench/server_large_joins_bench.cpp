// Another file's join while large files are joined and left in a loop, from outside: the zelto-server program on
// a loopback port, eight large files published to it, each joined and left again and again by a guest of its
// own, and a small file joined every 50 ms by another, first with the large files idle, then beside the loop
// (goal: the small file's join about as fast beside the loop as without it, the slowest within a second).
// ZELTO_BENCH_SERVER names another build's program, to compare two in turn; ZELTO_BENCH_SERVER_LOG a file for
// its log.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data_scale.hpp"
#include "join_socket.hpp"
#include "server_child.hpp"
#include "mixed_layers.hpp"
#include "zelto/collab_net/manage/manage_upload.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/server/server_secrets.hpp"
#include "zelto/testkit/temp_dir.hpp"

namespace {

using namespace zelto;
using namespace zelto::server;
using LargeClock = std::chrono::steady_clock;

constexpr NodeId kLargeLayers = 40'000 / bench::kDataDivisor;
constexpr int kLargeFiles = 8;
// A message this large is a welcome: it is counted, not decoded.
constexpr std::size_t kWelcomeAtLeast = 64 << 10;

struct LargeJoinTarget {
    std::string file;
    std::string token;
};

// One join: upgrade, hello, the welcome; its time in ms, or none when refused or cut off.
std::optional<double> large_bench_join(std::uint16_t port, std::uint32_t from, const LargeJoinTarget& t, const std::string& name) {
    const auto start = LargeClock::now();
    JoinSocket c(port, from);
    Hello h;
    h.file = t.file;
    h.token = t.token;
    h.name = name;
    h.version = "0.5.1 signals";
    if (!c.ok() || !c.upgrade(port, t.file) || !c.send(h)) return std::nullopt;
    std::optional<ServerMessage> small;
    while (auto size = c.next_raw(30000, kWelcomeAtLeast, small)) {
        if (*size >= kWelcomeAtLeast || (small && std::holds_alternative<Welcome>(*small))) {
            const double ms = std::chrono::duration<double, std::milli>(LargeClock::now() - start).count();
            if (c.send_close()) c.drain();
            return ms;
        }
        if (small && std::holds_alternative<Refused>(*small)) return std::nullopt;
    }
    return std::nullopt;
}

double large_bench_pick(std::vector<double> v, double q) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

// The small file joined every 50 ms for `seconds`: each join's ms; a failed one counts in `failed`.
std::vector<double> large_bench_probe(std::uint16_t port, const LargeJoinTarget& small, int seconds, int& failed) {
    std::vector<double> times;
    const auto end = LargeClock::now() + std::chrono::seconds(seconds);
    std::uint32_t from = INADDR_LOOPBACK + 200;
    while (LargeClock::now() < end) {
        if (auto ms = large_bench_join(port, from, small, "Probe"))
            times.push_back(*ms);
        else
            ++failed;
        from = from == INADDR_LOOPBACK + 240 ? INADDR_LOOPBACK + 200 : from + 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return times;
}

// Argument: seconds of each phase.
void BM_ServerJoinBesideLargeLoop(benchmark::State& state) {
    const int seconds = static_cast<int>(state.range(0));
    const test::TempDir scratch("zelto-server-large-joins");
    const std::string dir = scratch.path.string();
    const std::string data = dir + "/data";
    bench::ServerChild server;
    if (!bench::server_child_start_in(server, dir, "max_file_mb = 256\n", std::getenv("ZELTO_BENCH_SERVER_LOG")))
        return state.SkipWithError("the server didn't start");
    const auto stop_server = [&] { server.stop(); };
    const std::uint16_t port = server.port;
    auto key = server_key_load(data, false);
    if (!key) {
        stop_server();
        return state.SkipWithError(key.error().c_str());
    }
    ManageTarget target;
    target.server = ServerAddress{"127.0.0.1:" + std::to_string(port), "/", false};
    const SavedFormWriter saved = file_save_native_upload;
    std::vector<LargeJoinTarget> large;
    const Document big = bench::mixed_document(kLargeLayers);
    for (int i = 0; i < kLargeFiles; ++i) {
        auto up = manage_upload(target, *key, "Large " + std::to_string(i), big, saved);
        if (!up) {
            stop_server();
            return state.SkipWithError(up.error().text.c_str());
        }
        large.push_back({up->join_file, up->join_token});
    }
    auto up = manage_upload(target, *key, "Small", doc_new_document("Small"), saved);
    if (!up) {
        stop_server();
        return state.SkipWithError(up.error().text.c_str());
    }
    const LargeJoinTarget small{up->join_file, up->join_token};
    // Each large file opened once, so the loop starts from files as stored.
    for (int i = 0; i < kLargeFiles; ++i) (void)large_bench_join(port, INADDR_LOOPBACK + 1 + static_cast<std::uint32_t>(i), large[static_cast<std::size_t>(i)], "Warm");

    std::vector<double> alone;
    std::vector<double> beside;
    std::vector<double> large_times;
    int failed = 0;
    std::atomic<int> large_failed{0};
    for (auto _ : state) {
        alone = large_bench_probe(port, small, seconds, failed);
        std::atomic<bool> stop{false};
        std::mutex m;
        std::vector<std::thread> loops;
        for (int i = 0; i < kLargeFiles; ++i)
            loops.emplace_back([&, i] {
                while (!stop.load()) {
                    auto ms = large_bench_join(port, INADDR_LOOPBACK + 1 + static_cast<std::uint32_t>(i), large[static_cast<std::size_t>(i)],
                                               "Looper " + std::to_string(i));
                    if (!ms) {
                        large_failed.fetch_add(1);
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        continue;
                    }
                    std::lock_guard lock(m);
                    large_times.push_back(*ms);
                }
            });
        // The loop under way before the probe's joins count.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        beside = large_bench_probe(port, small, seconds, failed);
        stop = true;
        for (std::thread& t : loops) t.join();
    }
    stop_server();
    state.counters["alone_p50_ms"] = large_bench_pick(alone, 0.5);
    state.counters["alone_max_ms"] = large_bench_pick(alone, 1.0);
    state.counters["beside_p50_ms"] = large_bench_pick(beside, 0.5);
    state.counters["beside_p90_ms"] = large_bench_pick(beside, 0.9);
    state.counters["beside_max_ms"] = large_bench_pick(beside, 1.0);
    state.counters["beside_joins"] = static_cast<double>(beside.size());
    state.counters["large_joins"] = static_cast<double>(large_times.size());
    state.counters["large_p50_ms"] = large_bench_pick(large_times, 0.5);
    state.counters["large_max_ms"] = large_bench_pick(large_times, 1.0);
    state.counters["failed"] = failed;
    state.counters["large_failed"] = large_failed.load();
}
BENCHMARK(BM_ServerJoinBesideLargeLoop)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
