#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>
#include <string>
#include <vector>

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

namespace {

// One paragraph (no "\n") into `out`.
void wrap_paragraph(std::string_view text, float width, float (*measure)(std::string_view, const void*), const void* mc,
                    std::vector<std::string_view>& out) {
    std::size_t start = 0;
    while (true) {
        while (start < text.size() && text[start] == ' ') ++start;
        if (start >= text.size()) break;
        // The most whole words from `start` that fit.
        std::size_t end = start, fit = std::string_view::npos;
        while (end < text.size()) {
            std::size_t word_end = text.find(' ', end);
            if (word_end == std::string_view::npos) word_end = text.size();
            if (measure(text.substr(start, word_end - start), mc) > width && fit != std::string_view::npos) break;
            fit = word_end;
            if (measure(text.substr(start, word_end - start), mc) > width) break;  // a first word too wide
            end = word_end;
            while (end < text.size() && text[end] == ' ') ++end;
        }
        if (fit == std::string_view::npos) break;
        std::string_view line = text.substr(start, fit - start);
        if (measure(line, mc) > width) {
            // One word wider than the line: as many characters as fit, at least one.
            std::size_t p = 0, keep = 0;
            while (p < line.size()) {
                std::size_t q = p;
                (void)detail::utf8_next(line, q);
                if (keep > 0 && measure(line.substr(0, q), mc) > width) break;
                keep = p = q;
            }
            line = line.substr(0, keep);
            fit = start + keep;
        }
        out.push_back(line);
        start = fit;
    }
}

float toolkit_label_width(std::string_view s, const void* font) {
    return static_cast<const ImFont*>(font)->CalcTextSizeA(kTextSize, FLT_MAX, 0, s.data(), s.data() + s.size()).x;
}

}  // namespace

std::vector<std::string_view> ui_wrap_lines(std::string_view text, float width, float (*measure)(std::string_view, const void*),
                                            const void* measure_ctx) {
    std::vector<std::string_view> out;
    std::size_t from = 0;
    while (true) {
        const std::size_t nl = text.find('\n', from);
        const std::string_view para = text.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from);
        const std::size_t before = out.size();
        wrap_paragraph(para, width, measure, measure_ctx, out);
        if (out.size() == before) out.push_back(para.substr(0, 0));  // an empty line keeps its height
        if (nl == std::string_view::npos) break;
        from = nl + 1;
    }
    return out;
}

UiResult UiWrappedLabel::operator()(UiContext& ctx) const {
    const float avail = std::max(available_width(), 1.0f);
    ImFont* font = ImGui::GetFont();
    // The toolkit's own wrapping breaks after dots and commas too, splitting a host name: ours breaks at spaces.
    const std::vector<std::string_view> lines = ui_wrap_lines(text, avail, toolkit_label_width, font);
    float w = 0;
    for (const std::string_view l : lines) w = std::max(w, toolkit_label_width(l, font));
    const UiRect rect = alloc(std::min(w, avail), kTextSize * static_cast<float>(lines.size()));
    UiResult r = interact(ctx, auto_id(ctx, "label"), rect, {});
    for (std::size_t i = 0; i < lines.size(); ++i)
        painter()->AddText(font, kTextSize, ImVec2(rect.x0, rect.y0 + kTextSize * static_cast<float>(i)), col(color),
                           lines[i].data(), lines[i].data() + lines[i].size());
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
