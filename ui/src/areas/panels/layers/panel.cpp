// The left panel: the file name header, the pages section and the layers list below it.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "panels/layers/internal.hpp"
#include "widgets/common.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/tab_name.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/panels/assets/assets.hpp"
#include "zelto/ui/panels/layers/layers.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/widgets/drag_list.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "widgets/shortcut_label.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "menus/header_menus.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/state/versions.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/versions/versions.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

namespace {

using namespace widget;



// A 24-point square button with a hover fill and an icon inset by 5.
bool small_button(UiContext& ctx, std::string_view id, UiRect r, Icon i, std::string_view tip, const Tokens& t,
                  bool lit = false) {
    // The tip serves as both the hover text and the accessible name, because the button has only
    // an icon. The id is a child id and must be unique within the panel.
    UiResult b = interact(ctx, child_id(id), r, Sense{true, false, true});
    ui_hover_text_labelled(ctx, b, tip);
    ui_a11y_button(ctx, b.id, r, tip);
    if (b.hovered || lit) fill(r, t.hover_bg, 5);
    icon(inset(r, 5), i, t.icon);
    return b.clicked;
}

// Draws the panel's top strip: a plain title on the Assets tab, otherwise the editable file name,
// with the collapse button at the right in both cases.
void panel_header(WindowFrame wf, UiContext& ctx, UiRect r, const Tokens& t) {
    WindowUi& w = wf.win;
    if (w.layers->tab == LeftTab::Assets) {
        family_text(ctx, "semibold", {r.x0 + 16, r.y0 + 24 - 6.5f}, ui_tr_text("Assets"), 13, t.text);
    } else {
        const DocTab* tab = wf.tab();
        const std::string name = tab ? engine_tab_name(*tab) : std::string();
        // Ends 48 points from the right edge. The collapse button is centred 24 from that edge and
        // reaches 36 from it, so 12 points stay free between them.
        const UiRect field{r.x0 + 14, r.y0 + 14, r.x1 - 48, r.y0 + 34};
        // File ▸ Rename hands the keyboard to this field.
        const bool focus_now = std::exchange(w.layers->file_name_focus, false);
        if (auto committed = ui_text_field_focus(ctx, child_id("filename"), name, field, UiFieldFont{13}, focus_now,
                                                 ui_tr_text("File name")).first)
            (void)shell_run_command(wf, "file.rename", Json{{"name", *committed}});
        text({r.x0 + 16, r.y0 + 46 - 5.5f}, ui_tr_text("Drafts"), 11, t.text_secondary);
    }
    if (small_button(ctx, "hideui", square_at(r.x1 - 24, r.y0 + 24, 24), Icon::Panels, ui_tr_text("Collapse panel"), t))
        w.layers->collapsed = true;
    painter()->AddLine(ImVec2(r.x0, r.y1 - 0.5f), ImVec2(r.x1, r.y1 - 0.5f), col(t.border), 1);
}

// Draws the heading of the pages section with its two buttons. The row itself works as the fold
// switch for the list that show_left_panel draws beneath it.
void pages_row(WindowFrame wf, UiContext& ctx, UiRect r, const Tokens& t) {
    WindowUi& w = wf.win;
    family_text(ctx, "semibold", {r.x0 + 16, (r.y0 + r.y1) / 2 - 5.5f}, ui_tr_text("Pages"), 11, t.text);
    const std::string_view find_tip =
        ui_label_with_shortcut(ui_tr_text("Find"), engine_action_shortcut("edit.findReplace", true));
    if (small_button(ctx, "lsearch", square_at(r.x1 - 50, (r.y0 + r.y1) / 2, 24), Icon::Search, find_tip, t))
        w.dialogs.find_replace = std::pair<std::string, std::string>{};
    if (small_button(ctx, "addpage", square_at(r.x1 - 22, (r.y0 + r.y1) / 2, 24), Icon::Plus,
                     ui_tr_text("Add new page"), t))
        (void)shell_run_command(wf, "page.add", Json::object());
    // The rest of the row folds the list; the Find button over its end takes the pointer first.
    const UiRect toggle{r.x0, r.y0, r.x1 - 40, r.y1};
    UiResult tg = interact(ctx, child_id("pages_toggle"), toggle, Sense{true, false, true});
    ui_a11y_toggle_button(ctx, tg.id, toggle, ui_tr_text("Pages"), w.layers->pages_expanded);
    if (tg.clicked) w.layers->pages_expanded = !w.layers->pages_expanded;
}

// A copy of what a page row needs, taken before drawing. The row loop and the commands after it
// work from these copies and do not go back to the document, which a command may replace.
struct PageEntry {
    NodeId id = 0;
    std::string name;
    bool divider = false;
};

// Draws the pages list; gives the height it took.
float pages_list(WindowFrame wf, UiContext& ctx, UiRect area, const Tokens& t) {
    UiState& ui = wf.app;
    WindowUi& w = wf.win;
    LayersUi& st = *w.layers;
    DocTab* tab = wf.tab();
    const Document& doc = *tab->document;
    std::vector<PageEntry> pages;
    for (NodeId id : doc.pages)
        if (const Node* n = doc_nodes_get(doc.nodes, id)) pages.push_back({id, n->name, doc_page_is_divider(doc, id)});
    const NodeId current = tab->page;
    const auto dragged_layer = ui_slot_get<NodeId>(ctx, ui_id(slot::kLayerDrag));
    const ImVec2 m = ImGui::GetIO().MousePos;
    std::optional<NodeId> clicked;
    std::optional<std::pair<NodeId, std::string>> renamed;
    std::optional<std::pair<NodeId, std::string>> dropped_on;
    DragList list = ui_drag_list_begin(ctx, "pages");
    float y = area.y0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const PageEntry& p = pages[i];
        const UiRect row{area.x0, y, area.x1, y + kPageRowHeight};
        y += kPageRowHeight;
        UiResult rr = interact(ctx, child_id("page_row", p.id), row, Sense{true, true, true});
        ui_drag_row_page(list, ctx, rr, i, row, p.divider, p.name);
        // Dividers get no context menu. Further down they also cannot be selected or take dropped
        // layers.
        if (!p.divider && ui_context_popup(ctx, rr)) {
            page_context_menu(wf, ctx, p.id, p.name);
            ui_popup_end(ctx);
        }
        const std::string_view label = p.divider ? ui_tr_text("Divider") : std::string_view(p.name);
        ui_a11y_option(ctx, rr.id, row, label, p.id == current);
        const UiRect vis{row.x0 + 8, row.y0, row.x1 - 8, row.y1};
        const bool editing = st.page_rename && st.page_rename->first == p.id;
        // A divider being renamed shows the text field instead of its line.
        if (p.divider && !editing) {
            const float cy = std::floor((row.y0 + row.y1) / 2) + 0.5f;
            painter()->AddLine(ImVec2(vis.x0 + 10, cy), ImVec2(vis.x1 - 10, cy), col(t.border), 1);
        } else if (p.id == current || rr.hovered) {
            fill(vis, t.hover_bg, 5);
        }
        // The pointer is compared with the row directly, not through rr.hovered, with 3 points of
        // slack above and below: a row starting at y = 100 accepts from 97. The current page is
        // left out because the layers are already on it.
        if (dragged_layer && !p.divider && p.id != current && m.x >= row.x0 && m.x <= row.x1 && m.y >= row.y0 - 3 &&
            m.y <= row.y1 + 3) {
            outline(vis, kAccent, 5, 2);
            // Only noted here; the move runs after the loop, once the rows are drawn.
            if (ImGui::IsMouseReleased(ImGuiMouseButton_Left)) dropped_on = {p.id, p.name};
        }
        if (!editing) {
            const std::string shown = ui_elide(p.name, vis.width() - 14, 11);
            if (!p.divider)
                family_text(ctx, p.id == current ? "semibold" : "proportional", {vis.x0 + 10, (row.y0 + row.y1) / 2 - 5.5f},
                             shown, 11, t.text);
        } else {
            const UiRect field{vis.x0 + 8, row.y0 + 4, vis.x1 - 4, row.y1 - 4};
            // Clears the request as it reads it, so the field asks for the focus just once.
            const bool asked = std::exchange(st.page_rename_focus, false);
            auto [committed, focused] = ui_text_field_focus(ctx, child_id("pagename", p.id), st.page_rename->second,
                                                            field, UiFieldFont{11}, asked, ui_tr_text("Page name"));
            if (committed)
                renamed = {p.id, *committed};
            else if (!asked && !focused)
                st.page_rename.reset();  // cancelled, or the focus went elsewhere
        }
        if (rr.clicked && !p.divider) clicked = p.id;
        // Has no divider check, so a divider can be renamed too. This row is already drawn, so its
        // field appears in the next frame, which also uses up the focus request.
        if (rr.hovered && layers_double_clicked(ctx)) {
            st.page_rename = {p.id, p.name};
            st.page_rename_focus = true;
        }
    }
    // A reorder.
    if (auto move = ui_drag_list_finish(std::move(list), ctx); move && move->from < pages.size())
        (void)shell_run_command(wf, "page.move", Json{{"id", pages[move->from].id}, {"index", move->to}});
    // A rename.
    if (renamed) {
        // Ends the editing state before the command runs, so the next frame shows a plain row
        // again.
        st.page_rename.reset();
        (void)shell_run_command(wf, "page.rename", Json{{"id", renamed->first}, {"name", renamed->second}});
    }
    // Layers dropped on a page.
    if (dropped_on && dragged_layer) {
        // The ids come from the dragged row and the selection, by the same helper that layers_list
        // uses for its own drops.
        const std::vector<NodeId> ids = layer_dragged_ids(*dragged_layer, wf.tab()->selection);
        // Ends the drag before layers_list runs later in this frame; otherwise the same release
        // could also move the layers within the list.
        ui_layer_drag_end(ctx, ui_id(slot::kLayerDrag));
        // The status line is set only if the command succeeded.
        if (shell_run_command(wf, "object.moveToPage", Json{{"ids", ids}, {"page", dropped_on->first}}))
            set_status(ui, ui_tr_fmt("Moved to {name}", {{"name", dropped_on->second}}));
    }
    // Another page chosen.
    if (clicked && *clicked != current) (void)shell_run_command(wf, "page.select", Json{{"id", *clicked}});
    // One row height for each listed page: the caller adds this to place the separator and the
    // layers list.
    return y - area.y0;
}

}  // namespace

// Stacks the panel from the top down, each part starting where the one before it ended. Version
// history and the Assets tab both return early, so the pages and layers are neither drawn nor
// given any input while one of them shows.
void show_left_panel(WindowFrame wf, UiContext& ctx, UiRect r) {
    WindowUi& w = wf.win;
    const Tokens t = widget::tokens(ctx);
    // The version history replaces the panel.
    if (w.versions->version_history_open) {
        version_history(wf, ctx, r);
        return;
    }
    // Runs in each frame in which the history is not open, not just when it closes.
    version_history_closed(ctx);
    // Header.
    const UiRect head{r.x0, r.y0, r.x1, r.y0 + kLeftHeaderHeight};
    panel_header(wf, ctx, head, t);
    // The Assets tab.
    if (w.layers->tab == LeftTab::Assets) {
        assets_browser(wf, ctx, {r.x0, head.y1, r.x1, r.y1});
        return;
    }
    // Pages row.
    const UiRect prow{r.x0, head.y1, r.x1, head.y1 + kPagesRowHeight};
    pages_row(wf, ctx, prow, t);
    // The running top edge: it moves down by the pages list and its 1-point line when the section
    // is open. When folded, the layers list starts directly under the pages row.
    float top = prow.y1;
    // The pages list and a separator.
    const DocTab* tab = wf.tab();
    // pages_list uses the tab and its document without checking them, so both are tested here.
    if (w.layers->pages_expanded && tab && tab->document) {
        top += pages_list(wf, ctx, {r.x0, top, r.x1, r.y1}, t);
        painter()->AddLine(ImVec2(r.x0, top + 0.5f), ImVec2(r.x1, top + 0.5f), col(t.border), 1);
        top += 1;
    }
    // The layers list.
    layers_list(wf, ctx, {r.x0, top, r.x1, r.y1});
}

}  // namespace zelto::shell
