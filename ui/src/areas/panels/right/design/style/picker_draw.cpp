// The style picker's palette and small widgets.
#include "panels/right/design/style/picker_draw.hpp"

#include <imgui.h>
#include <algorithm>
#include <cfloat>

#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"

namespace zelto::shell {

using namespace widget;

// These helpers give the picker's pages one look, taking their colours from the palette that the
// caller fetched. A button asks for its interaction before it paints, because the highlight
// depends on hover and has to lie beneath the outline, text or icon. The label and the text button
// reserve their own space, while the icon button and the swatch draw in a rectangle that the
// caller supplies.
PickerPalette picker_palette(UiContext& ctx) {
    // The values follow the field order of PickerPalette. All five are UiColor, so a swapped pair
    // would still compile.
    if (const auto t = ui_tokens(ctx)) return {t->menu_bg, t->menu_text, t->menu_highlight, t->menu_text_secondary, t->accent};
    return {ui_rgb(0x1E1E1E), ui_rgb(0xFFFFFF), ui_rgb(0x0D99FF), ui_rgb(0x9A9A9A), ui_rgb(0x0D99FF)};
}

void style_page_label(UiContext&, std::string_view text, const PickerPalette& pal) {
    // Wrapped to the page's width: a hint longer than one line shows whole.
    const float width = std::max(std::min(available_width(), 240.0f), 1.0f);
    ImFont* font = ImGui::GetFont();
    // FLT_MAX sets no limit on the line, so wrapping comes from `width` alone; the drawing call
    // must use the same width or the reserved height will not fit.
    const ImVec2 size = font->CalcTextSizeA(10, FLT_MAX, width, text.data(), text.data() + text.size());
    // One line of height 10 gets the minimum of 18; two lines, 20 high, get 26.
    const UiRect r = alloc(width, std::max(18.0f, size.y + 6));
    painter()->AddText(font, 10, ImVec2(r.x0, r.y0 + 3), col(pal.muted), text.data(), text.data() + text.size(), width);
}

// The id comes from the label, so two buttons with one label in the same scope would share their
// state. A label 50 wide makes a button 70 wide.
UiResult style_page_button(UiContext& ctx, std::string_view label, const PickerPalette& pal) {
    const UiRect r = alloc(text_width(label, 11) + 20, 24);
    const UiResult res = interact(ctx, child_id("style_page_button", 0, label), r, Sense{true, false, true});
    ui_a11y_button(ctx, res.id, r, label);
    if (res.hovered) fill(r, pal.highlight, 5);
    outline(r, pal.muted, 5, 1);
    text_centred(r, label, 11, pal.text);
    return res;
}

// No space is reserved and the layout cursor is not moved here. In a 24 square the inset leaves a
// 14 square for the icon.
bool style_page_icon_button(UiContext& ctx, UiRect rect, Icon kind, std::string_view label, const PickerPalette& pal) {
    const UiResult res = interact(ctx, child_id("style_picker_btn", 0, label), rect, Sense{true, false, true});
    ui_hover_text_labelled(ctx, res, label);
    if (res.hovered) fill(rect, pal.highlight, 5);
    icon(inset(rect, 5), kind, pal.text);
    return res.clicked;
}

void style_swatch(UiContext& ctx, UiRect rect, const Style& style, std::uint8_t slot, const PickerPalette& pal) {
    if (const auto* p = std::get_if<zelto::StylePaint>(&style.kind)) {
        Paint shown = p->paints.empty() ? doc_solid_paint(Color{0, 0, 0, 1}) : p->paints.back();
        if (p->paints.empty()) shown.opacity = 0;
        ui_paint_swatch(ctx, rect, shown);
        return;
    }
    const Icon kind = slot == kSlotGrid ? Icon::Grid : slot == kSlotText ? Icon::Text : Icon::Effects;
    const float side = std::min(rect.width(), rect.height());
    icon(square_at((rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2, side), kind, pal.text);
}

// An empty mode choice is passed to the resolver, and the collection is not consulted. The result
// is empty when the variable does not resolve or its value is not a colour.
std::optional<Color> variable_color_in_default_mode(const Document& doc, const Collection&, const Variable& v) {
    const auto value = doc_variable_resolve(*doc.variables, v.id, {});
    if (const auto* c = value ? std::get_if<Color>(&*value) : nullptr) return *c;
    return std::nullopt;
}

}  // namespace zelto::shell
