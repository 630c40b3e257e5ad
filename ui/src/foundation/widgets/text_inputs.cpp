/*
 * Draws the text inputs built on text_editor: boxes that edit the caller's string in place, and
 * click-to-edit fields and a text area that keep a draft in the context's memory between frames.
 * For the latter, each call handles one frame: it loads the draft, runs the editor, then stores
 * the draft again or removes it when editing ends. A stored draft is what marks a field as being
 * edited, so every way out has to remove it. Escape discards the draft in the click-to-edit fields
 * but commits it in the text area. A returned string means a commit in that frame.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "widgets/common.hpp"
#include "zelto/base/utf8.hpp"
#include "widgets/text_edit.hpp"
#include "zelto/document/unicode_text.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/i18n/bidi.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "widgets/text_field_exact.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto {

using namespace widget;

// Runs text_editor inset by 8 at the sides and 4 at top and bottom: a 200 by 24 rect gives an edit
// 184 wide, clipped to a height of 16. The cursor and line values are put back afterwards, so the
// next item is placed as if no editor had been drawn.
UiResult ui_text_edit_in_rect(UiContext& ctx, UiRect rect, UiId edit_id, std::string& buffer, std::string_view hint,
                              bool multiline, bool masked) {
    const UiVec2 cursor = {ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y};
    // The editor sits inside a rect the caller laid out; a widget placed on the same line must line up
    // with that rect, not with the editor's inset item.
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    const ImVec2 prev_line = window.DC.CursorPosPrevLine;
    const ImVec2 prev_size = window.DC.PrevLineSize;
    const float prev_base = window.DC.PrevLineTextBaseOffset;
    const UiRect area{rect.x0 + 8, rect.y0 + 4, rect.x1 - 8, rect.y1 - 4};
    ImGui::PushClipRect(ImVec2(area.x0, area.y0), ImVec2(area.x1, area.y1), true);
    const Tokens t = tokens(ctx);
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, col(t.text_tertiary));
    ImGui::PushStyleColor(ImGuiCol_Text, col(t.text));
    // Zero asks the editor for its own one-line height.
    const float height = multiline ? area.height() : 0;
    UiResult r = text_editor(ctx, edit_id, {area.x0, area.y0}, buffer, hint,
                             {rect.width() - 16, height, kTextSize, {4, 2}, multiline, masked});
    ImGui::PopStyleColor(2);
    ImGui::PopClipRect();
    ImGui::SetCursorScreenPos(iv(cursor));
    window.DC.CursorPosPrevLine = prev_line;
    window.DC.PrevLineSize = prev_size;
    window.DC.PrevLineTextBaseOffset = prev_base;
    return r;
}

namespace {

UiResult text_box(UiContext& ctx, UiId id, std::string& buffer, float width, std::string_view hint, int max_lines,
                  bool masked) {
    const Tokens t = tokens(ctx);
    // Capped before the narrowing to int, so a text with a huge number of line breaks cannot
    // overflow it.
    const auto breaks = static_cast<int>(std::min<std::ptrdiff_t>(std::ranges::count(buffer, '\n'), max_lines));
    // The box grows with the line breaks up to max_lines: with a limit of 3, a text with one break
    // gets 2 lines and a text with five gets 3. A limit of zero or less still gives one line.
    const int lines = std::clamp(1 + breaks, 1, std::max(max_lines, 1));
    const UiRect rect = alloc(width, 24 + static_cast<float>(lines - 1) * kTextSize);
    const UiVec2 after = {ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y};
    // Hover of the frame is read without an item of its own, which would take the pointer from the edit.
    const bool frame_hovered = ImGui::IsWindowHovered() && ImGui::IsMouseHoveringRect(ImVec2(rect.x0, rect.y0), ImVec2(rect.x1, rect.y1));
    fill(rect, t.field_bg, 5);
    ImGui::SetCursorScreenPos(ImVec2(rect.x0, rect.y0));
    UiResult r = ui_text_edit_in_rect(ctx, rect, id, buffer, hint, max_lines > 1, masked);
    // Its hint says what it is for; a box without one holds a name. A secret is told as dots, one a character.
    std::string told;
    if (masked)
        for (std::size_t i = 0, n = utf8_count(buffer); i < n; ++i) told += "\u2022";
    ui_a11y_text_input(ctx, id, rect, hint.empty() ? ui_tr_text("Name") : hint, masked ? told : buffer);
    // Drawn after the editor has run, so a focus gained or lost in this frame shows at once.
    if (r.has_focus) outline(rect, t.accent, 5);
    else if (frame_hovered || r.hovered) outline(rect, t.border_hover, 5);
    ImGui::SetCursorScreenPos(iv(after));
    return r;
}

}  // namespace

UiResult ui_text_box(UiContext& ctx, UiId id, std::string& buffer, float width, std::string_view hint, int max_lines) {
    return text_box(ctx, id, buffer, width, hint, max_lines, false);
}

UiResult ui_secret_box(UiContext& ctx, UiId id, std::string& buffer, float width, std::string_view hint) {
    return text_box(ctx, id, buffer, width, hint, 1, true);
}

bool ui_text_box_entered(UiContext& ctx, const UiResult& box) {
    // On Enter a one-line editor gives up the keyboard in the same frame, and text_editor then
    // clears the host focus. Testing has_focus alone would miss that Enter, hence lost_focus as
    // well.
    return (box.has_focus || box.lost_focus) && ui_enter_pressed(ctx);
}

// Shows the text until it is clicked, then edits a draft of it. Enter or losing the focus returns
// the draft even when it equals `text`, so a caller that cares about real changes has to compare.
// Escape returns nothing.
std::optional<std::string> ui_inline_edit(UiContext& ctx, UiId id, std::string_view text, UiRect rect,
                                          std::string_view placeholder, std::string_view a11y_label) {
    const Tokens t = tokens(ctx);
    const UiId draft_id = ui_id_child(id, slot::kEditing);
    const UiId te = ui_id_child(id, slot::kTextEdit);
    std::optional<std::string> draft = ui_mem_get_string(ctx, draft_id);
    // Fixed before the draft may be created below, so it stays false for the whole opening frame
    // and keeps that frame from committing.
    const bool found = draft.has_value();
    const UiResult click = interact(ctx, ui_id_child(id, "click"), rect, {true, false, true});
    if (click.has_focus && !a11y_label.empty()) ui_a11y_focus_label(ctx, a11y_label);
    ui_a11y_text_input(ctx, click.id, rect, a11y_label, draft ? std::string_view(*draft) : text);
    ui_a11y_focus_stand_in(ctx, te, click.id);
    fill(rect, t.field_bg, 5);
    const UiVec2 cursor = {ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y};
    if (!found) {
        if (click.hovered) outline(rect, t.border_hover, 5);
        // Without a click the call ends here with the painted text; with one it goes on and runs
        // the editor in the same frame.
        if (!click.clicked) {
            const UiRect clip{rect.x0 + 8, rect.y0, rect.x1 - 8, rect.y1};
            const float y = (rect.y0 + rect.y1) / 2 - kTextSize / 2;
            if (!text.empty()) text_clipped(clip, rect.x0 + 8, y, text, kTextSize, t.text);
            else text_clipped(clip, rect.x0 + 8, y, placeholder, kTextSize, t.text_tertiary);
            return std::nullopt;
        }
        draft = std::string(text);
        ui_focus_request(ctx, te);
    } else {
        outline(rect, t.accent, 5);
    }
    // Read before the editor runs: the toolkit's editor lets go of the keyboard on the Enter that commits.
    const bool editor_focused = ui_has_focus_id(ctx, te);
    UiResult edit = ui_text_edit_in_rect(ctx, rect, te, *draft, {});
    ImGui::SetCursorScreenPos(iv(cursor));
    if (edit.has_focus) ui_a11y_focus_id(ctx, te);
    bool enter = false;
    // Enter counts only from the second frame on, so a key press that opened the field cannot also
    // close it.
    if (found) enter = ui_enter_pressed(ctx);
    else if (!edit.has_focus) ui_focus_request(ctx, te);
    // Tested before the commit: the toolkit's editor also lets go on Escape, and that lost focus
    // would otherwise return the draft.
    if (ui_escape_pressed(ctx)) {
        ui_slot_remove<std::string>(ctx, draft_id);
        if (ui_has_focus_id(ctx, te)) ui_focus_clear(ctx);
        return std::nullopt;
    }
    if (enter || (found && edit.lost_focus)) {
        ui_slot_remove<std::string>(ctx, draft_id);
        if (enter && (editor_focused || ui_has_focus_id(ctx, te))) ui_focus_request(ctx, click.id);  // keeps the keyboard
        else if (ui_has_focus_id(ctx, te)) ui_focus_clear(ctx);
        return draft;
    }
    // Still being edited: the draft goes back into its slot, where the next frame finds it.
    ui_mem_set_string(ctx, draft_id, std::move(*draft));
    return std::nullopt;
}

std::optional<std::string> ui_inline_edit_row_hint(UiContext& ctx, UiId id, std::string_view text, float width,
                                                   std::string_view label) {
    const UiRect rect = alloc(width, 24);
    // The label does double duty, as the grey text of an empty field and as the name given to
    // readers.
    return ui_inline_edit(ctx, id, text, rect, label, label);
}

std::optional<std::string> ui_inline_edit_row(UiContext& ctx, UiId id, std::string_view text, float width,
                                              std::string_view label) {
    const UiRect rect = alloc(width, 24);
    // Without a placeholder an empty text shows as a bare box; the label goes only to readers.
    return ui_inline_edit(ctx, id, text, rect, {}, label);
}

std::optional<std::string> ui_inline_edit_presets(UiContext& ctx, UiId id, std::string_view text, float width,
                                                  std::span<const std::string> presets) {
    const Tokens t = tokens(ctx);
    const UiRect rect = alloc(width, 24);
    const UiRect button{rect.x1 - 18, rect.y0, rect.x1, rect.y1};
    // The button first, so that its click is not taken by the edit's click area beneath it.
    const UiResult b = interact(ctx, ui_id_child(id, "menu"), button, {true, false, true});
    // The edit stops where the button begins: a row 200 wide has 182 for the edit and 18 for the
    // button.
    std::optional<std::string> result = ui_inline_edit(ctx, id, text, {rect.x0, rect.y0, rect.x1 - 18, rect.y1}, {}, {});
    fill(button, t.field_bg, 0);
    const std::string popup = ui_popup_id(b);
    ui_a11y_combo_node(ctx, b.id, button, ui_tr_text("Presets"), text, ui_popup_is_open(ctx, popup));
    if (b.hovered) fill(inset(button, 2), t.hover_bg, 4);
    icon(square_at((button.x0 + button.x1) / 2, (button.y0 + button.y1) / 2, 12), Icon::Chevron, t.icon_secondary);
    if (ui_popup_below(ctx, b)) {
        for (const std::string& p : presets)
            if (ui_menu_item(ctx, p, {})) {
                // A chosen preset replaces whatever the edit returned in this frame, such as a
                // draft committed because the click on the menu took its focus.
                result = p;
                ui_popup_close(ctx);
            }
        ui_popup_end(ctx);
    }
    return result;
}

std::optional<std::string> ui_text_area(UiContext& ctx, UiId id, std::string_view text, std::string_view hint, int rows) {
    const Tokens t = tokens(ctx);
    const UiId te = ui_id_child(id, slot::kTextEdit);
    // The draft is kept while the area has the keyboard; one still kept without it means the keyboard left
    // since (a click elsewhere, Tab, Escape), and every way of leaving commits it.
    const std::optional<std::string> stored = ui_mem_get_string(ctx, id);
    const float avail = available_width();
    const float line = kTextSize + 2;
    // From 300 available, 16 go to the left margin and 12 to the padding inside the frame, leaving
    // 272. The floor of 1 keeps the wrap width positive in a very narrow panel.
    const float text_width = std::max((avail - 16) - 12, 1.0f);
    std::string draft = stored ? *stored : std::string(text);
    // The toolkit's editor keeps each line on one line: while it is not being edited the text is drawn
    // wrapped at the field's width over it, so a long note shows whole, and the field is as tall as the
    // wrapped lines (and stays so while edited).
    const bool editing = stored || ui_has_focus_id(ctx, te);
    const std::string_view shown = draft.empty() ? hint : std::string_view(draft);
    ImFont* font = ImGui::GetFont();
    const float wrapped =
        shown.empty() ? 0 : font->CalcTextSizeA(kTextSize, FLT_MAX, text_width, shown.data(), shown.data() + shown.size()).y;
    // The taller of the asked-for rows and the wrapped text, plus 16 for padding. Measured from
    // the draft, so the field grows while typing.
    const float h = std::max(static_cast<float>(std::max(rows, 1)) * line, std::ceil(wrapped) + 2) + 4 + 12;
    const UiRect row = alloc(avail, std::max(h, 18.0f));
    const UiRect frame{row.x0 + 16, row.y0, row.x1, row.y0 + h};
    fill(frame, t.field_bg, 5);
    const UiVec2 after = {ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y};
    const ImU32 clear = IM_COL32(0, 0, 0, 0);
    // The editor runs even when the area is idle, since it is what takes the click that starts
    // editing. Its text is then made transparent, because the wrapped text is painted in the same
    // place.
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, editing ? col(t.text_tertiary) : clear);
    ImGui::PushStyleColor(ImGuiCol_Text, editing ? col(t.text) : clear);
    UiResult r = text_editor(ctx, te, {frame.x0 + 6, frame.y0 + 6}, draft, hint, {text_width, h - 12, kTextSize, {0, 2}, true});
    ImGui::PopStyleColor(2);
    if (!editing && !(draft.empty() && hint.empty())) {
        const std::string_view drawn = draft.empty() ? hint : std::string_view(draft);  // the editor may have moved it
        // The offsets match the editor's text: it sits 6 in from the frame with padding {0, 2},
        // which gives 6 across and 8 down, so the text does not jump when editing starts.
        painter()->AddText(font, kTextSize, ImVec2(frame.x0 + 6, frame.y0 + 8), col(draft.empty() ? t.text_tertiary : t.text),
                           drawn.data(), drawn.data() + drawn.size(), text_width);
    }
    // Its hint says what it is for; readers reach it by that name.
    if (!hint.empty()) ui_a11y_text_input(ctx, te, frame, hint, draft);
    ImGui::SetCursorScreenPos(iv(after));
    // Either the keyboard left in this frame, or a draft is still stored from before although the
    // focus has gone.
    if (r.lost_focus || (stored && !r.has_focus)) {
        ui_slot_remove<std::string>(ctx, id);
        if (ui_has_focus_id(ctx, te)) ui_focus_clear(ctx);
        // Escape puts the toolkit's text back as it was: what was typed is then the draft of the frame before.
        const bool escape = ui_escape_pressed(ctx);
        // After an ordinary loss of focus the editor's text is the newest. After Escape, or when
        // the keyboard left earlier, the stored draft is what was typed.
        std::string typed = stored && (escape || !r.lost_focus) ? *stored : std::move(draft);
        if (typed != text) return typed;
        return std::nullopt;
    }
    // Stored only with focus, so merely drawing the area never creates a draft that would later
    // look like an edit to commit.
    if (r.has_focus) ui_mem_set_string(ctx, id, std::move(draft));
    return std::nullopt;
}

namespace {

// `exact`: every committed text is given back, an unchanged or blank one too.
// `name` names it to readers (the row's label or the field's tooltip); "Name" when none is given.
std::optional<std::string> text_field(UiContext& ctx, UiId id, std::string_view text, UiRect rect, UiFieldFont font,
                                      bool exact, std::string_view given_name) {
    // Idle while there is neither a stored draft nor focus on the edit. A click, or focus given
    // from code, starts a draft from `text`; Enter or a lost focus ends it.
    const Tokens t = tokens(ctx);
    const UiId te = ui_id_child(id, slot::kTextEdit);
    const UiId buf_id = ui_id_child(id, slot::kBuffer);
    const bool te_focus = ui_has_focus_id(ctx, te);
    std::optional<std::string> buf = ui_mem_get_string(ctx, buf_id);
    // The click area is cut to the part visible in the current clip rectangle, so a field partly
    // scrolled out of a panel does not react outside it.
    const ImVec4 clip4 = ImGui::GetWindowDrawList()->_ClipRectStack.back();
    const UiRect clipped{std::max(rect.x0, clip4.x), std::max(rect.y0, clip4.y), std::min(rect.x1, clip4.z),
                         std::min(rect.y1, clip4.w)};
    const UiResult click = interact(ctx, ui_id_child(id, "click"), clipped, {true, false, true});
    const std::string_view name = given_name.empty() ? ui_tr_text("Name") : given_name;
    // While it is edited its value is the draft, so readers hear what is typed.
    ui_a11y_text_input(ctx, click.id, rect, name, buf ? std::string_view(*buf) : text);
    ui_a11y_focus_stand_in(ctx, te, click.id);
    if (click.has_focus || te_focus) ui_a11y_focus_label(ctx, name);
    bool began = false;
    // Focus without a draft skips the idle branch and opens the editor with no click, which
    // text_field_focus relies on.
    if (!buf && !te_focus) {
        if (click.hovered) fill({rect.x0 - 2, rect.y0 - 2, rect.x1 + 2, rect.y1 + 2}, t.hover_bg, 4);
        if (!text.empty()) {
            const float y = (rect.y0 + rect.y1) / 2 - font.size / 2;
            if (ui_text_needs_rtl(text)) {
                // In display order, shortened and cached by the right-to-left label path.
                const UiLaidText laid =
                    ui_text_bidi_elided(ctx, text, {font.size, true}, rect.width(), ui_toolkit_measure(font.size));
                text_clipped(rect, rect.x0, y, laid.text, font.size, t.text);
            } else {
                text_clipped(rect, rect.x0, y, ui_elide(text, rect.width(), font.size), font.size, t.text);
            }
        }
        if (!click.clicked) return std::nullopt;
    }
    // Holds for the first frame of an edit only, whether a click or focus from code led here.
    if (!buf) {
        buf = std::string(text);
        ui_focus_request(ctx, te);
        began = true;
    }
    // Covers the label that the idle branch may have painted earlier in this same frame.
    fill({rect.x0 - 2, rect.y0 - 2, rect.x1 + 2, rect.y1 + 2}, t.panel_bg, 4);
    outline({rect.x0 - 2, rect.y0 - 2, rect.x1 + 2, rect.y1 + 2}, t.accent, 4);
    const UiVec2 cursor = {ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y};
    ImGui::PushStyleColor(ImGuiCol_Text, col(t.text));
    // Placed so that the text stays where the label was: in a rect from 0 to 20 with a size of 12
    // the label starts at 4, and the editor at 3 with a padding of 1.
    const UiResult edit =
        text_editor(ctx, te, {rect.x0, (rect.y0 + rect.y1) / 2 - font.size / 2 - 1}, *buf, {},
                    {rect.width(), 0, font.size, {0, 1}});
    ImGui::PopStyleColor();
    ImGui::SetCursorScreenPos(iv(cursor));
    // Only on the first frame, so that typing replaces the old text; repeated later, each new
    // character would replace the ones before it.
    if (began) text_editor_select_all(te);
    if (edit.has_focus) ui_a11y_focus_id(ctx, te);
    // Comes before the commit test, because Escape also makes the editor lose focus and would
    // otherwise commit the draft.
    if (ui_escape_pressed(ctx)) {
        ui_slot_remove<std::string>(ctx, buf_id);
        if (ui_has_focus_id(ctx, te)) ui_focus_clear(ctx);
        return std::nullopt;
    }
    // An Enter pressed in the opening frame belongs to the opening and must not commit the
    // untouched text.
    const bool enter = !began && ui_enter_pressed(ctx);
    if (enter || edit.lost_focus) {
        ui_slot_remove<std::string>(ctx, buf_id);
        if (enter && (te_focus || ui_has_focus_id(ctx, te))) ui_focus_request(ctx, click.id);  // keeps the keyboard
        else if (ui_has_focus_id(ctx, te)) ui_focus_clear(ctx);
        // For a text of "Intro", a draft of "Outro" is returned, while "Intro" again or only
        // spaces gives nothing and the old text stands. With `exact` all three are returned.
        if (exact || (*buf != text && !doc_unicode_is_blank(*buf))) return buf;
        return std::nullopt;
    }
    ui_mem_set_string(ctx, buf_id, std::move(*buf));
    return std::nullopt;
}

std::pair<std::optional<std::string>, bool> text_field_focus(UiContext& ctx, UiId id, std::string_view text,
                                                             UiRect rect, UiFieldFont font, bool focus_now, bool exact,
                                                             std::string_view name) {
    const UiId te = ui_id_child(id, slot::kTextEdit);
    // A leftover draft is dropped so that editing starts from the current `text`. Ask for this in
    // a single frame: every call with it begins the edit anew, which selects everything and
    // ignores Enter.
    if (focus_now) {
        ui_slot_remove<std::string>(ctx, ui_id_child(id, slot::kBuffer));
        ui_focus_request(ctx, te);
    }
    auto committed = text_field(ctx, id, text, rect, font, exact, name);
    // A commit is reported as no longer focused, even though Enter has just moved the keyboard to
    // the field's click area.
    if (committed) return {std::move(committed), false};
    return {std::nullopt, ui_has_focus_id(ctx, te)};
}

}  // namespace

std::optional<std::string> ui_text_field(UiContext& ctx, UiId id, std::string_view text, UiRect rect, UiFieldFont font,
                                         std::string_view name) {
    return text_field(ctx, id, text, rect, font, false, name);
}

std::pair<std::optional<std::string>, bool> ui_text_field_focus(UiContext& ctx, UiId id, std::string_view text,
                                                                UiRect rect, UiFieldFont font, bool focus_now,
                                                                std::string_view name) {
    return text_field_focus(ctx, id, text, rect, font, focus_now, false, name);
}

std::pair<std::optional<std::string>, bool> ui_text_field_focus_exact(UiContext& ctx, UiId id, std::string_view text,
                                                                      UiRect rect, UiFieldFont font, bool focus_now,
                                                                      std::string_view name) {
    // As unchanged text is returned too, an empty result together with lost focus tells the caller
    // that the edit was dropped and not confirmed.
    return text_field_focus(ctx, id, text, rect, font, focus_now, true, name);
}

}  // namespace zelto
