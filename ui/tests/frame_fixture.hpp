#pragma once
// Whole main-window frames over a toolkit context without a window: the pointer, a key press and the
// input time are set per frame, then the frame runs through `update_frame`.
#include <imgui.h>
#include <imgui_internal.h>

#include <optional>
#include <string>
#include <vector>

#include "imgui_fixture.hpp"
#include "shell_fixture.hpp"
#include "ui_events.hpp"
#include "zelto/ui/color.hpp"
#include "zelto/ui/shell_frame.hpp"

namespace zelto::shell::test {

struct FrameFixture : ShellFixture {
    zelto::test::HeadlessToolkit tk{1600, 1000};
    UiContext ctx{tk.context()};
    double time = 0;
    bool a11y = false;  // an assistive technology asks for the tree

    // One frame: the pointer at `at` with the primary button as given, events pushed first.
    void frame(std::optional<UiVec2> at = std::nullopt, bool down = false, std::vector<UiEvent> events = {}) {
        ImGuiIO& io = ImGui::GetIO();
        if (at) io.MousePos = ImVec2(at->x, at->y);
        io.MouseDown[0] = down;
        for (UiEvent& e : events) ui_push_event(ctx, 0, std::move(e));
        ui_frame_begin(ctx, 0, time, a11y);
        ImGui::NewFrame();
        update_frame(ui, ctx);
        ImGui::Render();
        time += 1.0 / 60;
    }
    // Past the first frame, which only installs the fonts.
    void started() {
        frame();
        frame();
    }
    // A press and release at a point, with a frame of hover first (the toolkit acts on what it saw hovered).
    void click(UiVec2 at) {
        frame(at, false);
        frame(at, true);
        frame(at, false);
    }
    static bool drawn(const char* window) {
        const ImGuiWindow* w = ImGui::FindWindowByName(window);
        return w && w->Active;
    }
    // Whether a window drew a vertex of this colour inside the rectangle.
    static bool has_colour(const char* window, UiColor colour, std::optional<UiRect> in = std::nullopt) {
        const ImGuiWindow* w = ImGui::FindWindowByName(window);
        if (!w || !w->Active) return false;
        const ImU32 c = ui_color_to_toolkit(colour);
        for (const ImDrawVert& v : w->DrawList->VtxBuffer)
            if (v.col == c && (!in || (v.pos.x >= in->x0 && v.pos.x <= in->x1 && v.pos.y >= in->y0 && v.pos.y <= in->y1)))
                return true;
        return false;
    }
};

}  // namespace zelto::shell::test
