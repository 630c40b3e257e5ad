#pragma once
// A borderless, see-through toolkit window over the canvas: the toolbar and its help button each
// draw into one. The caller draws and then ends it with ImGui::End().
#include <imgui.h>

#include "zelto/ui/host/geometry.hpp"

namespace zelto::shell {

inline void begin_overlay_area(const char* name, UiRect r) {
    ImGui::SetNextWindowPos(ImVec2(r.x0, r.y0));
    ImGui::SetNextWindowSize(ImVec2(r.width(), r.height()));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin(name, nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing);
    ImGui::PopStyleVar(2);
}

}  // namespace zelto::shell
