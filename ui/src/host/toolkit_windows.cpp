/*
 * Reaches into the toolkit's internal window records to raise a window, read its height or report
 * hovering.
 */
#include "zelto/ui/host/toolkit_windows.hpp"

#include <imgui.h>
#include <imgui_internal.h>

namespace zelto {

void ui_window_to_front() { ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow()); }

float ui_window_last_height(const char* name) {
    const ImGuiWindow* w = ImGui::FindWindowByName(name);
    return w ? w->Size.y : 0;
}

std::string_view ui_hovered_root_window() {
    const ImGuiWindow* hovered = GImGui->HoveredWindow;
    if (!hovered) return {};
    return hovered->RootWindow ? hovered->RootWindow->Name : hovered->Name;
}

bool ui_window_hovered(const char* name) {
    const ImGuiWindow* hovered = GImGui->HoveredWindow;
    const ImGuiWindow* w = ImGui::FindWindowByName(name);
    // A child window, such as a scroll area, counts as hovering the root window that holds it.
    return w && hovered && (hovered == w || hovered->RootWindow == w);
}

}  // namespace zelto
