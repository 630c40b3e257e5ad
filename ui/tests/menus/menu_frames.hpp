#pragma once
// Whole frames for the menu tests: the screen point over a page point, and the menu window drawn by a name.
#include <imgui.h>
#include <imgui_internal.h>

#include "fixtures/frame_fixture.hpp"
#include "zelto/ui/actions/files.hpp"

namespace zelto::shell::test {

struct MenuFrames : FrameFixture {
    // The screen point over a page point.
    UiVec2 screen(double x, double y) {
        const auto [sx, sy] = page_to_screen(main_window_frame(ui), x, y);
        return {static_cast<float>(sx), static_cast<float>(sy)};
    }
    static const ImGuiWindow* shown(const char* name) {
        const ImGuiWindow* w = ImGui::FindWindowByName(name);
        return w && w->Active ? w : nullptr;
    }
};

}  // namespace zelto::shell::test
