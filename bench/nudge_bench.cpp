#include <benchmark/benchmark.h>

#include "areas/edit/transform.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/new_document.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

// An engine whose page holds `count` free rectangles, all selected.
EnginePtr engine_with_selected_rects(int count) {
    Document doc = new_empty_document("Bench");
    std::vector<NodeId> ids;
    ids.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        ids.push_back(*doc_create_node(doc, doc.pages.front(), RectangleKind{}, "R", i % 100 * 20, i / 100 * 20, 10, 10));
    EnginePtr e = engine_make_with_document(std::move(doc));
    engine_set_selection(*e, ids);
    return e;
}

// One arrow-key press with 10,000 free layers selected, through the executor (undo step and
// post-edit pass included).
void BM_NudgeSelectedLayers(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    EnginePtr e = engine_with_selected_rects(count);
    Json args = Json::object();
    args["dx"] = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine_execute(*e, "transform.nudge", args));
        // Keep the history from growing without bound over the run.
        engine_current_tab(*e)->undo.clear();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_NudgeSelectedLayers)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The same press, the handler alone: the executor's post-edit pass and undo step left out.
void BM_NudgeHandlerOnly(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    EnginePtr e = engine_with_selected_rects(count);
    Json args = Json::object();
    args["dx"] = 1;
    for (auto _ : state) benchmark::DoNotOptimize(cmd_transform_nudge(CmdCtx(*e, engine_current_tab(*e)), args));
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_NudgeHandlerOnly)->Arg(10'000)->Unit(benchmark::kMillisecond);

// Moving one place in an auto-layout row of 1,000 children, half of them selected.
void BM_NudgeFlowChildren(benchmark::State& state) {
    Document doc = new_empty_document("Bench");
    NodeId row = *doc_create_node(doc, doc.pages.front(), FrameKind{}, "Row", 0, 0, 20000, 20);
    doc_node_mut_opt(doc, row)->layout_mut() = AutoLayout{};
    std::vector<NodeId> picked;
    for (int i = 0; i < 1000; ++i) {
        NodeId id = *doc_create_node(doc, row, RectangleKind{}, "R", i * 20, 0, 10, 10);
        if (i % 2 == 0) picked.push_back(id);
    }
    EnginePtr e = engine_make_with_document(std::move(doc));
    engine_set_selection(*e, picked);
    Json args = Json::object();
    for (auto _ : state) {
        args["dx"] = 1;
        benchmark::DoNotOptimize(engine_execute(*e, "transform.nudge", args));
        args["dx"] = -1;
        benchmark::DoNotOptimize(engine_execute(*e, "transform.nudge", args));
        engine_current_tab(*e)->undo.clear();
    }
}
BENCHMARK(BM_NudgeFlowChildren)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
