// Picking and marquee selection on a page of 100,000 layers. Goals: a pick at most 0.5 ms, the
// first pick after a one-layer edit at most 5 ms, a marquee over the page with a 50,000-id toggle
// base at most 5 ms.
#include <benchmark/benchmark.h>

#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/tools/pick.hpp"

namespace {

using namespace zelto;

// 100,000 rectangles 10 units wide on a grid 20 apart, with a subtract boolean of two in the middle
// so the selection's outline exclusion is asked for.
Engine engine_with_page(NodeId* boolean = nullptr) {
    Document doc = new_empty_document("Bench");
    const NodeId page = doc.pages.front();
    for (int i = 0; i < 100'000; ++i)
        (void)doc_create_node(doc, page, RectangleKind{}, "R", (i % 320) * 20.0, (i / 320) * 20.0, 10, 10);
    BooleanOpKind sub;
    sub.op = BoolOp::subtract;
    const NodeId b = *doc_create_node(doc, page, sub, "B", 3203, 1503, 14, 14);
    (void)doc_create_node(doc, b, RectangleKind{}, "base", 0, 0, 14, 14);
    (void)doc_create_node(doc, b, RectangleKind{}, "hole", 4, 4, 6, 6);
    if (boolean) *boolean = b;
    return engine_new_with_document(std::move(doc));
}

void BM_ToolPickLayerAt100k(benchmark::State& state) {
    Engine e = engine_with_page();
    const DocTab& tab = e.tabs()[0];
    for (auto _ : state) benchmark::DoNotOptimize(tool_pick_layer_at(e, &tab, *tab.document, tab.page, 3005, 1005, 2));
}
BENCHMARK(BM_ToolPickLayerAt100k)->Unit(benchmark::kMicrosecond);

// Every iteration writes one layer, so the pick meets a new version of the page.
void BM_ToolPickLayerAt100kAfterEdit(benchmark::State& state) {
    Engine e = engine_with_page();
    DocTab& tab = e.tabs()[0];
    const NodeId some = doc_node(*tab.document, tab.page)->children.at(500);
    for (auto _ : state) {
        if (Node* n = doc_node_mut_opt(doc_mut(tab), some)) n->opacity = n->opacity == 1 ? 0.5f : 1.0f;
        benchmark::DoNotOptimize(tool_pick_layer_at(e, &tab, *tab.document, tab.page, 3005, 1005, 2));
    }
}
BENCHMARK(BM_ToolPickLayerAt100kAfterEdit)->Unit(benchmark::kMillisecond);

// Everything selected and a pick over the boolean: the exclusion set is built once for the pick.
void BM_ToolPickLayerAt100kAllSelected(benchmark::State& state) {
    Engine e = engine_with_page();
    DocTab& tab = e.tabs()[0];
    tab.selection = doc_node(*tab.document, tab.page)->children;
    for (auto _ : state) benchmark::DoNotOptimize(tool_pick_layer_at(e, &tab, *tab.document, tab.page, 3210, 1510, 2));
}
BENCHMARK(BM_ToolPickLayerAt100kAllSelected)->Unit(benchmark::kMillisecond);

void BM_ToolMarqueeSelect100k(benchmark::State& state) {
    Engine e = engine_with_page();
    const DocTab& tab = e.tabs()[0];
    const std::vector<NodeId>& kids = doc_node(*tab.document, tab.page)->children;
    std::vector<NodeId> base;
    for (std::size_t i = 0; i < kids.size(); i += 2) base.push_back(kids[i]);
    const Rect all{-10, -10, 7000, 7000};
    std::size_t count = 0;
    for (auto _ : state) {
        auto out = tool_marquee_select(e, &tab, all, MarqueeScope{}, false, base, true);
        count = out ? out->size() : 0;
        benchmark::DoNotOptimize(out);
    }
    state.counters["base"] = static_cast<double>(base.size());
    state.counters["selected"] = static_cast<double>(count);
}
BENCHMARK(BM_ToolMarqueeSelect100k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
