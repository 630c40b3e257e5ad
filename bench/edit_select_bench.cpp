// Finding text in 100,000 layer names through edit.findReplace (goal: at most 20 ms), and selecting
// by name over the same page.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/new_document.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace {

using namespace zelto;

// Builds an engine whose page holds count rectangles spread over frames of 100, and moves the
// finished document into it. For 100,000 layers that adds 1,000 frames, so a walk meets more nodes
// than count. Index 0 makes a frame at once, so no rectangle lands directly on the page.
EnginePtr engine_with_layers(std::size_t count) {
    Document doc = new_empty_document("Bench");
    const NodeId page = doc.pages.front();
    NodeId frame = page;
    for (std::size_t i = 0; i < count; ++i) {
        // Frames of 100 layers keep the tree realistic; a few names are not ASCII.
        if (i % 100 == 0) frame = *doc_create_node(doc, page, FrameKind{}, "Card " + std::to_string(i), 0, 0, 10, 10);
        // Every seventh name starts with a two-byte letter: index 14 gives "Ärger button 14",
        // index 15 "Label icon 15".
        std::string name = (i % 7 == 0 ? "Ärger button " : "Label icon ") + std::to_string(i);
        (void)doc_create_node(doc, frame, RectangleKind{}, std::move(name), 0, 0, 1, 1);
    }
    return engine_make_with_document(std::move(doc));
}

void BM_FindInLayerNames(benchmark::State& state) {
    EnginePtr e = engine_with_layers(100'000);
    // The upper-case query fits the lower-case names only if case is ignored; 1,587 of the names
    // then hold it, such as "Ärger button 91".
    const Json args = {{"find", "BUTTON 9"}, {"layerNames", true}, {"select", false}};
    std::size_t found = 0;
    for (auto _ : state) {
        auto r = engine_execute(*e, "edit.findReplace", args);
        if (!r) {
            // SkipWithError does not leave the loop by itself, and the break also keeps the failed
            // result from being read below.
            state.SkipWithError(cmd_error_fmt(r.error()).c_str());
            break;
        }
        found = (*r)["matches"].size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = static_cast<double>(found);
}
BENCHMARK(BM_FindInLayerNames)->Unit(benchmark::kMillisecond);

// The walk alone: what any search of the page costs before it looks at a name.
void BM_WalkPage(benchmark::State& state) {
    EnginePtr e = engine_with_layers(100'000);
    // The reference points into the engine's current tab, so the engine has to outlive the loop.
    const Document& doc = *engine_current_tab(*e)->document;
    for (auto _ : state) {
        std::size_t chars = 0;
        // Summing the name lengths makes the loop look up every node, so the walk can't be
        // optimised away.
        for (NodeId id : doc_subtree_ids(doc, engine_current_tab(*e)->page)) chars += doc_node(doc, id)->name.size();
        benchmark::DoNotOptimize(chars);
    }
}
BENCHMARK(BM_WalkPage)->Unit(benchmark::kMillisecond);

void BM_SelectByName(benchmark::State& state) {
    EnginePtr e = engine_with_layers(100'000);
    // The small "ä" has to meet the capital "Ä" of names such as "Ärger button 994", so a match
    // needs case folding beyond ASCII.
    const Json args = {{"query", "ärger button 99"}};
    for (auto _ : state) {
        auto r = engine_execute(*e, "select.byName", args);
        if (!r) {
            state.SkipWithError(cmd_error_fmt(r.error()).c_str());
            break;
        }
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_SelectByName)->Unit(benchmark::kMillisecond);

// Inverting a selection of every other layer on a page of 100,000 layers.
void BM_SelectInverseHalf(benchmark::State& state) {
    Document doc = new_empty_document("Bench");
    std::vector<NodeId> half;
    for (int i = 0; i < 100'000; ++i) {
        // Layers sit one unit apart in rows of 1,000: index 12,345 lands at x 345, y 12.
        NodeId id = *doc_create_node(doc, doc.pages.front(), RectangleKind{}, "R", i % 1000, i / 1000, 10, 10);
        if (i % 2 == 0) half.push_back(id);
    }
    EnginePtr e = engine_make_with_document(std::move(doc));
    const Json args = Json::object();
    for (auto _ : state) {
        state.PauseTiming();
        // Inverting changes the selection, so the 50,000 even-indexed layers are selected again
        // before each round, with the clock stopped. Otherwise a round would start from the result
        // of the one before.
        engine_set_selection(*e, half);
        state.ResumeTiming();
        auto r = engine_execute(*e, "select.inverse", args);
        if (!r) {
            state.SkipWithError(cmd_error_fmt(r.error()).c_str());
            break;
        }
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_SelectInverseHalf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
