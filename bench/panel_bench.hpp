#pragma once
// What the panel benchmarks share: headless frames of a 240-wide panel window at the right of a
// 1600 x 1000 screen, and the steps of a field's scrub.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "fixtures/imgui_fixture.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::bench {

struct PanelFrames {
    test::HeadlessToolkit tk{1600, 1000};
    UiContext ctx{tk.context()};
    double time = 0;
    // One frame of the panel window running `draw`.
    template <class F>
    void frame(F&& draw) {
        time += 1.0 / 60;
        ui_frame_begin(ctx, 0, time, false);
        tk.begin();
        ImGui::SetNextWindowPos(ImVec2(1360, 0));
        ImGui::SetNextWindowSize(ImVec2(240, 1000));
        ImGui::Begin("design", nullptr, ImGuiWindowFlags_NoDecoration);
        draw();
        ImGui::End();
        tk.end();
    }
    // A frame to lay out, then one per iteration.
    template <class F>
    void run(benchmark::State& state, F&& draw) {
        frame(draw);
        for (auto _ : state) frame(draw);
    }
};

// One drag step per iteration through `step`, the value going lo + 1 … hi and round again; the
// gesture stays open between steps, as in a drag, and is closed at the end.
template <class F>
void scrub_steps(benchmark::State& state, shell::UiState& ui, double lo, double hi, F&& step) {
    double v = lo;
    for (auto _ : state) {
        v = v >= hi ? lo : v + 1;
        step(shell::FieldEdit{shell::FieldEditKind::DragStep, false, v});
    }
    shell::ui_panel_gesture_watchdog(shell::main_window_frame(ui), false);
}

}  // namespace zelto::bench
