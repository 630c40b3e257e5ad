// The Effects, Layout grid and Export sections, headless: one frame of the three for 1,000 selected
// frames sharing 8 effects, 4 grids and 3 export settings in a 100,000-layer document (goal: at most
// 2 ms); one blur-radius drag step on 100 layers of that document (goal: 2 ms); the Export section
// with its preview open and cached against closed (goal: at most 0.3 ms more); and the brush menu
// with its eight previews (goal: 2 ms a frame).
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "frames_document.hpp"
#include "panel_bench.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/state/state_with_document.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/panels/right/design/effects.hpp"
#include "zelto/ui/panels/right/design/export_panel.hpp"
#include "zelto/ui/panels/right/design/layout_grids.hpp"
#include "zelto/ui/panels/right/design/stroke_style.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto {
namespace {

std::vector<Effect> eight_effects() {
    std::vector<Effect> out;
    for (std::size_t i = 0; i < 8; ++i) out.push_back(*shell::effect_of_kind(i % 7));
    return out;
}

std::vector<LayoutGrid> four_grids() {
    return {shell::layout_grid_defaults(GridKind::grid), shell::layout_grid_defaults(GridKind::columns),
            shell::layout_grid_defaults(GridKind::rows), shell::layout_grid_defaults(GridKind::columns)};
}

std::vector<ExportSetting> three_settings() {
    std::vector<ExportSetting> out(3);
    out[1].size = ExportScale{2};
    out[2].format = ExportFormat::pdf;
    return out;
}

// `count` frames of `children` rectangles each, every frame with the same effects, grids and exports.
bench::FramesDocument effects_document(std::size_t count, std::size_t children) {
    return bench::bench_frames_document("Effects", count, children, 800, [](std::size_t f, Node& fr) {
        fr.transform = Affine::translate(static_cast<double>(f) * 900, 0);
        fr.set_effects(eight_effects());
        fr.set_grids(four_grids());
        fr.set_exports(three_settings());
    }, {});
}

void BM_EffectsGridsExportThousandFrames(benchmark::State& state) {
    bench::FramesDocument big = effects_document(1000, 99);
    const std::vector<NodeId> selected = big.frames;
    shell::UiState ui = shell::new_ui_state(std::move(big.doc), nullptr);
    bench::PanelFrames panel;
    const DocPtr doc = engine_current_tab(ui.engine)->document;
    panel.run(state, [&] {
        shell::effects_section(shell::main_window_frame(ui), panel.ctx, *doc, selected);
        shell::layout_grid_section(shell::main_window_frame(ui), panel.ctx, *doc, selected);
        shell::export_section(shell::main_window_frame(ui), panel.ctx, *doc, selected);
    });
    state.counters["layers"] = static_cast<double>(doc->nodes.size());
}
BENCHMARK(BM_EffectsGridsExportThousandFrames)->Unit(benchmark::kMillisecond);

void BM_BlurScrubStepHundredLayers(benchmark::State& state) {
    bench::FramesDocument big = effects_document(1000, 99);
    const std::vector<NodeId> selected(big.frames.begin(), big.frames.begin() + 100);
    shell::UiState ui = shell::new_ui_state(std::move(big.doc), nullptr);
    Effect blur = *shell::effect_of_kind(2);
    double v = 0;
    for (auto _ : state) {
        v = v >= 40 ? 0 : v + 1;
        std::get<LayerBlur>(blur.kind).radius = v;
        shell::effect_edit_commit(shell::main_window_frame(ui), selected, 2, blur, 0);
    }
    shell::ui_panel_gesture_watchdog(shell::main_window_frame(ui), false);
}
BENCHMARK(BM_BlurScrubStepHundredLayers)->Unit(benchmark::kMillisecond);

// One layer with its three settings: the section with the preview row closed, then open (cached).
void export_one(benchmark::State& state, bool preview_open) {
    bench::FramesDocument one = effects_document(1, 10);
    const std::vector<NodeId> selected = one.frames;
    shell::UiState ui = shell::new_ui_state(std::move(one.doc), nullptr);
    bench::PanelFrames panel;
    ui.main_window.dialogs.export_preview = preview_open;
    const DocPtr doc = engine_current_tab(ui.engine)->document;
    panel.run(state, [&] { shell::export_section(shell::main_window_frame(ui), panel.ctx, *doc, selected); });
}
void BM_ExportSectionPreviewClosed(benchmark::State& state) { export_one(state, false); }
void BM_ExportSectionPreviewOpen(benchmark::State& state) { export_one(state, true); }
BENCHMARK(BM_ExportSectionPreviewClosed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExportSectionPreviewOpen)->Unit(benchmark::kMicrosecond);

void BM_BrushMenuEightPreviews(benchmark::State& state) {
    bench::FramesDocument one = effects_document(1, 0);
    const std::vector<NodeId> selected = one.frames;
    shell::UiState ui = shell::new_ui_state(std::move(one.doc), nullptr);
    bench::PanelFrames panel;
    panel.run(state, [&] { shell::brush_menu(shell::main_window_frame(ui), panel.ctx, selected); });
}
BENCHMARK(BM_BrushMenuEightPreviews)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto
BENCHMARK_MAIN();
