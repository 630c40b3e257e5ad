// The collaboration server's per-file session without sockets, every batch stored before it is
// sent: set beside BM_HubBroadcast/8 (the app's hub, which keeps nothing), 1,000 batches of 10
// changes to 8 guests should cost at most 2.5 times as much, group-committed. Also the price of opening a stored
// file: its snapshot and the log since read and applied.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mixed_layers.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/server/file_session.hpp"
#include "zelto/server/server_store.hpp"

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

void BM_ServerBroadcast(benchmark::State& state) {
    const auto batches = server_bench_batches();
    ServerBenchStore s;
    FileSession session(*s.store, "f1", server_bench_clock, std::uint64_t{1} << 40);
    if (!session.load()) {
        state.SkipWithError("the stored file didn't open");
        return;
    }
    const auto guests = static_cast<std::uint64_t>(state.range(0));
    for (std::uint64_t g = 1; g <= guests; ++g) {
        Hello h;
        h.name = "Guest " + std::to_string(g);
        h.version = "0.5.1 signals";
        (void)session.join(g, h, Access::edit, "l");
    }
    // range(1): how many batches wait together when the file's strand takes them (1: each alone,
    // one commit each; more: one commit for the group, as under load).
    const auto group = static_cast<std::size_t>(state.range(1));
    std::uint64_t id = 0;
    std::uint64_t sent = 0;
    for (auto _ : state) {
        for (std::size_t at = 0; at < batches.size(); at += group) {
            std::vector<std::pair<std::uint64_t, ClientMessage>> waiting;
            for (std::size_t i = at; i < std::min(batches.size(), at + group); ++i)
                waiting.emplace_back(1, ClientChanges{batches[i], session.hub()->seq, ++id});
            sent += session.messages(std::move(waiting)).sends.size();
        }
    }
    benchmark::DoNotOptimize(sent);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kServerBatches));
}
BENCHMARK(BM_ServerBroadcast)->Args({8, 1})->Args({8, 8})->Args({8, 64})->Unit(benchmark::kMillisecond)->Iterations(3);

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
