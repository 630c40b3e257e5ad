// Document model at scale: copies, one-layer writes while the old version is kept, ordered
// iteration and building, on a document of one million layers.
#include <benchmark/benchmark.h>

// Bytes live on the heap, to measure what a write adds while the old version is kept.
#include "heap_count.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/tree_edit.hpp"

namespace zelto {
namespace {

constexpr int kFrames = 1000;
constexpr int kPerFrame = 1000;  // 1,000,000 rectangles plus the frames

Document build_document() {
    Document doc = doc_new_document("big");
    NodeId page = doc.pages[0];
    // The prototypes are made once with id 0 and copied for each layer; every copy gets its real
    // id before it is inserted.
    Node proto_frame = doc_node_new(0, FrameKind{}, "Frame", 100, 100);
    Node proto_rect = doc_node_new(0, RectangleKind{}, "Rectangle", 10, 10);
    for (int f = 0; f < kFrames; ++f) {
        NodeRef fr = NodeRef::make(proto_frame);
        // The id is read from the document right before each insert, so ids run on without gaps: a
        // frame, then its 1,000 rectangles, then the next frame. The target in
        // BM_NodeMutKeepingOldVersion relies on this.
        fr.make_mut().id = doc.next_id;
        NodeId fid = *doc_insert_node(doc, std::move(fr), page);
        for (int r = 0; r < kPerFrame; ++r) {
            NodeRef n = NodeRef::make(proto_rect);
            Node& w = n.make_mut();
            w.id = doc.next_id;
            w.transform = Affine::translate(r, f);
            (void)doc_insert_node(doc, std::move(n), fid);
        }
    }
    // Drops the change entries the inserts left, so the benchmarks start from a document with no
    // pending changes.
    doc.changed.clear();
    return doc;
}

// Built on the first call and shared by the benchmarks that only read or clone it, which call this
// before their timed loops.
const Document& big_document() {
    static const Document doc = build_document();
    return doc;
}

void BM_BuildDocument(benchmark::State& state) {
    for (auto _ : state) {
        Document doc = build_document();
        benchmark::DoNotOptimize(doc.nodes.size());
        // The document is moved into an inner scope and freed there with the clock stopped, so the
        // figure covers building alone.
        state.PauseTiming();
        {
            Document gone = std::move(doc);
        }
        state.ResumeTiming();
    }
    state.counters["layers"] = static_cast<double>(kFrames * (kPerFrame + 1));
}
BENCHMARK(BM_BuildDocument)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CopyDocument(benchmark::State& state) {
    const Document& doc = big_document();
    for (auto _ : state) {
        // The copy is destroyed at the end of each iteration with the clock running, so the time
        // includes dropping it.
        Document copy = doc_document_clone(doc);
        benchmark::DoNotOptimize(copy.nodes.size());
    }
}
BENCHMARK(BM_CopyDocument)->Unit(benchmark::kNanosecond);

void BM_NodeMutKeepingOldVersion(benchmark::State& state) {
    const Document& doc = big_document();
    // Skips the page and 500 blocks of 1,001 ids to frame 500, counted from 0, then goes 321 ids
    // on to its rectangle with r = 320.
    NodeId target = doc.pages[0] + 1 + 500 * (kPerFrame + 1) + 321;
    long long extra = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Document copy = doc_document_clone(doc);
        // Read after the clone, so the difference holds only what the write allocates. The shared
        // document still holds the old version meanwhile.
        long long before = bench::g_live_bytes.load();
        state.ResumeTiming();
        Node* n = *doc_node_mut(copy, target);
        n->name = "edited";
        benchmark::DoNotOptimize(n);
        state.PauseTiming();
        extra = bench::g_live_bytes.load() - before;
        state.ResumeTiming();
    }
    state.counters["extra_bytes"] = static_cast<double>(extra);
}
BENCHMARK(BM_NodeMutKeepingOldVersion)->Unit(benchmark::kMicrosecond);

void BM_OrderedIteration(benchmark::State& state) {
    const Document& doc = big_document();
    for (auto _ : state) {
        double sum = 0;
        for (auto [id, rec] : doc.nodes) sum += rec->width;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(doc.nodes.size()));
    // The rate divides layers visited by time and the inversion turns that into seconds per layer:
    // a million layers in 5 ms give 5e-9, which is 5 ns.
    state.counters["ns_per_layer"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(doc.nodes.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OrderedIteration)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
