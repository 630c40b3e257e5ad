// Joins over real connections: the server on a loopback port, clients that each open a WebSocket, say
// hello, wait for the welcome and leave, again and again, all under one name, while one member stays in
// the file throughout (it is told of every join and leave, and pings as the app does).
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "zelto/collab_net/manage/manage_upload.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/document/document.hpp"
#include "zelto/server/server_store.hpp"
#include "zelto/server/zelto_server.hpp"
#include "zelto/testkit/ws_frames.hpp"
#include "join_socket.hpp"

namespace zelto::server {
namespace {

using JoinClock = std::chrono::steady_clock;

Hello join_bench_hello(const std::string& file, const std::string& token) {
    Hello h;
    h.file = file;
    h.token = token;
    h.name = "Sam";
    h.version = "0.5.1 signals hosting";
    return h;
}

// Joins until the deadline: hello, welcome, close. The joins done go to `done`, each 10 s window's to
// `windows`; a join that failed stops this joiner.
void join_bench_loop(std::uint16_t port, std::uint32_t from, const Hello& hello, JoinClock::time_point start,
                     JoinClock::time_point end, std::atomic<std::uint64_t>& done, std::vector<std::atomic<std::uint64_t>>& windows,
                     std::atomic<std::uint64_t>& failed) {
    while (JoinClock::now() < end) {
        JoinSocket c(port, from);
        bool welcomed = false;
        if (c.ok() && c.upgrade(port, hello.file) && c.send(hello)) {
            while (auto m = c.next(20000)) {
                if (std::holds_alternative<Welcome>(*m)) {
                    welcomed = true;
                    break;
                }
                if (std::holds_alternative<Refused>(*m)) break;
            }
        }
        if (!welcomed) {
            failed.fetch_add(1);
            return;
        }
        const auto window = static_cast<std::size_t>(
            std::chrono::duration_cast<std::chrono::seconds>(JoinClock::now() - start).count() / 10);
        if (window < windows.size()) windows[window].fetch_add(1);
        done.fetch_add(1);
        // Leaving as the app does: a close, answered, then the socket goes.
        if (c.send_close()) c.drain();
    }
}

// The member that stays: reads everything it is told and pings every 2 s, as the app does.
void join_bench_member(JoinSocket& member, const std::atomic<bool>& stop) {
    auto last_ping = JoinClock::now();
    while (!stop.load()) {
        if (JoinClock::now() - last_ping >= std::chrono::seconds(2)) {
            if (!member.send(Ping{})) return;
            last_ping = JoinClock::now();
        }
        if (!member.next(200) && !member.timed_out()) return;
    }
}

// Arguments: joiners under way at once, and seconds. Reports the joins a second over the run, and the
// slowest and fastest 10 s of it (steadiness), with the database synced on every commit.
void BM_ServerJoinsOverSockets(benchmark::State& state) {
    const auto joiners = static_cast<std::uint32_t>(state.range(0));
    const auto seconds = static_cast<int>(state.range(1));
    std::string pattern = (std::filesystem::temp_directory_path() / "zelto-server-joins-XXXXXX").string();
    const std::string dir = ::mkdtemp(pattern.data());
    auto store = open_sqlite_store(dir + "/server.db");
    if (!store) return state.SkipWithError(store.error().text.c_str());
    ServerConfig config;
    config.port = 0;
    config.max_guests = std::max<std::uint64_t>(config.max_guests, joiners + 2);
    config.log_level = ServerLogLevel::warning;
    ZeltoServer server(config, std::move(*store), "bench-key", {});
    auto port = server.listen();
    if (!port) return state.SkipWithError(port.error().c_str());
    std::thread serving([&] { server.run(); });
    ManageTarget target;
    target.server = ServerAddress{"127.0.0.1:" + std::to_string(*port), "/", false};
    auto up = manage_upload(target, std::string("bench-key"), "Joins", doc_new_document("Joins"));
    std::string why;
    std::uint64_t joined = 0;
    std::uint64_t failed_joins = 0;
    std::vector<std::atomic<std::uint64_t>> windows(static_cast<std::size_t>((seconds + 9) / 10));
    if (!up) {
        why = "couldn't publish: " + up.error().text;
    } else {
        const Hello hello = join_bench_hello(up->join_file, up->join_token);
        JoinSocket member(*port, INADDR_LOOPBACK);
        std::atomic<bool> stop{false};
        bool in = member.ok() && member.upgrade(*port, hello.file) && member.send(hello);
        while (in) {
            auto m = member.next(20000);
            if (!m || std::holds_alternative<Refused>(*m)) in = false;
            else if (std::holds_alternative<Welcome>(*m)) break;
        }
        if (!in) {
            why = "the member that stays couldn't join";
        } else {
            std::thread staying([&] { join_bench_member(member, stop); });
            for (auto _ : state) {
                std::atomic<std::uint64_t> done{0};
                std::atomic<std::uint64_t> failed{0};
                const auto start = JoinClock::now();
                const auto end = start + std::chrono::seconds(seconds);
                std::vector<std::thread> threads;
                // 127.0.0.2 and on: one address per joiner.
                for (std::uint32_t j = 0; j < joiners; ++j)
                    threads.emplace_back(join_bench_loop, *port, INADDR_LOOPBACK + 1 + j, std::cref(hello), start, end,
                                         std::ref(done), std::ref(windows), std::ref(failed));
                for (std::thread& t : threads) t.join();
                const double took = std::chrono::duration<double>(JoinClock::now() - start).count();
                state.SetIterationTime(took);
                joined += done.load();
                failed_joins += failed.load();
            }
            stop = true;
            staying.join();
        }
    }
    server.stop();
    serving.join();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (!why.empty()) return state.SkipWithError(why.c_str());
    if (failed_joins > 0) return state.SkipWithError("a join was refused or timed out");
    double slowest = 0;
    double fastest = 0;
    // The last window may be cut short by the deadline: only whole ones count.
    const std::size_t whole = static_cast<std::size_t>(seconds / 10);
    for (std::size_t w = 0; w < whole; ++w) {
        const double rate = static_cast<double>(windows[w].load()) / 10.0;
        slowest = w == 0 ? rate : std::min(slowest, rate);
        fastest = std::max(fastest, rate);
    }
    state.counters["joins_per_s"] = benchmark::Counter(static_cast<double>(joined), benchmark::Counter::kIsRate);
    state.counters["slowest_10s_per_s"] = slowest;
    state.counters["fastest_10s_per_s"] = fastest;
    state.SetItemsProcessed(static_cast<std::int64_t>(joined));
}
BENCHMARK(BM_ServerJoinsOverSockets)
    ->Args({8, 20})
    ->Args({32, 20})
    ->Args({32, 60})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace
}  // namespace zelto::server
