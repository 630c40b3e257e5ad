// The collaborative store on mixed layers. Goals: 1,000 Sets applied strictly to a copy of 100,000
// layers within 5 ms and 3 times the same edits made directly; the diff of 100 changes within
// 20 ms on 100,000 layers and twice the same changes on 1,000 (cost by change, not size); one
// reorder among 10,000 siblings within 5 ms, as one change. (The 100 changes: 80 Sets, 10 pairs of
// Set Parent and Set Position, 5 Creates, 5 Deletes, so 110 changes on both sizes.) The hub on
// 100,000 layers: a 1,000-change batch accepted (also as received), or refused with its fixes, within 8 ms; a join's
// snapshot built and read back within 3 times the same layers written and read by the layer codec;
// the three-way diff of 100 Sets per side within 50 ms. The guest's replica on 100,000 layers: a
// one-property edit recorded within 1 ms; the local document rebuilt under 20 pending batches of 50
// changes within 10 ms; another client's one-change batch taken in while 20 edits creating 50 layers
// each wait costs what the rebuild costs without creations.
#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "data_scale.hpp"
#include "mixed_layers.hpp"
#include "zelto/codec/change_wire.hpp"
#include "zelto/codec/change_wire_read.hpp"
#include "zelto/collab/apply.hpp"
#include "zelto/collab/diff.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/collab/three_way.hpp"
#include "zelto/collab/node_props.hpp"
#include "zelto/collab/values.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/document/tree_edit.hpp"

namespace {

using namespace zelto;

constexpr NodeId kPerFrame = 100;

// A page of frames of 100 mixed layers each: `layers` in all (a tenth of the 100,000 under the
// sanitizers).
Document framed_document(NodeId layers) {
    if (layers >= 100'000) layers /= bench::kDataDivisor;
    Document d = doc_new_document("Bench");
    const NodeId page = d.pages.at(0);
    Node page_record = *doc_node(d, page);
    NodeId id = 2;
    for (NodeId f = 0; f < layers / kPerFrame; ++f) {
        const NodeId frame = id++;
        Node fr = doc_node_new(frame, FrameKind{}, "Frame", 1000, 1000);
        fr.parent = page;
        for (NodeId i = 0; i < kPerFrame; ++i, ++id) {
            doc_nodes_insert(d.nodes, id, NodeRef::make(bench::mixed_layer(id, frame)));
            fr.children.push_back(id);
        }
        page_record.children.push_back(frame);
        doc_nodes_insert(d.nodes, frame, NodeRef::make(std::move(fr)));
    }
    doc_nodes_insert(d.nodes, page, NodeRef::make(std::move(page_record)));
    d.next_id = id;
    return d;
}

// The layers of the document, not the frames.
std::vector<NodeId> leaf_ids(const Document& d, std::size_t count) {
    std::vector<NodeId> out;
    for (auto [id, ref] : d.nodes)
        if (ref->children.empty() && ref->parent && out.size() < count) out.push_back(id);
    return out;
}

const CollabDoc& store_of(NodeId layers) {
    static std::map<NodeId, CollabDoc> made;
    auto it = made.find(layers);
    if (it == made.end()) it = made.emplace(layers, collab_doc_from_document(framed_document(layers))).first;
    return it->second;
}

// Opacity, name, fills and effects on 250 layers spread over the document.
std::vector<ChangeOp> sets_batch(const Document& d) {
    const auto all = leaf_ids(d, d.nodes.size());
    const std::size_t step = all.size() / 250;
    std::vector<ChangeOp> out;
    for (std::size_t i = 0; i < 250; ++i) {
        const Node& n = *doc_node(d, all[i * step]);
        Node edited = n;
        edited.set_fills({doc_solid_paint(Color{0.2f, 0.3f, 0.4f, 1})});
        edited.set_effects({});
        out.push_back(ChangeSet{n.id, NodeProp::opacity, Json(0.5)});
        out.push_back(ChangeSet{n.id, NodeProp::name, Json("Edited")});
        out.push_back(ChangeSet{n.id, NodeProp::fills, collab_node_prop_value(NodeProp::fills, edited)});
        out.push_back(ChangeSet{n.id, NodeProp::effects, collab_node_prop_value(NodeProp::effects, edited)});
    }
    return out;
}

void BM_ApplyStrictSets(benchmark::State& state) {
    const CollabDoc& store = store_of(static_cast<NodeId>(state.range(0)));
    const auto batch = sets_batch(store.doc);
    for (auto _ : state) {
        auto r = collab_apply_to_copy(store, batch, false);
        if (!r) state.SkipWithError("batch refused");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ApplyStrictSets)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_SameEditsDirectly(benchmark::State& state) {
    const CollabDoc& store = store_of(static_cast<NodeId>(state.range(0)));
    const auto all = leaf_ids(store.doc, store.doc.nodes.size());
    const std::size_t step = all.size() / 250;
    for (auto _ : state) {
        Document d = store.doc;
        for (std::size_t i = 0; i < 250; ++i) {
            Node* n = *doc_node_mut(d, all[i * step]);
            n->opacity = 0.5f;
            n->name = "Edited";
            n->set_fills({doc_solid_paint(Color{0.2f, 0.3f, 0.4f, 1})});
            n->set_effects({});
        }
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_SameEditsDirectly)->Arg(100'000)->Unit(benchmark::kMillisecond);

// 80 property edits, 10 moves into other frames, 5 creates and 5 deletes, spread over the frames.
Document hundred_changes(const Document& base) {
    Document d = base;
    const auto all = leaf_ids(d, d.nodes.size());
    const auto pick = [&](std::size_t i) { return all[(i * all.size()) / 100 + i % 7]; };
    for (std::size_t i = 0; i < 80; ++i) (*doc_node_mut(d, pick(i)))->opacity = 0.25f;
    for (std::size_t i = 80; i < 90; ++i) {
        const NodeId other = *doc_node(d, pick((i + 50) % 80))->parent;
        (void)doc_move_node_local(d, pick(i), other, 3);
    }
    for (std::size_t i = 90; i < 95; ++i)
        (void)doc_create_node(d, *doc_node(d, pick(i))->parent, RectangleKind{}, "New", 0, 0, 10, 10);
    for (std::size_t i = 95; i < 100; ++i) (void)doc_remove_node(d, pick(i));
    return d;
}

void time_diff(benchmark::State& state, const CollabDoc& store, const Document& target) {
    std::size_t changes = 0;
    for (auto _ : state) {
        auto r = collab_diff_doc(store, target);
        if (!r) state.SkipWithError("diff failed");
        changes = r ? r->changes.size() : 0;
        benchmark::DoNotOptimize(r);
    }
    state.counters["changes"] = static_cast<double>(changes);
}

void BM_DiffHundredChanges(benchmark::State& state) {
    const CollabDoc& store = store_of(static_cast<NodeId>(state.range(0)));
    time_diff(state, store, hundred_changes(store.doc));
}
BENCHMARK(BM_DiffHundredChanges)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_DiffOneReorder(benchmark::State& state) {
    static const CollabDoc store = collab_doc_from_document(bench::mixed_document(10'000));
    Document target = store.doc;
    const auto& kids = doc_node(target, target.pages[0])->children;
    (void)doc_reorder_node(target, kids[kids.size() / 2], 10);
    time_diff(state, store, target);
}
BENCHMARK(BM_DiffOneReorder)->Unit(benchmark::kMillisecond);

HubDoc hub_with_guests(const CollabDoc& store) {
    HubDoc hub = collab_hub_new(store.doc, {}, [] { return std::uint64_t{1}; });
    Hello h;
    h.version = "0.5.1 signals";
    (void)collab_hub_admit(hub, h, Access::edit);
    (void)collab_hub_admit(hub, h, Access::view);
    return hub;
}

// The changes as a guest's batch arrives: values as their checked texts.
std::vector<ChangeOp> as_received(const std::vector<ChangeOp>& changes) {
    WireBytes bytes;
    if (!wire_encode_change_list_e(bytes, changes)) return {};
    WireReader r{bytes};
    auto back = wire_take_change_list(r);
    return back ? std::move(*back) : std::vector<ChangeOp>{};
}

// Checks, strict application on a copy, history and the broadcast of one batch; or, from a
// view-only client, its refusal with the fixes of every key it touched; or a batch as received,
// into a full history that drops its oldest batch each time.
void time_hub_batch(benchmark::State& state, bool refused, bool received = false) {
    const CollabDoc& store = store_of(100'000);
    HubDoc hub = hub_with_guests(store);
    if (received) hub.limits.max_history_batches = 8;
    const std::uint32_t client = hub.host_client.value_or(1) + (refused ? 1 : 0);
    const std::vector<ChangeOp> batch = received ? as_received(sets_batch(store.doc)) : sets_batch(store.doc);
    if (batch.empty()) state.SkipWithError("the batch didn't arrive");
    std::uint64_t id = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClientMessage m = ClientChanges{batch, hub.seq, ++id};
        state.ResumeTiming();
        auto out = collab_hub_handle_message(hub, client, std::move(m));
        benchmark::DoNotOptimize(out);
        state.PauseTiming();
        out.clear();
        state.ResumeTiming();
    }
}
void BM_HubAcceptsBatch(benchmark::State& state) { time_hub_batch(state, false); }
BENCHMARK(BM_HubAcceptsBatch)->Unit(benchmark::kMillisecond);
void BM_HubRefusesBatchWithFixes(benchmark::State& state) { time_hub_batch(state, true); }
BENCHMARK(BM_HubRefusesBatchWithFixes)->Unit(benchmark::kMillisecond);
void BM_HubAcceptsReceivedBatch(benchmark::State& state) { time_hub_batch(state, false, true); }
BENCHMARK(BM_HubAcceptsReceivedBatch)->Unit(benchmark::kMillisecond);

void BM_SnapshotRoundTrip(benchmark::State& state) {
    const CollabDoc& store = store_of(static_cast<NodeId>(state.range(0)));
    for (auto _ : state) {
        auto changes = collab_snapshot_changes(store);
        auto back = collab_doc_from_snapshot(*changes);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_SnapshotRoundTrip)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_SnapshotChanges(benchmark::State& state) {
    const CollabDoc& store = store_of(static_cast<NodeId>(state.range(0)));
    for (auto _ : state) {
        auto changes = collab_snapshot_changes(store);
        benchmark::DoNotOptimize(changes);
    }
}
BENCHMARK(BM_SnapshotChanges)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The yardstick of the snapshot: every layer's value written and read back by the layer codec.
void BM_LayerCodecRoundTrip(benchmark::State& state) {
    const CollabDoc& store = store_of(static_cast<NodeId>(state.range(0)));
    for (auto _ : state) {
        std::vector<Node> back;
        back.reserve(store.doc.nodes.size());
        for (auto [id, ref] : store.doc.nodes) {
            const Json value = ValueCodec<Node>::write(*ref);
            auto read = ValueCodec<Node>::read(value, kStoreRead);
            if (!read) state.SkipWithError("a layer didn't read back");
            if (read) back.push_back(std::move(*read));
        }
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_LayerCodecRoundTrip)->Arg(100'000)->Unit(benchmark::kMillisecond);

ClientReplica replica_of(const CollabDoc& store) {
    ClientReplica r;
    r.server = store;
    r.client_id = 1;
    doc_set_id_space(r.server.doc, r.client_id);
    r.local = r.server;
    r.id_floor = r.local.doc.next_id;
    r.joined = true;
    return r;
}

void BM_ReplicaRecordEdit(benchmark::State& state) {
    ClientReplica r = replica_of(store_of(100'000));
    const NodeId id = leaf_ids(r.local.doc, 1).at(0);
    float opacity = 0.5f;
    for (auto _ : state) {
        state.PauseTiming();
        r.pending.clear();
        Document d = r.local.doc;
        opacity = opacity == 0.5f ? 0.25f : 0.5f;
        doc_node_mut_opt(d, id)->opacity = opacity;
        state.ResumeTiming();
        auto out = replica_record_edit(r, d, "Opacity");
        if (!out || out->size() != 1) state.SkipWithError("the edit wasn't sent");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ReplicaRecordEdit)->Unit(benchmark::kMillisecond);

void BM_ReplicaRebuildLocal(benchmark::State& state) {
    ClientReplica r = replica_of(store_of(100'000));
    const auto ids = leaf_ids(r.local.doc, 20 * 50);
    for (std::size_t b = 0; b < 20; ++b) {
        std::vector<ChangeOp> changes;
        for (std::size_t i = 0; i < 50; ++i) changes.push_back(ChangeSet{ids[b * 50 + i], NodeProp::opacity, Json(0.5)});
        replica_queue_batch(r, std::nullopt, std::move(changes), BatchOrigin::edit);
    }
    for (auto _ : state) {
        replica_rebuild_local(r);
        benchmark::DoNotOptimize(r.local);
    }
}
BENCHMARK(BM_ReplicaRebuildLocal)->Unit(benchmark::kMillisecond);

// Each batch another client sends is taken in under every pending edit: one that only sets values of
// layers no pending batch names goes on top of the local document; one that names a layer they
// touch (the frame the pending layers are created in) rebuilds it on the server's, rebasing every
// pending edit's step, and the layers those edits created need not be read or encoded again.
void replica_bench_accept_under_creates(benchmark::State& state, bool name_the_frame) {
    ClientReplica r = replica_of(store_of(100'000));
    const NodeId frame = doc_node(r.local.doc, r.local.doc.pages.at(0))->children.at(0);
    for (int e = 0; e < 20; ++e) {
        Document d = r.local.doc;
        for (int i = 0; i < 50; ++i) {
            const NodeId id = doc_alloc_node_id(d).value();
            (void)doc_insert_node(d, bench::mixed_layer(id, frame), frame).value();
        }
        if (auto out = replica_record_edit(r, d, "Create"); !out) state.SkipWithError("the edit wasn't recorded");
    }
    const NodeId other = name_the_frame ? frame : leaf_ids(r.server.doc, 1).at(0);
    double opacity = 0.5;
    for (auto _ : state) {
        opacity = opacity == 0.5 ? 0.25 : 0.5;
        Accepted a;
        a.seq = r.seq + 1;
        a.author = 2;
        a.batch_id = a.seq;
        a.changes.push_back(ChangeSet{other, NodeProp::opacity, Json(opacity)});
        if (auto ok = replica_accept_batch(r, a, {}); !ok) state.SkipWithError("the batch wasn't taken in");
        benchmark::DoNotOptimize(r.local);
    }
}
void BM_ReplicaAcceptUnderPendingCreates(benchmark::State& state) { replica_bench_accept_under_creates(state, false); }
void BM_ReplicaAcceptNamingPendingCreates(benchmark::State& state) { replica_bench_accept_under_creates(state, true); }
BENCHMARK(BM_ReplicaAcceptNamingPendingCreates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplicaAcceptUnderPendingCreates)->Unit(benchmark::kMillisecond);

void BM_ThreeWayDiff(benchmark::State& state) {
    const Document base = framed_document(100'000);
    Document branch = base, main = base;
    const auto ids = leaf_ids(base, 200);
    for (std::size_t i = 0; i < 100; ++i) {
        doc_node_mut_opt(branch, ids[i])->opacity = 0.5f;
        doc_node_mut_opt(main, ids[100 + i])->name = "Main";
    }
    for (auto _ : state) {
        auto d = collab_three_way_diff(base, branch, main);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_ThreeWayDiff)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
