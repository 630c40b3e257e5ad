// The Prototype tab, headless: the tab with the open editor for a layer of 50 interactions of 20
// actions, two of them conditionals 8 deep (goal: at most 1 ms a frame); a whole canvas frame of a page
// with 2,000 interactions with their connections against the same frame without them (goal: at most
// 1.5 times); picking among 2,000 curves (goal: 0.2 ms); the destination lists of a frame of 10,000
// layers (goal: 2 ms).
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/imgui_fixture.hpp"

#include "canvas_frames.hpp"
#include "frames_document.hpp"
#include "panel_bench.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/state/state_with_document.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/canvas/canvas.hpp"
#include "zelto/ui/canvas/hooks.hpp"
#include "zelto/ui/canvas/overlays/proto_connections.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/proto_slots.hpp"
#include "zelto/ui/panels/right/prototype/actions.hpp"
#include "zelto/ui/panels/right/prototype/editor.hpp"
#include "zelto/ui/panels/right/prototype/panel.hpp"
#include "zelto/ui/state/render_worker.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

// A conditional whose first block holds the next one, `depth` levels, a back at the bottom.
Action nested_conditional(int depth) {
    ActionConditional c;
    std::vector<Action> inner{Action{ActionBack{}}};
    if (depth > 1) inner.push_back(nested_conditional(depth - 1));
    c.blocks.push_back({Expr{ExprValue{true}}, std::move(inner)});
    c.blocks.push_back({std::nullopt, {Action{ActionBack{}}}});
    return Action{std::move(c)};
}

// `frames` frames side by side of `children` rectangles each; every rectangle of the first
// `with_interactions` frames navigates to the next frame.
bench::FramesDocument prototype_page(std::size_t frames, std::size_t children, std::size_t with_interactions) {
    bench::FramesDocument made = bench::bench_frames_document(
        "Prototype", frames, children, 200,
        [](std::size_t f, Node& fr) { fr.transform = Affine::translate(static_cast<double>(f) * 300, 0); },
        [](std::size_t c, Node& ch) { ch.transform = Affine::translate(static_cast<double>(c % 10) * 15, 15.0 * static_cast<double>(c / 10)); });
    for (std::size_t f = 0; f < with_interactions; ++f)
        for (std::size_t c = 0; c < children; ++c) {
            Interaction i;
            i.actions.push_back(ActionNavigate{made.frames[(f + 1) % frames], false});
            (*doc_node_mut(made.doc, made.children[f * children + c]))->set_interactions({i});
        }
    return made;
}

void BM_PrototypeTabWithTheEditorOf50InteractionsOf20Actions(benchmark::State& state) {
    bench::FramesDocument made = prototype_page(2, 1, 0);
    const NodeId layer = made.children[0];
    std::vector<Interaction> list;
    const Action navigate = ActionNavigate{made.frames[1], false};
    for (int n = 0; n < 50; ++n) {
        Interaction i;
        i.actions.assign(18, navigate);
        i.actions.push_back(nested_conditional(8));
        i.actions.push_back(nested_conditional(8));
        i.transition = TransitionDissolve{};
        list.push_back(std::move(i));
    }
    (*doc_node_mut(made.doc, layer))->set_interactions(std::move(list));
    bench::PanelFrames panel;
    shell::UiState ui = shell::new_ui_state(std::move(made.doc), nullptr);
    engine_set_selection(ui.engine, {layer});
    shell::proto_editor_set(panel.ctx, shell::ProtoEditorTarget{layer, 0});
    // The second conditional's innermost action open: every level of it is drawn.
    shell::ProtoActionPath deep{19};
    for (int level = 1; level < 8; ++level) {
        deep.push_back(0);
        deep.push_back(1);
    }
    shell::proto_set_open_action(panel.ctx, layer, 0, deep);
    panel.run(state, [&] { shell::proto_panel_body(shell::main_window_frame(ui), panel.ctx); });
}
BENCHMARK(BM_PrototypeTabWithTheEditorOf50InteractionsOf20Actions)->Unit(benchmark::kMicrosecond);

// Whole canvas frames of 20 frames of 100 rectangles, every rectangle interacting, with the Prototype
// tab up (connections drawn) or the Design tab.
bench::CanvasFrames proto_canvas(bool connections) {
    return bench::CanvasFrames(std::move(prototype_page(20, 100, 20).doc),
                               connections ? shell::RightTab::Prototype : shell::RightTab::Design, 3000, 100, 0.23);
}

// An unchanged view: the image drawn before timing is the one shown; connections (1) or not (0).
void BM_CanvasFrameOf2000Interactions(benchmark::State& state) {
    proto_canvas(state.range(0) != 0).run_still(state);
}
BENCHMARK(BM_CanvasFrameOf2000Interactions)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A view panned by a point each frame: the frame and the worker's image of its view, awaited.
void BM_CanvasPanFrameOf2000Interactions(benchmark::State& state) {
    proto_canvas(state.range(0) != 0).run_panned(state);
}
BENCHMARK(BM_CanvasPanFrameOf2000Interactions)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CurvePickAmong2000(benchmark::State& state) {
    std::vector<shell::ProtoConnection> list;
    for (std::size_t i = 0; i < 2000; ++i) {
        const float x = static_cast<float>(i % 50) * 28, y = static_cast<float>(i / 50) * 22;
        list.push_back({{x, y}, {x + 60, y}, {x + 90, y + 40}, {x + 150, y + 40}, i + 1, 0});
    }
    std::size_t found = 0;
    for (auto _ : state) {
        const auto hit = shell::proto_curve_pick(list, {700.5f, 455.5f});
        found += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["found"] = static_cast<double>(found > 0);
}
BENCHMARK(BM_CurvePickAmong2000)->Unit(benchmark::kMicrosecond);

// Navigate's frames and scroll-to's 400 targets for a layer of a frame of 10,000 layers.
void BM_DestinationListsOfA10000LayerFrame(benchmark::State& state) {
    bench::FramesDocument made = prototype_page(3, 10000, 0);
    const NodeId layer = made.children[5];
    for (auto _ : state) {
        auto frames = shell::proto_frame_destinations(made.doc, made.page, true);
        auto targets = shell::proto_scroll_targets(made.doc, layer);
        benchmark::DoNotOptimize(frames);
        benchmark::DoNotOptimize(targets);
    }
}
BENCHMARK(BM_DestinationListsOfA10000LayerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
