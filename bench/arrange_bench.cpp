// Arranging many layers through the executor (post-edit pass and undo step included): alignment,
// distribution and tidying across many frames, stacking order among many siblings, grouping and
// ungrouping many siblings.
#include <benchmark/benchmark.h>

#include <numbers>

#include "data_scale.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/new_document.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

constexpr int kFrames = 100;

// `count` rectangles spread over 100 frames, every tenth frame turned by 30 degrees, all selected.
EnginePtr engine_with_layers_in_frames(int count) {
    Document doc = new_empty_document("Bench");
    const NodeId page = doc.pages.front();
    std::vector<NodeId> ids;
    ids.reserve(static_cast<std::size_t>(count));
    const int per_frame = count / kFrames;
    for (int f = 0; f < kFrames; ++f) {
        const NodeId frame =
            *doc_create_node(doc, page, FrameKind{}, "F", f % 10 * 2500, f / 10 * 2500, 2000, 2000);
        if (f % 10 == 3) {
            Node* n = doc_node_mut_opt(doc, frame);
            const double a = -30 * std::numbers::pi / 180;
            n->transform = Affine{{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), n->transform.e(),
                                   n->transform.f()}};
        }
        for (int i = 0; i < per_frame; ++i)
            ids.push_back(*doc_create_node(doc, frame, RectangleKind{}, "R", i % 10 * 150 + f, i / 10 * 150, 100, 80));
    }
    EnginePtr e = engine_make_with_document(std::move(doc));
    engine_set_selection(*e, ids);
    return e;
}

// `count` rectangles side by side on the page; every `every`-th one selected.
EnginePtr engine_with_siblings(int count, int every) {
    Document doc = new_empty_document("Bench");
    std::vector<NodeId> picked;
    for (int i = 0; i < count; ++i) {
        const NodeId id = *doc_create_node(doc, doc.pages.front(), RectangleKind{}, "R", i % 100 * 20, i / 100 * 20, 10, 10);
        if (i % every == 0) picked.push_back(id);
    }
    EnginePtr e = engine_make_with_document(std::move(doc));
    engine_set_selection(*e, picked);
    return e;
}

void run_repeatedly(benchmark::State& state, EnginePtr& e, const char* cmd, int count) {
    const Json args = Json::object();
    for (auto _ : state) {
        auto r = engine_execute(*e, cmd, args);
        if (!r) state.SkipWithError(cmd);
        benchmark::DoNotOptimize(r);
        // Keep the history from growing over the run.
        engine_current_tab(*e)->undo.clear();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// Alignment, distribution and tidying of 10,000 selected layers in 100 frames.
void BM_ArrangeLayersInFrames(benchmark::State& state, const char* cmd) {
    const int count = static_cast<int>(state.range(0)) / bench::kDataDivisor;
    EnginePtr e = engine_with_layers_in_frames(count);
    run_repeatedly(state, e, cmd, count);
}
BENCHMARK_CAPTURE(BM_ArrangeLayersInFrames, align_left, "align.left")->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArrangeLayersInFrames, distribute_horizontal, "distribute.horizontal")
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArrangeLayersInFrames, tidy, "arrange.tidy")->Arg(10'000)->Unit(benchmark::kMillisecond);

// Bringing half of 10,000 siblings to the front or one step forward.
void BM_OrderHalfOfSiblings(benchmark::State& state, const char* cmd) {
    const int count = static_cast<int>(state.range(0)) / bench::kDataDivisor;
    EnginePtr e = engine_with_siblings(count, 2);
    run_repeatedly(state, e, cmd, count / 2);
}
BENCHMARK_CAPTURE(BM_OrderHalfOfSiblings, front, "arrange.front")->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OrderHalfOfSiblings, forward, "arrange.forward")->Arg(10'000)->Unit(benchmark::kMillisecond);

// Grouping 10,000 siblings; the undo that takes the group away again is not timed.
void BM_GroupSiblings(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0)) / bench::kDataDivisor;
    EnginePtr e = engine_with_siblings(count, 1);
    const std::vector<NodeId> all = engine_current_tab(*e)->selection;
    const Json args = Json::object();
    for (auto _ : state) {
        auto r = engine_execute(*e, "object.group", args);
        if (!r) state.SkipWithError("object.group");
        state.PauseTiming();
        (void)engine_execute(*e, "edit.undo", args);
        engine_current_tab(*e)->undo.clear();
        engine_current_tab(*e)->redo.clear();
        engine_set_selection(*e, all);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_GroupSiblings)->Arg(10'000)->Unit(benchmark::kMillisecond);

// Ungrouping a group of 10,000 layers; the undo that puts the group back is not timed.
void BM_UngroupSiblings(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0)) / bench::kDataDivisor;
    EnginePtr e = engine_with_siblings(count, 1);
    const Json args = Json::object();
    const auto group = engine_execute(*e, "object.group", args);
    if (!group) state.SkipWithError("object.group");
    engine_current_tab(*e)->undo.clear();
    const std::vector<NodeId> selected = engine_current_tab(*e)->selection;
    for (auto _ : state) {
        auto r = engine_execute(*e, "object.ungroup", args);
        if (!r) state.SkipWithError("object.ungroup");
        state.PauseTiming();
        (void)engine_execute(*e, "edit.undo", args);
        engine_current_tab(*e)->undo.clear();
        engine_current_tab(*e)->redo.clear();
        engine_set_selection(*e, selected);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UngroupSiblings)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
