// Backdrop effects (background blur, glass) and geometric shadows on a 1000 x 800 page.
#include <benchmark/benchmark.h>

#include "zelto/document/document.hpp"
#include "zelto/render/glass.hpp"
#include "zelto/render/render.hpp"

namespace {

using namespace zelto;

struct Scene {
    Document doc = doc_new_document("bench");
    // Read from `doc`, so it must stay declared after it.
    NodeId page = doc.pages.at(0);

    // Puts a layer last among the page's children and returns its id. A fill with alpha 0 sets no
    // paint and leaves the fills the new node came with; strokes are emptied either way. The node
    // is moved into the document, so later changes go through node().
    NodeId rect(double x, double y, double w, double h, Color fill) {
        NodeId id = doc_alloc_node_id(doc).value();
        Node n = doc_node_new(id, RectangleKind{}, "r", w, h);
        n.parent = page;
        n.transform = Affine::translate(x, y);
        if (fill.a > 0) n.fills_mut() = {doc_solid_paint(fill)};
        n.strokes_mut().clear();
        doc_nodes_insert(doc.nodes, id, NodeRef(std::move(n)));
        doc_node_mut(doc, page).value()->children.push_back(id);
        return id;
    }
    Node& node(NodeId id) { return *doc_node_mut(doc, id).value(); }
};

// Forty stripes, 12 wide with 13 between them, give the effect sharp edges to work on; the last
// spans 975 to 987. They are added before the effect layer so that they lie behind it.
Scene backdrop_scene(const Effect& effect) {
    Scene s;
    for (int i = 0; i < 40; ++i) s.rect(i * 25, 0, 12, 800, {float(i % 3) / 2, float(i % 5) / 4, 0.5f, 1});
    NodeId n = s.rect(200, 150, 600, 400, {0, 0, 0, 0});
    s.node(n).effects_mut() = {effect};
    return s;
}

void run(benchmark::State& state, const Scene& s) {
    const RenderTarget t{0, 0, 1, 1000, 800};
    for (auto _ : state) benchmark::DoNotOptimize(render_page(s.doc, s.page, t, {}));
}

void BM_BackgroundBlur(benchmark::State& state) {
    run(state, backdrop_scene(Effect{BackgroundBlur{Blur{20}}, true}));
}
BENCHMARK(BM_BackgroundBlur)->Unit(benchmark::kMillisecond);

void BM_Glass(benchmark::State& state) { run(state, backdrop_scene(Effect{Glass{}, true})); }
BENCHMARK(BM_Glass)->Unit(benchmark::kMillisecond);

void BM_SpreadShadowAndInnerShadow(benchmark::State& state) {
    Scene s;
    DropShadow drop;
    drop.spread = 8;
    drop.radius = 12;
    InnerShadow inner;
    inner.spread = 4;
    inner.radius = 10;
    // Five columns and four rows: i = 7 is column 2, row 1, at (400, 210). The step of 190 leaves
    // 40 units between squares for the shadows.
    for (int i = 0; i < 20; ++i) {
        NodeId n = s.rect((i % 5) * 190 + 20, (i / 5) * 190 + 20, 150, 150, {0.3f, 0.6f, 0.9f, 1});
        s.node(n).corners_mut().radii = {16, 16, 16, 16};
        s.node(n).effects_mut() = {Effect{drop, true}, Effect{inner, true}};
    }
    run(state, s);
}
BENCHMARK(BM_SpreadShadowAndInnerShadow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
