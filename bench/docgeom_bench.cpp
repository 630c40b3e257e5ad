// Geometry of the document model at scale: hit testing a page of 100k layers and measuring its
// render box.
#include <benchmark/benchmark.h>

#include "zelto/document/document.hpp"
#include "zelto/document/hit_index_cache.hpp"
#include "zelto/document/hit_test.hpp"
#include "zelto/document/render_bounds.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/vector_faces.hpp"

namespace {

using namespace zelto;

// A page with `count` small filled rectangles on a grid 20 units apart.
Document grid_page(int count) {
    Document doc = doc_new_document("bench");
    const NodeId page = doc.pages.at(0);
    const int side = 320;
    for (int i = 0; i < count; ++i) {
        Node n;
        n.id = doc.next_id++;
        n.kind = RectangleKind{};
        n.width = 10;
        n.height = 10;
        n.transform = Affine::translate((i % side) * 20.0, (i / side) * 20.0);
        n.fills_mut().push_back(doc_solid_paint({0.5f, 0.5f, 0.5f, 1}));
        (void)doc_insert_node(doc, std::move(n), page);
    }
    return doc;
}

void BM_HitTest100k(benchmark::State& state) {
    static const Document doc = grid_page(100'000);
    const NodeId page = doc.pages.at(0);
    const bool hit = state.range(0) != 0;
    // Between the rectangles (a miss of every layer) or inside one near the middle.
    const double x = hit ? 3205 : 3215, y = hit ? 1505 : 1515;
    HitIndexCache index;
    for (auto _ : state) benchmark::DoNotOptimize(doc_hit_test(doc, page, x, y, 1, nullptr, &index));
}
BENCHMARK(BM_HitTest100k)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Every iteration hit-tests a new version of the document (one layer written), so the bounds
// index of the page is built again: the first pointer move after an edit.
void BM_HitTest100kAfterEdit(benchmark::State& state) {
    static const Document base = grid_page(100'000);
    Document doc = doc_document_clone(base);
    const NodeId page = doc.pages.at(0);
    const NodeId some = doc_node(doc, page)->children.at(500);
    HitIndexCache index;
    for (auto _ : state) {
        if (Node* n = doc_node_mut_opt(doc, some)) n->opacity = n->opacity == 1 ? 0.5f : 1.0f;
        benchmark::DoNotOptimize(doc_hit_test(doc, page, 3215, 1515, 1, nullptr, &index));
    }
}
BENCHMARK(BM_HitTest100kAfterEdit)->Unit(benchmark::kMillisecond);

void BM_HitTestAll100k(benchmark::State& state) {
    static const Document doc = grid_page(100'000);
    const NodeId page = doc.pages.at(0);
    HitIndexCache index;
    for (auto _ : state) benchmark::DoNotOptimize(doc_hit_test_all(doc, page, 3205, 1505, 1, nullptr, &index));
}
BENCHMARK(BM_HitTestAll100k)->Unit(benchmark::kMicrosecond);

void BM_RenderBounds100k(benchmark::State& state) {
    static const Document doc = grid_page(100'000);
    const NodeId page = doc.pages.at(0);
    for (auto _ : state) benchmark::DoNotOptimize(doc_node_render_bounds(doc, page));
}
BENCHMARK(BM_RenderBounds100k)->Unit(benchmark::kMillisecond);

// A grid of m x m vertices joined to their right and lower neighbours: 2 m (m - 1) straight
// segments, every other one slightly bent so curves are measured too.
VectorNetwork grid_network(int m) {
    VectorNetwork n;
    for (int y = 0; y < m; ++y)
        for (int x = 0; x < m; ++x) {
            Vertex v;
            v.x = x * 10;
            v.y = y * 10;
            n.vertices.push_back(v);
        }
    auto at = [m](int x, int y) { return static_cast<std::uint64_t>(y * m + x); };
    for (int y = 0; y < m; ++y)
        for (int x = 0; x < m; ++x) {
            const bool bend = (x + y) % 2 == 0;
            if (x + 1 < m) n.segments.push_back({at(x, y), at(x + 1, y), bend ? Point{3, 1} : Point{}, {}});
            if (y + 1 < m) n.segments.push_back({at(x, y), at(x, y + 1), {}, {}});
        }
    return n;
}

void BM_NetworkFaces(benchmark::State& state) {
    const VectorNetwork n = grid_network(static_cast<int>(state.range(0)));
    state.counters["segments"] = static_cast<double>(n.segments.size());
    for (auto _ : state) benchmark::DoNotOptimize(doc_network_faces(n));
}
BENCHMARK(BM_NetworkFaces)->Arg(23)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
