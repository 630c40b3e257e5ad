// Redraw costs of hostile content: path data with huge coordinates and very large layer blurs.
#include <benchmark/benchmark.h>

#include <memory>

#include "zelto/curves/path_metrics.hpp"
#include "zelto/curves/svg_path.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/render/viewport.hpp"

namespace {

using namespace zelto;

struct LimitScene {
    Document doc = doc_new_document("bench");
    NodeId page = doc.pages.at(0);

    Node& add(NodeKind kind, double x, double y, double w, double h) {
        NodeId id = doc_alloc_node_id(doc).value();
        Node n = doc_node_new(id, std::move(kind), "n", w, h);
        n.parent = page;
        n.transform = Affine::translate(x, y);
        n.fills_mut() = {doc_solid_paint(Color{0.2f, 0.4f, 0.8f, 1})};
        doc_nodes_insert(doc.nodes, id, NodeRef(std::move(n)));
        doc_node_mut(doc, page).value()->children.push_back(id);
        return *doc_node_mut(doc, id).value();
    }
};

// A full canvas redraw of 1600 x 1000: no retained image to reuse.
void redraw(benchmark::State& state, const LimitScene& s) {
    auto doc = std::make_shared<const Document>(s.doc);
    for (auto _ : state) {
        std::optional<RetainedViewport> slot;
        benchmark::DoNotOptimize(render_viewport(slot, doc, s.page, {0, 0, 1, 1600, 1000}, {}));
    }
}

void BM_RedrawHugeCoordinatePath(benchmark::State& state) {
    // 63 bytes found by fuzzing: an arc whose end lies 5.5e26 units away.
    const auto path = parse_svg_path("M0 0a10 10 0 0119 555555555555555555555555550A1 010 0 0,1,1 000");
    if (!path) {
        state.SkipWithError("path does not parse");
        return;
    }
    // Placed as the vector command places path data: moved to its box, the layer sized to it.
    BezPath p = *path;
    const Rect box = path_bbox(p).value_or(Rect{});
    p.apply_affine(Affine::translate(-box.x0, -box.y0));
    LimitScene s;
    Node& n = s.add(VectorKind{doc_network_from_path(p)}, box.x0, box.y0, box.width(), box.height());
    n.strokes_mut() = {doc_solid_paint(Color{0, 0, 0, 1})};
    redraw(state, s);
}
BENCHMARK(BM_RedrawHugeCoordinatePath)->Unit(benchmark::kMillisecond);

void BM_RedrawLayerBlur(benchmark::State& state) {
    LimitScene s;
    Node& n = s.add(RectangleKind{}, 700, 400, 100, 100);
    LayerBlur blur;
    blur.radius = double(state.range(0));
    n.effects_mut() = {Effect{blur, true}};
    redraw(state, s);
}
BENCHMARK(BM_RedrawLayerBlur)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
