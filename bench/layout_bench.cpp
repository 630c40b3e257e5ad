// Auto layout of one frame with many children (goal: 10,000 children in 5 ms or less) and of deep nests of
// auto-layout frames laid out from scratch (goal: 64 levels of wrapping frames in 5 ms or less).
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "zelto/document/tree_edit.hpp"
#include "zelto/layout/frame_layout.hpp"

namespace {

using namespace zelto;

class NoText : public TextMeasure {
public:
    std::optional<double> size_at_width(const Document&, NodeId, double) const override { return std::nullopt; }
    std::optional<std::pair<double, double>> natural_size(const Document&, NodeId) const override {
        return std::nullopt;
    }
    std::optional<double> first_baseline(const Document&, NodeId) const override { return std::nullopt; }
};

void BM_AutoLayoutWrappedRow(benchmark::State& state) {
    Document doc = doc_new_document("bench");
    auto frame = doc_create_node(doc, doc.pages.at(0), FrameKind{}, "f", 0, 0, 2000, 100);
    AutoLayout al;
    al.wrap = true;
    (*doc_node_mut(doc, *frame))->layout_mut() = al;
    (*doc_node_mut(doc, *frame))->child_layout_mut().sizing_v = Sizing::hug;
    for (int i = 0; i < state.range(0); ++i) {
        auto c = doc_create_node(doc, *frame, RectangleKind{}, "r", 0, 0, 20 + i % 7, 10 + i % 5);
        if (i % 3 == 0) (*doc_node_mut(doc, *c))->child_layout_mut().sizing_h = Sizing::fill;
    }
    NoText measure;
    bool relayout = state.range(1) != 0;
    NodeId first = doc_node(doc, *frame)->children.at(0);
    if (relayout) layout_frame(doc, *frame, measure);
    for (auto _ : state) {
        Document copy = doc;
        // A relayout follows an edit of one child, as after a command.
        if (relayout) (*doc_node_mut(copy, first))->width += 1;
        layout_frame(copy, *frame, measure);
        benchmark::DoNotOptimize(copy.nodes.size());
    }
}
// Second argument: 0 lays out from scratch (every child moves), 1 lays out again after one child changed.
BENCHMARK(BM_AutoLayoutWrappedRow)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

// 64 nested auto-layout frames, each filling its parent on both axes and holding the next one beside a
// fixed rectangle, laid out from scratch. The layout is a wrapping row, a single-line row, or a grid.
void BM_AutoLayoutNest(benchmark::State& state) {
    const int levels = static_cast<int>(state.range(0));
    Document doc = doc_new_document("bench");
    AutoLayout al;
    al.wrap = state.range(1) == 0;
    if (state.range(1) == 2) {
        al.mode = LayoutMode::grid;
        al.grid_columns = 2;
        al.grid_rows = 0;
    }
    const auto add = [&](NodeId parent, NodeKind kind, double w, double h) {
        auto id = doc_create_node(doc, parent, std::move(kind), "n", 0, 0, w, h);
        if (!id) throw std::runtime_error(id.error().message());
        return *id;
    };
    NodeId outer = add(doc.pages.at(0), FrameKind{}, 4000, 4000);
    (*doc_node_mut(doc, outer))->layout_mut() = al;
    NodeId parent = outer;
    for (int i = 0; i < levels; ++i) {
        add(parent, RectangleKind{}, 20, 10);
        NodeId f = add(parent, FrameKind{}, 10, 10);
        Node& n = **doc_node_mut(doc, f);
        n.layout_mut() = al;
        n.child_layout_mut().sizing_h = Sizing::fill;
        n.child_layout_mut().sizing_v = Sizing::fill;
        parent = f;
    }
    NoText measure;
    for (auto _ : state) {
        Document copy = doc;
        layout_frame(copy, outer, measure);
        benchmark::DoNotOptimize(copy.nodes.size());
    }
}
// Second argument: 0 wrapping rows, 1 single-line rows, 2 grids.
BENCHMARK(BM_AutoLayoutNest)->Args({64, 0})->Args({64, 1})->Args({64, 2})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
