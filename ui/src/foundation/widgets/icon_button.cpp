// Icon buttons at the toolkit's cursor: the toolkit's own invisible button, drawn with the theme's icon.
#include <imgui.h>

#include <string>

#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/slots.hpp"
#include "host/toolkit_state.hpp"
#include "host/toolkit_windows.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/response.hpp"

namespace zelto {
namespace {

UiResult icon_response_result(const UiResponse& b) {
    UiResult r;
    r.id = b.id;
    r.rect = b.rect;
    r.hovered = b.hovered;
    r.held = b.held;
    r.clicked = b.clicked;
    r.senses_click = true;
    return r;
}

UiRect icon_item_rect() {
    ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    return {a.x, a.y, b.x, b.y};
}

UiResponse toolkit_icon_button(UiContext& ctx, std::string_view key, Icon icon, float size, bool selected,
                       std::string_view tooltip, bool show_tooltip) {
    const Tokens tokens = ui_tokens(ctx).value_or(ui_tokens_light());
    ImGui::PushID(static_cast<int>(icon));
    std::string label = "##" + std::string(key);
    UiResponse r;
    r.clicked = ImGui::InvisibleButton(label.c_str(), ImVec2(size, size));
    r.id = ui_toolkit_item_id();
    r.rect = icon_item_rect();
    r.hovered = ImGui::IsItemHovered();
    r.held = ImGui::IsItemActive();
    ImGui::PopID();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    std::optional<UiColor> bg;
    if (selected) bg = tokens.selected_bg;
    else if (r.held) bg = tokens.pressed_bg;
    else if (r.hovered) bg = tokens.hover_bg;
    if (bg) draw->AddRectFilled(ImVec2(r.rect.x0, r.rect.y0), ImVec2(r.rect.x1, r.rect.y1), ui_color_to_toolkit(*bg), 5);
    const float side = size >= 22 ? 16 : 12;
    const float cx = (r.rect.x0 + r.rect.x1) / 2, cy = (r.rect.y0 + r.rect.y1) / 2;
    ui_icon_paint_in_rect(draw, widget::pixels_per_point(), {cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2}, icon,
                          selected ? tokens.link : tokens.icon);
    if (!tooltip.empty()) {
        // The shared labelled hover text names the button to readers too and keeps away while its popup is open.
        if (show_tooltip) (void)ui_hover_text_labelled(ctx, icon_response_result(r), tooltip);
        else ui_a11y_button(ctx, r.id, r.rect, tooltip);
        if (selected) ui_a11y_toggle_button(ctx, r.id, r.rect, tooltip, true);
    }
    UiWidget w;
    w.id = r.id;
    w.layer = ui_current_layer(ctx);
    w.rect = r.rect;
    w.click = true;
    w.focusable = true;
    ui_widget_add(ctx, w);
    return r;
}

}  // namespace

UiResponse ui_icon_button(UiContext& ctx, Icon icon, float size, bool selected, std::string_view tooltip) {
    return toolkit_icon_button(ctx, tooltip, icon, size, selected, tooltip, true);
}

UiResponse ui_icon_button_keyed(UiContext& ctx, std::string_view key, Icon icon, float size, bool selected,
                                std::string_view name) {
    return toolkit_icon_button(ctx, key, icon, size, selected, name, false);
}

}  // namespace zelto
