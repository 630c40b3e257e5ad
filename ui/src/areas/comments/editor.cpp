/*
 * Runs one comment field per call within an immediate-mode frame and reports whether its text was
 * submitted. Keys are taken first, for the suggestion list or for submitting; then the text is
 * edited, the field and send button are drawn, and last the caret is read to look up names again.
 * The list found at the end of one frame is therefore the one that the next frame's arrow and
 * commit keys act on. That list lives in the caller's CommentsUi and is tied to one field by its
 * owner id, so fields sharing the state need different ids.
 */
#include "comments/editor.hpp"

#include <imgui.h>

#include <algorithm>

#include "widgets/common.hpp"
#include "widgets/text_edit.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/comments/pins.hpp"
#include "comments/text.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {
namespace {

constexpr float kRowHeight = 26;
// The field grows with its line breaks up to this many lines, then scrolls.
constexpr int kEditorLines = 6;
constexpr UiColor kSendBlue{0x0D, 0x99, 0xFF, 0xFF};

// Leaves the dismissed owner and start alone. After Escape the list is emptied through here, and
// forgetting the dismissal too would bring the same suggestions back in the next frame.
void mention_clear(CommentsUi& cs) {
    cs.mention.candidates.clear();
    cs.mention.owner = 0;
}

// Both arguments must already be lower-case, as nothing is folded here. In "anna lee" the query
// "le" matches: the space is decoded, i moves to 5 and the rest starts with it; "nn" matches
// nowhere. Decoding whole characters lets white space outside ASCII separate words too.
bool word_starts(std::string_view lower_name, std::string_view query) {
    if (lower_name.starts_with(query)) return true;
    for (std::size_t i = 0; i < lower_name.size();) {
        char32_t c = 0;
        const std::size_t n = utf8_decode_at(lower_name, i, c);
        i += n;
        if (utf8_is_white_space(c) && lower_name.substr(i).starts_with(query) && !query.empty()) return true;
    }
    return false;
}

// `active` changes only the colours. A click is returned for blank text as well, and the caller's
// trim test is what keeps it from posting.
bool send_button(UiContext& ctx, UiId id, bool active) {
    const Tokens t = widget::tokens(ctx);
    const UiRect rect = widget::alloc(24, 24);
    const UiResult r = widget::interact(ctx, id, rect, {true, false, true});
    ui_a11y_button(ctx, r.id, rect, ui_tr_text("Post"));
    ui_hover_text_labelled(ctx, r, ui_tr_text("Post"));
    const float cx = (rect.x0 + rect.x1) / 2, cy = (rect.y0 + rect.y1) / 2;
    ImDrawList* d = widget::painter();
    d->AddCircleFilled(ImVec2(cx, cy), 12, widget::col(active ? kSendBlue : t.hover_bg));
    const ImU32 arrow = widget::col(active ? kWhite : t.icon);
    d->AddLine(ImVec2(cx, cy + 5), ImVec2(cx, cy - 5), arrow, 1.6f);
    d->AddLine(ImVec2(cx - 4, cy - 1), ImVec2(cx, cy - 5), arrow, 1.6f);
    d->AddLine(ImVec2(cx + 4, cy - 1), ImVec2(cx, cy - 5), arrow, 1.6f);
    return r.clicked;
}

}  // namespace

std::vector<std::string> comment_mention_candidates(std::span<const std::string> people, std::string_view query,
                                                    std::string_view user) {
    const std::string q = text_lower(query);
    std::vector<std::string> out;
    for (const std::string& name : people) {
        // Tested before the name is looked at, so a long list is scanned no further once it has
        // given enough names. An empty query, from a bare at sign, accepts everyone but the user.
        if (out.size() >= kMentionCandidates) break;
        if (name == user) continue;
        if (q.empty() || word_starts(text_lower(name), q)) out.push_back(name);
    }
    return out;
}

bool canvas_comment_editor(UiContext& ctx, UiId id, std::string& text, std::string_view hint,
                           std::span<const std::string> people, std::string_view user, CommentsUi& cs, CommentEditorFocus focus) {
    MentionState& ms = cs.mention;
    const std::uint32_t win = ctx.current_window();
    const bool had_focus = ui_has_focus_id(ctx, id);
    const bool owns = ms.owner == id && !ms.candidates.empty();
    // Keys go to the suggestions before the field can see them.
    bool submit = false;
    std::optional<std::string> chosen;
    if (had_focus && owns) {
        const std::uint64_t n = ms.candidates.size();
        if (ui_consume_arrow_down(ctx, win)) ms.selected = (ms.selected + 1) % n;
        // n is added before subtracting so the unsigned value can't drop below zero: with 3 names
        // and the first selected, (0 + 3 - 1) % 3 gives 2, the last. The remainder is defined
        // because this branch needs a list that is not empty.
        if (ui_consume_arrow_up(ctx, win)) ms.selected = (ms.selected + n - 1) % n;
        if (ui_consume_escape(ctx, win)) {
            // Remembers which at sign was dismissed by its offset, so typing on in that mention
            // stays quiet while one starting elsewhere is offered names again.
            ms.dismissed_owner = id;
            ms.dismissed_start = ms.start;
        } else if (ui_consume_commit(ctx, win) && ms.selected < n) {
            // `submit` stays false here, so the key that picks a name doesn't also post the
            // comment.
            chosen = ms.candidates[ms.selected];
        }
    } else if (had_focus) {
        submit = ui_consume_enter(ctx, win);
    }
    // Shift+Enter breaks the line at the caret. The field turns multi-line with its first break and
    // stays so while it has the keyboard: the toolkit starts a field afresh when its kind changes, so
    // the caret is put back after the switch.
    const UiId multi_id = ui_id_child(id, "multiline");
    const bool was_multi = ui_slot_get<bool>(ctx, multi_id).value_or(false);
    std::optional<std::size_t> caret_after = had_focus ? text_field_caret(ctx, id) : std::nullopt;
    bool broke = false;
    if (had_focus && ui_consume_key_shift(ctx, true, "Enter", win)) {
        broke = true;
        // The toolkit counts the caret in characters; with a selection the break goes at the end.
        const std::size_t chars = caret_after.value_or(text.size());
        // Turns the caret's character count into a byte offset. In "éa" with the caret after the
        // first character, `at` becomes 2 and `passed` 1; the break goes in at byte 2 and the
        // caret moves to character 2. Without a caret the byte length serves as the count, which
        // is never less than the characters, so the loop stops at the end of the text.
        std::size_t at = 0, passed = 0;
        for (; passed < chars && at < text.size(); ++passed) {
            char32_t c = 0;
            at += utf8_decode_at(text, at, c);
        }
        text.insert(at, "\n");
        text_field_text_replaced(ctx, id, text);
        caret_after = passed + 1;
    }
    const bool multi = text.find('\n') != std::string::npos || (was_multi && had_focus);
    // Replaces the bytes from ms.start to ms.end, so both must still describe the current text.
    // The field is told of the new text and given the caret behind the name, and the keyboard is
    // requested so typing can go on after a row was clicked.
    const auto insert = [&](const std::string& name) {
        const std::size_t after = insert_mention(text, ms.start, ms.end, name);
        text_field_text_replaced(ctx, id, text);
        set_text_caret(ctx, id, after);
        ui_focus_request(ctx, id);
    };
    if (chosen) {
        insert(*chosen);
        mention_clear(cs);
    }

    // The frame round the field and the send button.
    const Tokens t = widget::tokens(ctx);
    ImDrawList* d = widget::painter();
    // The frame's height is known only once the field and button are laid out, yet its fill must
    // lie beneath them. They are drawn in channel 1, the fill afterwards in channel 0, and the
    // merge puts channel 0 first.
    d->ChannelsSplit(2);
    d->ChannelsSetCurrent(1);
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float width = widget::available_width();
    ImGui::SetCursorScreenPos(ImVec2(top.x + 8, top.y + 6));
    ImGui::BeginGroup();
    const UiId focused = ui_focused_widget(ctx);
    // Automatic focus applies only in this state, so an editor that appears doesn't take the
    // keyboard from another widget.
    const bool idle = focused == 0 || ui_a11y_focus_match(ctx, focused).canvas;
    const bool take_now = focus == CommentEditorFocus::now || focus == CommentEditorFocus::now_selected;
    if (take_now || (focus == CommentEditorFocus::automatic && !had_focus && idle)) ui_focus_request(ctx, id);
    // Taking the keyboard selects the whole text unless the caret is kept.
    if (focus != CommentEditorFocus::now_selected) text_field_keep_caret_on_focus(ctx, id);
    (void)ui_text_box(ctx, id, text, std::max(width - 16 - 30, 40.0f), hint, multi ? kEditorLines : 1);
    if (caret_after && (broke || multi != was_multi)) set_text_caret(ctx, id, *caret_after);
    ui_slot_set(ctx, multi_id, multi);
    ImGui::SameLine(0, 6);
    // Read after the field has run, so the button already reflects what was typed in this frame.
    const bool active = !ascii_trim(text).empty();
    if (send_button(ctx, ui_id_child(id, "send"), active)) submit = true;
    ImGui::EndGroup();
    const ImVec2 bottom = ImGui::GetItemRectMax();
    d->ChannelsSetCurrent(0);
    widget::fill({top.x, top.y, top.x + width, bottom.y + 6}, t.field_bg, 6);
    d->ChannelsMerge();
    ImGui::SetCursorScreenPos(ImVec2(top.x, bottom.y + 6));
    // Moving the cursor alone doesn't grow the layout; this empty item makes the frame's bottom
    // padding count.
    ImGui::Dummy(ImVec2(width, 0));

    // What is typed at the caret now.
    const std::optional<std::size_t> caret = text_field_caret(ctx, id);
    // Looked up after the field has run, so the offsets belong to the text as it is now. q->first
    // is the at sign and q->second the end of the query, hence the + 1 that skips the sign.
    if (caret) {
        const auto q = mention_query_at(text, *caret);
        const bool dismissed = q && ms.dismissed_owner == id && ms.dismissed_start == q->first;
        std::vector<std::string> found;
        if (q && !dismissed)
            found = comment_mention_candidates(people, std::string_view(text).substr(q->first + 1, q->second - q->first - 1),
                                               user);
        if (!found.empty()) {
            // Another mention starts at the first row, while the same one keeps its selection as
            // the query changes. The clamp covers a shrinking list: row 4 selected with 2 names
            // left becomes row 1.
            if (ms.owner != id || ms.start != q->first) ms.selected = 0;
            ms.selected = std::min<std::uint64_t>(ms.selected, found.size() - 1);
            ms.owner = id;
            ms.start = q->first;
            ms.end = q->second;
            ms.candidates = std::move(found);
        } else if (ms.owner == id) {
            mention_clear(cs);
        }
    } else {
        // A missing caret alone doesn't close the list. It stays while the keyboard is nowhere or
        // on the canvas, so a row can still be clicked, and goes once another widget has the
        // keyboard.
        const UiId now = ui_focused_widget(ctx);
        if (now != 0 && !ui_a11y_focus_match(ctx, now).canvas && now != id && ms.owner == id) mention_clear(cs);
    }

    // The suggestions, in the flow below the frame.
    if (ms.owner == id && !ms.candidates.empty()) {
        ImGui::Dummy(ImVec2(0, 4));
        // Holds a copy and is acted on after the loop, because resetting the state destroys the
        // list that `name` refers into.
        std::optional<std::string> clicked;
        for (std::size_t i = 0; i < ms.candidates.size(); ++i) {
            const std::string& name = ms.candidates[i];
            UiMenuRowItem item;
            item.key = name;
            item.height = kRowHeight;
            item.label = name;
            const UiMenuRow hit = ui_menu_row(ctx, item);
            const UiRect row = hit.rect;
            if (i == ms.selected) widget::fill(row, t.selected_bg, 5);
            else if (hit.lit) widget::fill(row, t.hover_bg, 5);
            const float cy = (row.y0 + row.y1) / 2;
            widget::painter()->AddCircleFilled(ImVec2(row.x0 + 14, cy), 9, widget::col(comment_avatar_color(name)));
            widget::text_centred({row.x0 + 5, cy - 9, row.x0 + 23, cy + 9}, comment_initials(name), 8, kWhite);
            widget::text_mid(row, row.x0 + 30, name, 12, t.text);
            if (hit.clicked) clicked = name;
        }
        if (clicked) {
            insert(*clicked);
            ms = MentionState{};
        }
    }
    // Covers whichever field owns the list, not just this one, and comes after the rows so that a
    // clicked name already counts as closed.
    cs.mentions_showing = ms.owner != 0 && !ms.candidates.empty();
    cs.mentions = cs.mentions_showing ? ms.candidates : std::vector<std::string>{};
    const bool posted = submit && !ascii_trim(text).empty();
    // Still being edited after Enter: the field's own copy must not bring the posted text back.
    if (posted) widget::text_editor_reload(id);
    return posted;
}

}  // namespace zelto::shell
