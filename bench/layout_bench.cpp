// Auto layout of one frame with many children; the goal is 10,000 children in 5 ms or less.
#include <benchmark/benchmark.h>

#include "zelto/doc/tree_edit.hpp"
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

}  // namespace

BENCHMARK_MAIN();
