/*
 * Draws the status toast near the bottom of the screen and returns the time it has left, if that
 * is finite. status_toast_tick decides first whether there is a toast; without one nothing is
 * drawn.
 */
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/canvas/toolbar.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/host/toolkit_state.hpp"
#include "zelto/ui/host/toolkit_windows.hpp"

namespace zelto::shell {

std::optional<double> show_status_toast(UiState& ui, double now) {
    auto left = status_toast_tick(ui, now);
    if (!left) return std::nullopt;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // The pivot (0.5, 1) places the window's bottom centre, so on a screen 1000 high the toast
    // ends at 904 and grows upwards.
    ImGui::SetNextWindowPos(ImVec2(screen.x * 0.5f, screen.y - 96.0f), ImGuiCond_Always, ImVec2(0.5f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ui_color_to_toolkit(ui_rgb(0x1E1E1E)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 8.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(14.0f, 10.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                        ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs;
    if (ImGui::Begin("toast", nullptr, kFlags)) {
        // Size 12 from whatever font is current; the interface fonts are installed elsewhere.
        ImFont* font = ImGui::GetFont();
        // A current font of 18 gets the scale 12 / 18, about 0.67. The test avoids dividing by
        // zero.
        if (font && font->FontSize * font->Scale > 0) ImGui::SetWindowFontScale(12.0f / (font->FontSize * font->Scale));
        toast_text(ui.status->text, UiRect{0, 0, screen.x, screen.y});
        // Over the panels and dialogs drawn before it this frame.
        ui_window_to_front();
    }
    // ImGui needs End whatever Begin returned, and the pops must match the three variables and one
    // colour pushed above.
    ImGui::End();
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(1);
    // An endless toast has been drawn by now but has no end to report.
    if (!std::isfinite(*left)) return std::nullopt;
    return left;
}

}  // namespace zelto::shell
