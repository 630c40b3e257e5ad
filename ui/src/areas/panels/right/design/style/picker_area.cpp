// The floating style picker beside the right panel: taken out of the interface state for the frame,
// closed on a selection change, a press outside or Escape, drawn with its list or edit page, and the
// page's action performed after drawing.
#include <imgui.h>

#include "panels/right/design/style/picker_draw.hpp"
#include "widgets/common.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "host/toolkit_state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "panels/right/design/typography/text_preview.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

namespace {

bool paint_editor_on_style(WindowFrame wf) {
    return wf.win.pickers.color_popup && std::holds_alternative<color_target::StylePaint>(*wf.win.pickers.color_popup);
}

bool pressed_outside(UiContext& ctx, UiRect area, std::optional<UiRect> also) {
    const bool pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right) ||
                         ImGui::IsMouseClicked(ImGuiMouseButton_Middle) || ui_primary_pressed(ctx);
    if (!pressed) return false;
    const ImVec2 m = ImGui::GetIO().MousePos;
    const UiVec2 p{m.x, m.y};
    return !widget::contains(area, p) && !(also && widget::contains(*also, p));
}

}  // namespace

void show_style_picker_area(WindowFrame wf, UiContext& ctx) {
    if (!wf.win.pickers.style_picker) return;
    StylePickerState state = std::move(*wf.win.pickers.style_picker);
    wf.win.pickers.style_picker.reset();
    DocTab* tab = wf.tab();
    if (!tab || !tab->document) return;
    // The document as shown without a text preview: the one saved before the preview.
    const DocPtr doc = tab->text_preview_base ? tab->text_preview_base : tab->document;
    if (tab->selection != state.targets) {
        if (state.edited) commit_style_edit(wf, *doc->styles, *state.edited);
        return;
    }
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const UiVec2 at = style_picker_area_at({0, 0, display.x, display.y}, wf.win.panels.panel_widths[1],
                                           paint_editor_on_style(wf), state.anchor_y);
    const PickerPalette pal = picker_palette(ctx);
    StylePickerOutput out;
    ImGui::SetNextWindowPos(ImVec2(at.x, at.y));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8, 8));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 10);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, widget::col(pal.background));
    ImGui::Begin("style_picker_area", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
    ImGuiWindow* window = ui_toolkit_window();
    ui_toolkit_windows_to_front(std::span<ImGuiWindow* const>(&window, 1));
    ImGui::BeginGroup();
    if (state.edited) edit_style_page(wf, ctx, *doc, state, out);
    else style_picker_popup(wf, ctx, *doc, state, out);
    ImGui::EndGroup();
    const UiRect area = ui_toolkit_window_rect();
    ImGui::End();
    ImGui::GetForegroundDrawList()->AddRect(ImVec2(area.x0 - 1, area.y0 - 1), ImVec2(area.x1 + 1, area.y1 + 1),
                                            widget::col(UiColor{0, 0, 0, 40}), 10);
    ui_area_set(ctx, ui_id("style_picker_area"), area);

    // Closing by the pointer or the keyboard, unless a popup or the variable picker is over it.
    bool closing = false;
    const bool popup_open = ctx.current().open_popup.has_value() || ui_var_picker_is_open<VariablePickerState>(ctx);
    if (!popup_open) {
        std::optional<UiRect> colour;
        if (paint_editor_on_style(wf)) colour = ui_area_rect(ctx, ui_id("color_picker"));
        closing = pressed_outside(ctx, area, colour) || ui_consume_escape(ctx, ctx.current_window());
    }
    if (!closing && !out.action && out.hovered && state.slot == kSlotText) {
        auto [id, args] = apply_style(*out.hovered, state.targets, state.slot);
        shell_text_preview(wf, id, std::move(args));
    } else if (out.action) {
        // Back on the list the search takes the keyboard again: the page's button or field held it.
        if (std::holds_alternative<picker_action::BackToList>(*out.action)) ui_focus_clear(ctx);
        closing = style_picker_perform(wf, *doc, state, *out.action) || closing;
    }
    if (closing) {
        if (state.edited) commit_style_edit(wf, *doc->styles, *state.edited);
        if (paint_editor_on_style(wf)) wf.win.pickers.color_popup.reset();
        return;
    }
    wf.win.pickers.style_picker = std::move(state);
}

}  // namespace zelto::shell
