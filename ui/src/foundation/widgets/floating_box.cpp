#include "widgets/floating_box.hpp"

#include <imgui.h>

#include "zelto/ui/host/slots.hpp"
#include "host/toolkit_windows.hpp"
#include "zelto/ui/theme/color.hpp"

namespace zelto {

bool ui_floating_box_begin(UiContext& ctx, const char* name, UiVec2 at, const FloatingBoxFrame& frame, bool* open) {
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    ImGui::SetNextWindowPos(ImVec2(at.x, at.y));
    ImGui::SetNextWindowSize(ImVec2(frame.width, 0));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ui_color_to_toolkit(t.panel_bg));
    ImGui::PushStyleColor(ImGuiCol_Border, ui_color_to_toolkit(t.border));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, frame.rounding);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(frame.padding.x, frame.padding.y));
    const bool shown = ImGui::Begin(name, open,
                                    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(2);
    ui_window_to_front();
    return shown;
}

}  // namespace zelto
