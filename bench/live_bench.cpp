// Live sessions on a file of 10,000 mixed layers, a guest engine behind a recording network link:
// - `BM_LiveBackgroundStep/1000`: 1,000 remote batches of 10 changes through the network step, goal
//   at most 1.3 times `BM_ReplicaApplyDirect/1000` (the same batches through the replica alone;
//   `BM_ReplicaApplyWithPostEdit/1000` adds the engine's post-edit pass to it);
// - `BM_LiveSendLocalEdit`: a one-property edit into a sent batch, goal at most 1.5 times
//   `BM_CollabDiffOneEdit` (`collab.diff` of the same edit);
// - `BM_LiveStatusJson/256`: the session's status with 256 peers, goal 1 ms or less;
// - `BM_PresenceSend`: one frame's presence (built, compared, sent), goal 20 µs or less.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/post_edit.hpp"
#include "core/tests/fake_net_link.hpp"
#include "live/live_status.hpp"
#include "live/live_sync.hpp"
#include "zelto/engine/engine_build.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/diff.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/undo.hpp"

#include "data_scale.hpp"
#include "mixed_layers.hpp"

namespace {

using namespace zelto;

constexpr NodeId kLiveLayers = 10000 / bench::kDataDivisor;
constexpr NodeId kFirst = 2;  // the mixed document's first layer id
constexpr int kBatchChanges = 10;

// The file the host shares, its store, and batches of other people's edits made on it in turn.
struct HostFile {
    CollabDoc store = collab_doc_from_document(bench::mixed_document(kLiveLayers));

    ServerMessage welcome() const {
        Welcome w;
        w.session = 7;
        w.client_id = 2;
        w.catch_up = collab_snapshot_catch_up(*collab_snapshot_changes(store));
        return w;
    }
    // Batch `n` (from 1) edits ten layers spread over the file, one property each: names, opacities,
    // places and sizes in turn.
    ServerMessage batch(std::uint64_t n) {
        Document next = store.doc;
        for (int i = 0; i < kBatchChanges; ++i) {
            const NodeId id = kFirst + static_cast<NodeId>((n * 7919 + static_cast<std::uint64_t>(i) * 997) % kLiveLayers);
            Node* node = doc_node_mut_opt(next, id);
            switch ((n + static_cast<std::uint64_t>(i)) % 4) {
                case 0: node->name = "Edited " + std::to_string(n); break;
                case 1: node->opacity = static_cast<float>(n % 100) / 100.0f; break;
                case 2: node->transform = Affine::translate(static_cast<double>(n % 500), static_cast<double>(i)); break;
                default: node->width = 10.0 + static_cast<double>(n % 300); break;
            }
        }
        auto diff = collab_diff_doc(store, next);
        store = std::move(diff->store);
        return ServerChanges{Accepted{n, 9, n, std::move(diff->changes)}};
    }
};

struct Batches {
    ServerMessage welcome;
    std::vector<ServerMessage> batches;
};

const Batches& remote_batches(std::size_t count) {
    static const Batches kBatches = [] {
        HostFile host;
        Batches out{host.welcome(), {}};
        for (std::uint64_t n = 1; n <= 1000; ++n) out.batches.push_back(host.batch(n));
        return out;
    }();
    (void)count;
    return kBatches;
}

// A guest engine in the host's file: joined, welcomed, its tab showing the file.
struct Guest {
    std::unique_ptr<Engine> e = std::make_unique<Engine>();
    std::shared_ptr<test::FakeNetworkLink> link = std::make_shared<test::FakeNetworkLink>();
    std::uint64_t session = 0;

    explicit Guest(const ServerMessage& welcome) {
        e->set_live_link(link);
        (void)e->execute("file.new", Json::object());
        (void)e->execute("collab.join", Json{{"link", "ws://127.0.0.1:9/?file=f&token=t"}});
        session = e->live_state().last_session_id;
        SessionInfo info;
        info.role = SessionRole::guest;
        info.client_id = 2;
        link->queue(session, net_event::Joined{info, {}});
        link->queue(session, net_event::Server{welcome});
        live_background_step(*e);
        link->sent.clear();
    }
    DocTab& tab() { return e->tabs()[engine_current_index(*e)]; }
};

// The batches straight into a replica, each followed by `post_edit`. A guest engine stands beside
// the replica, so the heap is in the state the step meets; the records of the last round go while
// the clock is stopped.
void apply_to_replica(benchmark::State& state, const PostEditFn& post_edit) {
    const Batches& b = remote_batches(static_cast<std::size_t>(state.range(0)));
    const ClientReplica joined = *replica_from_welcome(b.welcome);
    std::optional<Guest> g;
    std::optional<ClientReplica> r;
    for (auto _ : state) {
        state.PauseTiming();
        r.reset();
        g.reset();
        g.emplace(b.welcome);
        r.emplace(joined);
        std::vector<ServerMessage> batches(b.batches.begin(), b.batches.begin() + state.range(0));
        state.ResumeTiming();
        for (ServerMessage& m : batches) {
            auto out = replica_handle_message(*r, std::move(m), post_edit);
            if (!out) state.SkipWithError("a batch did not apply");
        }
        benchmark::DoNotOptimize(r->local.doc.nodes);
    }
}

void BM_ReplicaApplyDirect(benchmark::State& state) { apply_to_replica(state, {}); }
BENCHMARK(BM_ReplicaApplyDirect)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The anchor with the engine's post-edit pass after each batch (built without the engine's
// context): what of the step's time that pass can take.
void BM_ReplicaApplyWithPostEdit(benchmark::State& state) {
    apply_to_replica(state, [](Document& doc, const Document& before, const std::set<NodeId>& changed) {
        for (NodeId id : changed) doc.changed.insert(id);
        engine_doc_reconcile(doc, before, engine_build_services());
    });
}
BENCHMARK(BM_ReplicaApplyWithPostEdit)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LiveBackgroundStep(benchmark::State& state) {
    const Batches& b = remote_batches(static_cast<std::size_t>(state.range(0)));
    std::optional<Guest> g;
    for (auto _ : state) {
        state.PauseTiming();
        g.reset();
        g.emplace(b.welcome);
        for (std::int64_t i = 0; i < state.range(0); ++i)
            g->link->queue(g->session, net_event::Server{b.batches[static_cast<std::size_t>(i)]});
        state.ResumeTiming();
        live_background_step(*g->e);
        state.PauseTiming();
        const LiveSession& s = g->e->live_state().sessions.at(g->session);
        if (!s.replica || s.replica->seq != static_cast<std::uint64_t>(state.range(0)))
            state.SkipWithError("the batches were not all applied");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LiveBackgroundStep)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The layer the `n`-th edit sets the opacity of, and the value.
NodeId edited_layer(std::uint64_t n) { return kFirst + static_cast<NodeId>((n * 31) % kLiveLayers); }
float edited_opacity(std::uint64_t n) { return static_cast<float>(n % 97) / 100.0f; }

void edit_one_property(DocTab& tab, std::uint64_t n) {
    Document& doc = doc_mut(tab);
    doc_node_mut_opt(doc, edited_layer(n))->opacity = edited_opacity(n);
}

void BM_LiveSendLocalEdit(benchmark::State& state) {
    Guest g(remote_batches(0).welcome);
    const std::uint64_t tab = g.tab().id;
    std::uint64_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        edit_one_property(g.tab(), ++n);
        // The server confirms now and then, so the unconfirmed batches don't pile up without end.
        if (n % 256 == 0) {
            ClientReplica& r = *engine_live(*g.e).sessions.at(g.session).replica;
            while (!r.pending.empty()) {
                const std::uint64_t seq = r.seq + 1;
                Accepted a{seq, 2, r.pending.front().batch_id, r.pending.front().changes};
                if (!replica_accept_batch(r, a, {})) {
                    state.SkipWithError("a confirmation did not apply");
                    break;
                }
            }
            g.link->sent.clear();
        }
        state.ResumeTiming();
        live_send_local_changes(*g.e, tab, std::string("Opacity"));
    }
    if (g.link->sent.empty() && n % 256 != 0) state.SkipWithError("nothing was sent");
}
BENCHMARK(BM_LiveSendLocalEdit)->Unit(benchmark::kMicrosecond);

void BM_CollabDiffOneEdit(benchmark::State& state) {
    Engine e = engine_new_with_document(bench::mixed_document(kLiveLayers));
    const Json args = Json::object();
    std::uint64_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DocTab& tab = e.tabs()[engine_current_index(e)];
        DocPtr before = tab.document;
        edit_one_property(tab, ++n);
        engine_push_undo(e, tab.id, std::string("Opacity"), std::move(before), {}, tab.page);
        state.ResumeTiming();
        auto out = e.execute("collab.diff", args);
        if (!out) state.SkipWithError("collab.diff failed");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_CollabDiffOneEdit)->Unit(benchmark::kMicrosecond);

void BM_LiveStatusJson(benchmark::State& state) {
    Guest g(remote_batches(0).welcome);
    LiveSession& s = engine_live(*g.e).sessions.at(g.session);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(state.range(0)); ++i) {
        const std::uint32_t id = 10 + i;
        s.peers[id] = LivePeer{id, "Person " + std::to_string(i), "#1E88E5"};
        PeerPresence p;
        p.cursor = PresenceCursor{g.tab().page, 10.0 * i, 20.0 * i};
        p.selection = std::vector<NodeId>{kFirst + i, kFirst + i + 1};
        p.viewport = PresenceViewport{g.tab().page, 0, 0, 1280, 800};
        s.presences[id] = std::make_shared<const PeerPresence>(std::move(p));
    }
    for (auto _ : state) benchmark::DoNotOptimize(live_status_json(*g.e, s));
}
BENCHMARK(BM_LiveStatusJson)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_PresenceSend(benchmark::State& state) {
    Guest g(remote_batches(0).welcome);
    DocTab& tab = g.tab();
    tab.selection = {kFirst, kFirst + 1, kFirst + 2};
    LiveSession& s = engine_live(*g.e).sessions.at(g.session);
    std::uint64_t frame = 0;
    for (auto _ : state) {
        // The pointer moved since the last frame, so each frame sends.
        ++frame;
        s.cursor = std::pair{static_cast<double>(frame % 1000), 40.0};
        live_send_presence(*g.e, g.session);
        if (frame % 4096 == 0) g.link->presences.clear();
    }
    if (g.link->presences.empty() && frame % 4096 != 0) state.SkipWithError("nothing was sent");
}
BENCHMARK(BM_PresenceSend)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
