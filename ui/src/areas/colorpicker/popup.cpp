// The colour popup's window: shown every frame while a target is stored, closed when the target is
// gone (without a commit), or by its close button, Escape or the window closing (with one).
#include <imgui.h>

#include "zelto/engine/undo.hpp"
#include "colorpicker/body.hpp"
#include "zelto/ui/colorpicker/host.hpp"
#include "zelto/ui/colorpicker/page_colors.hpp"
#include "colorpicker/popup.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "host/toolkit_state.hpp"
#include "host/toolkit_windows.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/panels/plugins/windows.hpp"
#include "zelto/ui/theme/color.hpp"
#include "widgets/floating_box.hpp"

namespace zelto::shell {

UiVec2 ui_color_popup_origin(float screen_right, float right_panel_width) {
    return {screen_right - right_panel_width - 260, 140};
}

void ui_color_popup_show(WindowFrame wf, UiContext& ctx, float screen_right, float right_panel_width) {
    UiState& ui = wf.app;
    if (!wf.win.pickers.color_popup) {
        // The page colours' cache holds a version of the document's nodes: not kept while closed.
        cp_page_colors_forget(ctx.store());
        cp_drags_forget(ctx);
        return;
    }
    const ColorTarget target = *wf.win.pickers.color_popup;
    const auto* plugin = std::get_if<color_target::PluginControl>(&target);
    std::optional<Paint> paint = ui_color_opening_paint(
        wf, target, plugin ? plugin_control_value(ui, plugin->plugin, plugin->control) : std::nullopt);
    if (!paint) {
        // The target is gone: closed without handing anything on, but a drag's gesture the popup opened
        // still ends here, as one step of what it did (never another owner's gesture).
        if (wf.win.pickers.color_gesture) (void)engine_gesture_end(ui_engine(ui), *wf.win.pickers.color_gesture);
        wf.win.pickers.color_gesture.reset();
        wf.win.pickers.color_popup.reset();
        return;
    }
    UiVec2 at = ui_color_popup_origin(screen_right, right_panel_width);
    // A plugin's colour opens beside its panel or form when that has a place on screen.
    if (plugin)
        if (const auto pos = plugin_panel_pos(ui, ctx, plugin->plugin)) at = {pos->x - 248, pos->y};
    bool open = true;
    const bool shown = ui_floating_box_begin(ctx, "color_picker", at, {kColorPopupWidth, 8, {0, 0}}, &open);
    const Tokens theme = ui_tokens(ctx).value_or(ui_tokens_light());
    bool close_request = false;
    // Its controls are on a layer of their own that Tab cycles; opened by the keyboard, it takes it, and
    // closed, gives it back to what had it.
    ui_popup_layer_push(ctx);
    a11y_dialog_drawn(ctx, ui_current_layer(ctx), A11yDialogFocus::from_keyboard);
    if (shown) color_picker_body(wf, ctx, theme, close_request, target, *paint);
    ui_popup_layer_pop(ctx);
    // The style picker that opened it asks where it is: a press inside it never closes that picker.
    ui_area_set(ctx, ui_id("color_picker"), ui_toolkit_window_rect());
    ImGui::End();
    // The eyedropper closes the popup itself.
    if (!wf.win.pickers.color_popup) return;
    if (!open || close_request || ui_escape_pressed(ctx)) ui_color_popup_close(wf);
}

}  // namespace zelto::shell
