// What an open stored file costs in heap, counted by the allocation functions: the 100,000-layer file
// open in a session beside its document alone (goal: at most 2x), and what stays once the session is
// let go (goal: nothing). A program of its own, so that the counting slows no timed row. Also the
// zelto-server program's resident memory as guests come and go (BM_ServerProcessMemory).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data_scale.hpp"
#include "heap_count.hpp"
#include "mixed_layers.hpp"
#include "server_child.hpp"
#include "session_driver.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab_net/manage/manage_upload.hpp"
#include "zelto/collab_net/manage/manage_client.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/server/server_secrets.hpp"
#include "zelto/server/file_session.hpp"
#include "zelto/server/server_store.hpp"
#include "zelto/testkit/temp_dir.hpp"

namespace {

using namespace zelto;
using namespace zelto::server;

constexpr NodeId kMemoryLayers = 100'000 / bench::kDataDivisor;

std::uint64_t memory_bench_clock() { return 1; }

void BM_ServerOpenFileHeap(benchmark::State& state) {
    const test::TempDir scratch("zelto-server-bench");
    const std::string dir = scratch.path.string();
    double doc_bytes = 0;
    double open_bytes = 0;
    double idle_bytes = 0;
    {
        auto store = std::move(*open_sqlite_store(dir + "/server.db"));
        {
            StoredFile f;
            f.id = "f1";
            f.name = "Big";
            f.session = 7;
            auto snapshot = *session_encode_snapshot(collab_doc_from_document(bench::mixed_document(kMemoryLayers)));
            f.bytes = snapshot.size();
            (void)store->create_file(f, snapshot);
        }
        SessionDriver drive(*store);
        for (auto _ : state) {
            const long long before = bench::g_live_bytes.load();
            {
                const Document doc = bench::mixed_document(kMemoryLayers);
                doc_bytes = static_cast<double>(bench::g_live_bytes.load() - before);
            }
            const long long closed = bench::g_live_bytes.load();
            {
                FileSession session(*store, "f1", memory_bench_clock);
                if (auto ok = session.load(); !ok) return state.SkipWithError(ok.error().text.c_str());
                Hello h;
                h.name = "Guest";
                (void)drive.join(session, 1, h, Access::edit, "l");
                open_bytes = static_cast<double>(bench::g_live_bytes.load() - closed);
                (void)session.leave(1);
            }
            idle_bytes = static_cast<double>(bench::g_live_bytes.load() - closed);
        }
    }
    state.counters["document_MB"] = doc_bytes / 1e6;
    state.counters["open_MB"] = open_bytes / 1e6;
    state.counters["open_per_document"] = open_bytes / doc_bytes;
    state.counters["idle_bytes"] = idle_bytes;
}
BENCHMARK(BM_ServerOpenFileHeap)->Unit(benchmark::kMillisecond)->Iterations(1);

// The program's resident size, in bytes.
double memory_bench_rss(pid_t pid) {
    long pages = 0;
    long resident = 0;
    if (std::FILE* f = std::fopen(fmt::format("/proc/{}/statm", pid).c_str(), "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// Of the resident size, the program's own memory (anonymous pages) and what is mapped from files (code the
// program and its libraries ran, which stays in the system's page cache): a line of /proc/PID/status, in bytes.
double memory_bench_status_bytes(pid_t pid, const char* key) {
    double kb = 0;
    if (std::FILE* f = std::fopen(fmt::format("/proc/{}/status", pid).c_str(), "r")) {
        char line[256];
        const std::size_t n = std::strlen(key);
        while (std::fgets(line, sizeof line, f) != nullptr)
            if (std::strncmp(line, key, n) == 0 && line[n] == ':') kb = std::atof(line + n + 1);
        std::fclose(f);
    }
    return kb * 1024;
}

// The program's resident size once it stopped changing (a join's reads and its welcome's buffers let
// go): read every quarter second until two reads lie within a quarter megabyte, for ten seconds at most.
double memory_bench_settled_rss(pid_t pid) {
    double last = memory_bench_rss(pid);
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const double now = memory_bench_rss(pid);
        if (std::abs(now - last) < 0.25e6) return now;
        last = now;
    }
    return last;
}

// A guest that joined and read its welcome, then holds its connection.
std::optional<ManageClient> memory_bench_guest(const ServerAddress& server, const std::string& file, const std::string& token,
                                           int n) {
    net::NetLimits limits;
    limits.server_message_max = std::uint64_t{1} << 30;
    auto ws = ManageClient::open(server, std::chrono::seconds(10), limits);
    if (!ws) return std::nullopt;
    Hello h;
    h.file = file;
    h.token = token;
    h.name = "Guest " + std::to_string(n);
    h.version = "0.5.1 signals";
    auto hello = wire_encode_client_msg(h);
    if (!hello || !ws->send_binary(*hello)) return std::nullopt;
    for (;;) {
        auto m = ws->read_next();
        if (!m || m->kind == WsIncoming::Kind::close) return std::nullopt;
        if (m->kind != WsIncoming::Kind::binary) continue;
        auto decoded = wire_decode_server_msg(m->payload, m->payload.size());
        if (decoded && std::holds_alternative<Welcome>(*decoded)) return std::move(*ws);
    }
}

// The zelto-server program (Release: on the allocator it links) with the 100,000-layer file published:
// its resident size at start, with one guest and with five, and once they all left how long until it is
// back within 1.5 times its start size (goal: within a minute), what it holds 5 s after they left (goal:
// within 1.5 times) and once settled.
void BM_ServerProcessMemory(benchmark::State& state) {
    const test::TempDir scratch("zelto-server-bench");
    const std::string dir = scratch.path.string();
    const std::string data = dir + "/data";
    bench::ServerChild child;
    if (!bench::server_child_start_in(child, dir, "max_file_mb = 256\n")) return state.SkipWithError("the server didn't start");
    const pid_t pid = child.pid;
    const std::uint16_t port = child.port;
    const ServerAddress server{"127.0.0.1:" + std::to_string(port), "/", false};
    const double start = memory_bench_rss(pid);
    const double start_anon = memory_bench_status_bytes(pid, "RssAnon");
    const double start_file = memory_bench_status_bytes(pid, "RssFile");
    double anon_5s = -1;
    double file_5s = -1;
    double one = 0;
    double five = 0;
    double idle = 0;
    double back_secs = -1;
    double at_5s = -1;
    for (auto _ : state) {
        auto key = server_key_load(data, false);
        if (!key) return state.SkipWithError(key.error().c_str());
        ManageTarget target;
        target.server = server;
        // In its saved form, as the app and zelto-run publish it: the changes that build it are what only an
        // older app sends, a request several times the size, read another way.
        const SavedFormWriter saved = file_save_native_upload;
        auto up = manage_upload(target, *key, "Big", bench::mixed_document(kMemoryLayers), saved);
        if (!up) return state.SkipWithError(up.error().text.c_str());
        std::vector<ManageClient> guests;
        for (int g = 0; g < 5; ++g) {
            auto guest = memory_bench_guest(server, up->join_file, up->join_token, g);
            if (!guest) return state.SkipWithError("a guest couldn't join");
            guests.push_back(std::move(*guest));
            // The first join's open of the file settled, then the four others'. What one further guest adds
            // is not read: each join's welcome buffers, and what the allocator keeps of them, move the size
            // by several MB either way, far more than a guest's own share (the difference read -7 to +2 MB).
            if (g == 0) one = memory_bench_settled_rss(pid);
        }
        five = memory_bench_settled_rss(pid);
        for (ManageClient& g : guests) g.close(std::chrono::seconds(2));
        guests.clear();
        // Read on past the first reading within 1.5 times: the size 5 s after they left is the goal's
        // figure, and the one at 15 s what it settles at.
        const auto left = std::chrono::steady_clock::now();
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            idle = memory_bench_rss(pid);
            const auto since = std::chrono::steady_clock::now() - left;
            if (at_5s < 0 && since >= std::chrono::seconds(5)) {
                at_5s = idle;
                anon_5s = memory_bench_status_bytes(pid, "RssAnon");
                file_5s = memory_bench_status_bytes(pid, "RssFile");
            }
            if (back_secs < 0 && idle <= 1.5 * start) back_secs = std::chrono::duration<double>(since).count();
            if (since >= std::chrono::seconds(70) || (back_secs >= 0 && since >= std::chrono::seconds(15))) break;
        }
    }
    child.stop();
    state.counters["start_MB"] = start / 1e6;
    state.counters["one_guest_MB"] = one / 1e6;
    state.counters["five_guests_MB"] = five / 1e6;
    state.counters["idle_MB"] = idle / 1e6;
    state.counters["idle_per_start"] = idle / start;
    state.counters["idle_5s_MB"] = at_5s / 1e6;
    state.counters["idle_5s_per_start"] = at_5s / start;
    state.counters["start_anon_MB"] = start_anon / 1e6;
    state.counters["start_file_MB"] = start_file / 1e6;
    state.counters["idle_5s_anon_MB"] = anon_5s / 1e6;
    state.counters["idle_5s_file_MB"] = file_5s / 1e6;
    // -1: not back within 70 seconds.
    state.counters["back_within_1_5x_s"] = back_secs;
}
BENCHMARK(BM_ServerProcessMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
