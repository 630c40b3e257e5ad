// Dev mode's interface, headless: the Inspect tab's frame for one layer of a 100,000-layer document
// with 1,000 styles and 10,000 variables (goal: at most 1.5 ms a frame after the first); the
// ready-for-dev list over 200,000 layers, its cached frame (goal: 0.1 ms) and its frame after an edit
// (goal: 20 ms); a whole canvas frame of 5,000 frames with their title labels against the same
// frames without them (goal: at most 1.5 times).
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <string>
#include <utility>

#include "canvas_frames.hpp"
#include "data_scale.hpp"
#include "frames_document.hpp"
#include "mixed_layers.hpp"
#include "panel_bench.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/ui/state/state_with_document.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/ui/host/kept_vertices.hpp"
#include "zelto/ui/panels/right/inspect/inspect.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

// The Inspect tab of a rectangle with two fills, a stroke and a shadow, bound to the last of 10,000
// variables and to the last of 1,000 styles, among 100,000 mixed layers.
using bench::kDataDivisor;

void BM_InspectTabOneLayerOf100kLayers(benchmark::State& state) {
    Document d = bench::mixed_document(100'000 / kDataDivisor);
    Variables& vars = d.variables.mut();
    const int variables = 10'000 / kDataDivisor, last_style = 1'000 / kDataDivisor - 1;
    for (int i = 0; i < variables; ++i) {
        Variable v;
        v.id = fmt::format("v{}", i);
        v.name = fmt::format("Tokens/{}", i);
        vars.variables.push_back(std::move(v));
    }
    auto& styles = d.styles.mut();
    for (int i = 0; i <= last_style; ++i) {
        Style s;
        s.id = fmt::format("s{}", i);
        s.name = fmt::format("Style {}", i);
        styles.push_back(std::move(s));
    }
    const NodeId target = 50'000 / kDataDivisor;  // a rectangle: mixed layers turn by id
    Node& n = *doc_node_mut_opt(d, target);
    n.name = "Card";
    n.set_strokes({doc_solid_paint({0, 0, 0, 1})});
    n.bound_mut() = {{"fills/1/color", fmt::format("Tokens/{}", variables - 1)},
                     {"width", fmt::format("v{}", variables - 1)},
                     {"strokes/0/color", "v1"}};
    n.styles_mut().effect = fmt::format("Style {}", last_style);
    bench::PanelFrames panel;
    shell::UiState ui = shell::new_ui_state(std::move(d), nullptr);
    ui.main_window.panels.right_tab = shell::RightTab::Inspect;
    engine_set_selection(ui.engine, {target});
    panel.run(state, [&] { shell::inspect_tab(shell::main_window_frame(ui), panel.ctx); });
}
BENCHMARK(BM_InspectTabOneLayerOf100kLayers)->Unit(benchmark::kMicrosecond);

// 2,000 frames of 99 rectangles, every tenth frame ready for dev: 200 rows in the list.
shell::UiState ready_state() {
    bench::FramesDocument made = bench::bench_frames_document(
        "Ready", 2000 / kDataDivisor, 99, 200,
        [](std::size_t f, Node& fr) {
            fr.transform = Affine::translate(static_cast<double>(f % 50) * 300, static_cast<double>(f / 50) * 300);
            if (f % 10 == 0) fr.dev_status = DevStatus::readyForDev;
        },
        [](std::size_t c, Node& ch) { ch.transform = Affine::translate(static_cast<double>(c % 10) * 15, 15.0 * static_cast<double>(c / 10)); });
    return shell::new_ui_state(std::move(made.doc), nullptr);
}

void BM_ReadyListCachedFrame(benchmark::State& state) {
    bench::PanelFrames panel;
    shell::UiState ui = ready_state();
    panel.run(state, [&] { shell::ready_for_dev_list(shell::main_window_frame(ui), panel.ctx); });
    const auto* items = shell::ready_list_items(shell::main_window_frame(ui));
    state.counters["rows"] = items ? static_cast<double>(items->size()) : 0;
}
BENCHMARK(BM_ReadyListCachedFrame)->Unit(benchmark::kMicrosecond);

// Before each timed frame (not timed) a rectangle is renamed through the engine: the frame fetches
// the list again.
void BM_ReadyListFrameAfterAnEdit(benchmark::State& state) {
    bench::PanelFrames panel;
    shell::UiState ui = ready_state();
    const auto draw = [&] { shell::ready_for_dev_list(shell::main_window_frame(ui), panel.ctx); };
    panel.frame(draw);
    const std::uint64_t last = engine_current_tab(ui.engine)->document->next_id - 1;
    std::uint64_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        (void)engine_execute(ui.engine, "node.set", Json{{"ids", Json::array({last})}, {"props", {{"name", (++n % 2) ? "A" : "B"}}}});
        state.ResumeTiming();
        panel.frame(draw);
    }
    const auto* items = shell::ready_list_items(shell::main_window_frame(ui));
    state.counters["rows"] = items ? static_cast<double>(items->size()) : 0;
}
BENCHMARK(BM_ReadyListFrameAfterAnEdit)->Unit(benchmark::kMillisecond);

// 5,000 frames of 100 × 100 with four rectangles each, 100 to a row, all in view at zoom 0.1; without
// titles (0) each frame is a group of the same place, size and rectangles, which gets no title.
bench::CanvasFrames titled_frames(bool titles) {
    bench::FramesDocument made = bench::bench_frames_document(
        "Titles", 5000 / kDataDivisor, 4, 100,
        [titles](std::size_t f, Node& fr) {
            fr.transform = Affine::translate(static_cast<double>(f % 100) * 140, static_cast<double>(f / 100) * 140);
            if (!titles) fr.kind = GroupKind{};
        },
        [](std::size_t c, Node& ch) { ch.transform = Affine::translate(static_cast<double>(c) * 20, 20); });
    return bench::CanvasFrames(std::move(made.doc), shell::RightTab::Design, 7000, 3500, 0.1);
}

// Titles (first argument 1) or not, the pointer resting on the canvas (second argument 1) or outside
// the window, where no layer under it is looked for.
void BM_CanvasFrameOf5000Frames(benchmark::State& state) {
    ui_kept_vertices_on_gpu(true);  // as in the window, whose renderer draws kept vertices from their GPU copy
    bench::CanvasFrames f = titled_frames(state.range(0) != 0);
    if (state.range(1) == 0) f.pointer = ImVec2(-100, -100);
    f.run_still(state);
    ui_kept_vertices_on_gpu(false);
}
BENCHMARK(BM_CanvasFrameOf5000Frames)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMicrosecond);

void BM_CanvasPanFrameOf5000Frames(benchmark::State& state) {
    ui_kept_vertices_on_gpu(true);
    bench::CanvasFrames f = titled_frames(state.range(0) != 0);
    if (state.range(1) == 0) f.pointer = ImVec2(-100, -100);
    f.run_panned(state);
    ui_kept_vertices_on_gpu(false);
}
BENCHMARK(BM_CanvasPanFrameOf5000Frames)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
