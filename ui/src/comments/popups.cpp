/*
 * Runs the comment popups of a window: a box for a new draft or for the open thread, each with a
 * text field that suggests people while a mention is typed. show_comment_popups handles Escape,
 * then draws the draft or passes the open thread's pin to comment_thread_view, which marks the
 * thread read and draws it. Both boxes share comment_editor_standin, whose suggestion list lives
 * in one slot and is mirrored into the window's CommentsUi. Commands may replace the document, so
 * tab, thread and state are fetched again after them.
 */
#include "zelto/ui/comments/popups.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "widgets/common.hpp"
#include "widgets/text_edit.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/comment_pins.hpp"
#include "zelto/ui/comments/pins.hpp"
#include "zelto/ui/state/comments.hpp"
#include "zelto/ui/comments/text.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/host/toolkit_windows.hpp"
#include "zelto/ui/widgets/floating_box.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {
namespace {

constexpr float kInner = 12;
// What remains of the box width once the padding given to ui_floating_box_begin is taken from both
// sides.
constexpr float kContentWidth = kCommentBoxWidth - 2 * kInner;
constexpr float kMentionRowHeight = 26;

// NaN and infinity cannot be written in JSON, so null stands in for them.
Json finite_or_null(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// Returns null if no comment has the id. The pointer lasts only as long as the tab's current
// document.
const Comment* find_thread(const DocTab& tab, std::uint64_t id) {
    for (const Comment& c : *tab.document->comments)
        if (c.id == id) return &c;
    return nullptr;
}

// A floating box at a fixed place, framed as the popups are; false when the toolkit skipped it.
bool box_begin(UiContext& ctx, const char* name, UiVec2 at) {
    return ui_floating_box_begin(ctx, name, at, {kCommentBoxWidth, 12, {kInner, kInner}});
}

// Expects new_comment to be set, which show_comment_popups checks. The page point is converted
// every frame, so the box follows scrolling and zooming of the page.
void draft_box(UiState& ui, UiContext& ctx, UiRect canvas) {
    CommentsUi& cs = *ui.win().comments;
    const auto [sx, sy] = page_to_screen(ui, cs.new_comment->first, cs.new_comment->second);
    const UiVec2 at = comment_box_origin(canvas, {static_cast<float>(sx), static_cast<float>(sy)});
    if (box_begin(ctx, "comment_draft", at)) {
        const bool focus = cs.draft_focus;
        cs.draft_focus = false;
        std::string text = cs.draft;
        const bool posted = comment_editor_standin(ctx, ui_id("comment_draft_text"), text, ui_tr_text("Add a comment"),
                                                   focus, *window_tab(ui)->document,
                                                   comment_user_name(ui.engine), cs);
        // The draft must be saved before the post: comment_draft_post takes its text from cs.draft
        // and empties it on success.
        cs.draft = std::move(text);
        if (posted) comment_draft_post(ui);
    }
    // Needed even when box_begin returned false, as the toolkit pairs every Begin with an End.
    ImGui::End();
}

void thread_box(UiState& ui, UiContext& ctx, const DocTab& tab, const Comment& thread, UiVec2 pin, UiRect bounds) {
    CommentsUi& cs = *ui.win().comments;
    // Drops an edit that no longer fits this thread. An index equal to the number of replies is
    // still kept, so 3 replies allow 0 to 3.
    if (cs.edit && (cs.edit->thread != thread.id || cs.edit->index > thread.replies.size())) cs.edit.reset();
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    const std::uint64_t id = thread.id;
    // Drawing only records what was asked. The command runs after End, when thread is no longer
    // needed, and closing the box discards a reply sent in the same frame.
    std::optional<std::pair<std::string, Json>> run;
    bool close = false;
    if (box_begin(ctx, "comment_thread", comment_box_origin(bounds, pin))) {
        ImGui::PushStyleColor(ImGuiCol_Text, ui_color_to_toolkit(t.text));
        ImGui::TextUnformatted(std::string(ui_tr_text("Comment")).c_str());
        ImGui::SameLine(kContentWidth - 24);
        if (ui_flat_icon_button(ctx, Icon::Close, ui_tr_text("Close"))) close = true;
        ImGui::Dummy(ImVec2(0, 8));
        const auto row = [&](const Message& m) {
            ImGui::TextUnformatted(m.author.c_str());
            ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kContentWidth);
            ImGui::TextUnformatted(m.text.c_str());
            ImGui::PopTextWrapPos();
        };
        row(thread.message);
        for (const Message& m : thread.replies) row(m);
        ImGui::Dummy(ImVec2(0, 8));
        ImGui::PopStyleColor();
        std::string reply = cs.reply_draft;
        if (comment_editor_standin(ctx, ui_id("comment_reply", id), reply, ui_tr_text("Reply"), false, *tab.document,
                                   comment_user_name(ui.engine), cs)) {
            std::string trimmed(ascii_trim(reply));
            run = {"comment.reply", Json{{"id", id}, {"text", trimmed}}};
        }
        cs.reply_draft = std::move(reply);
    }
    ImGui::End();
    if (close) {
        ui_comment_thread_close(cs);
        return;
    }
    // State is fetched anew after the command, and a refused reply keeps its text for another try.
    if (run && shell_run_command(ui, run->first, run->second)) ui.win().comments->reply_draft.clear();
}

}  // namespace

// The box goes right of the pin unless it would come within 8 of the right edge, then left of it.
// Vertically it is held between b.y0 + 8 and b.y1 - 200; with b from 100 to 700, a wanted top of
// 650 becomes 500. In a low area the upper limit wins, so the box never starts above b.y0 + 8.
UiVec2 comment_box_origin(UiRect b, UiVec2 pin) {
    const float top = b.y0 + 8;
    const float bottom = std::max(b.y1 - 200, top);
    const float x = b.x1 - 8 < pin.x + 36 + kCommentBoxWidth ? pin.x - kCommentBoxWidth - 8 : pin.x + 36;
    const float y = std::min(std::max(pin.y - kPinSize, top), bottom);
    return {x, y};
}

// Returns false when there is nothing to post and true once the command was tried, refused or not.
// On success the draft is replaced by the new thread, provided the result carries an unsigned id.
bool comment_draft_post(UiState& ui) {
    CommentsUi& cs = *ui.win().comments;
    if (!cs.new_comment) return false;
    const std::string text(ascii_trim(cs.draft));
    if (text.empty()) return false;
    const Json args{{"x", finite_or_null(cs.new_comment->first)},
                    {"y", finite_or_null(cs.new_comment->second)},
                    {"text", text},
                    {"anchor", true}};
    const std::optional<Json> r = shell_run_command(ui, "comment.add", args);
    // A refused comment keeps its draft, so what was written is not lost.
    if (!r) return true;
    CommentsUi& after = *ui.win().comments;
    after.new_comment.reset();
    after.draft.clear();
    if (r->is_object() && r->contains("id") && (*r)["id"].is_number_unsigned())
        ui_comment_thread_open(after, (*r)["id"].get<std::uint64_t>());
    return true;
}

// Runs the mark-read command at most once per call and returns true if it ran, even when refused.
// Callers must find the thread again afterwards.
bool comment_mark_read_step(UiState& ui, const Comment& thread) {
    const DocTab* tab = window_tab(ui);
    if (!tab || tab->version_preview || !thread.read_by) return false;
    const std::string user = comment_user_name(ui.engine);
    if (std::ranges::find(*thread.read_by, user) != thread.read_by->end()) return false;
    CommentsUi& cs = *ui.win().comments;
    const CommentReadAsk now{thread.id, tab->id, tab->revision, false};
    // Only the last attempt is remembered. A failed one blocks this thread and tab at any
    // revision, while a successful one blocks only the revision it left behind; without this a
    // refused command would repeat every frame.
    if (cs.read_asked && cs.read_asked->thread == thread.id && cs.read_asked->tab == tab->id &&
        (cs.read_asked->failed || cs.read_asked->revision == tab->revision))
        return false;
    const bool ok = shell_run_command(ui, "comment.markRead", Json{{"id", thread.id}}).has_value();
    // now was filled before the command, so its ids can be used without touching tab or thread
    // again.
    CommentReadAsk asked = now;
    asked.failed = !ok;
    // A success changes the document: remember the revision it left, not the one it found.
    if (ok)
        if (const DocTab* t = ui.engine.tab_by_id(now.tab)) asked.revision = t->revision;
    ui.win().comments->read_asked = asked;
    return true;
}

// Leaves Escape alone while suggestions show, because the editor uses that key to dismiss them.
// Otherwise it ends a message edit first and returns false so the box is still drawn; with no edit
// it closes the box and returns true.
bool comment_escape(UiState& ui, UiContext& ctx) {
    CommentsUi& cs = *ui.win().comments;
    if ((!cs.open_thread && !cs.new_comment) || cs.mentions_showing) return false;
    if (!ui_consume_escape(ctx, ctx.current_window())) return false;
    if (cs.edit) {
        cs.edit.reset();
        return false;
    }
    ui_comment_thread_close(cs);
    return true;
}

// Returns true when Enter should post text that is not blank. Each call goes in a fixed order:
// keys for the last frame's list, the field itself, a chosen name, then a new list from the text
// and caret.
bool comment_editor_standin(UiContext& ctx, UiId id, std::string& text, std::string_view hint, bool focus_now,
                            const Document& doc, std::string_view user, CommentsUi& cs) {
    if (focus_now) ui_focus_request(ctx, id);
    // One slot serves all comment fields; ms.editor tells whose list it holds. This copy is
    // written back near the end.
    MentionSuggestState ms = ui_slot_get<MentionSuggestState>(ctx, kMentionSlot).value_or(MentionSuggestState{});
    const std::uint32_t win = ctx.current_window();
    const bool had_focus = ui_has_focus_id(ctx, id);
    // Opening or closing a thread puts the list away.
    const bool showing = cs.mentions_showing && ms.editor == id && !ms.names.empty();
    // Keys for the suggestions of the last frame go before the field can see them.
    std::optional<std::string> chosen;
    bool enter = false;
    if (had_focus && showing) {
        // The choice wraps round. With 3 names, down from 2 gives 0, and up from 0 gives (0 + 3 -
        // 1) % 3 = 2. showing ensures that the list is not empty, so the modulo never divides by
        // zero.
        if (ui_consume_arrow_down(ctx, win)) ms.selected = (ms.selected + 1) % ms.names.size();
        if (ui_consume_arrow_up(ctx, win)) ms.selected = (ms.selected + ms.names.size() - 1) % ms.names.size();
        // A key that picks a name leaves enter false, so it cannot also post the comment. Escape
        // records the field and the position of the at sign, so only this mention stays dismissed.
        if (ui_consume_commit(ctx, win)) chosen = ms.names.at(std::min(ms.selected, ms.names.size() - 1));
        else if (ui_consume_escape(ctx, win)) ms.dismissed = std::pair{id, ms.start};
    } else if (had_focus) {
        enter = ui_consume_enter(ctx, win);
    }
    text_field_keep_caret_on_focus(ctx, id);
    (void)ui_text_box(ctx, id, text, kContentWidth, hint);
    const auto insert = [&](const std::string& name) {
        const std::optional<std::size_t> caret = text_field_caret(ctx, id);
        // The caret counts characters, not bytes. When the field has no usable caret, for example
        // after focus moved, the end of the text is used instead.
        const auto q = mention_query_at(text, caret.value_or(utf8_count(text)));
        if (!q) return;
        const std::size_t after = insert_mention(text, q->first, q->second, name);
        // This must precede set_text_caret, which limits the caret to the length the field has
        // stored. If 6 characters grow to 10, a caret of 10 would otherwise be cut to 6.
        text_field_text_replaced(ctx, id, text);
        set_text_caret(ctx, id, after);
        ui_focus_request(ctx, id);
    };
    if (chosen) insert(*chosen);
    // What the caret is in now: a mention being typed shows the matching people below the field.
    const std::optional<std::size_t> caret = text_field_caret(ctx, id);
    const auto q = caret ? mention_query_at(text, *caret) : std::nullopt;
    const std::size_t at_sign = q ? q->first : std::string::npos;
    const std::size_t query_end = q ? q->second : std::string::npos;
    // The dismissal lasts while the caret stays in the same mention. Moving to another at sign, or
    // out of mentions, ends it.
    if (ms.dismissed && ms.dismissed->first == id && ms.dismissed->second != at_sign) ms.dismissed.reset();
    const bool put_away = ms.dismissed && ms.dismissed->first == id;
    std::vector<std::string> names;
    // For "hi @an" with at_sign 3 and query_end 6, the query is substr(4, 2), which is "an".
    if (at_sign != std::string::npos && !put_away)
        names = mention_suggestions(doc_comment_people(doc),
                                    std::string_view(text).substr(at_sign + 1, query_end - at_sign - 1), user);
    if (!names.empty()) {
        // The arrow choice survives only while field, mention and names are all unchanged;
        // otherwise the index could point at a different person.
        if (ms.editor != id || ms.start != at_sign || ms.names != names) ms.selected = 0;
        ms.editor = id;
        ms.start = at_sign;
        ms.names = std::move(names);
    } else if (ms.editor == id || ms.names.empty()) {
        // Reached only if the list is this field's own or already empty, so another field's
        // suggestions are not wiped.
        ms.editor = id;
        ms.names.clear();
        ms.selected = 0;
    }
    // comment_escape reads this flag at the start of the next frame, before the editor runs.
    cs.mentions_showing = ms.editor == id && !ms.names.empty();
    if (cs.mentions_showing) {
        const Tokens t = widget::tokens(ctx);
        std::optional<std::string> clicked;
        for (std::size_t i = 0; i < ms.names.size(); ++i) {
            UiMenuRowItem item;
            item.key = ms.names[i];
            item.height = kMentionRowHeight;
            item.label = ms.names[i];
            const UiMenuRow hit = ui_menu_row(ctx, item);
            const UiRect row = hit.rect;
            if (i == ms.selected) widget::fill(row, t.selected_bg, 4);
            else if (hit.lit) widget::fill(row, t.hover_bg, 4);
            const float cy = (row.y0 + row.y1) / 2;
            widget::painter()->AddCircleFilled(ImVec2(row.x0 + 14, cy), 8, widget::col(comment_avatar_color(ms.names[i])));
            widget::text_mid(row, row.x0 + 28, ms.names[i], 12, t.text);
            if (hit.clicked) clicked = ms.names[i];
        }
        // Handled after the loop, because clearing ms.names inside it would remove the rows being
        // drawn.
        if (clicked) {
            insert(*clicked);
            ms.names.clear();
            cs.mentions_showing = false;
        }
    }
    // Copied before ms is moved into the slot below, after which ms must not be read.
    if (cs.mentions_showing) cs.mentions = ms.names;
    else cs.mentions.clear();
    ui_slot_set(ctx, kMentionSlot, std::move(ms));
    const bool posted = enter && !ascii_trim(text).empty();
    // Still being edited after Enter: the field's own copy must not bring the posted text back.
    if (posted) widget::text_editor_reload(id);
    return posted;
}

// The flag decides: names still stored in the slot are not reported once the list is hidden.
std::vector<std::string> comment_mentions_shown(UiContext& ctx, const CommentsUi& cs) {
    if (!cs.mentions_showing) return {};
    return ui_slot_get<MentionSuggestState>(ctx, kMentionSlot).value_or(MentionSuggestState{}).names;
}

void show_comment_popups(UiState& ui, UiContext& ctx, UiRect canvas) {
    if (!ImGui::GetCurrentContext()) return;
    if (comment_escape(ui, ctx)) return;
    CommentsUi& cs = *ui.win().comments;
    if (cs.new_comment) {
        draft_box(ui, ctx, canvas);
        return;
    }
    if (!cs.open_thread) return;
    // The open thread is always among the pins while it lies on the current page.
    for (const CommentPin& pin : visible_comment_pins(ui))
        if (pin.id == *cs.open_thread) {
            comment_thread_view(ui, ctx, pin.id, pin.anchor.x, pin.anchor.y, canvas);
            return;
        }
    ui_comment_thread_close(cs);
}

// Takes the pin position from the caller and does not check that id is the open thread. Without a
// tab or document it returns and leaves the state as it is; a thread that cannot be found closes
// the open one.
void comment_thread_view(UiState& ui, UiContext& ctx, std::uint64_t id, float pin_x, float pin_y, UiRect bounds) {
    const DocTab* tab = window_tab(ui);
    if (!tab || !tab->document) return;
    CommentsUi& cs = *ui.win().comments;
    const Comment* thread = find_thread(*tab, id);
    if (thread) {
        comment_mark_read_step(ui, *thread);
        // The command may have replaced the document the thread was read from.
        tab = window_tab(ui);
        thread = tab ? find_thread(*tab, id) : nullptr;
    }
    if (!thread) {
        ui_comment_thread_close(cs);
        return;
    }
    thread_box(ui, ctx, *tab, *thread, UiVec2{pin_x, pin_y}, bounds);
}

}  // namespace zelto::shell
