// The collaboration server's per-file session without sockets, every batch stored before it is
// sent: set beside BM_HubBroadcast/8 (the app's hub, which keeps nothing), 1,000 batches of 10
// changes to 8 guests should cost at most 2.5 times as much, group-committed by the server's writer. Also the price of opening a stored
// file: its snapshot and the log since read and applied.
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "data_scale.hpp"
#include "broadcast_workload.hpp"
#include "mixed_layers.hpp"
#include "session_driver.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/server/management.hpp"
#include "zelto/server/zelto_server.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/position_key.hpp"
#include "zelto/server/file_session.hpp"
#include "zelto/server/library_service.hpp"
#include "zelto/server/plugin_service.hpp"
#include "zelto/server/team_store.hpp"
#include "zelto/server/server_store.hpp"
#include "zelto/server/store_committer.hpp"

namespace {

using namespace zelto;
using namespace zelto::server;

using bench::kBroadcastBatches;

// The store of a row: SQLite in a folder of its own, or (engine 1) the PostgreSQL database named by
// ZELTO_BENCH_POSTGRES (a postgresql:// URL), its file "f1" made anew.
std::unique_ptr<ServerStore> server_bench_open(const std::string& dir, std::int64_t engine) {
    if (engine == 0) return std::move(*open_sqlite_store(dir + "/server.db"));
    const char* url = std::getenv("ZELTO_BENCH_POSTGRES");
    if (url == nullptr) return nullptr;
    auto store = open_postgres_store(url);
    if (!store) return nullptr;
    (void)(*store)->remove_file("f1");
    return std::move(*store);
}

struct ServerBenchStore {
    std::string dir;
    std::unique_ptr<ServerStore> store;
    // Steps taken as the server takes them, over `store`.
    std::optional<SessionDriver> drive;
    explicit ServerBenchStore(std::int64_t engine = 0, const Document& doc = bench::broadcast_document()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelto-server-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        store = server_bench_open(dir, engine);
        if (!store) return;
        drive.emplace(*store);
        StoredFile f;
        f.id = "f1";
        f.name = "Bench";
        f.session = 7;
        auto snapshot = *session_encode_snapshot(collab_doc_from_document(doc));
        f.bytes = snapshot.size();
        (void)store->create_file(f, snapshot);
    }
    ~ServerBenchStore() {
        drive.reset();
        if (store) (void)store->remove_file("f1");
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

std::uint64_t server_bench_clock() { return 1; }

Hello server_bench_hello(std::uint64_t g) {
    Hello h;
    h.name = "Guest " + std::to_string(g);
    h.version = "0.5.1 signals";
    return h;
}

// The stored file open with `guests` members, or a reason to skip the row.
std::optional<std::string> server_bench_open_session(SessionDriver& drive, FileSession& session, std::uint64_t guests) {
    if (auto ok = session.load(); !ok) return ok.error().text;
    for (std::uint64_t g = 1; g <= guests; ++g) (void)drive.join(session, g, server_bench_hello(g), Access::edit, "l");
    return std::nullopt;
}

// As the server runs it: each batch handled on its own as it comes, its commit queued on the writer, whose
// transactions take whatever waits by then; the sends of a batch are counted when its commit is back.
void BM_ServerBroadcast(benchmark::State& state) {
    const auto batches = bench::broadcast_batches();
    ServerBenchStore s(state.range(1));
    if (!s.store) return state.SkipWithError("no PostgreSQL: set ZELTO_BENCH_POSTGRES to a postgresql:// URL");
    FileSession session(*s.store, "f1", server_bench_clock, std::uint64_t{1} << 40);
    if (auto why = server_bench_open_session(*s.drive, session, static_cast<std::uint64_t>(state.range(0))))
        return state.SkipWithError(why->c_str());
    StoreCommitter& committer = s.drive->committer();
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
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBroadcastBatches));
}
// Arguments: guests, engine (0 SQLite, 1 PostgreSQL).
BENCHMARK(BM_ServerBroadcast)->Args({8, 0})->Args({8, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with each batch committed before the next is handled: one sync to disk per batch.
void BM_ServerBroadcastEachCommitted(benchmark::State& state) {
    const auto batches = bench::broadcast_batches();
    ServerBenchStore s;
    FileSession session(*s.store, "f1", server_bench_clock, std::uint64_t{1} << 40);
    if (auto why = server_bench_open_session(*s.drive, session, static_cast<std::uint64_t>(state.range(0))))
        return state.SkipWithError(why->c_str());
    std::uint64_t id = 0;
    std::uint64_t sent = 0;
    for (auto _ : state)
        for (const auto& b : batches) sent += s.drive->message(session, 1, ClientChanges{b, session.hub()->seq, ++id}).sends.size();
    benchmark::DoNotOptimize(sent);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBroadcastBatches));
}
BENCHMARK(BM_ServerBroadcastEachCommitted)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Opening the file after 1,000 stored batches: the snapshot and the whole log.
void BM_ServerOpenStoredFile(benchmark::State& state) {
    const auto batches = bench::broadcast_batches();
    ServerBenchStore s;
    {
        FileSession writer(*s.store, "f1", server_bench_clock, std::uint64_t{1} << 40);
        (void)server_bench_open_session(*s.drive, writer, 1);
        std::uint64_t id = 0;
        for (const auto& b : batches) (void)s.drive->message(writer, 1, ClientChanges{b, writer.hub()->seq, ++id});
    }
    for (auto _ : state) {
        FileSession reader(*s.store, "f1", server_bench_clock);
        if (!reader.load()) state.SkipWithError("the stored file didn't open");
        benchmark::DoNotOptimize(reader.hub());
    }
}
BENCHMARK(BM_ServerOpenStoredFile)->Unit(benchmark::kMillisecond);

constexpr NodeId kServerBigLayers = 100'000 / bench::kDataDivisor;

const Document& server_bench_big_document() {
    static const Document doc = bench::mixed_document(kServerBigLayers);
    return doc;
}

// The server's side of publishing the 100,000-layer scene: the request decoded, checked by reading it
// into a store document, and written as it came as the file's snapshot. Beside BM_FileSave100k (saving
// it natively; goal: at most 2x). The checked document goes to the session its publisher opens next,
// as the server hands it on: here it is let go outside the timing, as the server does it off the
// publish's answer (or keeps it as the session's state).
void BM_ServerPublish100k(benchmark::State& state) {
    const auto changes = collab_snapshot_changes(collab_doc_from_document(server_bench_big_document()));
    if (!changes) return state.SkipWithError("no snapshot");
    const auto frame = *wire_encode_client_msg(AdminCall{manage::admin::Publish{"Big", *changes}});
    std::string pattern = (std::filesystem::temp_directory_path() / "zelto-server-bench-XXXXXX").string();
    const std::string dir = ::mkdtemp(pattern.data());
    auto opened = open_sqlite_store(dir + "/server.db");
    if (!opened) return state.SkipWithError(opened.error().text.c_str());
    auto store = std::move(*opened);
    ServerConfig config;
    config.max_file_mb = 1024;
    const std::string key = "bench";
    std::optional<PublishedDoc> handed;
    ManageContext ctx{*store, config, key, server_bench_clock, [](const std::string&, std::string_view) {},
                      [](const std::string&, const std::string&) {}, nullptr,
                      [](const std::string&) -> std::uint32_t { return 0; },
                      [&handed](const std::string&, PublishedDoc doc) { handed = std::move(doc); }, {}};
    for (auto _ : state) {
        auto m = wire_decode(frame, frame.size() + 1);
        auto* call = m ? std::get_if<AdminCall>(&*m) : nullptr;
        if (call == nullptr) return state.SkipWithError("the request didn't decode");
        ManageIdentity who;
        who.admin = true;
        auto answer = manage_answer(ctx, who, std::move(call->request), frame);
        if (std::holds_alternative<manage::answer::Failed>(answer))
            return state.SkipWithError(std::get<manage::answer::Failed>(answer).reason.c_str());
        state.PauseTiming();
        handed.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(frame.size());
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ServerPublish100k)->Unit(benchmark::kMillisecond)->Iterations(bench::once_or(5));

// The reading alone of that publish: its decoded changes read into a store document (the check a
// publish makes before it stores the request).
void BM_ServerPublishRead100k(benchmark::State& state) {
    const auto changes = collab_snapshot_changes(collab_doc_from_document(server_bench_big_document()));
    if (!changes) return state.SkipWithError("no snapshot");
    const auto frame = *wire_encode_client_msg(AdminCall{manage::admin::Publish{"Big", *changes}});
    auto m = wire_decode(frame, frame.size() + 1);
    auto* call = m ? std::get_if<AdminCall>(&*m) : nullptr;
    auto* publish = call ? std::get_if<manage::admin::Publish>(&call->request) : nullptr;
    if (publish == nullptr) return state.SkipWithError("the request didn't decode");
    for (auto _ : state) {
        auto doc = collab_doc_from_snapshot(publish->changes);
        if (!doc) return state.SkipWithError("the changes didn't read");
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_ServerPublishRead100k)->Unit(benchmark::kMillisecond)->Iterations(bench::once_or(5));

// One batch committed to the stored 100,000-layer file: each commit updates the file's row, which should
// cost what it costs for a small file, not a rewrite of its snapshot.
void BM_ServerCommitOnBigFile(benchmark::State& state) {
    ServerBenchStore s(0, server_bench_big_document());
    std::uint64_t seq = 0;
    for (auto _ : state) {
        ++seq;
        if (auto ok = s.store->append_batch("f1", StoredBatch{seq, 1, seq, StoreBytes(200, 1)}, 1); !ok)
            return state.SkipWithError(ok.error().text.c_str());
    }
}
BENCHMARK(BM_ServerCommitOnBigFile)->Unit(benchmark::kMillisecond)->Iterations(bench::once_or(20));

// A guest's welcome into the open 100,000-layer file: the app's hub (admission and the encoded
// Welcome) beside the server's session of the stored file (goal: at most 1.5x), and the first guest's,
// who also has the file loaded from storage.
void BM_HubWelcome100k(benchmark::State& state) {
    HubDoc hub = collab_hub_new(server_bench_big_document(), HubLimits{}, [] { return std::uint64_t{7}; });
    std::uint64_t g = 0;
    for (auto _ : state) {
        auto admitted = std::get<Admitted>(collab_hub_admit(hub, server_bench_hello(++g), Access::edit));
        for (const OutgoingMessage& o : admitted.messages)
            if (std::holds_alternative<Welcome>(o.message)) benchmark::DoNotOptimize(wire_encode_server_msg(o.message));
        (void)collab_hub_leave(hub, admitted.client_id);
        // As the app's hub lets it go once its cycle's messages are written: each welcome here makes its own.
        hub.snapshot.reset();
    }
}
BENCHMARK(BM_HubWelcome100k)->Unit(benchmark::kMillisecond)->Iterations(bench::once_or(5));

void BM_ServerWelcome100k(benchmark::State& state) {
    ServerBenchStore s(0, server_bench_big_document());
    FileSession session(*s.store, "f1", server_bench_clock);
    if (auto why = server_bench_open_session(*s.drive, session, 0)) return state.SkipWithError(why->c_str());
    std::uint64_t g = 0;
    for (auto _ : state) {
        ++g;
        benchmark::DoNotOptimize(s.drive->join(session, g, server_bench_hello(g), Access::edit, "l"));
        (void)session.leave(g);
    }
}
BENCHMARK(BM_ServerWelcome100k)->Unit(benchmark::kMillisecond)->Iterations(bench::once_or(5));

void BM_ServerFirstJoin100k(benchmark::State& state) {
    ServerBenchStore s(0, server_bench_big_document());
    for (auto _ : state) {
        FileSession session(*s.store, "f1", server_bench_clock);
        if (auto why = server_bench_open_session(*s.drive, session, 1)) return state.SkipWithError(why->c_str());
    }
}
BENCHMARK(BM_ServerFirstJoin100k)->Unit(benchmark::kMillisecond)->Iterations(bench::once_or(5));

// The same for the publisher, whose session takes the document its publish was just checked into.
void BM_ServerFirstJoinAfterPublish100k(benchmark::State& state) {
    ServerBenchStore s(0, server_bench_big_document());
    auto changes = collab_snapshot_changes(collab_doc_from_document(server_bench_big_document()));
    if (!changes) return state.SkipWithError("no snapshot");
    for (auto _ : state) {
        state.PauseTiming();
        auto checked = collab_doc_from_snapshot(*changes);
        if (!checked) return state.SkipWithError("the changes didn't read");
        auto session = std::make_unique<FileSession>(*s.store, "f1", server_bench_clock);
        session->offer_published(std::move(*checked));
        state.ResumeTiming();
        if (auto why = server_bench_open_session(*s.drive, *session, 1)) return state.SkipWithError(why->c_str());
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ServerFirstJoinAfterPublish100k)->Unit(benchmark::kMillisecond)->Iterations(bench::once_or(5));

// A guest's batch of 1,000 changes (names of 200 characters and opacities over 500 layers) into the open
// 100,000-layer file, as it arrives off the wire: the session's checks (the file's growth among them),
// the hub's application and the stored frame, without the commit.
void BM_ServerAcceptsReceivedBatch(benchmark::State& state) {
    ServerBenchStore s(0, server_bench_big_document());
    FileSession session(*s.store, "f1", server_bench_clock, std::uint64_t{1} << 40, std::uint64_t{1} << 40);
    if (auto why = server_bench_open_session(*s.drive, session, 2)) return state.SkipWithError(why->c_str());
    std::vector<ChangeOp> changes;
    for (const auto& [id, node] : server_bench_big_document().nodes) {
        if (!node->children.empty() || !node->parent) continue;
        changes.push_back(ChangeSet{id, NodeProp::name, Json(std::string(200, 'n'))});
        changes.push_back(ChangeSet{id, NodeProp::opacity, Json(0.5)});
        if (changes.size() == 1000) break;
    }
    std::uint64_t id = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto frame = *wire_encode_client_msg(ClientChanges{changes, session.hub()->seq, ++id});
        std::vector<std::pair<std::uint64_t, ClientMessage>> one;
        one.emplace_back(1, std::move(*wire_decode(frame, frame.size() + 1)));
        state.ResumeTiming();
        SessionStep step = session.handle(std::move(one));
        if (!step.commit) return state.SkipWithError("the batch wasn't accepted");
        state.PauseTiming();
        step = {};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ServerAcceptsReceivedBatch)->Unit(benchmark::kMillisecond);

// A guest renaming a layer again and again, as the server runs it (handled, group-committed by the
// writer, folds of the log included), in a fresh file and in one of 30,000 layers: the log folds by
// its bytes against the snapshot's, so a rename should cost about as much in both (goal: within 1.5x).
// Each iteration is 1,000 renames; enough run for the large file's log to fold more than once.
void BM_ServerRenamesByFileSize(benchmark::State& state) {
    const auto layers = static_cast<NodeId>(state.range(0));
    const Document doc = layers == 0 ? doc_new_document("Fresh") : bench::mixed_document(layers / bench::kDataDivisor);
    ServerBenchStore s(0, doc);
    FileSession session(*s.store, "f1", server_bench_clock);
    if (auto why = server_bench_open_session(*s.drive, session, 1)) return state.SkipWithError(why->c_str());
    NodeId layer = 0;
    for (const auto& [id, node] : session.hub()->doc.doc.nodes)
        if (node->parent && node->children.empty()) layer = id;
    StoreCommitter& committer = s.drive->committer();
    std::atomic<std::uint64_t> back{0};
    std::uint64_t id = 0;
    std::uint64_t folds = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            std::vector<std::pair<std::uint64_t, ClientMessage>> one;
            std::vector<ChangeOp> change;
            if (layer != 0)
                change.push_back(ChangeSet{layer, NodeProp::name, Json(fmt::format("layer {}", id))});
            else
                change.push_back(ChangeSetDoc{DocKey::name, Json(fmt::format("file {}", id))});
            one.emplace_back(1, ClientChanges{std::move(change), session.hub()->seq, ++id});
            SessionStep step = session.handle(std::move(one));
            if (!step.commit) return state.SkipWithError("the rename wasn't accepted");
            if (step.commit->fold) ++folds;
            committer.submit(std::move(*step.commit), step.generation, [&back](StoreResult<void>) { ++back; });
        }
        while (back.load() < id) std::this_thread::yield();
    }
    state.counters["folds"] = static_cast<double>(folds);
    state.counters["snapshot_kb"] = static_cast<double>(s.store->snapshot("f1")->size()) / 1024;
    state.counters["us_per_rename"] = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                                      (static_cast<double>(state.iterations()) * 1000);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1000);
}
BENCHMARK(BM_ServerRenamesByFileSize)->Arg(0)->Arg(30'000)->Unit(benchmark::kMillisecond)->Iterations(bench::once_or(800))->UseRealTime();

// A guest making a layer again and again on the page, as the server runs it (handled and
// group-committed by the writer), on an empty page and on one of 50,000 layers: a create's work is its
// own layer's, not the page's, so it should cost about as much on both (goal: within 1.5x). Each
// iteration is 1,000 creates. The log's folds are left out: often on a small file and rare on a large
// one, they would only blur the create's own cost (BM_ServerRenamesByFileSize has them).
void BM_ServerCreatesByPageSize(benchmark::State& state) {
    const auto layers = static_cast<NodeId>(state.range(0));
    const Document doc = layers == 0 ? doc_new_document("Fresh") : bench::mixed_document(layers / bench::kDataDivisor);
    ServerBenchStore s(0, doc);
    FileSession session(*s.store, "f1", server_bench_clock, std::uint64_t{1} << 40);
    if (auto why = server_bench_open_session(*s.drive, session, 1)) return state.SkipWithError(why->c_str());
    const NodeId page = session.hub()->doc.doc.pages.at(0);
    // The one member's client: the last the hub gave.
    const std::uint64_t client = session.hub()->next_client - 1;
    // Each new layer goes after the page's last: the key past the last child's.
    std::optional<std::string> last;
    for (const NodeId child : (*session.hub()->doc.doc.nodes.find(page))->children)
        if (const std::string* key = session.hub()->doc.positions.find(child); key && (!last || *key > *last)) last = *key;
    StoreCommitter& committer = s.drive->committer();
    std::atomic<std::uint64_t> back{0};
    std::uint64_t id = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            last = *position_key_between(last, std::nullopt);
            std::vector<std::pair<std::uint64_t, ClientMessage>> one;
            std::vector<ChangeOp> change;
            ++id;
            change.push_back(ChangeCreate{(client << 32) + id, Json{{"type", "rectangle"}}, page, *last,
                                          {{NodeProp::width, Json(100.0)}, {NodeProp::height, Json(40.0)}}});
            one.emplace_back(1, ClientChanges{std::move(change), session.hub()->seq, id});
            SessionStep step = session.handle(std::move(one));
            if (!step.commit) return state.SkipWithError("the create wasn't accepted");
            committer.submit(std::move(*step.commit), step.generation, [&back](StoreResult<void>) { ++back; });
        }
        while (back.load() < id) std::this_thread::yield();
    }
    state.counters["us_per_create"] = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                                      (static_cast<double>(state.iterations()) * 1000);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1000);
}
BENCHMARK(BM_ServerCreatesByPageSize)->Arg(0)->Arg(50'000)->Unit(benchmark::kMillisecond)->Iterations(bench::once_or(5))->UseRealTime();

// 100 files with 10 guests each, every guest editing 10 times a second for two seconds, handled as they
// come and group-committed: the time from a change's arrival to its commit (when the guests hear of it),
// its 99th percentile, and the process's CPU over the run.
void BM_Server100Files10Guests(benchmark::State& state) {
    constexpr std::size_t kFiles = 100;
    constexpr std::uint64_t kGuests = 10;
    constexpr auto kRun = std::chrono::seconds(2);
    std::string pattern = (std::filesystem::temp_directory_path() / "zelto-server-bench-XXXXXX").string();
    const std::string dir = ::mkdtemp(pattern.data());
    auto store = std::move(*open_sqlite_store(dir + "/server.db"));
    const auto snapshot = *session_encode_snapshot(collab_doc_from_document(bench::broadcast_document()));
    std::vector<std::unique_ptr<FileSession>> sessions;
    SessionDriver opening(*store);
    for (std::size_t i = 0; i < kFiles; ++i) {
        StoredFile f;
        f.id = "f" + std::to_string(i);
        f.name = f.id;
        f.session = 7;
        f.bytes = snapshot.size();
        (void)store->create_file(f, snapshot);
        sessions.push_back(std::make_unique<FileSession>(*store, f.id, server_bench_clock));
        if (auto why = server_bench_open_session(opening, *sessions.back(), kGuests)) return state.SkipWithError(why->c_str());
    }
    const auto batches = bench::broadcast_batches();
    std::mutex mutex;
    std::vector<double> waits;
    double p99 = 0;
    double cpu_share = 0;
    std::uint64_t commits = 0;
    for (auto _ : state) {
        StoreCommitter committer(*store);
        waits.clear();
        rusage r0{};
        ::getrusage(RUSAGE_SELF, &r0);
        const auto start = std::chrono::steady_clock::now();
        std::uint64_t sent = 0;
        std::uint64_t id = 0;
        // Each guest's edits a tenth of a second apart, the guests spread evenly over that tenth.
        const std::uint64_t total = kFiles * kGuests * 10 * static_cast<std::uint64_t>(kRun.count());
        const auto spacing = std::chrono::duration<double>(0.1) / static_cast<double>(kFiles * kGuests);
        while (sent < total) {
            const auto due = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(spacing * static_cast<double>(sent));
            std::this_thread::sleep_until(due);
            const std::size_t file = sent % kFiles;
            const std::uint64_t guest = 1 + (sent / kFiles) % kGuests;
            FileSession& session = *sessions[file];
            std::vector<std::pair<std::uint64_t, ClientMessage>> one;
            one.emplace_back(guest, ClientChanges{batches[sent % batches.size()], session.hub()->seq, ++id});
            const auto arrived = std::chrono::steady_clock::now();
            SessionStep step = session.handle(std::move(one));
            if (step.commit)
                committer.submit(std::move(*step.commit), step.generation, [&mutex, &waits, arrived](StoreResult<void>) {
                    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - arrived).count();
                    std::lock_guard lock(mutex);
                    waits.push_back(ms);
                });
            ++sent;
        }
        committer.stop();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage r1{};
        ::getrusage(RUSAGE_SELF, &r1);
        auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
        cpu_share = (secs(r1.ru_utime) + secs(r1.ru_stime) - secs(r0.ru_utime) - secs(r0.ru_stime)) / wall;
        commits = committer.stats().commits;
        std::sort(waits.begin(), waits.end());
        p99 = waits.empty() ? 0 : waits[waits.size() * 99 / 100];
    }
    state.counters["p99_ms"] = p99;
    state.counters["median_ms"] = waits.empty() ? 0 : waits[waits.size() / 2];
    state.counters["cpu_cores"] = cpu_share;
    state.counters["commits"] = static_cast<double>(commits);
    state.counters["batches"] = static_cast<double>(waits.size());
    sessions.clear();
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_Server100Files10Guests)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The writer's round when a batch of each of 100 files waits, the cluster benchmark's load on one
// process: one transaction for all of them. Argument: 0 SQLite, 1 PostgreSQL.
void BM_ServerGroupCommit100Files(benchmark::State& state) {
    ServerBenchStore s(state.range(0));
    if (!s.store) return state.SkipWithError("no PostgreSQL (set ZELTO_BENCH_POSTGRES)");
    const auto snapshot = *session_encode_snapshot(collab_doc_from_document(doc_new_document("Group")));
    std::vector<std::string> ids;
    for (int i = 0; i < 100; ++i) {
        StoredFile f;
        f.id = fmt::format("group{}", i);
        f.name = "Group";
        f.bytes = snapshot.size();
        (void)s.store->remove_file(f.id);
        if (auto ok = s.store->create_file(f, snapshot); !ok) return state.SkipWithError(ok.error().text.c_str());
        ids.push_back(f.id);
    }
    const StoreBytes body(600, 0x2a);
    std::uint64_t seq = 0;
    for (auto _ : state) {
        ++seq;
        std::vector<StoreAppend> parts;
        for (const std::string& id : ids) parts.push_back(StoreAppend{id, {StoredBatch{seq, 1, seq, body}}, 1, {}, 0, {}, {}, {}, {}});
        const auto results = s.store->append_group(parts);
        if (!results.front()) return state.SkipWithError(results.front().error().text.c_str());
    }
    for (const std::string& id : ids) (void)s.store->remove_file(id);
}
BENCHMARK(BM_ServerGroupCommit100Files)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Guests joining the open file as the server takes them: each join's member number and name go to the
// writer with whatever else waits, its welcome counted once its commit is back, and the guest then leaves
// and another joins in its place. `joiners` are under way at once; one member stays throughout. The goal
// with 32 joiners is at least 1,000 joins a second with the database synced to disk on every commit.
// Arguments: joiners, engine (0 SQLite, 1 PostgreSQL), layers of the file (each welcome carries them all),
// and whether every joiner asks for one name (each is then told apart from those present, not from
// every name given before).
void BM_ServerJoins(benchmark::State& state) {
    constexpr std::uint64_t kJoins = 2000;
    const auto joiners = static_cast<std::uint64_t>(state.range(0));
    ServerBenchStore s(state.range(1), state.range(2) == 0 ? doc_new_document("Bench") : bench::broadcast_document());
    if (!s.store) return state.SkipWithError("no PostgreSQL: set ZELTO_BENCH_POSTGRES to a postgresql:// URL");
    FileSession session(*s.store, "f1", server_bench_clock, std::uint64_t{1} << 40);
    if (auto why = server_bench_open_session(*s.drive, session, 1)) return state.SkipWithError(why->c_str());
    StoreCommitter& committer = s.drive->committer();
    std::mutex mutex;
    std::condition_variable back;
    std::vector<std::uint64_t> welcomed;
    std::uint64_t failed = 0;
    std::uint64_t conn = 1;
    const auto before = committer.stats().commits;
    for (auto _ : state) {
        std::uint64_t started = 0;
        std::uint64_t done = 0;
        std::uint64_t flying = 0;
        while (done < kJoins) {
            while (flying < joiners && started < kJoins) {
                ++conn;
                Hello hello = server_bench_hello(conn);
                if (state.range(3) != 0) hello.name = "Sam";
                SessionStep step = session.admit(conn, hello, Access::edit, "l");
                if (!step.commit) return state.SkipWithError("a join stored nothing");
                committer.submit(std::move(*step.commit), step.generation, [&, conn](StoreResult<void> ok) {
                    std::lock_guard lock(mutex);
                    if (!ok) ++failed;
                    welcomed.push_back(conn);
                    back.notify_one();
                });
                ++started;
                ++flying;
            }
            std::vector<std::uint64_t> taken;
            {
                std::unique_lock lock(mutex);
                back.wait(lock, [&] { return !welcomed.empty(); });
                taken.swap(welcomed);
            }
            for (const std::uint64_t c : taken) (void)session.leave(c);
            done += taken.size();
            flying -= taken.size();
            // As the server does once no join waits for its commit.
            if (flying == 0) session.joins_settled();
        }
    }
    if (failed > 0) return state.SkipWithError("a join couldn't be stored");
    state.counters["commits_per_join"] = benchmark::Counter(static_cast<double>(committer.stats().commits - before) /
                                                            static_cast<double>(state.iterations() * kJoins));
    state.counters["joins_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * kJoins), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kJoins));
}
BENCHMARK(BM_ServerJoins)
    ->Args({1, 0, 0, 0})
    ->Args({32, 0, 0, 0})
    ->Args({32, 0, 0, 1})
    ->Args({32, 1, 0, 0})
    ->Args({32, 0, static_cast<std::int64_t>(bench::kBroadcastLayers), 0})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// A folder of its own with the file store and, on the same database, the team store.
struct ServerBenchTeam {
    std::string dir;
    std::unique_ptr<ServerStore> files;
    std::unique_ptr<TeamStore> team;
    ServerBenchTeam() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelto-server-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        files = std::move(*open_sqlite_store(dir + "/server.db"));
        team = std::move(*open_sqlite_team_store(dir + "/server.db"));
        // The file "f1" a library belongs to.
        StoredFile f;
        f.id = "f1";
        f.name = "Kit";
        const auto snapshot = *session_encode_snapshot(collab_doc_from_document(doc_new_document("Kit")));
        f.bytes = snapshot.size();
        (void)files->create_file(f, snapshot);
    }
    ~ServerBenchTeam() {
        team.reset();
        files.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// A team library fetched by a client that has its latest version: the answer is Unchanged. Argument:
// 0 without a usage report, 1 with one of 50 components (as the app sends it), which is stored first.
void BM_ServerLibraryFetchUnchanged(benchmark::State& state) {
    ServerBenchTeam s;
    std::vector<std::uint64_t> components;
    for (std::uint64_t c = 1; c <= 50; ++c) components.push_back(c);
    auto version = s.team->library_publish("f1", StoreBytes(64 * 1024, 7), components, 1);
    if (!version) return state.SkipWithError(version.error().text.c_str());
    ServerConfig config;
    LibraryContext ctx{*s.files, *s.team, config, 2, {}};
    const LibraryIdentity who{"f1", Access::view};
    manage::library::Fetch fetch{*version, std::nullopt};
    if (state.range(0) == 1) {
        fetch.usage = manage::LibraryUsage{"Poster", {}};
        for (std::uint64_t c : components) fetch.usage->components.emplace_back(c, 3);
    }
    for (auto _ : state) {
        auto answer = library_answer(ctx, who, fetch, 0);
        if (!std::holds_alternative<manage::library::Unchanged>(answer)) return state.SkipWithError("not Unchanged");
    }
}
BENCHMARK(BM_ServerLibraryFetchUnchanged)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The plugin directory listed with 10,000 plugins stored: every entry (the answer holds the first
// 1,000), and a query that matches one.
void BM_ServerPluginList10k(benchmark::State& state) {
    constexpr int kPlugins = 10'000;
    ServerBenchTeam s;
    const StoreBytes bundle(4096, 1);
    for (int i = 0; i < kPlugins; ++i) {
        StoredPlugin p;
        p.id = fmt::format("com.example.plugin{:05}", i);
        p.version = "1.0.0";
        p.name = fmt::format("Plugin {}", i);
        p.description = "Arranges layers in a grid with even gaps";
        p.author = "Example";
        p.api = 1;
        p.access = "current-page";
        p.commands = {"run"};
        p.bytes = bundle.size();
        p.sha256 = std::string(64, 'a');
        p.published = 1;
        auto ok = s.team->plugin_publish(p, bundle, "owner");
        if (!ok || *ok != PluginPublishOutcome::stored) return state.SkipWithError("a plugin wasn't stored");
    }
    const PluginsIdentity who;
    const std::string query = state.range(0) == 0 ? "" : "plugin 9876";
    std::size_t listed = 0;
    for (auto _ : state) {
        auto answer = plugins_answer(*s.team, who, manage::plugins::List{query}, 2);
        const auto* list = std::get_if<manage::plugins::Listed>(&answer);
        if (list == nullptr) return state.SkipWithError("not listed");
        listed = list->entries.size();
    }
    state.counters["entries"] = static_cast<double>(listed);
}
BENCHMARK(BM_ServerPluginList10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A plain HTTP request to the server on 127.0.0.1 and its whole answer.
std::string server_bench_http(std::uint16_t port, const char* path) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string out;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        const std::string req = fmt::format("GET {} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", path);
        if (::write(fd, req.data(), req.size()) == static_cast<ssize_t>(req.size())) {
            char buf[4096];
            for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return out;
}

long server_bench_rss_kb() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// 10,000 WebSocket connections that said nothing yet, held by a child process (each process has its own
// descriptor limit), while the server (in this process, on two threads) answers /healthz: its round
// trip during the crowd, the server's resident memory per thousand connections, and its count of them.
void BM_ServerIdleConnections(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::string pattern = (std::filesystem::temp_directory_path() / "zelto-server-bench-XXXXXX").string();
    const std::string dir = ::mkdtemp(pattern.data());
    ServerConfig config;
    config.port = 0;
    config.threads = 2;
    ZeltoServer server(config, std::move(*open_sqlite_store(dir + "/server.db")), "bench-key", {});
    auto port = server.listen();
    if (!port) return state.SkipWithError(port.error().c_str());
    std::thread serving([&] { server.run(); });
    const long rss_before = server_bench_rss_kb();
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return state.SkipWithError("no pipe");
    // Made before the fork: the child only makes system calls.
    std::vector<int> fds(n, -1);
    const std::string upgrade = fmt::format(
        "GET / HTTP/1.1\r\nHost: 127.0.0.1:{}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
        *port);
    const pid_t child = ::fork();
    if (child == 0) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(*port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        char answer = 'y';
        for (std::size_t i = 0; i < n; ++i) {
            fds[i] = ::socket(AF_INET, SOCK_STREAM, 0);
            if (fds[i] < 0 || ::connect(fds[i], reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
                ::write(fds[i], upgrade.data(), upgrade.size()) != static_cast<ssize_t>(upgrade.size())) {
                answer = 'n';
                break;
            }
            // The 101 answer, read to its blank line.
            char buf[512];
            std::size_t got = 0;
            while (got < 4 || std::memcmp(buf + got - 4, "\r\n\r\n", 4) != 0) {
                if (got == sizeof buf || ::read(fds[i], buf + got, 1) != 1) {
                    answer = 'n';
                    break;
                }
                ++got;
            }
            if (answer == 'n') break;
        }
        (void)!::write(ready[1], &answer, 1);
        char c = 0;
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char answer = 'n';
    (void)!::read(ready[0], &answer, 1);
    double rtt_us = 0;
    std::uint64_t trips = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(server_bench_http(*port, "/healthz"));
        rtt_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        ++trips;
    }
    const std::string metrics = server_bench_http(*port, "/metrics");
    constexpr std::string_view kHeld = "\nzelto_connections ";
    const auto at = metrics.find(kHeld);
    const double held = at == std::string::npos ? 0 : std::strtod(metrics.c_str() + at + kHeld.size(), nullptr);
    const long rss_after = server_bench_rss_kb();
    (void)!::write(release[1], "x", 1);
    ::waitpid(child, nullptr, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
    server.stop();
    serving.join();
    if (answer != 'y') state.SkipWithError("the connections weren't all made (descriptor limit?)");
    state.counters["connections"] = held;
    state.counters["healthz_us"] = trips == 0 ? 0 : rtt_us / static_cast<double>(trips);
    state.counters["rss_MB_per_1000"] = static_cast<double>(rss_after - rss_before) / 1024.0 / static_cast<double>(n) * 1000.0;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ServerIdleConnections)->Arg(10'000)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
