// The collaboration server's per-file session without sockets, every batch stored before it is
// sent: set beside BM_HubBroadcast/8 (the app's hub, which keeps nothing), 1,000 batches of 10
// changes to 8 guests should cost at most 2.5 times as much, group-committed by the server's writer. Also the price of opening a stored
// file: its snapshot and the log since read and applied.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mixed_layers.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/server/file_session.hpp"
#include "zelto/server/server_store.hpp"
#include "zelto/server/store_committer.hpp"

namespace {

using namespace zelto;
using namespace zelto::server;

constexpr std::size_t kServerLayers = 100;
constexpr std::size_t kServerBatches = 1000;
constexpr std::size_t kServerPerBatch = 10;

Document server_bench_document() {
    Document d = doc_new_document("Bench");
    const NodeId page = d.pages.at(0);
    Node page_record = *doc_node(d, page);
    NodeId id = 2;
    for (std::size_t i = 0; i < kServerLayers; ++i, ++id) {
        doc_nodes_insert(d.nodes, id, NodeRef::make(bench::mixed_layer(id, page)));
        page_record.children.push_back(id);
    }
    doc_nodes_insert(d.nodes, page, NodeRef::make(std::move(page_record)));
    d.next_id = id;
    return d;
}

std::vector<std::vector<ChangeOp>> server_bench_batches() {
    std::vector<std::vector<ChangeOp>> out(kServerBatches);
    for (std::size_t b = 0; b < kServerBatches; ++b)
        for (std::size_t i = 0; i < kServerPerBatch; ++i) {
            const NodeId id = 2 + (b * kServerPerBatch + i) % kServerLayers;
            out[b].push_back(ChangeSet{id, NodeProp::name, Json("Layer " + std::to_string(b) + "." + std::to_string(i))});
        }
    return out;
}

// A SQLite store in a folder of its own with one stored file.
struct ServerBenchStore {
    std::string dir;
    std::unique_ptr<ServerStore> store;
    ServerBenchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelto-server-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        store = std::move(*open_sqlite_store(dir + "/server.db"));
        StoredFile f;
        f.id = "f1";
        f.name = "Bench";
        f.session = 7;
        (void)store->create_file(f, *session_encode_snapshot(collab_doc_from_document(server_bench_document())));
    }
    ~ServerBenchStore() {
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

std::uint64_t server_bench_clock() { return 1; }

FileSession& server_bench_guests(FileSession& session, std::uint64_t guests) {
    for (std::uint64_t g = 1; g <= guests; ++g) {
        Hello h;
        h.name = "Guest " + std::to_string(g);
        h.version = "0.5.1 signals";
        (void)session.join(g, h, Access::edit, "l");
    }
    return session;
}

// As the server runs it: each batch handled on its own as it comes, its commit queued on the writer, whose
// transactions take whatever waits by then; the sends of a batch are counted when its commit is back.
void BM_ServerBroadcast(benchmark::State& state) {
    const auto batches = server_bench_batches();
    ServerBenchStore s;
    FileSession session(*s.store, "f1", server_bench_clock, std::uint64_t{1} << 40);
    if (!session.load()) {
        state.SkipWithError("the stored file didn't open");
        return;
    }
    server_bench_guests(session, static_cast<std::uint64_t>(state.range(0)));
    StoreCommitter committer(*s.store);
    std::uint64_t id = 0;
    std::atomic<std::uint64_t> sent{0};
    std::atomic<std::uint64_t> back{0};
    std::uint64_t want = 0;
    const auto before = committer.stats().commits;
    double handling = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& b : batches) {
            std::vector<std::pair<std::uint64_t, ClientMessage>> one;
            one.emplace_back(1, ClientChanges{b, session.hub()->seq, ++id});
            SessionStep step = session.handle(std::move(one));
            const std::uint64_t sends = step.out.sends.size();
            committer.submit(std::move(*step.commit), step.generation, [&sent, &back, sends](StoreResult<void> ok) {
                if (ok) sent += sends;
                ++back;
            });
        }
        handling += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        want += batches.size();
        while (back.load() < want) std::this_thread::yield();
    }
    benchmark::DoNotOptimize(sent.load());
    state.counters["commits"] = benchmark::Counter(static_cast<double>(committer.stats().commits - before) /
                                                   static_cast<double>(state.iterations()));
    // The session's own work, before the last commit is waited for.
    state.counters["handling_ms"] = benchmark::Counter(handling / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kServerBatches));
}
BENCHMARK(BM_ServerBroadcast)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with each batch committed before the next is handled: one sync to disk per batch.
void BM_ServerBroadcastEachCommitted(benchmark::State& state) {
    const auto batches = server_bench_batches();
    ServerBenchStore s;
    FileSession session(*s.store, "f1", server_bench_clock, std::uint64_t{1} << 40);
    if (!session.load()) {
        state.SkipWithError("the stored file didn't open");
        return;
    }
    server_bench_guests(session, static_cast<std::uint64_t>(state.range(0)));
    std::uint64_t id = 0;
    std::uint64_t sent = 0;
    for (auto _ : state)
        for (const auto& b : batches) sent += session.message(1, ClientChanges{b, session.hub()->seq, ++id}).sends.size();
    benchmark::DoNotOptimize(sent);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kServerBatches));
}
BENCHMARK(BM_ServerBroadcastEachCommitted)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Opening the file after 1,000 stored batches: the snapshot and the whole log.
void BM_ServerOpenStoredFile(benchmark::State& state) {
    const auto batches = server_bench_batches();
    ServerBenchStore s;
    {
        FileSession writer(*s.store, "f1", server_bench_clock, std::uint64_t{1} << 40);
        (void)writer.load();
        Hello h;
        h.name = "Writer";
        (void)writer.join(1, h, Access::edit, "l");
        std::uint64_t id = 0;
        for (const auto& b : batches) (void)writer.message(1, ClientChanges{b, writer.hub()->seq, ++id});
    }
    for (auto _ : state) {
        FileSession reader(*s.store, "f1", server_bench_clock);
        if (!reader.load()) state.SkipWithError("the stored file didn't open");
        benchmark::DoNotOptimize(reader.hub());
    }
}
BENCHMARK(BM_ServerOpenStoredFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
