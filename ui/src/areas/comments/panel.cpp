/*
 * Draws the comments sidebar and lets the arrow keys step through its threads. The window's
 * CommentsUi holds the search text, filter, sort order and open thread that both parts share. A
 * sidebar pass first lets the header controls, search box and status line edit that state, then
 * turns the matching comments into plain row records and draws them, or a centred hint when there
 * are none. A row click or an arrow key goes out as a command, and a step leaves a scroll request
 * for a later sidebar pass to take up.
 */
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/comments/panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <chrono>

#include "zelto/engine/routines/comment_frame.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_kinds.hpp"
#include "comments/filter_menu.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/state/comments.hpp"
#include "zelto/engine/proto/comments.hpp"
#include "zelto/ui/comments/avatar_colors.hpp"
#include "zelto/ui/comments/pins.hpp"
#include "comments/text.hpp"
#include "host/toolkit_state.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/actions/effects.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "i18n/line_wrap.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {
namespace {

std::string name_of(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    return n ? n->name : std::string();
}

// The empty first field leaves the page open, so the panel covers the whole document, where the
// pins pass their tab's page instead. The pointers lead into the document's comments and hold only
// while those stay unchanged.
std::vector<const Comment*> panel_list(WindowFrame wf, const Document& doc, const CommentActor& user) {
    const CommentsUi& c = *wf.win.comments;
    return proto_comment_list(doc,
                              CommentFilter{std::nullopt, std::nullopt, c.search,
                                            c.sort_by_page ? CommentSort::page : CommentSort::date,
                                            comment_filter_kind(c.filter)},
                              user.name, user.owns);
}

std::int64_t now_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

// One line gives 52 + 16 = 68 and three give 100; longer text stays at 100 because the sidebar
// clips it to three lines. The sidebar's text clip repeats this clamp, so the two must change
// together.
float comment_row_height(int lines) { return 52 + 16 * static_cast<float>(std::clamp(lines, 1, 3)); }

std::vector<CommentPanelRow> comment_panel_rows(WindowFrame wf, std::int64_t now) {
    const UiState& ui = wf.app;
    const DocTab* tab = wf.tab();
    if (!tab) return {};
    const Document& doc = *tab->document;
    const CommentsUi& cs = *wf.win.comments;
    const CommentActor actor = comment_user(ui, tab);
    const std::string& user = actor.name;
    std::vector<CommentPanelRow> rows;
    std::optional<NodeId> last_page;
    const CommentAvatarColors colors = comment_avatar_colors(wf);
    for (const Comment* c : panel_list(wf, doc, actor)) {
        CommentPanelRow row;
        row.id = c->id;
        // last_page starts empty, so the first row gets a heading, and a later row gets one when
        // its page differs from the row above: pages A, A, B put headings on rows one and three.
        // This relies on the page sort keeping a page's comments together.
        if (cs.sort_by_page && last_page != c->page) row.heading = name_of(doc, c->page);
        last_page = c->page;
        row.author = colors.author_of(c->message).name;
        row.time = comment_time_short_at(proto_comment_last_activity(*c), now);
        row.text = c->message.text;
        // A comment with no read_by list counts as read; with one, it is unread until the user's
        // name is in it.
        row.unread = c->read_by && std::ranges::find(*c->read_by, user) == c->read_by->end();
        row.open = cs.open_thread == c->id;
        std::vector<std::string> parts;
        if (auto frame = proto_comment_frame(doc, *c); frame && doc_node(doc, *frame)) parts.push_back(name_of(doc, *frame));
        if (!cs.sort_by_page && c->page != tab->page) parts.push_back(name_of(doc, c->page));
        if (!c->replies.empty()) parts.push_back(ui_tr_plural("{n} replies", c->replies.size()));
        if (c->resolved) parts.emplace_back(ui_tr_text("Resolved"));
        for (const std::string& p : parts) {
            if (!row.meta.empty()) row.meta += " · ";
            row.meta += p;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Comments whose page is no longer among the document's pages don't count, so a document left with
// nothing but those still says it has no comments yet.
std::pair<std::string, std::string> comment_panel_empty_texts(WindowFrame wf) {
    const DocTab* tab = wf.tab();
    const bool any = tab && std::ranges::any_of(*tab->document->comments, [&](const Comment& c) {
        return std::ranges::find(tab->document->pages, c.page) != tab->document->pages.end();
    });
    if (any) return {std::string(ui_tr_text("No matching comments")), std::string(ui_tr_text("Try another search or filter."))};
    return {std::string(ui_tr_text("No comments yet")), std::string(ui_tr_text("Click anywhere on the canvas to leave one."))};
}

void comments_sidebar(WindowFrame wf, UiContext& ctx, UiRect rect) {
    if (!wf.tab() || !ImGui::GetCurrentContext()) return;
    CommentsUi& cs = *wf.win.comments;
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    const float w = rect.width();
    const float header_y = rect.y0 + 8;
    const float line = ImGui::GetTextLineHeight();
    ImGui::SetCursorScreenPos(ImVec2(rect.x0 + 16, header_y + std::max(0.0f, (24 - line) / 2)));
    ImGui::PushStyleColor(ImGuiCol_Text, ui_color_to_toolkit(t.text));
    ImGui::TextUnformatted(std::string(ui_tr_text("Comments")).c_str());
    ImGui::PopStyleColor();
    ImGui::SetCursorScreenPos(ImVec2(rect.x1 - 8 - 24, header_y));
    comments_filter_sort_button(wf, ctx);
    ImGui::SetCursorScreenPos(ImVec2(rect.x0, header_y + std::max(24.0f, line)));
    ImGui::Dummy(ImVec2(0, 8));
    ImGui::SetCursorScreenPos(ImVec2(rect.x0 + 16, ImGui::GetCursorScreenPos().y));
    // The box edits a copy that is stored back before the rows are built, so typing narrows the
    // list in the same pass.
    std::string search = cs.search;
    (void)ui_text_box(ctx, ui_id("comment_search"), search, w - 32, ui_tr_text("Search comments"));
    cs.search = std::move(search);
    if (cs.filter != kCommentFilterOpen) {
        // The status line: which threads show, and the way back to the open ones.
        ImGui::Dummy(ImVec2(0, 6));
        const std::string label(comment_filter_label(cs.filter));
        const std::string show_open(ui_tr_text("Show open"));
        const ImVec2 at(rect.x0 + 16, ImGui::GetCursorScreenPos().y);
        const float label_w = ImGui::CalcTextSize(label.c_str()).x;
        ImGui::GetWindowDrawList()->AddText(at, ui_color_to_toolkit(t.text_secondary), label.c_str());
        const ImVec2 link_at(at.x + label_w + 4, at.y);
        ImGui::SetCursorScreenPos(link_at);
        // A click resets the filter at once: this pass still shows the old status line, but the
        // rows below already follow the new filter.
        if (ImGui::InvisibleButton("show_open", ImGui::CalcTextSize(show_open.c_str()))) cs.filter = kCommentFilterOpen;
        ImGui::GetWindowDrawList()->AddText(link_at, ui_color_to_toolkit(ui_rgb(0x0D99FF)), show_open.c_str());
    }
    ImGui::Dummy(ImVec2(0, 8));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    std::optional<std::uint64_t> clicked;
    const std::vector<CommentPanelRow> rows = comment_panel_rows(wf, now_seconds());
    const CommentAvatarColors colors = comment_avatar_colors(wf);
    // Taken and cleared before the loop, so it scrolls once; left set, it would pull the list back
    // on each pass and the user couldn't scroll away. If the open thread isn't among the rows, the
    // request is dropped.
    const bool scroll = cs.scroll_to_open;
    cs.scroll_to_open = false;
    for (const CommentPanelRow& row : rows) {
        if (row.heading) {
            ImGui::SetCursorScreenPos(ImVec2(rect.x0 + 16, ImGui::GetCursorScreenPos().y + 4));
            ImGui::PushStyleColor(ImGuiCol_Text, ui_color_to_toolkit(t.text_secondary));
            ImGui::TextUnformatted(row.heading->c_str());
            ImGui::PopStyleColor();
            ImGui::Dummy(ImVec2(0, 2));
        }
        const ImVec2 at(rect.x0, ImGui::GetCursorScreenPos().y);
        // The 64 is 48 on the left for the avatar and 16 on the right. The AddText below wraps at
        // the same width; if the two differed, the measured height wouldn't fit the drawn lines.
        const ImVec2 size = ImGui::CalcTextSize(row.text.c_str(), nullptr, false, w - 64);
        // Adding 0.5 rounds to the nearest whole line: 28 pixels at a line height of 14 give 2.5,
        // cut to 2. Empty text counts as one line, and the floor of 1 prevents a division by zero.
        const int lines = row.text.empty() ? 1 : static_cast<int>(size.y / std::max(ImGui::GetTextLineHeight(), 1.0f) + 0.5f);
        const float h = comment_row_height(lines);
        ImGui::SetCursorScreenPos(at);
        ImGui::PushID(static_cast<int>(row.id));
        if (ImGui::InvisibleButton("row", ImVec2(w, h))) clicked = row.id;
        ui_a11y_button(ctx, ui_toolkit_item_id(), {at.x, at.y, at.x + w, at.y + h}, comment_reader_label(row.author, row.text));
        const bool hovered = ImGui::IsItemHovered();
        ImGui::PopID();
        const ImVec2 end(at.x + w, at.y + h);
        if (row.open) {
            // Backgrounds must enter the draw list before the dot, avatar and texts, or they would
            // cover them. The open row keeps its colour even under the pointer.
            draw->AddRectFilled(at, end, ui_color_to_toolkit(t.selected_bg));
            if (scroll) ImGui::SetScrollHereY(0.5f);
        } else if (hovered) {
            draw->AddRectFilled(at, end, ui_color_to_toolkit(t.hover_bg));
        }
        if (row.unread) draw->AddCircleFilled(ImVec2(at.x + 8, at.y + 22), 3.5f, ui_color_to_toolkit(ui_rgb(0x0D99FF)));
        draw->AddCircleFilled(ImVec2(at.x + 28, at.y + 22), 12, ui_color_to_toolkit(colors.of(row.author)));
        draw->AddText(ImVec2(at.x + 48, at.y + 22 - line / 2), ui_color_to_toolkit(t.text), row.author.c_str());
        const ImVec2 ts = ImGui::CalcTextSize(row.time.c_str());
        draw->AddText(ImVec2(at.x + w - 16 - ts.x, at.y + 22 - line / 2), ui_color_to_toolkit(t.text_tertiary), row.time.c_str());
        const ImVec4 clip(at.x + 48, at.y + 38, at.x + w - 16, at.y + 38 + 16 * static_cast<float>(std::clamp(lines, 1, 3)));
        draw->AddText(nullptr, 0, ImVec2(at.x + 48, at.y + 38), ui_color_to_toolkit(t.text), row.text.c_str(), nullptr, w - 64, &clip);
        if (!row.meta.empty()) {
            const ImVec4 mclip(at.x + 48, at.y, at.x + w - 16, end.y);
            draw->AddText(nullptr, 0, ImVec2(at.x + 48, end.y - 12 - line / 2), ui_color_to_toolkit(t.text_secondary),
                          row.meta.c_str(), nullptr, 0, &mclip);
        }
        draw->AddLine(ImVec2(at.x + 16, end.y), end, ui_color_to_toolkit(t.border));
        // Puts the next row right at this one's lower edge; the cursor as the button left it would
        // include the toolkit's item spacing.
        ImGui::SetCursorScreenPos(ImVec2(at.x, end.y));
    }
    if (rows.empty()) {
        const auto [title, subtitle] = comment_panel_empty_texts(wf);
        ImGui::Dummy(ImVec2(0, 24));
        // Each text wrapped to the panel less a margin, every line centred: translations run longer.
        const float room = std::max(40.0f, w - 32);
        ImFont* font = ImGui::GetFont();
        for (const auto& [text, colour] : {std::pair{&title, t.text_secondary}, std::pair{&subtitle, t.text_tertiary}}) {
            ImGui::PushStyleColor(ImGuiCol_Text, ui_color_to_toolkit(colour));
            const char* p = text->c_str();
            const char* end = p + text->size();
            while (p < end) {
                // ui_wrap_line_end gives a count of bytes from p, and it has to be above zero
                // while text remains, since the loop moves on by it. Spaces after the cut are then
                // skipped, so the next line is centred on its words.
                const char* cut = p + ui_wrap_line_end(*font, ImGui::GetFontSize() / font->FontSize,
                                                       std::string_view(p, static_cast<std::size_t>(end - p)), room);
                const float tw = ImGui::CalcTextSize(p, cut).x;
                ImGui::SetCursorScreenPos(ImVec2(rect.x0 + std::max(0.0f, (w - tw) / 2), ImGui::GetCursorScreenPos().y));
                ImGui::TextUnformatted(p, cut);
                p = cut;
                while (p < end && *p == ' ') ++p;
            }
            ImGui::PopStyleColor();
        }
    }
    // Waits until the list is drawn, so the command can't change the comment state halfway through
    // the rows.
    if (clicked) (void)shell_run_command(wf, "comment.open", Json{{"id", *clicked}, {"view", "center"}});
}

// Passes on the panel's own filter, sort order and search text, so stepping keeps to what the
// panel lists, on all pages. A failed command gives nullopt, and a null ctx just leaves the focus
// alone.
std::optional<Json> comment_step(WindowFrame wf, UiContext* ctx, int dir) {
    UiState& ui = wf.app;
    const CommentsUi& cs = *wf.win.comments;
    const Json args{{"id", cs.open_thread ? Json(*cs.open_thread) : Json(nullptr)},
                    {"dir", dir},
                    {"page", "all"},
                    {"filter", std::string(cmd_comment_filter_word(comment_filter_kind(cs.filter)))},
                    {"sort", cs.sort_by_page ? "page" : "date"},
                    {"query", cs.search}};
    CmdResult r = shell_execute(ui, wf.window, "comment.next", args);
    // Applied before the result is checked, so the effects of a failed command go through too, and
    // the state read below already includes them.
    shell_apply_effects(wf);
    if (!r) return std::nullopt;
    CommentsUi& after = *wf.win.comments;
    if (after.open_thread) {
        after.scroll_to_open = true;
        // The reply box is the one widget whose focus comment_nav_keys tolerates, so moving there
        // lets a further arrow press step again.
        if (ctx) ui_focus_request(*ctx, ui_id("comment_reply", *after.open_thread));
    }
    return std::move(*r);
}

void comment_nav_keys(WindowFrame wf, UiContext& ctx) {
    UiState& ui = wf.app;
    const CommentsUi& cs = *wf.win.comments;
    if (tool_active(ui_engine(ui)) != tool_kind::Comment || cs.new_comment || cs.edit || cs.mentions_showing) return;
    if (const UiId focused = ui_focused_widget(ctx)) {
        const bool reply_box = cs.open_thread && focused == ui_id("comment_reply", *cs.open_thread);
        // An empty reply box has no use for the arrows, so they go on stepping; once the draft has
        // text they are left to the box, as with any other focused widget.
        if (!reply_box || !cs.reply_draft.empty()) return;
    }
    const std::uint32_t window = ctx.current_window();
    if (ui_consume_key_mods(ctx, UiWantMods{}, "ArrowDown", window)) (void)comment_step(wf, &ctx, 1);
    if (ui_consume_key_mods(ctx, UiWantMods{}, "ArrowUp", window)) (void)comment_step(wf, &ctx, -1);
}

}  // namespace zelto::shell
