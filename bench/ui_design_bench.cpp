// The Design tab over a 100,000-layer document, headless: the body for 1,000 selected layers of mixed
// position, rotation, radii, opacity and constraints (goal: at most 2 ms a frame); a scrub step of the
// opacity field through the executor on 10 and 1,000 selected layers (goals: 1 ms and 8 ms); a
// relative ×2 over 1,000 mixed widths (goal: 10 ms, one undo step).
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cmath>
#include <string>
#include <vector>

#include "frames_document.hpp"
#include "panel_bench.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/ui/state/state_with_document.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/panels/right/design/design_tab.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

constexpr std::size_t kDesignFrames = 10000, kDesignChildren = 9;

// 10,000 frames of 9 rectangles each; the children differ in x, rotation, radii, opacity and constraints.
struct BigDocument {
    Document doc;
    std::vector<NodeId> children;
    BigDocument() {
        auto made = bench::bench_frames_document(
            "Design", kDesignFrames, kDesignChildren, 400,
            [](std::size_t f, Node& fr) { fr.transform = Affine::translate(static_cast<double>(f) * 500, 0); },
            [](std::size_t c, Node& ch) {
                ch.name = "Rectangle";
                ch.width = 10 + static_cast<double>(c);
                const double turn = static_cast<double>(c) * 0.1;
                ch.transform = Affine{{std::cos(turn), std::sin(turn), -std::sin(turn), std::cos(turn),
                                       static_cast<double>(c * 7), static_cast<double>(c * 3)}};
                ch.opacity = 0.5f + 0.05f * static_cast<float>(c);
                ch.set_corners(Corners{{double(c), double(c), double(c), double(c % 2)}, 0});
                ch.constraints = Constraints{c % 2 ? HConstraint::right : HConstraint::left, VConstraint::top};
            });
        doc = std::move(made.doc);
        children = std::move(made.children);
    }
    std::vector<NodeId> first(std::size_t n) const { return {children.begin(), children.begin() + static_cast<long>(n)}; }
};

void BM_DesignTabBody(benchmark::State& state) {
    BigDocument big;
    const std::vector<NodeId> selected = big.first(static_cast<std::size_t>(state.range(0)));
    bench::PanelFrames panel;
    shell::UiState ui = shell::new_ui_state(std::move(big.doc), nullptr);
    engine_set_selection(ui.engine, selected);
    panel.run(state, [&] { shell::design_tab_body(shell::main_window_frame(ui), panel.ctx); });
    state.counters["selected"] = static_cast<double>(selected.size());
}
BENCHMARK(BM_DesignTabBody)->Arg(1000)->Unit(benchmark::kMillisecond);

// One step of an opacity scrub: the gesture stays open between steps, as in a drag.
void BM_OpacityScrubStep(benchmark::State& state) {
    BigDocument big;
    const std::vector<NodeId> selected = big.first(static_cast<std::size_t>(state.range(0)));
    shell::UiState ui = shell::new_ui_state(std::move(big.doc), nullptr);
    bench::scrub_steps(state, ui, 10, 90,
                       [&](const shell::FieldEdit& e) { shell::ui_node_edit_opacity(shell::main_window_frame(ui), selected, "opacity", e); });
    state.counters["selected"] = static_cast<double>(selected.size());
}
BENCHMARK(BM_OpacityScrubStep)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RelativeWidthTimesTwo(benchmark::State& state) {
    BigDocument big;
    const std::vector<NodeId> selected = big.first(1000);
    shell::UiState ui = shell::new_ui_state(std::move(big.doc), nullptr);
    const std::size_t undo_before = engine_undo_depths(ui.engine, window_tab_id(ui, 0)).first;
    std::size_t runs = 0;
    for (auto _ : state) {
        shell::ui_node_edit_width(shell::main_window_frame(ui), selected, "width",
                                  shell::RelativeEdit{runs % 2 ? shell::RelativeOp::Divide : shell::RelativeOp::Multiply, 2});
        ++runs;
    }
    state.counters["steps_per_run"] = static_cast<double>(engine_undo_depths(ui.engine, window_tab_id(ui, 0)).first - undo_before) /
                                      static_cast<double>(std::max<std::size_t>(runs, 1));
}
BENCHMARK(BM_RelativeWidthTimesTwo)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto
BENCHMARK_MAIN();
