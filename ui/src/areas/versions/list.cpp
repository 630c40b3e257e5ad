// The body of the version history: the branches with their menus, the "Current version" row and the
// timeline of saved versions, with folded runs of autosaves, the inline rename form and the delete
// confirmation. It changes nothing: each choice becomes the frame's one action.
#include <imgui.h>

#include <algorithm>
#include <array>
#include <utility>

#include "compare/draw.hpp"
#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "i18n/line_wrap.hpp"
#include "i18n/time_ago.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/versions.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/versions/versions.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "widgets/form_rows.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"

namespace zelto::shell {

namespace {

using namespace widget;
using Action = std::optional<VersionPanelAction>;

// The id stays empty for actions that concern no single row, such as ExitPreview or CancelDelete.
VersionPanelAction act(VersionActionKind k, std::string id = {}) { return VersionPanelAction{k, std::move(id)}; }

// Tests the rectangle instead of an interaction result, so a row still counts as hovered while the
// pointer is on the More button lying over it. The flag keeps this true while another item is held
// down.
bool pointer_in(UiRect r) {
    return ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
           ImGui::IsMouseHoveringRect(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1));
}

// The "More" button of a row: its dots show while the row is hovered or the menu is open.
struct MoreButton {
    UiResult result;
    // Keeps the dots and the pressed fill visible after the pointer has left the row for the menu.
    bool menu_open = false;
};

// Taken before the row, so that the row beneath does not take the button's clicks.
MoreButton more_button(UiContext& ctx, UiId id, UiRect square) {
    MoreButton m;
    m.result = interact(ctx, id, square, Sense{true, false, true});
    m.menu_open = ui_popup_is_open(ctx, m.result);
    // Read as a button that opens a menu, expanded while it is open.
    ui_hover_text(m.result, ui_tr_text("More"));
    ui_a11y_menu_button(ctx, id, square, ui_tr_text("More"), m.menu_open);
    return m;
}

// Painted over the row's fill.
void more_paint(const MoreButton& m, bool row_hovered, const Tokens& t) {
    if (m.result.hovered || m.menu_open) fill(m.result.rect, t.pressed_bg, 5);
    if (row_hovered || m.menu_open) icon(inset(m.result.rect, 5), Icon::Dots, t.icon);
}

// The menu of a row, below its button or at the pointer; the item chosen, if any.
template <std::size_t N>
std::optional<std::size_t> row_menu(UiContext& ctx, const MoreButton& more, const UiResult& row,
                                    const std::array<std::string_view, N>& items, std::size_t shown) {
    // Shared by both popups, so the caller need not know which of them the choice came from.
    std::optional<std::size_t> chosen;
    // Runs inside whichever popup is open and also ends it, so each successful popup call below
    // must be followed by exactly one call of this. Only the first `shown` items are offered, so
    // an item that can be missing has to stand at the end of the array.
    auto body = [&] {
        for (std::size_t i = 0; i < shown; ++i)
            if (ui_menu_item(ctx, ui_tr_text(items[i]), {})) chosen = i;
        if (chosen) ui_popup_close(ctx);
        ui_popup_end(ctx);
    };
    if (ui_popup_below(ctx, more.result, 48)) body();
    if (ui_context_popup(ctx, row)) body();
    return chosen;
}

// The half-pixel shift matches the centres of the timeline's circles, which also sit at x + 0.5.
void timeline_line(float x, float y0, float y1, const Tokens& t) {
    painter()->AddLine(ImVec2(x + 0.5f, y0), ImVec2(x + 0.5f, y1), col(t.border_strong), 1);
}

// For each branch the order matters: the button claims its clicks before the row, the hover fill
// goes under the text, and the dots are painted last. A choice is written to `action`, replacing
// one set earlier in the frame.
void branch_rows(UiContext& ctx, const VersionRows& rows, const Tokens& t, Action& action) {
    for (const BranchRow& b : rows.branches) {
        const UiRect band = alloc(available_width(), kBranchRowHeight);
        const bool active = b.state == BranchState::active;
        const bool over = pointer_in(band);
        const MoreButton more = more_button(ctx, ui_id("branch_more", b.id), square_at(band.x1 - 22, band.y0 + 15, 24));
        const UiResult row = interact(ctx, ui_id("branch_row", b.id), band, Sense{true, false, true});
        const std::string label = ui_tr_fmt("Branch {name}", {{"name", b.name}});
        // A branch is never announced as selected, not even the active ones; selection in this
        // panel belongs to the timeline.
        ui_a11y_option(ctx, row.id, band, label, false);
        if (row.has_focus) ui_a11y_focus_label(ctx, label);
        ui_hover_text(row, ui_tr_text("Open branch"));
        if (over) fill(band, t.hover_bg, 0);
        // The text is cut 40 before the right edge, so that a long name does not run under the
        // More button placed at 22 from that edge.
        const UiRect clip{band.x0, band.y0, band.x1 - 40, band.y1};
        painter()->PushClipRect(ImVec2(clip.x0, clip.y0), ImVec2(clip.x1, clip.y1), true);
        family_text_lc(ctx, "semibold", band.x0 + 16, band.y0 + 15, b.name, 11, active ? t.text : t.text_secondary);
        const std::string_view state = b.state == BranchState::active   ? ui_tr_text("Active")
                                       : b.state == BranchState::merged ? ui_tr_text("Merged")
                                                                        : ui_tr_text("Archived");
        family_text_lc(ctx, "proportional", band.x0 + 16, band.y0 + 31,
                    std::string(state) + " · " + canvas_time_ago(b.time), 11, t.text_secondary);
        painter()->PopClipRect();
        more_paint(more, over, t);
        static constexpr std::array<std::string_view, 3> kItems{ui_tr_key("Open"), ui_tr_key("Review and merge"),
                                                                ui_tr_key("Archive")};
        // Archive is the last item, so showing two of the three hides it for merged and archived
        // branches.
        const auto chosen = row_menu(ctx, more, row, kItems, active ? 3 : 2);
        if (chosen) {
            // Must keep the order of `kItems`, since the menu returns an index: choosing "Review
            // and merge" gives 1, which is ReviewBranch.
            static constexpr std::array kKinds{VersionActionKind::OpenBranch, VersionActionKind::ReviewBranch,
                                               VersionActionKind::ArchiveBranch};
            action = act(kKinds.at(*chosen), b.id);
        } else if (row.clicked) {
            action = act(VersionActionKind::OpenBranch, b.id);
        }
    }
}

// Draws the header with its "+" button, the branch form when it is open, and the rows or a hint.
// It leaves one style variable pushed on return, which versions_list removes.
void branches_section(WindowFrame wf, UiContext& ctx, const VersionRows& rows, const Tokens& t, Action& action) {
    VersionsUi& v = *wf.win.versions;
    const std::array<std::pair<Icon, std::string_view>, 1> buttons{{{Icon::Plus, ui_tr_text("Create branch")}}};
    if (ui_section_header(ctx, ui_tr_text("Branches"), buttons, false)) action = act(VersionActionKind::ToggleBranchForm);
    // The same optional also holds the new-version and rename forms; those are drawn under the
    // header of the panel and in place of their row.
    if (v.version_form && v.version_form->is_branch) {
        // Assigned only when the form reports something, so that an idle form does not wipe an
        // action already chosen in this frame.
        if (auto a = version_name_form(ctx, *v.version_form, ui_tr_text("Create"), 16)) action = std::move(a);
        ImGui::Dummy(ImVec2(0, 8));
    }
    // Still in force when this function returns: versions_list pops it together with its own push.
    // A pop added here would need the count there lowered to match.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
    branch_rows(ctx, rows, t, action);
    if (rows.branches.empty())
        ui_note_text(ctx,
                     ui_tr_text("No branches. A branch is a copy of the file to try changes in, then review and merge."),
                     t.text_secondary, UiNoteMargins{16, 16, 6, 6});
    ImGui::Dummy(ImVec2(0, 8));
    ui_divider(ctx);
    ImGui::Dummy(ImVec2(0, 4));
}

// The top entry of the timeline. It is selected while nothing is previewed; during a preview it
// becomes the way back.
void current_version_row(UiContext& ctx, const VersionRows& rows, const Tokens& t, Action& action) {
    const UiRect band = alloc(available_width(), kCurrentVersionRowHeight);
    const UiResult row = interact(ctx, ui_id("version_current"), band, Sense{true, false, true});
    const bool previewing = rows.previewed.has_value();
    // The design the canvas shows is the selected entry of the timeline.
    ui_a11y_option(ctx, row.id, band, ui_tr_text("Current version"), !previewing);
    if (!previewing) fill(band, t.selected_bg, 0);
    else if (row.hovered) fill(band, t.hover_bg, 0);
    const float cy = (band.y0 + band.y1) / 2;
    // Nothing lies above this row, so the line starts at the dot and runs down, and it is left out
    // when there are no versions to lead to.
    if (!rows.versions.empty()) timeline_line(band.x0 + 20, cy, band.y1, t);
    painter()->AddCircleFilled(ImVec2(band.x0 + 20.5f, cy), 4, col(t.accent));
    family_text_lc(ctx, "semibold", band.x0 + 36, cy, ui_tr_text("Current version"), 11, t.text);
    // Without a preview the current version is already on the canvas, so a click then does
    // nothing.
    if (previewing) {
        ui_hover_text(row, ui_tr_text("Back to the current version"));
        if (row.clicked) action = act(VersionActionKind::ExitPreview);
    }
}

// Up to `max_lines` lines of `text` wrapped at `width`, the last one cut with "…" when text is left.
std::vector<std::string> wrapped_lines(UiContext& ctx, std::string_view text, float width, float size,
                                       std::size_t max_lines) {
    std::vector<std::string> out;
    ImFont* font = ui_font_or_current(ctx, "proportional");
    // The wrap function works with the font at its own size; this factor brings its widths to
    // `size`.
    const float scale = size / font->FontSize;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    while (p < end && out.size() < max_lines) {
        // The last allowed line takes all the text that is left, with line breaks turned into
        // spaces so that it can be elided as one line. With three lines allowed, "a\nb\nc\nd"
        // becomes "a", "b" and "c d".
        if (out.size() + 1 == max_lines) {
            std::string rest(p, end);
            std::replace(rest.begin(), rest.end(), '\n', ' ');
            out.push_back(ui_elide(rest, width, size));
            break;
        }
        // Wrapping looks no further than the next line break, so a break in the text always ends a
        // line.
        const char* line_end = std::find(p, end, '\n');
        const char* wrap =
            p + ui_wrap_line_end(*font, scale, std::string_view(p, static_cast<std::size_t>(line_end - p)), width);
        out.emplace_back(p, wrap);
        p = wrap;
        // One line break is skipped, so that a blank line in the description survives. After a
        // wrap inside a line the spaces are skipped instead, or the next line would start
        // indented. Every round adds a line, so `max_lines` also bounds the loop.
        if (p < end && *p == '\n') ++p;
        else
            while (p < line_end && *p == ' ') ++p;
    }
    return out;
}

// The delete confirmation or the rename form in place of a row, with its marker over the whole area.
template <class Body>
void row_replacement(const Tokens& t, bool continues, Body&& body) {
    // The height of the body is known only once it has been drawn, so the top is noted first and
    // the marker is painted at the end. It sits at 20 from the left, clear of the contents, which
    // start at 36.
    const float x0 = ImGui::GetCursorScreenPos().x;
    const float top = ImGui::GetCursorScreenPos().y;
    ImGui::Dummy(ImVec2(0, 8));
    body();
    ImGui::Dummy(ImVec2(0, 8));
    const float bottom = ImGui::GetCursorScreenPos().y;
    version_timeline_marker(UiRect{x0, top, x0 + available_width(), bottom}, top + 20, continues, t);
}

// Draws one saved version and turns its menu, click or double click into an action. The
// description is wrapped before the band is allocated, because the row's height depends on its
// line count.
void version_row(UiContext& ctx, const VersionRow& r, bool previewed, bool last, const Tokens& t, Action& action) {
    // 36 is kept free on each side, for the timeline on the left and the More button on the right.
    // The minimum of 40 keeps the wrap width positive in a very narrow panel.
    const float w = std::max(40.0f, available_width() - 72);
    std::vector<std::string> desc;
    if (!r.description.empty()) desc = wrapped_lines(ctx, r.description, w, 11, 3);
    const float line_h = text_height(11);
    // The description starts 43 below the top, which leaves 11 under its last line. Three lines of
    // height 13 give 39 + 54 = 93.
    const float h = desc.empty() ? kVersionRowHeight : static_cast<float>(desc.size()) * line_h + 54;
    const UiRect band = alloc(available_width(), h);
    const bool over = pointer_in(band);
    const MoreButton more = more_button(ctx, ui_id("version_more", r.id), square_at(band.x1 - 22, band.y0 + 17, 24));
    const UiResult row = interact(ctx, ui_id("version_row", r.id), band, Sense{true, false, true});
    ui_a11y_option(ctx, row.id, band, r.name, previewed);
    if (row.has_focus) ui_a11y_focus_label(ctx, r.name);
    if (previewed) fill(band, t.selected_bg, 0);
    else if (over) fill(band, t.hover_bg, 0);
    // The last row's line stops at its circle, which ends the timeline.
    version_timeline_marker(band, band.y0 + 17, !last, t);
    const UiRect clip{band.x0, band.y0, band.x0 + 36 + w, band.y1};
    painter()->PushClipRect(ImVec2(clip.x0, clip.y0), ImVec2(clip.x1, clip.y1), true);
    family_text_lc(ctx, "semibold", band.x0 + 36, band.y0 + 17, r.name, 11, t.text);
    family_text_lc(ctx, "proportional", band.x0 + 36, band.y0 + 33, canvas_time_ago(r.time), 11, t.text_secondary);
    for (std::size_t i = 0; i < desc.size(); ++i)
        family_text(ctx, "proportional", {band.x0 + 36, band.y0 + 43 + static_cast<float>(i) * line_h}, desc[i], 11, t.text);
    painter()->PopClipRect();
    more_paint(more, over, t);
    static constexpr std::array<std::string_view, 4> kItems{ui_tr_key("Restore this version"), ui_tr_key("Rename"),
                                                            ui_tr_key("Duplicate"), ui_tr_key("Delete")};
    // Same order as `kItems`, because the menu's index picks the action. Delete maps to AskDelete,
    // which asks for confirmation and removes nothing yet.
    static constexpr std::array kKinds{VersionActionKind::Restore, VersionActionKind::Rename,
                                       VersionActionKind::Duplicate, VersionActionKind::AskDelete};
    const auto chosen = row_menu(ctx, more, row, kItems, kItems.size());
    if (chosen) action = act(kKinds.at(*chosen), r.id);
    // A double click is tested before a click, so it renames instead of previewing. A plain click
    // is ignored on the row already previewed, and also when the menu has just given a choice,
    // which it would otherwise replace.
    if (row.hovered && ui_pointer_double_clicked(ctx, UiButton::primary)) action = act(VersionActionKind::Rename, r.id);
    else if (row.clicked && !previewed && !chosen) action = act(VersionActionKind::Preview, r.id);
}

// Walks the versions and the autosave runs side by side. The runs come sorted and do not overlap,
// so one index into them is enough. Each version is then drawn as a plain row, a delete question
// or a rename form, or is skipped as part of a folded run.
void version_rows(WindowFrame wf, UiContext& ctx, const VersionRows& rows, const Tokens& t, Action& action) {
    VersionsUi& v = *wf.win.versions;
    const std::vector<VersionRow>& list = rows.versions;
    // The check avoids the wrap-around of size() - 1 on an empty list.
    const std::size_t last = list.empty() ? 0 : list.size() - 1;
    const std::vector<std::pair<std::size_t, std::size_t>> runs = version_autosave_runs(list);
    std::size_t next_run = 0;
    std::size_t run_end = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (next_run < runs.size() && runs[next_run].first == i) {
            // Moving on to the next run here also means that the remaining rows of an unfolded run
            // are drawn as ordinary rows without a second heading.
            const std::size_t length = runs[next_run++].second;
            {
                run_end = i + length;
                // The id of the run's first row stands for the whole run, both in the set of
                // unfolded runs and in the heading's widget id.
                const std::string& key = list[i].id;
                bool unfolded = v.version_unfolded_runs.contains(key);
                // A run that holds the previewed version is shown unfolded whatever the set says,
                // so the selected row stays visible.
                for (std::size_t k = i; k < run_end && !unfolded; ++k) unfolded = rows.previewed == list[k].id;
                const UiRect band = alloc(available_width(), kAutosaveRunHeight);
                const UiResult head = interact(ctx, ui_id("version_run", key), band, Sense{true, false, true});
                if (head.hovered) fill(band, t.hover_bg, 0);
                const float cy = (band.y0 + band.y1) / 2;
                // The line goes on below the heading if the run's own rows follow, or if more
                // versions come after a folded run.
                version_timeline_marker(band, cy, unfolded || run_end < list.size(), t);
                icon(square_at(band.x0 + 36, cy, 12), unfolded ? Icon::Chevron : Icon::ChevronRight, t.icon_secondary);
                const std::string count = ui_tr_plural("{n} autosave versions", length);
                family_text_lc(ctx, "proportional", band.x0 + 48, cy, count, 11, t.text_secondary);
                const std::string_view tip = unfolded ? ui_tr_text("Fold autosaves") : ui_tr_text("Show autosaves");
                // Read by its count, folded or unfolded.
                ui_hover_text(head, tip);
                ui_a11y_expand_button(ctx, head.id, band, count, unfolded);
                if (head.clicked) action = act(VersionActionKind::ToggleRun, key);
                if (!unfolded) {
                    // The loop's own increment then lands on the first row after the run: for a
                    // run of 3 starting at 2, `run_end` is 5, `i` becomes 4 and the next round
                    // draws row 5. When unfolded, control falls through and draws row `i` itself.
                    i = run_end - 1;
                    continue;
                }
            }
        }
        const VersionRow& r = list[i];
        // Tested before the rename form, so the question wins if both name the same row. With
        // nothing pending, the empty optional equals no id.
        if (v.version_delete_pending == r.id) {
            row_replacement(t, i != last, [&] {
                const float x0 = ImGui::GetCursorScreenPos().x;
                const float width = available_width();
                ImGui::Dummy(ImVec2(0, 4));
                ui_note_text(ctx, ui_tr_fmt("Delete “{name}”? This can't be undone.", {{"name", r.name}}), t.text,
                             UiNoteMargins{36, 16, 0, 0});
                ImGui::Dummy(ImVec2(0, 8));
                ImGui::SetCursorScreenPos(ImVec2(x0 + 36, ImGui::GetCursorScreenPos().y));
                // The width leaves out the indent of 36 and a right margin of 16, in line with the
                // note above.
                const int c = ui_confirm_cancel_row(ctx, ui_tr_text("Delete"), true, width - 36 - 16);
                if (c == 1) action = act(VersionActionKind::ConfirmDelete, r.id);
                if (c == 0) action = act(VersionActionKind::CancelDelete);
            });
            continue;
        }
        // A new-version or branch form has no `version_id`, so it matches no row here.
        if (v.version_form && v.version_form->version_id == r.id) {
            row_replacement(t, i != last, [&] {
                if (auto a = version_name_form(ctx, *v.version_form, ui_tr_text("Save"), 36)) action = std::move(a);
            });
            continue;
        }
        version_row(ctx, r, rows.previewed == r.id, i == last, t, action);
    }
}

}  // namespace

// Returns (first index, length) for each stretch of two or more consecutive automatic versions.
// For manual, auto, auto, auto, manual, auto the result is just (1, 3): the single autosave at the
// end stays an ordinary row.
std::vector<std::pair<std::size_t, std::size_t>> version_autosave_runs(const std::vector<VersionRow>& rows) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i;
        while (j < rows.size() && rows[j].automatic) ++j;
        if (j - i >= 2) out.emplace_back(i, j - i);
        // On a manual version `j` equals `i`, so a step of at least one is needed for the loop to
        // end.
        i = std::max(j, i + 1);
    }
    return out;
}

// The upper half of the line is drawn for every entry, since the current version's row always
// precedes it; the lines of adjoining bands then meet. The circle is filled with the panel's
// colour after the lines, which hides them inside it and leaves a hollow ring.
void version_timeline_marker(UiRect band, float cy, bool continues, const Tokens& t) {
    const float x = band.x0 + 20;
    timeline_line(x, band.y0, cy, t);
    if (continues) timeline_line(x, cy, band.y1, t);
    painter()->AddCircleFilled(ImVec2(x + 0.5f, cy), 3.5f, col(t.panel_bg));
    painter()->AddCircle(ImVec2(x + 0.5f, cy), 3.5f, col(t.border_strong), 0, 1);
}

// `in.rows` must not be null. All parts write to the same `action`, so if two report in one frame,
// the one drawn later wins. branches_section has to run before the pop below, as it supplies one
// of the two pushes.
void versions_list(WindowFrame wf, UiContext& ctx, const VersionListInput& in, Action& action) {
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    const VersionRows& rows = *in.rows;
    branches_section(wf, ctx, rows, t, action);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
    current_version_row(ctx, rows, t, action);
    version_rows(wf, ctx, rows, t, action);
    if (rows.versions.empty()) {
        ImGui::Dummy(ImVec2(0, 8));
        ui_note_text(ctx,
                     ui_tr_text("No saved versions yet. Save a version to mark a point in your work you can come back to."),
                     in.secondary, UiNoteMargins{16, 16, 0, 0});
    }
    ImGui::Dummy(ImVec2(0, 16));
    // Two pops: the push above and the one branches_section left behind.
    ImGui::PopStyleVar(2);
}

}  // namespace zelto::shell
