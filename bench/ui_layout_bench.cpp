// The Layout section, headless: one frame of the section for 1,000 selected grid frames with equal
// layouts of 24 column and 24 row tracks in a 100,000-layer document (goal: at most 2 ms); the
// advanced rows of one grid frame with 1,000 columns (goal: 1 ms, one resolve and 24 rows); one step
// of a padding scrub on 100 frames through the executor, auto layout re-run after it (goal: 5 ms).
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
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/panels/right/design/layout_panel.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto {
namespace {

AutoLayout grid_layout(std::uint32_t columns, std::uint32_t rows) {
    AutoLayout al;
    al.mode = LayoutMode::grid;
    al.grid_columns = columns;
    al.grid_rows = rows;
    for (std::uint32_t i = 0; i < columns; ++i)
        al.column_tracks.push_back(GridTrack{i % 2 ? Sizing::fill : Sizing::fixed, 20});
    for (std::uint32_t i = 0; i < rows; ++i) al.row_tracks.push_back(GridTrack{Sizing::fixed, 16});
    return al;
}

// `count` frames of 800 × 600 side by side with the given layout, each holding `children` rectangles.
bench::FramesDocument layout_document(std::size_t count, std::size_t children, const AutoLayout& al) {
    return bench::bench_frames_document("Layout", count, children, 800, [&](std::size_t f, Node& fr) {
        fr.height = 600;
        fr.transform = Affine::translate(static_cast<double>(f) * 900, 0);
        fr.set_layout(al);
    }, {});
}

void BM_LayoutSectionThousandFrames(benchmark::State& state) {
    bench::FramesDocument big = layout_document(1000, 99, grid_layout(24, 24));
    const std::vector<NodeId> selected = big.frames;
    shell::UiState ui = shell::new_ui_state(std::move(big.doc), nullptr);
    bench::PanelFrames panel;
    const DocPtr doc = engine_current_tab(ui.engine)->document;
    panel.run(state, [&] { shell::layout_section(shell::main_window_frame(ui), panel.ctx, *doc, selected); });
    state.counters["layers"] = static_cast<double>(doc->nodes.size());
}
BENCHMARK(BM_LayoutSectionThousandFrames)->Unit(benchmark::kMillisecond);

void BM_AdvancedRowsThousandColumns(benchmark::State& state) {
    bench::FramesDocument one = layout_document(1, 100, grid_layout(1000, 4));
    const std::vector<NodeId> selected = one.frames;
    shell::UiState ui = shell::new_ui_state(std::move(one.doc), nullptr);
    bench::PanelFrames panel;
    const DocPtr doc = engine_current_tab(ui.engine)->document;
    const AutoLayout al = *doc_node(*doc, selected[0])->layout();
    panel.run(state, [&] { shell::layout_advanced_scope(true, shell::main_window_frame(ui), panel.ctx, selected, al, *doc); });
    state.counters["rows"] = static_cast<double>(shell::layout_track_rows(*doc, selected, al).size());
}
BENCHMARK(BM_AdvancedRowsThousandColumns)->Unit(benchmark::kMillisecond);

void BM_PaddingScrubStepHundredFrames(benchmark::State& state) {
    AutoLayout al;
    bench::FramesDocument hundred = layout_document(100, 10, al);
    const std::vector<NodeId> selected = hundred.frames;
    shell::UiState ui = shell::new_ui_state(std::move(hundred.doc), nullptr);
    bench::scrub_steps(state, ui, 0, 40, [&](const shell::FieldEdit& e) {
        shell::ui_node_set_number_nonneg(shell::main_window_frame(ui), selected, "paddingHorizontal", e);
    });
}
BENCHMARK(BM_PaddingScrubStepHundredFrames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto
BENCHMARK_MAIN();
