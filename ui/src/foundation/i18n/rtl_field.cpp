/*
 * Edits a single line of text that may hold right-to-left script, on top of the toolkit's own
 * input field. Text without such script goes straight to that field. Otherwise the field runs with
 * transparent text and keeps the editing state, while the code here lays the line out in display
 * order, turns arrows and pointer positions into caret indices, writes them back to the editor,
 * and draws selection, text and caret itself. Caret and selection are logical character indices;
 * positions are pixels from the left end of the line. Scroll offset and drag anchor persist in the
 * UI store under ids made from the widget's id.
 */
#include "i18n/rtl_field.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "host/text_buffer.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/text/break_class.hpp"
#include "zelto/text/utf8.hpp"
#include "zelto/ui/i18n/bidi.hpp"
#include "host/toolkit_state.hpp"

namespace zelto {
namespace {

bool in(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

// Decides what a double click selects. Combining marks are accepted before the break class is
// asked, so a vowel sign doesn't split a word, and the listed punctuation is refused before it. In
// ASCII only letters and digits count, so an underscore or apostrophe ends a word.
bool word_char(char32_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (in(c, 0x0300, 0x036F) || in(c, 0x0591, 0x05C7) || in(c, 0x064B, 0x065F)) return true;
    // Punctuation and symbols of the general blocks, and the Arabic script's own punctuation.
    if (in(c, 0x00A0, 0x00BF) || c == 0x00D7 || c == 0x00F7 || in(c, 0x2000, 0x2BFF) || in(c, 0x3000, 0x303F) ||
        c == 0x060C || c == 0x061B || c == 0x061F || in(c, 0x066A, 0x066D) || c == 0x06D4 || c == 0x05BE ||
        in(c, 0x05F3, 0x05F4) || in(c, 0xFF01, 0xFF0F))
        return false;
    BreakClass k = text_break_class(c);
    return k == BreakClass::word || k == BreakClass::ideographic;
}

double caret_x(const UiVisualLine& line, std::size_t index) {
    return text_display_caret_x(line.text, line.segment_extents, index);
}

struct EditorRange {
    UiCursorRange range;
    bool valid = false;
};

// The toolkit keeps a caret and two selection ends; the anchor is the end the caret is not at.
// With ends 2 and 5, a caret at 5 gives anchor 2 and a caret at 2 gives anchor 5. Without a
// selection the anchor equals the caret.
EditorRange read_state(const std::optional<UiEditorCaret>& st) {
    if (!st) return {};
    const int cur = st->cursor, a = st->select_start, b = st->select_end;
    int anchor = cur;
    if (a != b) anchor = cur == b ? a : b;
    return {{static_cast<std::size_t>(std::max(cur, 0)), static_cast<std::size_t>(std::max(anchor, 0))}, true};
}

// One selection end is the anchor and the other the caret, possibly in descending order, so
// read_state gets the same pair back.
void write_state(ImGuiContext* g, std::uint32_t editor, UiCursorRange r) {
    const int cursor = static_cast<int>(r.cursor);
    ui_toolkit_editor_caret_set(g, editor, {cursor, static_cast<int>(r.anchor), cursor}, false);
}

}  // namespace

// Measures each character of the display-order text by itself and adds the widths up: widths 5, 7
// and 6 give extents 0 to 5, 5 to 12 and 12 to 18. Runs and caret positions are both derived from
// these extents, so hit testing and drawing agree.
UiVisualLine ui_bidi_line_layout(std::string_view text, const UiMeasure& width) {
    UiVisualLine line;
    line.text = text_bidi_analyze(text);
    line.laid = ui_text_from_runs(line.text, width);
    line.width = line.laid.width;
    // The row's glyphs in order, each from its left to its right edge.
    std::vector<Extent>& glyphs = line.glyphs;
    double x = 0;
    for (std::size_t i = 0; i < line.laid.text.size();) {
        char32_t c;
        const std::size_t n = utf8_decode_at(line.laid.text, i, c);
        const double w = width(std::string_view(line.laid.text).substr(i, n));
        glyphs.emplace_back(x, x + w);
        x += w;
        i += n;
    }
    line.segment_extents = text_display_segment_extents(line.text, glyphs);
    for (const UiDisplayRun& r : ui_display_runs(line.text)) {
        double left = 0, right = 0;
        // The range is tested first because a run can have no glyphs or lie past the last one;
        // indexing with visual_end - 1 would then be wrong.
        if (r.visual_start < r.visual_end && r.visual_end <= glyphs.size()) {
            left = glyphs[r.visual_start].first;
            right = glyphs[r.visual_end - 1].second;
        } else if (r.visual_start < glyphs.size()) {
            left = right = glyphs[r.visual_start].first;  // no glyphs (a direction mark): where it starts
        } else if (!line.runs.empty()) {
            left = right = line.runs.back().right;  // past the last glyph: where the previous run ends
        }
        line.runs.push_back({r.logical_start, r.logical_end, r.rtl, static_cast<float>(left), static_cast<float>(right)});
    }
    return line;
}

// Each run is hit as a whole: left of its middle gives the index at its left edge, otherwise the
// one at its right edge. For a right-to-left run of characters 3 to 4 drawn from 10 to 20, x = 12
// gives 4 and x = 17 gives 3. The first match wins, so the runs must be ordered from left to
// right.
std::optional<std::size_t> ui_bidi_boundary_at(const UiVisualLine& line, float x) {
    if (line.runs.empty()) return std::nullopt;
    auto left_end = [](const UiBidiRun& r) { return r.rtl ? r.logical_end : r.logical_start; };
    auto right_end = [](const UiBidiRun& r) { return r.rtl ? r.logical_start : r.logical_end; };
    for (const UiBidiRun& r : line.runs) {
        if ((r.left + r.right) / 2 > x) return left_end(r);
        if (r.right > x) return right_end(r);
    }
    return right_end(line.runs.back());
}

// Returns a half-open range around boundary b, preferring the character after it to the one
// before. In "ab cd", b = 2 has a space after it and so takes "ab" as 0 to 2; b = 5, the end,
// takes 3 to 5. Empty text gives 0 to 0.
std::pair<std::size_t, std::size_t> ui_bidi_word_at(std::u32string_view chars, std::size_t b) {
    const std::size_t n = chars.size();
    if (n == 0) return {0, 0};
    b = std::min(b, n);
    std::size_t at = b;
    const bool here = at < n && word_char(chars[at]);
    if (!here) {
        if (at > 0 && word_char(chars[at - 1])) at = at - 1;
        else return {std::min(b, n - 1), std::min(b, n - 1) + 1};  // two spaces in a row: that one character
    }
    std::size_t first = at, last = at + 1;
    while (first > 0 && word_char(chars[first - 1])) --first;
    while (last < n && word_char(chars[last])) ++last;
    return {first, last};
}

// With shift, or with nothing selected, the caret moves one step on screen. Otherwise the
// selection collapses to its edge on the side of the arrow. The edges are compared by x and not by
// index, since in right-to-left text the smaller index lies further right.
UiCursorRange ui_bidi_arrow(const UiVisualLine& line, UiCursorRange r, bool right, bool shift) {
    if (shift || r.cursor == r.anchor) {
        const std::size_t moved = text_display_caret_move(line.text, r.cursor, right, line.segment_extents);
        return {moved, shift ? r.anchor : moved};
    }
    const double xc = caret_x(line, r.cursor), xa = caret_x(line, r.anchor);
    const std::size_t end = (right ? xc >= xa : xc <= xa) ? r.cursor : r.anchor;
    return {end, end};
}

// Moves the offset no more than needed to show x, leaving one pixel for the caret. With a field of
// 100 and text of 250, x = 180 moves s from 0 to 81; x = 50 then brings it to 50. Text that fits
// gets 0.
float ui_bidi_scroll(float field_width, float x, float s, float text_width) {
    const float w = std::max(field_width, 1.0f);
    const float most = std::max(text_width - w + 1, 0.0f);
    if (x - s > w - 1) s = x - w + 1;
    s = std::min(s, x);
    return std::clamp(s, 0.0f, most);
}

UiTextEditResult ui_text_edit_bidi(UiContext& ctx, const char* label, std::string& buffer, float font_size, float width) {
    ImGuiContext* g = ImGui::GetCurrentContext();
    const ImGuiID wid = ImGui::GetID(label);
    const UiId scroll_id = ui_id("bidi_scroll", wid), anchor_id = ui_id("bidi_anchor", wid);
    // Judged before the editor runs, so the first right-to-left character typed switches the
    // drawing on the next frame. Both paths use the same label and thus the same widget id, which
    // keeps focus across the switch.
    const bool rtl = ui_text_needs_rtl(buffer);
    const bool focused = ui_toolkit_active_id(g) == wid;
    ImFont* font = ImGui::GetFont();
    const UiMeasure advance = ui_toolkit_measure(font_size);
    UiTextEditResult out;
    out.focused = focused;

    if (!rtl) {
        {
            // The toolkit scrolls this field by itself; with the stored offset gone, later
            // right-to-left text starts from 0.
            ctx.store().remove<float>(scroll_id);
        }
        ImGui::SetNextItemWidth(width);
        // The size passed includes the terminating null, which capacity() doesn't count. The
        // resize callback gets the string itself through the last argument.
        out.changed = ImGui::InputText(label, buffer.data(), buffer.capacity() + 1, ImGuiInputTextFlags_CallbackResize,
                                       ui_text_buffer_resize, &buffer);
        out.deactivated = ImGui::IsItemDeactivated();
        return out;
    }

    // Arrow presses move on screen: taken from the input before the editor can see them.
    if (focused) {
        std::vector<std::pair<bool, bool>> arrows;  // (right, shift)
        std::vector<std::pair<std::string, UiMods>> taken;
        {
            // Arrows with alt, ctrl or command are left for the editor. Presses are collected
            // first and erased in a second pass, as erasing would disturb this loop.
            if (const UiWindowFrame* w = ctx.find_window(ctx.current_window()))
                for (const UiEvent& e : w->events)
                    if (e.kind == UiEventKind::key && e.pressed && (e.key == "ArrowLeft" || e.key == "ArrowRight") &&
                        !e.mods.alt && !e.mods.ctrl && !e.mods.command && !e.mods.mac_cmd) {
                        arrows.emplace_back(e.key == "ArrowRight", e.mods.shift);
                        taken.emplace_back(e.key, e.mods);
                    }
        }
        for (const auto& [key, mods] : taken) {
            // Remove them (and hide them from the toolkit) as the navigation does.
            if (UiWindowFrame* w = ctx.find_window(ctx.current_window()))
                std::erase_if(w->events, [&](const UiEvent& e) {
                    if (e.kind != UiEventKind::key || !e.pressed || e.key != key || !(e.mods == mods)) return false;
                    // Without this the editor would see the same press and move the caret a second
                    // time, in logical order.
                    ui_toolkit_hide_press(g, e.toolkit_key);
                    return true;
                });
        }
        if (!arrows.empty()) {
            // Laid out from the text before this frame's typing, which is what the editor's caret
            // still refers to. Several presses in one frame are applied in turn, and the result is
            // written before the editor runs.
            const UiVisualLine line = ui_bidi_line_layout(buffer, advance);
            EditorRange st = read_state(ui_toolkit_editor_caret(g, wid));
            if (st.valid) {
                for (auto [right, shift] : arrows) st.range = ui_bidi_arrow(line, st.range, right, shift);
                write_state(g, wid, st.range);
            }
        }
    }

    // The toolkit's editor, drawn transparent: it keeps typing, clipboard, undo and focus.
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(0, 0, 0, 0));
    // The toolkit's highlight is hidden too, since it follows logical order and would not lie
    // under the text drawn below.
    ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, IM_COL32(0, 0, 0, 0));
    ImGui::SetNextItemWidth(width);
    out.changed = ImGui::InputText(label, buffer.data(), buffer.capacity() + 1, ImGuiInputTextFlags_CallbackResize,
                                   ui_text_buffer_resize, &buffer);
    out.deactivated = ImGui::IsItemDeactivated();
    ImGui::PopStyleColor(2);
    const ImVec2 frame_min = ImGui::GetItemRectMin(), frame_max = ImGui::GetItemRectMax();
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    const UiRect inner{frame_min.x + pad.x, frame_min.y + pad.y, frame_max.x - pad.x, frame_max.y - pad.y};
    // Read again because the editor may have gained or lost focus just now; the line is laid out
    // again because it may have changed the buffer.
    const bool now_focused = ui_toolkit_active_id(g) == wid;

    const UiVisualLine line = ui_bidi_line_layout(buffer, advance);
    float scroll = 0;
    {
        if (const float* s = ctx.store().find<float>(scroll_id)) scroll = *s;
    }
    // Uses the offset of the previous frame, the one on screen when the pointer was aimed. The new
    // offset is computed only after the pointer is handled.
    const float text_left = inner.x0 - scroll;
    const std::optional<UiEditorCaret> st = now_focused ? ui_toolkit_editor_caret(g, wid) : std::nullopt;
    EditorRange range = read_state(st);

    // Pointer: presses, drags and double clicks map to boundaries of the display-order line.
    if (now_focused && st && ImGui::IsItemHovered()) {
        const float px = ImGui::GetIO().MousePos.x - text_left;
        if (auto b = ui_bidi_boundary_at(line, px)) {
            // Tested before the single click, because the toolkit reports the second press as a
            // click as well, which would collapse the word just selected.
            if (ImGui::IsMouseDoubleClicked(0)) {
                auto [first, last] = ui_bidi_word_at(text_utf8_decode(buffer), *b);
                range.range = {last, first};
            } else if (ImGui::IsMouseClicked(0)) {
                range.range = {*b, *b};
                // Kept in the store so that the frames of a following drag extend the selection
                // from where the press began.
                ctx.store().set<std::size_t>(anchor_id, *b);
            } else if (ImGui::IsMouseDragging(0)) {
                std::size_t anchor = *b;
                {
                    if (const std::size_t* a = ctx.store().find<std::size_t>(anchor_id)) anchor = *a;
                }
                range.range = {*b, anchor};
            }
            // Replaces the caret the editor set from the same press by its own, logical-order
            // layout.
            write_state(g, wid, range.range);
        }
    }

    // Scroll keeps the caret inside the field.
    const float cx = static_cast<float>(caret_x(line, range.valid ? range.range.cursor : 0));
    scroll = ui_bidi_scroll(inner.width(), cx, scroll, line.width);
    {
        ctx.store().set<float>(scroll_id, scroll);
    }

    ImDrawList* dl = ImGui::GetWindowDrawList();
    // One pixel wider on each side, so a caret at either edge isn't cut off.
    dl->PushClipRect(ImVec2(inner.x0 - 1, frame_min.y), ImVec2(inner.x1 + 1, frame_max.y), true);
    const float left = inner.x0 - scroll, top = inner.y0, bottom = inner.y0 + font_size;
    // One logical range can cover several separate spans on screen where directions mix. They are
    // filled before the text so that it stays on top.
    if (now_focused && range.valid && range.range.cursor != range.range.anchor)
        for (const Extent& span : text_display_selection_spans(line.text, range.range.anchor, range.range.cursor, line.segment_extents))
            dl->AddRectFilled(ImVec2(left + static_cast<float>(span.first), top), ImVec2(left + static_cast<float>(span.second), bottom),
                              ImGui::GetColorU32(ImGuiCol_TextSelectedBg));
    if (!line.glyphs.empty())
        dl->AddText(font, font_size, ImVec2(left, top), ImGui::GetColorU32(ImGuiCol_Text), line.laid.text.data(),
                    line.laid.text.data() + line.laid.text.size());
    // The caret blinks with the toolkit's own caret clock: shown 0.8 s of every 1.2 s, and after typing.
    const bool caret_shown = !ImGui::GetIO().ConfigInputTextCursorBlink || !st || st->blink <= 0 ||
                             std::fmod(st->blink, 1.2f) <= 0.8f;
    if (now_focused && caret_shown) {
        // The half pixel puts the one-pixel line on a pixel's centre, which keeps it from blurring
        // over two columns.
        const float x = std::round(left + static_cast<float>(caret_x(line, range.valid ? range.range.cursor : 0))) + 0.5f;
        dl->AddLine(ImVec2(x, top), ImVec2(x, bottom), ImGui::GetColorU32(ImGuiCol_Text));
    }
    dl->PopClipRect();
    return out;
}

}  // namespace zelto
