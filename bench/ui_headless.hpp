#pragma once
// The interface headless at 1920 x 1080: one window of the interface context over a toolkit context of
// its own, and frames of one full-screen toolkit window around a body.
#include <imgui.h>

#include "fixtures/imgui_fixture.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/input.hpp"

namespace zelto::bench {

struct HeadlessUi {
    test::HeadlessToolkit tk{1920, 1080};
    UiContext ctx;
    double time = 0;
    HeadlessUi() {
        ctx.set_imgui(tk.context());
        // As the GL3 renderer does: a draw list may pass 65,536 vertices with 16-bit indices.
        ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        ui_window_state_set(ctx, 1, false, false, true, {0, 0, 1920, 1080}, 1);
        ctx.set_current_window(1);
    }
    template <class F>
    void frame(F&& body) {
        time += 1.0 / 60;
        ui_frame_begin(ctx, 1, time, false);
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("bench", nullptr, ImGuiWindowFlags_NoDecoration);
        body();
        ImGui::End();
        ImGui::Render();
    }
};

}  // namespace zelto::bench
