/*
 * Offers the comment list's filter, order and mark-as-read choices in a popup under an icon
 * button. Each frame the popup is open, the rows are built afresh as plain data from the comments
 * state, drawn, and the used one is handed to the apply step, which writes the choice back or runs
 * a command. No copy of the choice is kept here, so wf.win.comments must be set before the button
 * or menu is drawn.
 */
#include "comments/filter_menu.hpp"

#include <imgui.h>

#include <array>

#include "zelto/base/json.hpp"
#include "zelto/ui/state/comments.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"

namespace zelto::shell {
namespace {

constexpr const char* kPopup = "comments_filter_sort";

}  // namespace

std::string_view comment_filter_label(std::uint8_t filter) {
    switch (filter) {
        case 1: return ui_tr_text("Open|comments");
        case 2: return ui_tr_text("Resolved");
        case 3: return ui_tr_text("Only your threads");
        case 4: return ui_tr_text("Unread");
        // Takes 0 and also numbers without a case, so a filter of 9 reads as "All comments",
        // though no row is then ticked.
        default: return ui_tr_text("All comments");
    }
}

std::vector<CommentFilterRow> comments_filter_menu_rows(const CommentsUi& c) {
    using K = CommentFilterRow::Kind;
    std::vector<CommentFilterRow> rows;
    // Menu order, not numeric order: 0 comes last, so a row's position can't stand in for its
    // filter value.
    for (const std::uint8_t f : std::array<std::uint8_t, 5>{1, 2, 3, 4, 0})
        rows.push_back({K::filter, f, comment_filter_label(f), c.filter == f, false});
    // Both sort rows read the same flag, one of them negated, so exactly one is ticked.
    rows.push_back({K::sort, 0, ui_tr_text("Sort by date"), !c.sort_by_page, true});
    rows.push_back({K::sort, 1, ui_tr_text("Sort by page"), c.sort_by_page, false});
    rows.push_back({K::mark_all_read, 0, ui_tr_text("Mark all as read"), false, true});
    return rows;
}

void comments_filter_menu_apply(WindowFrame wf, const CommentFilterRow& row) {
    CommentsUi& c = *wf.win.comments;
    // The kind decides what `value` means: 1 is the open filter in a filter row but sorting by
    // page in a sort row.
    switch (row.kind) {
        case CommentFilterRow::Kind::filter: c.filter = row.value; break;
        case CommentFilterRow::Kind::sort: c.sort_by_page = row.value == 1; break;
        case CommentFilterRow::Kind::mark_all_read: (void)shell_run_command(wf, "comment.markRead", Json::object()); break;
    }
}

void comments_filter_menu(WindowFrame wf, UiContext& ctx) {
    for (const CommentFilterRow& row : comments_filter_menu_rows(*wf.win.comments)) {
        if (row.separator_before) ImGui::Separator();
        const bool used = row.kind == CommentFilterRow::Kind::mark_all_read ? ui_menu_item(ctx, row.label, {})
                                                                            : ui_menu_item_check(ctx, row.checked, row.label, {});
        if (used) {
            comments_filter_menu_apply(wf, row);
            ImGui::CloseCurrentPopup();
            // Stops at the used row; the rows below it are not drawn in this frame, and the new
            // ticks appear when the menu is next built.
            return;
        }
    }
}

void comments_filter_sort_button(WindowFrame wf, UiContext& ctx) {
    const bool selected = wf.win.comments->filter != kCommentFilterOpen;
    const UiResponse r = ui_icon_button(ctx, Icon::Adjust, 24, selected, ui_tr_text("Filter and sort"));
    // A press outside closes the popup when the frame ends, so a click on the button of an open popup
    // would open it again on release: the press remembers that it was open.
    ImGuiStorage* memory = ImGui::GetStateStorage();
    // Kept in the window's storage because press and release usually fall in different frames.
    const ImGuiID pressed_open = ImGui::GetID("filter_pressed_open");
    if (r.hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) memory->SetBool(pressed_open, ImGui::IsPopupOpen(kPopup));
    if (r.clicked) {
        if (!memory->GetBool(pressed_open)) ImGui::OpenPopup(kPopup);
        // Cleared after each click, so an old press can't hold back a later one.
        memory->SetBool(pressed_open, false);
    }
    // A height of 0 fits the popup to its rows. BeginPopup uses up this size even when the popup
    // is closed, so it doesn't reach another window.
    ImGui::SetNextWindowSize(ImVec2(200, 0));
    if (ImGui::BeginPopup(kPopup)) {
        comments_filter_menu(wf, ctx);
        ImGui::EndPopup();
    }
}

}  // namespace zelto::shell
