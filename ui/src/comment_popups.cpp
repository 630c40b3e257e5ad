/*
 * Draws the floating comment box over the canvas, either a draft or an open thread with its reply
 * field, and turns Enter into comment commands. show_comment_popups drives it once per frame:
 * Escape first, then a draft, then the open thread, so at most one box appears. Texts, the draft
 * point and the last mark-read attempt live in ui.window.comments_ui between frames. Changes go
 * through shell_run_command, after which threads and state are looked up again.
 */
#include "zelto/ui/comment_popups.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "zelto/base/ascii.hpp"
#include "zelto/ui/comment_pins.hpp"
#include "zelto/ui/input.hpp"
#include "zelto/ui/shell_files.hpp"
#include "zelto/ui/shell_runner.hpp"
#include "zelto/ui/slots.hpp"
#include "zelto/ui/tokens.hpp"
#include "zelto/ui/translate.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {
namespace {

constexpr float kInner = 12;
// box_begin pushes the same kInner as window padding, so content of this width exactly fills the
// space between the two sides.
constexpr float kContentWidth = kCommentBoxWidth - 2 * kInner;

// JSON has no NaN or infinity, so a coordinate that is not finite goes out as null.
Json number_or_null(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// The result points into the tab's comment list, so it must not be used after a command that may
// replace the document.
const Comment* find_thread(const DocTab& tab, std::uint64_t id) {
    for (const Comment& c : *tab.document->comments)
        if (c.id == id) return &c;
    return nullptr;
}

// A floating box at a fixed place, framed as the popups are; false when the toolkit skipped it.
bool box_begin(UiContext& ctx, const char* name, UiVec2 at) {
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    ImGui::SetNextWindowPos(ImVec2(at.x, at.y));
    // A height of 0 lets the toolkit fit the box to its content while the width stays fixed.
    ImGui::SetNextWindowSize(ImVec2(kCommentBoxWidth, 0));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ui_color_to_toolkit(t.panel_bg));
    ImGui::PushStyleColor(ImGuiCol_Border, ui_color_to_toolkit(t.border));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 12);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(kInner, kInner));
    const bool shown = ImGui::Begin(name, nullptr,
                                    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(2);
    // Above the canvas and the panels drawn before it.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    return shown;
}

void draft_box(UiState& ui, UiContext& ctx, UiRect canvas) {
    CommentsStandIn& cs = ui.window.comments_ui;
    const auto [sx, sy] = page_to_screen(ui, cs.new_comment->first, cs.new_comment->second);
    const UiVec2 at = comment_box_origin(canvas, {static_cast<float>(sx), static_cast<float>(sy)});
    if (box_begin(ctx, "comment_draft", at)) {
        const bool focus = cs.draft_focus;
        // The request is used up here; left set, it would pull the keyboard back to this field
        // every frame.
        cs.draft_focus = false;
        std::string text = cs.draft;
        const bool posted = comment_editor_standin(ctx, ui_id("comment_draft_text"), text,
                                                   ui_tr_text("Add a comment"), focus);
        // Stored before posting, because comment_draft_post reads cs.draft and clears it on
        // success; storing afterwards would bring the posted text back.
        cs.draft = std::move(text);
        if (posted) comment_draft_post(ui);
    }
    // The toolkit needs End for each Begin, even when box_begin returned false.
    ImGui::End();
}

void thread_box(UiState& ui, UiContext& ctx, const DocTab& tab, const Comment& thread, UiVec2 pin, UiRect bounds) {
    CommentsStandIn& cs = ui.window.comments_ui;
    // An edit belonging to another thread, or to a message that is gone, is dropped. With 2
    // replies, indexes 0 to 2 are kept and 3 is reset.
    if (cs.edit && (cs.edit->thread != thread.id || cs.edit->index > thread.replies.size())) cs.edit.reset();
    (void)tab;
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    const std::uint64_t id = thread.id;
    // The command and the close wait until the box is finished, since thread is still being read
    // while drawing. If both happen in one frame, the close wins and no reply is sent.
    std::optional<std::pair<std::string, Json>> run;
    bool close = false;
    if (box_begin(ctx, "comment_thread", comment_box_origin(bounds, pin))) {
        ImGui::PushStyleColor(ImGuiCol_Text, ui_color_to_toolkit(t.text));
        ImGui::TextUnformatted(std::string(ui_tr_text("Comment")).c_str());
        ImGui::SameLine(kContentWidth - 16);
        if (ImGui::SmallButton("x")) close = true;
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
        if (comment_editor_standin(ctx, ui_id("comment_reply", id), reply, ui_tr_text("Reply"), false)) {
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
    // The reply text is cleared only on success, so a refused reply stays in the field.
    if (run && shell_run_command(ui, run->first, run->second)) ui.window.comments_ui.reply_draft.clear();
}

}  // namespace

// Puts the box 36 right of the pin, or left of it when the right side would not leave a margin of
// 8. The top is held between b.y0 + 8 and b.y1 - 200: for b.y0 = 0 and b.y1 = 600 that is 8 to
// 400. If b is only 150 high, the lower limit becomes max(-50, 8) = 8, so the top margin wins.
UiVec2 comment_box_origin(UiRect b, UiVec2 pin) {
    const float top = b.y0 + 8;
    const float bottom = std::max(b.y1 - 200, top);
    const float x = b.x1 - 8 < pin.x + 36 + kCommentBoxWidth ? pin.x - kCommentBoxWidth - 8 : pin.x + 36;
    const float y = std::min(std::max(pin.y - kPinSize, top), bottom);
    return {x, y};
}

// x and y are page coordinates, converted to the screen on every draw. The close comes first
// because comment_escape uses the same call to put a draft away.
void start_comment_draft(CommentsStandIn& c, double x, double y) {
    ui_comment_thread_close(c);
    c.new_comment = std::pair{x, y};
    c.draft.clear();
    c.draft_focus = true;
}

// True means the command was tried, even if it was refused; false means there was no draft or only
// blank text.
bool comment_draft_post(UiState& ui) {
    CommentsStandIn& cs = ui.window.comments_ui;
    if (!cs.new_comment) return false;
    const std::string text(ascii_trim(cs.draft));
    if (text.empty()) return false;
    const Json args{{"x", number_or_null(cs.new_comment->first)},
                    {"y", number_or_null(cs.new_comment->second)},
                    {"text", text},
                    {"anchor", true}};
    const std::optional<Json> r = shell_run_command(ui, "comment.add", args);
    // A refused comment keeps its draft, so what was written is not lost.
    if (!r) return true;
    CommentsStandIn& after = ui.window.comments_ui;
    after.new_comment.reset();
    after.draft.clear();
    if (r->is_object() && r->contains("id") && (*r)["id"].is_number_unsigned())
        ui_comment_thread_open(after, (*r)["id"].get<std::uint64_t>());
    return true;
}

// Returns true when the command ran, whether or not it succeeded. The thread reference may be
// stale afterwards.
bool comment_mark_read_step(UiState& ui, const Comment& thread) {
    const DocTab* tab = ui.engine.active_tab();
    if (!tab || tab->version_preview || !thread.read_by) return false;
    const std::string user = comment_user_name(ui.engine);
    if (std::ranges::find(*thread.read_by, user) != thread.read_by->end()) return false;
    CommentsStandIn& cs = ui.window.comments_ui;
    const CommentReadAsk now{thread.id, tab->id, tab->revision, false};
    // Stops the command from running every frame. After a failure the same thread in the same tab
    // is not asked again; after a success it is asked again only at a new revision. If asking at
    // revision 4 leaves 5, then 5 is remembered and only a change to, say, 6 asks again.
    if (cs.read_asked && cs.read_asked->thread == thread.id && cs.read_asked->tab == tab->id &&
        (cs.read_asked->failed || cs.read_asked->revision == tab->revision))
        return false;
    const bool ok = shell_run_command(ui, "comment.markRead", Json{{"id", thread.id}}).has_value();
    CommentReadAsk asked = now;
    asked.failed = !ok;
    // A success changes the document: remember the revision it left, not the one it found.
    if (ok)
        if (const DocTab* t = ui.engine.tab_by_id(now.tab)) asked.revision = t->revision;
    ui.window.comments_ui.read_asked = asked;
    return true;
}

// True means a box was closed and nothing more is drawn this frame. While a message is being
// edited, the first Escape only ends the edit and returns false, so the thread stays up until the
// next one.
bool comment_escape(UiState& ui, UiContext& ctx) {
    CommentsStandIn& cs = ui.window.comments_ui;
    if ((!cs.open_thread && !cs.new_comment) || cs.mentions_showing) return false;
    if (!ui_consume_escape(ctx, ctx.current_window())) return false;
    if (cs.edit) {
        cs.edit.reset();
        return false;
    }
    ui_comment_thread_close(cs);
    return true;
}

bool comment_editor_standin(UiContext& ctx, UiId id, std::string& text, std::string_view hint, bool focus_now) {
    if (focus_now) ui_focus_request(ctx, id);
    // Focus is taken both before and after the box is drawn, so an Enter that also ends the focus
    // still counts.
    const bool had_focus = ui_has_focus_id(ctx, id);
    const UiResult r = ui_text_box(ctx, id, text, kContentWidth, hint);
    const bool enter = (had_focus || r.has_focus || r.lost_focus) && ui_enter_pressed(ctx);
    return enter && !ascii_trim(text).empty();
}

void show_comment_popups(UiState& ui, UiContext& ctx, UiRect canvas) {
    if (!ImGui::GetCurrentContext()) return;
    if (comment_escape(ui, ctx)) return;
    CommentsStandIn& cs = ui.window.comments_ui;
    if (cs.new_comment) {
        draft_box(ui, ctx, canvas);
        return;
    }
    if (!cs.open_thread) return;
    const DocTab* tab = ui.engine.active_tab();
    const Comment* thread = tab ? find_thread(*tab, *cs.open_thread) : nullptr;
    if (thread) {
        comment_mark_read_step(ui, *thread);
        // The command may have replaced the document the thread was read from.
        tab = ui.engine.active_tab();
        thread = tab ? find_thread(*tab, *cs.open_thread) : nullptr;
    }
    if (!thread) {
        ui_comment_thread_close(cs);
        return;
    }
    // The box hangs on its pin, so a thread without a visible pin is closed.
    for (const CommentPin& pin : visible_comment_pins(ui))
        if (pin.id == *cs.open_thread) {
            thread_box(ui, ctx, *tab, *thread, pin.anchor, canvas);
            return;
        }
    ui_comment_thread_close(cs);
}

}  // namespace zelto::shell
