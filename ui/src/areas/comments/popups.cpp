#include "zelto/ui/comments/popups.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "widgets/common.hpp"
#include "widgets/text_edit.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/comment_pins.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_kinds.hpp"
#include "comments/editor.hpp"
#include "zelto/ui/comments/pins.hpp"
#include "zelto/ui/comments/thread_view.hpp"
#include "zelto/ui/state/comments.hpp"
#include "comments/text.hpp"
#include "zelto/ui/host/input.hpp"
#include "host/toolkit_state.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "host/toolkit_windows.hpp"
#include "widgets/floating_box.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "widgets/form_rows.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"

namespace zelto::shell {
namespace {

constexpr float kInner = 12;
constexpr float kContentWidth = kCommentBoxWidth - 2 * kInner;
constexpr float kListMaxHeight = 320;

// The message list's height before it scrolls: a guess from the messages' lengths, enough for short
// threads to show whole.
float thread_height(const Comment& thread) {
    float h = 0;
    for (std::size_t i = 0; i <= thread.replies.size() && h < kListMaxHeight; ++i) {
        const Message& m = i == 0 ? thread.message : thread.replies[i - 1];
        // The header line, the text's lines at about 36 characters each, the gaps and item spacing.
        h += 44 + 18 * static_cast<float>(1 + std::min<std::size_t>(m.text.size() / 36, 20)) +
             (m.reactions.empty() ? 0 : 34);
    }
    return h;
}

// A floating box at a fixed place, framed as the popups are; false when the toolkit skipped it.
bool box_begin(UiContext& ctx, const char* name, UiVec2 at) {
    return ui_floating_box_begin(ctx, name, at, {kCommentBoxWidth, 12, {kInner, kInner}});
}

// Why the tab takes no reply now (a view-only link, or the file on its way to the server), if it doesn't.
std::optional<std::string_view> comment_reply_refused(const UiState& ui, const DocTab& tab) {
    const LiveState& live = ui_engine(ui).live_state();
    if (!live_edit_block_reason_for_tab(live, tab.id)) return std::nullopt;
    const LiveSession* s = live_session_shown_in(live, tab.id);
    // With the file in hand only a view-only link refuses edits.
    const bool view = s && (s->replica || s->view_only || (s->participant && s->participant->view_only));
    return view ? ui_tr_text("View only: you can read the comments here, not reply.")
                : ui_tr_text("The file is being published: you can reply once it is on the server.");
}

void draft_box(WindowFrame wf, UiContext& ctx, UiRect canvas) {
    UiState& ui = wf.app;
    CommentsUi& cs = *wf.win.comments;
    const auto [sx, sy] = page_to_screen(wf, cs.new_comment->first, cs.new_comment->second);
    const UiVec2 at = comment_box_origin(canvas, {static_cast<float>(sx), static_cast<float>(sy)});
    if (box_begin(ctx, "comment_draft", at)) {
        const bool focus = cs.draft_focus;
        cs.draft_focus = false;
        std::string text = cs.draft;
        // A draft kept from a box closed unposted comes back whole and selected: a new comment typed
        // replaces it instead of running on from its end, and a click or an arrow keeps it.
        const CommentEditorFocus mode = !focus        ? CommentEditorFocus::automatic
                                        : text.empty() ? CommentEditorFocus::now
                                                       : CommentEditorFocus::now_selected;
        const std::vector<std::string> people = comment_mention_people(wf, *wf.tab()->document);
        const bool posted = canvas_comment_editor(ctx, ui_id("comment_draft_text"), text, ui_tr_text("Add a comment"),
                                                  people, comment_user_name(ui, wf.tab()), cs,
                                                  mode);
        cs.draft = std::move(text);
        if (posted) comment_draft_post(wf);
    }
    ImGui::End();
}

void thread_box(WindowFrame wf, UiContext& ctx, const DocTab& tab, const Comment& thread, UiVec2 pin, UiRect bounds,
                bool reply_focus) {
    UiState& ui = wf.app;
    CommentsUi& cs = *wf.win.comments;
    if (cs.edit && (cs.edit->thread != thread.id || cs.edit->index > thread.replies.size())) cs.edit.reset();
    const std::uint64_t id = thread.id;
    const CommentActor actor = comment_user(ui, &tab);
    const std::string& user = actor.name;
    const std::vector<std::string> people = comment_mention_people(wf, *tab.document);
    CommentAction action;
    if (box_begin(ctx, "comment_thread", comment_box_origin(bounds, pin))) {
        if (cs.delete_asked == id) {
            // Others' replies go with the thread: said plainly, and asked before anything is sent.
            if (const auto question = comment_delete_question(thread, actor)) {
                ui_wrapped_label(*question, widget::tokens(ctx).text)(ctx);
                ImGui::Dummy(ImVec2(0, 4));
                const int answer = ui_confirm_cancel_row(ctx, ui_tr_text("Delete"), true, kContentWidth);
                if (answer == 1) action = CommentRun{Json{{"id", id}}, "comment.delete"};
                if (answer != 2) cs.delete_asked.reset();
                ImGui::Dummy(ImVec2(0, 8));
            } else {
                cs.delete_asked.reset();
            }
        }
        comment_thread_header(ctx, thread, actor, action);
        ImGui::Dummy(ImVec2(0, 8));
        ImGui::BeginChild("comment_messages", ImVec2(kContentWidth, std::min(thread_height(thread), kListMaxHeight)));
        comment_message_list(ctx, thread, actor, people, comment_avatar_colors(wf), cs, action);
        ImGui::EndChild();
        std::string reply = cs.reply_draft;
        // While a message is edited in place, that field is the one to take the keyboard.
        // Each time a thread opens its reply field takes the keyboard, wherever it was left before.
        const bool opened_now = cs.reply_focused != id;
        const CommentEditorFocus focus = cs.edit || !reply_focus ? CommentEditorFocus::never
                                         : opened_now           ? CommentEditorFocus::now
                                                                : CommentEditorFocus::automatic;
        if (!cs.edit && reply_focus) cs.reply_focused = id;
        // A reply the tab would refuse is not offered: the box says why instead.
        if (const std::optional<std::string_view> why = comment_reply_refused(ui, tab)) {
            ImGui::Dummy(ImVec2(0, 4));
            ui_wrapped_label(*why, widget::tokens(ctx).text_secondary)(ctx);
        } else if (canvas_comment_editor(ctx, ui_id("comment_reply", id), reply, ui_tr_text("Reply"), people, user, cs, focus)) {
            action = CommentRun{Json{{"id", id}, {"text", std::string(ascii_trim(reply))}}, "comment.reply"};
        }
        cs.reply_draft = std::move(reply);
    }
    ImGui::End();
    comment_action_apply(wf, id, std::move(action));
}

}  // namespace

UiVec2 comment_box_origin(UiRect b, UiVec2 pin) {
    const float top = b.y0 + 8;
    const float bottom = std::max(b.y1 - 200, top);
    float x = b.x1 - 8 < pin.x + 36 + kCommentBoxWidth ? pin.x - kCommentBoxWidth - 8 : pin.x + 36;
    // Room on neither side: it stays inside the bounds' left edge, not past the window's.
    x = std::max(x, b.x0 + 8);
    const float y = std::min(std::max(pin.y - kPinSize, top), bottom);
    return {x, y};
}

bool comment_draft_post(WindowFrame wf) {
    CommentsUi& cs = *wf.win.comments;
    if (!cs.new_comment) return false;
    const std::string text(ascii_trim(cs.draft));
    if (text.empty()) return false;
    const Json args{{"x", finite_or_null(cs.new_comment->first)},
                    {"y", finite_or_null(cs.new_comment->second)},
                    {"text", text},
                    {"anchor", true}};
    const std::optional<Json> r = shell_run_command(wf, "comment.add", args);
    // A refused comment keeps its draft, so what was written is not lost.
    if (!r) return true;
    CommentsUi& after = *wf.win.comments;
    after.new_comment.reset();
    after.draft.clear();
    if (r->is_object() && r->contains("id") && (*r)["id"].is_number_unsigned())
        ui_comment_thread_open(after, (*r)["id"].get<std::uint64_t>());
    return true;
}

bool comment_mark_read_step(WindowFrame wf, const Comment& thread) {
    UiState& ui = wf.app;
    const DocTab* tab = wf.tab();
    if (!tab || tab->version_preview || !thread.read_by) return false;
    const std::string user = comment_user_name(ui, tab);
    if (std::ranges::find(*thread.read_by, user) != thread.read_by->end()) return false;
    CommentsUi& cs = *wf.win.comments;
    const CommentReadAsk now{thread.id, tab->id, tab->revision, false};
    if (cs.read_asked && cs.read_asked->thread == thread.id && cs.read_asked->tab == tab->id &&
        (cs.read_asked->failed || cs.read_asked->revision == tab->revision))
        return false;
    const bool ok = shell_run_command(wf, "comment.markRead", Json{{"id", thread.id}}).has_value();
    CommentReadAsk asked = now;
    asked.failed = !ok;
    // A success changes the document: remember the revision it left, not the one it found.
    if (ok)
        if (const DocTab* t = ui_engine(ui).tab_by_id(now.tab)) asked.revision = t->revision;
    wf.win.comments->read_asked = asked;
    return true;
}

bool comment_escape(WindowFrame wf, UiContext& ctx) {
    UiState& ui = wf.app;
    CommentsUi& cs = *wf.win.comments;
    if (cs.mentions_showing) return false;
    if (!cs.open_thread && !cs.new_comment) {
        // Nothing open: Escape leaves the comment tool, also from the sidebar's controls (which keep
        // Escape from the canvas), unless a field there is being edited.
        if (tool_active(ui_engine(ui)) != tool_kind::Comment || ui_toolkit_active_id(ctx.imgui()) != 0) return false;
        if (!ui_consume_escape(ctx, ctx.current_window())) return false;
        if (auto done = tool_escape(ui_engine(ui), wf.tab_id()); !done) set_status(ui, cmd_error_fmt(done.error()));
        return true;
    }
    if (!ui_consume_escape(ctx, ctx.current_window())) return false;
    if (cs.edit) {
        cs.edit.reset();
        return false;
    }
    ui_comment_thread_close(cs);
    return true;
}

std::vector<std::string> comment_mentions_shown(const CommentsUi& cs) {
    return cs.mentions_showing ? cs.mention.candidates : std::vector<std::string>{};
}

void show_comment_popups(WindowFrame wf, UiContext& ctx, UiRect canvas) {
    if (!ImGui::GetCurrentContext()) return;
    if (comment_escape(wf, ctx)) return;
    CommentsUi& cs = *wf.win.comments;
    if (cs.new_comment) {
        draft_box(wf, ctx, canvas);
        return;
    }
    if (!cs.open_thread) return;
    // The open thread is always among the pins while it lies on the current page.
    for (const CommentPin& pin : visible_comment_pins(wf))
        if (pin.id == *cs.open_thread) {
            comment_thread_view(wf, ctx, pin.id, pin.anchor.x, pin.anchor.y, canvas);
            return;
        }
    ui_comment_thread_close(cs);
}

void comment_thread_view(WindowFrame wf, UiContext& ctx, std::uint64_t id, float pin_x, float pin_y, UiRect bounds,
                         bool reply_focus) {
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) return;
    CommentsUi& cs = *wf.win.comments;
    const Comment* thread = comment_thread_of(tab, id);
    if (thread) {
        comment_mark_read_step(wf, *thread);
        // The command may have replaced the document the thread was read from.
        tab = wf.tab();
        thread = comment_thread_of(tab, id);
    }
    if (!thread) {
        ui_comment_thread_close(cs);
        return;
    }
    thread_box(wf, ctx, *tab, *thread, UiVec2{pin_x, pin_y}, bounds, reply_focus);
}

}  // namespace zelto::shell
