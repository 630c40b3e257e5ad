/*
 * Draws a comment thread's header and messages and gathers what the user did into one
 * CommentAction, carried out after drawing. The header and the message list write into the
 * caller's action, a later write replacing an earlier one; comment_action_apply then runs it,
 * since a command may replace the document that the thread being drawn belongs to. Messages are
 * addressed by thread id and index: 0 is the opening message, n is reply n - 1. The running edit
 * and the mention list live in CommentsUi, while hover flags and row heights are kept per thread
 * between frames.
 */
#include "zelto/ui/comments/thread_view.hpp"

#include <imgui.h>

#include <algorithm>
#include <fmt/format.h>

#include "widgets/common.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "a11y/role.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "comments/editor.hpp"
#include "zelto/ui/comments/pins.hpp"
#include "comments/text.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/ui/widgets/response.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto::shell {
namespace {

constexpr float kIndent = 36;
constexpr UiColor kMentionBlue{0x0D, 0x99, 0xFF, 0xFF};

// Thread and index are both part of the id, so the same control in two messages keeps separate
// state. The pills pass a combined number as index.
UiId msg_id(std::string_view what, std::uint64_t thread, std::uint64_t index) {
    return ui_id(what, thread, std::to_string(index));
}

// The bidirectional controls: each would reorder the text around it.
bool is_direction_control(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The newline is left out because message_text breaks lines at it; a tab does count and is shown
// as its code.
bool is_control(char32_t c) { return (c < 0x20 && c != '\n') || (c >= 0x7F && c <= 0x9F); }

// The flag has to go with the list: while mentions_showing is set, comment_escape leaves Escape
// alone and the thread would not close on it.
void mentions_reset(CommentsUi& cs) {
    cs.mention = MentionState{};
    cs.mentions_showing = false;
    cs.mentions.clear();
}

// An icon button that hands back the toolkit's answer, for a popup under it; painted only while `shown`
// or while its popup is open.
UiResult icon_button(UiContext& ctx, UiId id, UiRect rect, Icon icon, std::string_view tooltip, bool shown,
                     bool on = false) {
    const Tokens t = widget::tokens(ctx);
    // The hit test and the accessibility node come before the early return, so a button that is
    // not painted can still be hovered, clicked and found by a screen reader.
    UiResult r = widget::interact(ctx, id, rect, {true, false, true});
    ui_a11y_button(ctx, r.id, rect, tooltip);
    // An open popup keeps its button painted even when the pointer has moved off the row and into
    // the popup.
    if (!shown && !ui_popup_is_open(ctx, r)) return r;
    ui_hover_text_labelled(ctx, r, tooltip);
    if (on) widget::fill(rect, t.selected_bg, 5);
    else if (r.hovered) widget::fill(rect, t.hover_bg, 5);
    // The header's 24-point buttons get the wider inset, the 20-point buttons in a message row the
    // narrower one.
    widget::icon(widget::inset(rect, rect.width() > 22 ? 5.0f : 4.0f), icon, on ? t.link : t.icon);
    return r;
}

// Sends the state wanted, the opposite of the one drawn, instead of asking for a toggle.
void resolve_run(const Comment& thread, CommentAction& action) {
    action = CommentRun{Json{{"id", thread.id}, {"resolved", !thread.resolved}}, "comment.resolve"};
}

// Decides whether deleting needs a question first. CommentAskDelete just sets delete_asked when
// applied; thread_box then shows the question and sends the command once it is confirmed. Without
// replies by others the thread is deleted at once.
CommentAction delete_thread_action(const Comment& thread, const CommentActor& user) {
    if (comment_delete_question(thread, user)) return CommentAskDelete{};
    return CommentRun{Json{{"id", thread.id}}, "comment.delete"};
}

void thread_more_menu(UiContext& ctx, const Comment& thread, const CommentActor& user, CommentAction& action) {
    if (ui_menu_item(ctx, ui_tr_text("Mark as unread"), {})) {
        action = CommentMarkUnread{};
        ui_popup_close(ctx);
    }
    if (ui_menu_item(ctx, ui_tr_text("Copy link"), {})) {
        action = CommentCopyLink{};
        ui_popup_close(ctx);
    }
    if (ui_menu_item(ctx, ui_tr_text(thread.resolved ? "Mark as unresolved" : "Mark as resolved"), {})) {
        resolve_run(thread, action);
        ui_popup_close(ctx);
    }
    // Ownership is tested first, so for anyone but the opening message's author the item is not
    // drawn at all.
    if (user.owns_message(thread.message) && ui_menu_item(ctx, ui_tr_text("Delete thread"), {})) {
        action = delete_thread_action(thread, user);
        ui_popup_close(ctx);
    }
}

// The text laid out word by word within the width, mentions in semibold blue; its height.
float message_text(UiContext& ctx, UiRect area, std::string_view text, std::span<const std::string> people,
                   std::string_view user, UiColor colour) {
    // The user's own name is added so that mentions of them are highlighted even when the people
    // list lacks it.
    std::vector<std::string> names(people.begin(), people.end());
    names.emplace_back(user);
    // Mentions are searched in the display form, not the stored text, so the runs match what is
    // drawn and control characters appear as codes.
    const std::string shown = comment_display_text(text);
    const float line_h = widget::text_height(12);
    float x = area.x0, y = area.y0;
    for (const MentionRun& run : mention_runs(shown, names)) {
        std::string_view rest = run.text;
        while (!rest.empty()) {
            if (rest.front() == '\n') {
                x = area.x0;
                y += line_h;
                rest.remove_prefix(1);
                continue;
            }
            // One word with the spaces after it, or what fits of a word longer than the line.
            std::size_t end = rest.find_first_of(" \n");
            if (end == std::string_view::npos) end = rest.size();
            while (end < rest.size() && rest[end] == ' ') ++end;
            std::string_view piece = rest.substr(0, end);
            // The width includes the spaces after the word. With a line from 0 to 100 and x at 80,
            // a piece 30 wide moves to the next line; a piece already at the left edge stays,
            // which avoids an empty line before an overlong word.
            float w = widget::text_width(piece, 12);
            if (x + w > area.x1 && x > area.x0) {
                x = area.x0;
                y += line_h;
            }
            if (x + w > area.x1) {
                // Longer than a whole line: cut at the last character that fits.
                std::size_t fit = 0;
                // Advances by whole characters, so a cut never splits a UTF-8 sequence. The fit >
                // 0 test accepts the first character even if it is wider than the line; without it
                // a very narrow area would leave nothing to take off and the outer loop would not
                // end.
                for (std::size_t i = 0; i < piece.size();) {
                    char32_t c = 0;
                    const std::size_t n = utf8_decode_at(piece, i, c);
                    if (widget::text_width(piece.substr(0, i + n), 12) > area.width() && fit > 0) break;
                    i += n;
                    fit = i;
                }
                piece = piece.substr(0, std::max<std::size_t>(fit, 1));
                // Measured again because x moves on by the cut piece; the rest of the word stays
                // in rest for the next turn.
                w = widget::text_width(piece, 12);
            }
            if (run.mention) widget::family_text(ctx, "semibold", {x, y}, piece, 12, kMentionBlue);
            else widget::text({x, y}, piece, 12, colour);
            x += w;
            rest.remove_prefix(piece.size());
        }
    }
    // y is the top of the last line, so its height is added: three lines of 15 give 30 + 15 = 45.
    // An empty text still takes one line.
    return y + line_h - area.y0;
}

// Draws the fixed choice of reactions side by side inside the popup under the Add reaction button.
// The ones the user has already given are marked.
void react_buttons(UiContext& ctx, const Comment& thread, std::uint64_t index, const Message& m, std::string_view user,
                   CommentAction& action) {
    const Tokens t = widget::tokens(ctx);
    for (std::size_t i = 0; i < kCommentReactions.size(); ++i) {
        const std::string_view emoji = kCommentReactions[i];
        if (i > 0) ImGui::SameLine(0, 0);
        const UiRect rect = widget::alloc(28, 28);
        const UiResult r = widget::interact(ctx, widget::child_id("comment_react", i), rect, {true, false, true});
        ui_a11y_button(ctx, r.id, rect, emoji);
        const bool mine = std::ranges::any_of(m.reactions, [&](const Reaction& x) {
            return x.emoji == emoji && comment_reaction_mine(x, user);
        });
        if (mine) widget::fill(rect, t.selected_bg, 6);
        else if (r.hovered) widget::fill(rect, t.hover_bg, 6);
        widget::text_centred(rect, emoji, 16, t.text);
        if (r.clicked) {
            // The same command goes out whether or not the user has already given this reaction;
            // the mark above affects only the painting.
            Json params = canvas_comment_ref(thread.id, index);
            params["emoji"] = std::string(emoji);
            action = CommentRun{std::move(params), "comment.react"};
            ui_popup_close(ctx);
        }
    }
}

// Places the pills by hand with x and y, wrapping at the right edge, and leaves the toolkit's
// cursor alone until the end. A click on a pill sends the same command as picking that emoji in
// the popup.
void reactions_row(UiContext& ctx, const Comment& thread, std::uint64_t index, const Message& m, std::string_view user,
                   CommentAction& action) {
    const Tokens t = widget::tokens(ctx);
    const float left = ImGui::GetCursorScreenPos().x + kIndent;
    // At least 40 points stay for the pills, however narrow the box is.
    const float right = left + std::max(widget::available_width() - kIndent, 40.0f);
    float x = left, y = ImGui::GetCursorScreenPos().y;
    float line_h = 0;
    for (std::size_t i = 0; i < m.reactions.size(); ++i) {
        const Reaction& r = m.reactions[i];
        const std::string count = std::to_string(r.users.size());
        const float ew = widget::text_width(r.emoji, 14), cw = widget::text_width(count, 11.5f);
        // The 14 is 7 points of padding at either end and the 4 the gap between emoji and count:
        // an emoji 16 wide and a count 7 wide make a pill of 16 + 4 + 7 + 14 = 41.
        const float w = ew + 4 + cw + 14, h = widget::text_height(14) + 6;
        if (x + w > right && x > left) {
            x = left;
            y += line_h + 4;
            line_h = 0;
        }
        const UiRect pill{x, y, x + w, y + h};
        // Message and pill position are folded into one number: pill 1 of message 2 gets 2000007.
        // The large factor keeps pills of different messages apart.
        const UiResult hit = widget::interact(ctx, msg_id("comment_pill", thread.id, index * 1000003 + i), pill,
                                              {true, false, true});
        std::string names;
        for (const std::string& u : r.users) names += (names.empty() ? "" : ", ") + u;
        ui_a11y_button(ctx, hit.id, pill, r.emoji + " " + count);
        ui_hover_text_labelled(ctx, hit, names);
        const bool mine = comment_reaction_mine(r, user);
        const float radius = std::min(h / 2, 255.0f);
        // Light theme: the pill and a hovered pill share one grey.
        widget::fill(pill, mine ? t.selected_bg : t.hover_bg, radius);
        if (mine) widget::outline(pill, kMentionBlue, radius, 1);
        const float tx = x + 7, cy = (pill.y0 + pill.y1) / 2;
        widget::text({tx, cy - widget::text_height(14) / 2}, r.emoji, 14, t.text);
        widget::text({tx + ew + 4, cy - widget::text_height(11.5f) / 2}, count, 11.5f, t.text);
        if (hit.clicked) {
            Json params = canvas_comment_ref(thread.id, index);
            params["emoji"] = r.emoji;
            action = CommentRun{std::move(params), "comment.react"};
        }
        x += w + 4;
        line_h = std::max(line_h, h);
    }
    // Painted pills take no room in the toolkit's layout. The cursor goes to the top of the last
    // line of pills and the Dummy claims that line, so what follows starts below it.
    ImGui::SetCursorScreenPos(ImVec2(left - kIndent, y));
    ImGui::Dummy(ImVec2(right - left + kIndent, line_h));
}

// Draws one message from top to bottom: avatar, author and time, the buttons at the right, then
// the text or its edit field, then the reactions. The row changes no comment itself; clicks and a
// finished edit are written to action. The hover argument is the previous frame's answer and
// decides whether the buttons are painted.
void message_row(UiContext& ctx, const Comment& thread, std::uint64_t index, const Message& m, const CommentActor& actor,
                 std::span<const std::string> people, const CommentAvatarColors::Author& who, CommentsUi& cs,
                 CommentAction& action, bool hover) {
    const std::string_view user = actor.name;
    const Tokens t = widget::tokens(ctx);
    const float width = widget::available_width();
    const UiRect line = widget::alloc(width, 24);
    const float cy = (line.y0 + line.y1) / 2;
    // Two people of one name show under the names the people list tells them apart by.
    widget::painter()->AddCircleFilled(ImVec2(line.x0 + 12, cy), 12, widget::col(who.color));
    widget::text_centred({line.x0, line.y0, line.x0 + 24, line.y1}, comment_initials(who.name), 10, kWhite);
    // A name is limited to one line and about 200 bytes, so a newline or an endless name cannot
    // break the row.
    const std::string author = comment_display_text(who.name, 1, 200);
    widget::family_text_lc(ctx, "semibold", line.x0 + 28, cy, author, 12, t.text);
    const float after = line.x0 + 28 + widget::text_width(author, 12) + 6;
    const std::string when = comment_message_time(m, engine_system_unix_secs());
    widget::family_text_lc(ctx, "proportional", after, cy, when, 11, t.text_tertiary);
    // What is drawn is read too: a reader hears who wrote each message and when, not only the buttons.
    ui_a11y_node(ctx, msg_id("comment_msg_author", thread.id, index), {line.x0 + 28, line.y0, after - 6, line.y1},
                 A11yRole::Label, author);
    ui_a11y_node(ctx, msg_id("comment_msg_time", thread.id, index),
                 {after, line.y0, after + widget::text_width(when, 11), line.y1}, A11yRole::Label, when);
    // The buttons from the right: More for one's own messages (under any of one's names), then Add reaction.
    float right = line.x1;
    const bool mine = actor.owns_message(m);
    if (mine) {
        const UiId more_id = msg_id("comment_msg_more", thread.id, index);
        const UiRect rect{right - 20, cy - 10, right, cy + 10};
        UiResult more = icon_button(ctx, more_id, rect, Icon::Dots, ui_tr_text("More"), hover);
        if (ui_popup_below(ctx, more, 140)) {
            if (ui_menu_item(ctx, ui_tr_text("Edit"), {})) {
                // The action carries its own copy of the text, which becomes the edit field's
                // content when it is applied.
                action = CommentStartEdit{index, m.text};
                ui_popup_close(ctx);
            }
            if (ui_menu_item(ctx, ui_tr_text(index == 0 ? "Delete thread" : "Delete"), {})) {
                // Deleting message 0 removes the whole thread, so it goes through the question
                // about other people's replies. A single reply is deleted without asking.
                action = index == 0 ? delete_thread_action(thread, actor)
                                    : CommentAction{CommentRun{canvas_comment_ref(thread.id, index), "comment.delete"}};
                ui_popup_close(ctx);
            }
            ui_popup_end(ctx);
        }
        // Makes room for More; on other people's messages Add reaction takes the outermost place
        // instead.
        right -= 20;
    }
    {
        const UiId react_id = msg_id("comment_msg_react", thread.id, index);
        const UiRect rect{right - 20, cy - 10, right, cy + 10};
        UiResult react = icon_button(ctx, react_id, rect, Icon::Reaction, ui_tr_text("Add reaction"), hover);
        if (ui_popup_below(ctx, react)) {
            react_buttons(ctx, thread, index, m, user, action);
            ui_popup_end(ctx);
        }
    }
    // The body, indented under the name.
    const bool editing = cs.edit && cs.edit->thread == thread.id && cs.edit->index == index;
    const UiId focus_id = msg_id("comment_edit_focus", thread.id, index);
    // Forgets that the field had the keyboard as soon as the message is drawn without an edit, so
    // the next edit of the same message takes it again.
    if (!editing && ui_slot_get<bool>(ctx, focus_id).value_or(false)) ui_slot_set(ctx, focus_id, false);
    ImGui::SetCursorScreenPos(ImVec2(line.x0 + kIndent, ImGui::GetCursorScreenPos().y));
    if (editing) {
        ImGui::BeginGroup();
        // The field takes the keyboard once, when the edit starts.
        const bool taken = ui_slot_get<bool>(ctx, focus_id).value_or(false);
        if (!taken) ui_slot_set(ctx, focus_id, true);
        const CommentEditorFocus focus = taken ? CommentEditorFocus::automatic : CommentEditorFocus::now;
        // The field writes straight into cs.edit->text, so typing lasts from frame to frame. The
        // edit stays open here and is ended by comment_action_apply after the command succeeds; a
        // refused edit keeps its text.
        if (canvas_comment_editor(ctx, msg_id("comment_edit", thread.id, index), cs.edit->text,
                                  ui_tr_text("Edit comment"), people, user, cs, focus)) {
            Json params = canvas_comment_ref(thread.id, index);
            params["text"] = std::string(ascii_trim(cs.edit->text));
            action = CommentRun{std::move(params), "comment.edit"};
        }
        const float y = ImGui::GetCursorScreenPos().y;
        widget::family_text(ctx, "proportional", {line.x0 + kIndent, y}, ui_tr_text("Enter to save · Esc to cancel"),
                            10.5f, t.text_tertiary);
        // The hint was painted without taking room, so the Dummy adds its height to the group.
        ImGui::Dummy(ImVec2(width - kIndent, widget::text_height(10.5f)));
        ImGui::EndGroup();
    } else {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // The area is passed with no height, because message_text uses just its top and sides and
        // returns the height it needed.
        const float h = message_text(ctx, {at.x, at.y, line.x0 + width, at.y}, m.text, people, user, t.text);
        ui_a11y_node(ctx, msg_id("comment_msg_text", thread.id, index), {at.x, at.y, line.x0 + width, at.y + h},
                     A11yRole::Label, comment_display_text(m.text));
        ImGui::Dummy(ImVec2(width - kIndent, h));
    }
    // Back to the row's left edge: reactions_row adds kIndent itself and would otherwise indent
    // twice.
    ImGui::SetCursorScreenPos(ImVec2(line.x0, ImGui::GetCursorScreenPos().y));
    if (!m.reactions.empty()) {
        ImGui::Dummy(ImVec2(0, 4));
        reactions_row(ctx, thread, index, m, user, action);
    }
    ImGui::Dummy(ImVec2(0, 8));
}

}  // namespace

// Returns a pointer into the tab's document, or null without a tab, a document or a match. It must
// be looked up again after a command, as comment_thread_view does, since the command may have
// replaced the document.
const Comment* comment_thread_of(const DocTab* tab, std::uint64_t id) {
    if (!tab || !tab->document) return nullptr;
    for (const Comment& c : *tab->document->comments)
        if (c.id == id) return &c;
    return nullptr;
}

// Index 3 becomes reply 2. For index 0 the reply key is left out, and comment_action_apply relies
// on that to tell a deleted thread from a deleted reply.
Json canvas_comment_ref(std::uint64_t thread, std::uint64_t index) {
    if (index == 0) return Json{{"id", thread}};
    return Json{{"id", thread}, {"reply", index - 1}};
}

std::string comment_display_text(std::string_view text, std::size_t max_lines, std::size_t max_bytes) {
    std::string out;
    std::size_t lines = 1;
    for (std::size_t i = 0; i < text.size();) {
        // Checked before the next character is added, so a text that ends exactly at the limit
        // gets no ellipsis, and the result can pass max_bytes by the last piece and the ellipsis.
        // With max_lines 1, a newline after "a" ends the text there with the ellipsis.
        if (out.size() >= max_bytes || (text[i] == '\n' && lines >= max_lines)) {
            out += "\xE2\x80\xA6";
            break;
        }
        char32_t c = 0;
        const std::size_t n = utf8_decode_at(text, i, c);
        i += n;
        if (c == '\n') ++lines;
        // Such characters are spelled out, U+202E as <U+202E>, so they can neither reorder the
        // text nor stay hidden in it.
        if (is_control(c) || is_direction_control(c)) out += fmt::format("<U+{:04X}>", static_cast<std::uint32_t>(c));
        else utf8_append(out, c);
    }
    return out;
}

std::string comment_message_time(const Message& m, std::int64_t now) {
    const std::string when = comment_time_short_at(m.created, now);
    // An edited value of 0 means the message was not edited. The time of an edit is not displayed;
    // the age stays that of the creation.
    if (m.edited == 0) return when;
    return ui_tr_fmt("{when} · edited", {{"when", when}});
}

// Builds the question from the replies the user does not own, or gives none when there are none.
// Replies by Ann, Ann, Bob and the user count as 3 and name Ann and Bob. Names are compared in
// display form, so equal-looking ones are listed once.
std::optional<std::string> comment_delete_question(const Comment& thread, const CommentActor& user) {
    std::vector<std::string> names;
    std::size_t count = 0;
    for (const Message& m : thread.replies) {
        if (user.owns_message(m)) continue;
        ++count;
        const std::string name = comment_display_text(m.author, 1, 200);
        if (std::ranges::find(names, name) == names.end()) names.push_back(name);
    }
    if (count == 0) return std::nullopt;
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The last name is joined with the translated " and ", the others with commas: "Ann, Bob
        // and Cy".
        if (i > 0) joined += i + 1 == names.size() ? std::string(ui_tr_text(" and ")) : std::string(", ");
        joined += names[i];
    }
    if (count == 1) return ui_tr_fmt("Delete this thread and 1 reply by {name}?", {{"name", joined}});
    return ui_tr_fmt("Delete this thread and {count} replies by {names}?", {{"count", count}, {"names", joined}});
}

// Goes by the exact name, unlike message ownership, which CommentActor decides.
bool comment_reaction_mine(const Reaction& r, std::string_view user) {
    return std::ranges::find(r.users, user) != r.users.end();
}

// Carries out the action collected while drawing, and must run after the last use of the thread's
// references. An empty action ends here at once.
void comment_action_apply(WindowFrame wf, std::uint64_t thread, CommentAction action) {
    UiState& ui = wf.app;
    if (std::holds_alternative<std::monostate>(action)) return;
    CommentsUi& cs = *wf.win.comments;
    // Deleted, resolved away or undone while the panel was open: nothing is sent for it.
    if (!comment_thread_of(wf.tab(), thread)) {
        if (cs.open_thread == thread) ui_comment_thread_close(cs);
        return;
    }
    if (auto* run = std::get_if<CommentRun>(&action)) {
        // A refused command leaves the edit, the reply draft and the open thread as they were, so
        // nothing typed is lost.
        if (!shell_run_command(wf, run->command, run->params)) return;
        // The state is fetched again here, because cs was taken before the command ran.
        CommentsUi& after = *wf.win.comments;
        if (run->command == "comment.edit") {
            after.edit.reset();
            mentions_reset(after);
        } else if (run->command == "comment.reply") {
            after.reply_draft.clear();
        } else if (run->command == "comment.delete" && !run->params.contains("reply")) {
            // Without a reply key the whole thread was deleted, so its box closes; deleting a
            // reply leaves it open.
            ui_comment_thread_close(after);
        }
    } else if (std::holds_alternative<CommentClose>(action)) {
        ui_comment_thread_close(cs);
    } else if (std::holds_alternative<CommentCopyLink>(action)) {
        const std::optional<Json> r = shell_run_command(wf, "comment.link", Json{{"id", thread}});
        // The clipboard and the status line are touched only if the command returned a link as a
        // string.
        if (r && r->is_object() && r->contains("link") && (*r)["link"].is_string()) {
            ui.host->set_clipboard_text((*r)["link"].get<std::string>());
            set_status(ui, std::string(ui_tr_text("Link copied")));
        }
    } else if (std::holds_alternative<CommentMarkUnread>(action)) {
        // The thread has to close: while it is shown, comment_mark_read_step runs every frame and
        // could mark it read again.
        if (shell_run_command(wf, "comment.markRead", Json{{"id", thread}, {"read", false}}))
            ui_comment_thread_close(*wf.win.comments);
    } else if (std::holds_alternative<CommentAskDelete>(action)) {
        // Nothing is sent yet; thread_box draws the question from this id on a later frame.
        cs.delete_asked = thread;
    } else if (auto* edit = std::get_if<CommentStartEdit>(&action)) {
        // Replaces any edit already open, and the mention list is cleared because it belonged to
        // the field used before.
        cs.edit = CommentMessageEdit{thread, edit->index, std::move(edit->text)};
        mentions_reset(cs);
    }
}

// Lays the buttons out from the right edge in steps of 24. With row.x1 at 300, Close covers 276 to
// 300, More 252 to 276 and Resolve 228 to 252.
void comment_thread_header(UiContext& ctx, const Comment& thread, const CommentActor& user, CommentAction& action) {
    const Tokens t = widget::tokens(ctx);
    const UiRect row = widget::alloc(widget::available_width(), 24);
    const float cy = (row.y0 + row.y1) / 2;
    const std::string_view title = ui_tr_text("Comment");
    widget::family_text_lc(ctx, "semibold", row.x0, cy, title, 12, t.text);
    ui_a11y_node(ctx, ui_id("comment_thread_title", thread.id), {row.x0, row.y0, row.x0 + widget::text_width(title, 12), row.y1},
                 A11yRole::Heading, title);
    const UiRect close{row.x1 - 24, row.y0, row.x1, row.y1};
    if (icon_button(ctx, ui_id("comment_close", thread.id), close, Icon::Close, ui_tr_text("Close"), true).clicked)
        action = CommentClose{};
    const UiRect more_rect{row.x1 - 48, row.y0, row.x1 - 24, row.y1};
    UiResult more = icon_button(ctx, ui_id("comment_thread_more", thread.id), more_rect, Icon::Dots, ui_tr_text("More"), true);
    if (ui_popup_below(ctx, more, 180)) {
        thread_more_menu(ctx, thread, user, action);
        ui_popup_end(ctx);
    }
    const UiRect resolve{row.x1 - 72, row.y0, row.x1 - 48, row.y1};
    if (icon_button(ctx, ui_id("comment_resolve", thread.id), resolve, Icon::Check,
                    ui_tr_text(thread.resolved ? "Unresolve" : "Resolve"), true, thread.resolved)
            .clicked)
        resolve_run(thread, action);
}

// Draws the messages in order, but replaces those scrolled out of view with blank space of the
// height measured when they were last drawn, so long threads stay cheap.
void comment_message_list(UiContext& ctx, const Comment& thread, const CommentActor& user,
                          std::span<const std::string> people, const CommentAvatarColors& colors, CommentsUi& cs,
                          CommentAction& action) {
    const std::uint64_t count = 1 + thread.replies.size();
    CommentRowHeights& heights = ctx.store().get_or_create<CommentRowHeights>(ui_id("comment_row_heights", thread.id));
    const float width = widget::available_width();
    const std::size_t people_key = comment_people_key(people, user.name);
    // Width and names both affect how the text wraps, so a change of either drops the measured
    // heights and the rows are measured anew.
    if (heights.width != width || heights.people != people_key) heights = CommentRowHeights{width, people_key, {}};
    heights.rows.resize(count);
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    for (std::uint64_t index = 0; index < count; ++index) {
        const Message& m = index == 0 ? thread.message : thread.replies[index - 1];
        CommentRowHeights::Row& row = heights.rows[index];
        const std::size_t key = comment_row_key(m);
        const float top = ImGui::GetCursorScreenPos().y;
        // The row being edited is drawn even out of view, so that its field keeps running.
        const bool editing = cs.edit && cs.edit->thread == thread.id && cs.edit->index == index;
        // A row out of view whose height is known takes its room and nothing else.
        if (!editing && row.key == key && row.height > spacing &&
            !ImGui::IsRectVisible(ImVec2(ImGui::GetCursorScreenPos().x, top),
                                  ImVec2(ImGui::GetCursorScreenPos().x + width, top + row.height))) {
            // Without this the buttons would still be painted when the row scrolls back in, as if
            // the pointer were on it.
            if (row.hovered) ui_slot_set(ctx, msg_id("comment_msg_hover", thread.id, index), false);
            row.hovered = false;
            // The toolkit adds the item spacing after the Dummy, and the stored height already
            // includes it: a height of 60 with spacing 4 needs a Dummy of 56.
            ImGui::Dummy(ImVec2(width, row.height - spacing));
            continue;
        }
        const UiId hover_id = msg_id("comment_msg_hover", thread.id, index);
        // A row's extent is known only after it is drawn, so the buttons follow the hover state
        // stored a frame earlier.
        const bool hover = ui_slot_get<bool>(ctx, hover_id).value_or(false);
        ImGui::BeginGroup();
        message_row(ctx, thread, index, m, user, people, colors.author_of(m), cs, action, hover);
        ImGui::EndGroup();
        // The flags keep the row hovered while one of its buttons is held down or a popup is open;
        // otherwise the buttons would vanish during use.
        row.hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem |
                                           ImGuiHoveredFlags_AllowWhenBlockedByPopup);
        ui_slot_set(ctx, hover_id, row.hovered);
        row.key = key;
        // Measured to where the next row starts, item spacing included.
        row.height = ImGui::GetCursorScreenPos().y - top;
    }
}

std::size_t comment_row_key(const Message& m) {
    // What the row's height depends on: the text as far as it is shown, and the reactions' pills.
    const std::string_view text = m.text;
    // Hashes a limited prefix so that a very long message stays cheap each frame; the full length
    // is mixed in separately.
    std::size_t h = std::hash<std::string_view>{}(text.substr(0, 4 * kCommentShownBytes));
    const auto mix = [&](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(text.size());
    for (const Reaction& r : m.reactions) {
        mix(std::hash<std::string_view>{}(r.emoji));
        // The number of users is enough, because a pill prints the count and not the names.
        mix(r.users.size());
    }
    return h;
}

// The order of the names matters too; a reordered list normally gives another key, which costs no
// more than measuring the rows again.
std::size_t comment_people_key(std::span<const std::string> people, std::string_view user) {
    std::size_t h = std::hash<std::string_view>{}(user);
    for (const std::string& p : people) h = (h * 1099511628211ull) ^ std::hash<std::string_view>{}(p);
    return h;
}

}  // namespace zelto::shell
