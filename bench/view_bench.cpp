// View commands on a 100k-layer page: zoom to fit again (goal: at most 10 ms per command; the
// content box is kept with the document value), the first fit after an edit that leaves the box's
// sides to the other layers (brought up to date from the changed records), the first fit after an
// edit of many layers (one pass over the page), and zoom to a 1,000-layer selection.
#include <benchmark/benchmark.h>

#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

constexpr int kViewLayers = 100'000;

Engine view_engine() {
    Document doc = new_empty_document("Big");
    for (int i = 0; i < kViewLayers; ++i)
        (void)doc_create_node(doc, doc.pages[0], RectangleKind{}, "Layer", (i % 400) * 20.0, (i / 400) * 20.0, 10, 10);
    return engine_new_with_document(std::move(doc));
}

void BM_ZoomFitHundredThousandLayers(benchmark::State& state) {
    static Engine e = view_engine();
    const Json args = Json::object();
    for (auto _ : state) {
        e.active_tab()->viewport.zoom = 1;
        auto r = e.execute("view.zoomFit", args);
        if (!r) state.SkipWithError("view.zoomFit failed");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ZoomFitHundredThousandLayers)->Unit(benchmark::kMillisecond);

// The first fit after an edit: the corner layer grows, its top-left corner stays.
void BM_ZoomFitAfterEdit(benchmark::State& state) {
    static Engine e = view_engine();
    const Json args = Json::object();
    const NodeId first = doc_node(*e.active_tab()->document, e.active_tab()->page)->children.front();
    double w = 10;
    for (auto _ : state) {
        state.PauseTiming();
        doc_node_mut_opt(doc_mut(*e.active_tab()), first)->width = (w += 1);
        state.ResumeTiming();
        auto r = e.execute("view.zoomFit", args);
        if (!r) state.SkipWithError("view.zoomFit failed");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ZoomFitAfterEdit)->Unit(benchmark::kMillisecond);

// The first fit after an edit of 1,000 layers: one pass over the page's 100k layers.
void BM_ZoomFitAfterBigEdit(benchmark::State& state) {
    static Engine e = view_engine();
    const Json args = Json::object();
    const std::vector<NodeId> children = doc_node(*e.active_tab()->document, e.active_tab()->page)->children;
    double dy = 1;
    for (auto _ : state) {
        state.PauseTiming();
        dy = -dy;
        Document& doc = doc_mut(*e.active_tab());
        for (std::size_t i = 0; i < 1000; ++i) doc_node_mut_opt(doc, children[i * 97])->transform.m[5] += dy;
        state.ResumeTiming();
        auto r = e.execute("view.zoomFit", args);
        if (!r) state.SkipWithError("view.zoomFit failed");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ZoomFitAfterBigEdit)->Unit(benchmark::kMillisecond);

void BM_ZoomSelectionThousandLayers(benchmark::State& state) {
    static Engine e = [] {
        Engine en = view_engine();
        std::vector<NodeId> ids;
        const auto& children = doc_node(*en.active_tab()->document, en.active_tab()->page)->children;
        for (std::size_t i = 0; i < children.size() && ids.size() < 1000; i += 97) ids.push_back(children[i]);
        engine_set_selection(en, ids);
        return en;
    }();
    const Json args = Json::object();
    for (auto _ : state) {
        auto r = e.execute("view.zoomSelection", args);
        if (!r) state.SkipWithError("view.zoomSelection failed");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ZoomSelectionThousandLayers)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
