// The colour popup's window: shown every frame while a target is stored, closed when the target is
// gone (without a commit), or by its close button, Escape or the window closing (with one).
#include <imgui.h>

#include "zelto/engine/undo.hpp"
#include "zelto/ui/colorpicker/body.hpp"
#include "zelto/ui/colorpicker/host.hpp"
#include "zelto/ui/colorpicker/popup.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/host/toolkit_windows.hpp"
#include "zelto/ui/shell/state.hpp"
#include "zelto/ui/theme/color.hpp"

namespace zelto::shell {

UiVec2 ui_color_popup_origin(float screen_right, float right_panel_width) {
    return {screen_right - right_panel_width - 260, 140};
}

void ui_color_popup_show(UiState& ui, UiContext& ctx, float screen_right, float right_panel_width) {
    if (!ui.window.color_popup) return;
    const ColorTarget target = *ui.window.color_popup;
    std::optional<Paint> paint = ui_color_opening_paint(ui.engine, target);
    if (!paint) {
        // The target is gone: closed without handing anything on, but a drag's gesture the popup opened
        // still ends here, as one step of what it did (never another owner's gesture).
        if (ui.window.color_gesture) (void)engine_gesture_end(ui.engine, *ui.window.color_gesture);
        ui.window.color_gesture.reset();
        ui.window.color_popup.reset();
        return;
    }
    const Tokens theme = ui_tokens(ctx).value_or(ui_tokens_light());
    const UiVec2 at = ui_color_popup_origin(screen_right, right_panel_width);
    ImGui::SetNextWindowPos(ImVec2(at.x, at.y));
    ImGui::SetNextWindowSize(ImVec2(kColorPopupWidth, 0));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ui_color_to_toolkit(theme.panel_bg));
    ImGui::PushStyleColor(ImGuiCol_Border, ui_color_to_toolkit(theme.border));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 8);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    bool open = true;
    const bool shown = ImGui::Begin("color_picker", &open,
                                    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize |
                                        ImGuiWindowFlags_NoScrollbar);
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(2);
    ui_window_to_front();
    bool close_request = false;
    if (shown) color_picker_body(ui, ctx, theme, close_request, target, *paint);
    ImGui::End();
    // The eyedropper closes the popup itself.
    if (!ui.window.color_popup) return;
    if (!open || close_request || ui_escape_pressed(ctx)) ui_color_popup_close(ui);
}

}  // namespace zelto::shell
