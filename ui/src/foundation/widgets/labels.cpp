#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>
#include <string>

#include "widgets/common.hpp"
#include "zelto/ui/i18n/bidi.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/num_parse.hpp"

namespace zelto::detail {

char32_t utf8_next(std::string_view s, std::size_t& p) {
    unsigned int c = 0;
    const int n = ImTextCharFromUtf8(&c, s.data() + p, s.data() + s.size());
    p += n > 0 ? static_cast<std::size_t>(n) : 1;
    return static_cast<char32_t>(c);
}

bool is_space_for_elide(char32_t c) { return ui_is_white_space(c); }

}  // namespace zelto::detail

namespace zelto {

using namespace widget;

std::string ui_elide(std::string_view text, float max_width, float size) {
    if (ui_text_needs_rtl(text)) return elide_text(text, ui_toolkit_measure(size), max_width + kElideSlack).text;
    ImFont* font = ImGui::GetFont();
    const float scale = size / font->FontSize;
    return ui_elide_with(text, max_width,
                         [&](char32_t c) { return font->GetCharAdvance(static_cast<ImWchar>(c)) * scale; });
}

std::string ui_elide(UiContext& ctx, std::string_view text, float max_width, float size) {
    if (!ui_text_needs_rtl(text)) return ui_elide(text, max_width, size);
    return ui_text_bidi_elided(ctx, text, {size, true}, max_width + kElideSlack, ui_toolkit_measure(size)).text;
}

UiResult ui_label_small(UiContext& ctx, std::string_view s, UiColor color) {
    const float w = text_width(s, kTextSize);
    const float room = std::max(available_width(), 0.0f);
    const UiRect rect = alloc(std::min(w, room), kTextSize + 2);
    UiResult r = interact(ctx, auto_id(ctx, "label"), rect, {});
    // Compared with the room itself: the rectangle's width is a difference of positions and may round
    // below the text's width.
    if (w > room + kElideSlack || ui_text_needs_rtl(s)) {
        const std::string shown = ui_elide(ctx, s, room, kTextSize);
        text({rect.x0, rect.y0 + 1}, shown, kTextSize, color);
        if (w > room + kElideSlack) ui_hover_text(r, s);
    } else {
        text({rect.x0, rect.y0 + 1}, s, kTextSize, color);
    }
    return r;
}

void ui_same_line_if_fits(float width) {
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    if (ImGui::GetItemRectMax().x + spacing + width <= right + kElideSlack) ImGui::SameLine();
}

UiResult UiWrappedLabel::operator()(UiContext& ctx) const {
    const float avail = std::max(available_width(), 1.0f);
    ImFont* font = ImGui::GetFont();
    const ImVec2 size = font->CalcTextSizeA(kTextSize, FLT_MAX, avail, text.data(), text.data() + text.size());
    const UiRect rect = alloc(std::min(size.x, avail), size.y);
    UiResult r = interact(ctx, auto_id(ctx, "label"), rect, {});
    painter()->AddText(font, kTextSize, ImVec2(rect.x0, rect.y0), col(color), text.data(), text.data() + text.size(),
                       avail);
    return r;
}

UiWrappedLabel ui_wrapped_label(std::string_view s, UiColor color) { return {std::string(s), color}; }

PropRowColumns ui_prop_row_columns(float w, bool has_second) {
    if (!has_second) return {16, w - 32, 0, 0};
    const float c = std::max((w - 72) / 2, 40.0f);
    return {16, c, c + 24, w - c - 40};
}

void ui_prop_row(UiContext& ctx, std::string_view label, std::optional<std::string_view> second) {
    const Tokens t = tokens(ctx);
    const float w = available_width();
    const UiRect rect = alloc(w, 18);
    interact(ctx, auto_id(ctx, "prop_row"), rect, {});
    const PropRowColumns cols = ui_prop_row_columns(w, second.has_value());
    constexpr float size = 10;
    auto column = [&](std::string_view s, float x, float width, std::uint64_t index) {
        const std::string shown = ui_elide(s, width, size);
        const float y = rect.y1 - 2 - size;
        text({rect.x0 + x, y}, shown, size, t.text_secondary);
        // Shortened, not only reordered: a right-to-left text comes back in display order either way.
        if (text_width(s, size) > width + kElideSlack) {
            const UiRect area{rect.x0 + x, y, rect.x0 + x + text_width(shown, size), rect.y1 - 2};
            const UiResult hover = interact(ctx, ui_id("sublabel", parent_id() ^ index), area, {});
            ui_hover_text(hover, s);
        }
    };
    column(label, cols.label_x, cols.label_w, 0);
    if (second) column(*second, cols.second_x, cols.second_w, 1);
}

void ui_divider(UiContext& ctx) {
    const Tokens t = tokens(ctx);
    const UiRect rect = alloc(available_width(), 1);
    const float y = (rect.y0 + rect.y1) / 2;
    painter()->AddLine(ImVec2(rect.x0, y), ImVec2(rect.x1, y), col(t.border), 1);
}

UiRect ui_drag_ghost_rect(UiVec2 p, float w, float h) { return {p.x + 14, p.y + 10, p.x + 30 + w, p.y + 18 + h}; }

void ui_drag_ghost(UiContext& ctx, UiVec2 p, std::string_view label, float size) {
    const Tokens t = tokens(ctx);
    // The toolkit has no grabbing hand; the open hand stands in for it.
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    ImDrawList* top = ImGui::GetForegroundDrawList();
    const UiRect box = ui_drag_ghost_rect(p, text_width(label, size), size);
    top->AddRectFilled(ImVec2(box.x0, box.y0), ImVec2(box.x1, box.y1), col(t.panel_bg), 5);
    // The toolkit strokes a rectangle on the pixel centres inside it; half a pixel more would put the
    // 1-point outline between two pixels, two of a paler blue.
    top->AddRect(ImVec2(box.x0, box.y0), ImVec2(box.x1, box.y1), col(kMenuBlue), 5, 0, 1);
    top->AddText(ImGui::GetFont(), size, ImVec2(p.x + 22, p.y + 14), col(t.text), label.data(), label.data() + label.size());
}

}  // namespace zelto
