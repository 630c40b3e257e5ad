// The layers list: header and search row, selection tracking, the cached rows, and what the rows
// asked for, carried out after drawing.
#include <imgui.h>

#include <algorithm>

#include "panels/layers/internal.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// The digest of the expanded set, worked out again only when the set differs from the one last keyed.
std::uint64_t expanded_key(LayersUi& st, const std::set<NodeId>& expanded) {
    // The optional is empty on the first call, so even an empty set gets its digest worked out
    // once. Later calls cost a set comparison, and a copy only when something changed.
    if (!st.expanded_seen || *st.expanded_seen != expanded) {
        st.expanded_seen = expanded;
        st.expanded_digest = layer_expanded_digest(expanded);
    }
    return st.expanded_digest;
}

// Draws the title and the search button. It runs before the search row in the same frame, so a
// click opens or closes that row at once.
void header(WindowFrame wf, UiContext& ctx, UiRect r, const Tokens& t) {
    LayersUi& st = *wf.win.layers;
    text_mid(r, r.x0 + 16, ui_tr_text("Layers"), 11, t.text);
    const UiRect btn = square_at(r.x1 - 22, (r.y0 + r.y1) / 2, 24);
    UiResult b = interact(ctx, child_id("layer_search_btn"), btn, Sense{true, false, true});
    ui_hover_text_labelled(ctx, b, ui_tr_text("Search layers"));
    if (b.hovered || st.search_open) fill(btn, t.hover_bg, 5);
    icon(inset(btn, 5), Icon::Search, t.icon);
    if (b.clicked) {
        st.search_open = !st.search_open;
        // Cleared both ways: opening starts from an empty query, and closing must not leave a
        // filter working on the list with no field to show it.
        st.search.clear();
        // The id must be the one search_row gives its field, or the request would reach nothing.
        if (st.search_open) ui_focus_request(ctx, child_id("layer_search_field"));
    }
}

void search_row(WindowFrame wf, UiContext& ctx, UiRect r, const Tokens& t) {
    LayersUi& st = *wf.win.layers;
    const UiRect bg{r.x0 + 12, r.y0 + 2, r.x1 - 12, r.y1 - 6};
    fill(bg, t.field_bg, 5);
    icon(square_at(bg.x0 + 12, (bg.y0 + bg.y1) / 2, 12), Icon::Search, t.icon_secondary);
    const float cy = (bg.y0 + bg.y1) / 2;
    const UiRect edit{bg.x0 + 24 - 8, cy - 7 - 4, bg.x1 - 6 + 8, cy + 7 + 4};
    UiResult e = ui_text_edit_in_rect(ctx, edit, child_id("layer_search_field"), st.search, ui_tr_text("Find layers"));
    if (e.has_focus) outline(bg, t.accent, 5, 1);
    // Escape can take the focus from the field in this very frame, so having just lost it counts
    // as well. The rows are worked out after this call, so the cleared query already gives the
    // full list in the same frame.
    if ((e.has_focus || e.lost_focus) && ui_escape_pressed(ctx)) {
        st.search_open = false;
        st.search.clear();
    }
}

}  // namespace

// Builds the rows afresh from the page, query and expanded set that layers_list also uses, but
// without its cache, so it can be called where there is no UiContext. Without a document it gives
// an empty list.
std::vector<LayerRow> layers_current_rows(WindowFrame wf) {
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) return {};
    return layer_rows_for(*tab->document, tab->page, layer_query(wf.win.layers->search), wf.win.layers->expanded);
}

// Sets the anchor, from which later range selections are planned, together with the selection. The
// anchor is plain panel state, while the selection goes through a command.
void layer_select_ids(WindowFrame wf, const std::vector<NodeId>& ids, std::optional<NodeId> anchor) {
    wf.win.layers->anchor = anchor;
    (void)shell_run_command(wf, "select.set", Json{{"ids", node_ids_json(ids)}});
}

// Moves through the list by keyboard: layer_nav_plan decides, and this function applies the parts
// of the plan that are set. It returns false only for a bad direction or a missing document; a
// plan with nothing to do still returns true.
bool ui_layers_navigate(WindowFrame wf, std::uint8_t direction, bool extend) {
    // The value is cast to LayerNav below, so only 0 to 3 may pass.
    if (direction > 3) return false;
    DocTab* tab = wf.tab();
    if (!tab || !tab->document) return false;
    const std::string query = layer_query(wf.win.layers->search);
    const std::vector<LayerRow> rows = layers_current_rows(wf);
    const LayerNavPlan plan = layer_nav_plan(*tab->document, tab->page, rows, tab->selection, wf.win.layers->anchor,
                                             wf.win.layers->expanded, !query.empty(),
                                             static_cast<LayerNav>(direction), extend);
    if (plan.expand) wf.win.layers->expanded.insert(*plan.expand);
    if (plan.collapse) wf.win.layers->expanded.erase(*plan.collapse);
    // The new selection is not marked as seen here, unlike after a click, so the next layers_list
    // treats it as made elsewhere and scrolls to its row.
    if (plan.select) layer_select_ids(wf, plan.select->ids, plan.select->anchor);
    return true;
}

void layers_apply(WindowFrame wf, const std::vector<LayerRow>& rows, const LayerRequests& req) {
    UiState& ui = wf.app;
    DocTab* tab = wf.tab();
    // Nothing below works without a tab, so the requests are dropped.
    if (!tab) return;
    WindowUi& w = wf.win;
    // Hover.
    if (req.hovered) tab->hovered = req.hovered;
    // Expanding.
    if (req.toggle && !w.layers->expanded.erase(*req.toggle)) w.layers->expanded.insert(*req.toggle);
    if (req.recursive && tab->document) {
        for (NodeId id : layer_subtree_ids(*tab->document, req.recursive->first)) {
            if (req.recursive->second)
                w.layers->expanded.insert(id);
            else
                w.layers->expanded.erase(id);
        }
    }
    // Eye and lock.
    if (req.eye) (void)shell_run_command(wf, "object.toggleVisible", Json{{"ids", Json::array({*req.eye})}});
    if (req.lock) (void)shell_run_command(wf, "object.toggleLock", Json{{"ids", Json::array({*req.lock})}});
    // A committed rename.
    if (req.rename)
        (void)shell_run_command(wf, "object.rename",
                                Json{{"ids", Json::array({req.rename->first})}, {"name", req.rename->second}});
    // Tab moved the rename on.
    if (req.tab_move) layer_start_rename(wf, *req.tab_move);
    // A click on a row.
    if (req.click) {
        w.layers->keyboard_focus = true;
        // The commands above may have changed the tabs, so the pointer is fetched again before it
        // is used.
        tab = wf.tab();
        if (!tab) return;
        const LayerClickMods mods{req.click->mods.shift, req.click->mods.command, false};
        // The plan is made against the rows as they were drawn and the selection before the click,
        // which is what the user was looking at.
        const LayerSelectPlan plan = layer_click_plan(rows, tab->selection, w.layers->anchor, req.click->id, mods);
        // A click on a row ends text editing first, as one step (an empty edited layer goes).
        if (tab->text_edit) (void)shell_execute(ui, wf.window, "text.edit.end", Json::object());
        layer_select_ids(wf, plan.ids, plan.anchor);
        // Marks the selection as seen. Without this the next frame would take it for one made
        // elsewhere and scroll the list under the pointer.
        if (DocTab* now = wf.tab()) layers_see_selection(*w.layers, now->selection);
    }
}

// Draws the whole list and then acts on it. Requests are only collected while rows draw and are
// carried out at the end, so the document and the rows stay the same for the whole drawing pass.
// Sweep and drag live in context slots between frames; the rest of the state is in LayersUi.
void layers_list(WindowFrame wf, UiContext& ctx, UiRect rect) {
    WindowUi& w = wf.win;
    LayersUi& st = *w.layers;
    const Tokens t = widget::tokens(ctx);
    // Header and search row.
    UiRect head{rect.x0, rect.y0, rect.x1, std::min(rect.y1, rect.y0 + kLayersHeaderHeight)};
    header(wf, ctx, head, t);
    float top = head.y1;
    if (st.search_open) {
        search_row(wf, ctx, {rect.x0, top, rect.x1, top + kLayerSearchRowHeight}, t);
        top += kLayerSearchRowHeight;
    }
    // Nothing more without a document.
    DocTab* tab = wf.tab();
    if (!tab || !tab->document) return;
    // Holds its own reference: the commands further down may put a new document in the tab, and
    // `doc` must stay valid until the end of the function.
    const DocPtr doc_ptr = tab->document;
    const Document& doc = *doc_ptr;
    // A selection made elsewhere is revealed and scrolled to.
    bool scroll_to_selection = false;
    if (tab->selection != st.selection_seen) {
        for (NodeId id : tab->selection)
            for (NodeId a : doc_ancestor_ids(doc, id)) {
                // The page is the root of the list and has no row of its own to open, so the walk
                // ends before adding it.
                if (a == tab->page) break;
                const Node* an = doc_nodes_get(doc.nodes, a);
                if (!an || an->is<PageKind>()) break;
                w.layers->expanded.insert(a);
            }
        // Recorded even for an empty selection, so that this block runs once for each change and
        // rows the user folds afterwards stay folded.
        layers_see_selection(st, tab->selection);
        scroll_to_selection = !tab->selection.empty();
    }
    // The rows, rebuilt only when the document, the page, the expanded set or the query changed.
    const std::string query = layer_query(st.search);
    // With a query the digest is a constant 0, so opening or closing a layer during a search does
    // not rebuild the rows.
    const std::uint64_t digest = query.empty() ? expanded_key(st, w.layers->expanded) : 0;
    const std::set<NodeId>& expanded = w.layers->expanded;
    // The shared pointer keeps the rows alive through layers_apply, even if the cache moves on to
    // another list.
    const std::shared_ptr<const std::vector<LayerRow>> rows_ptr = ui_layer_rows_cached<std::vector<LayerRow>>(
        ctx, std::shared_ptr<const void>(doc_ptr), tab->page, digest, query,
        [&] { return layer_rows_for(doc, tab->page, query, expanded); });
    const std::vector<LayerRow>& rows = *rows_ptr;
    std::optional<std::size_t> scroll_to;
    // The selected layer may have no row, for example when a query filters it out, and the
    // optional then stays empty.
    if (scroll_to_selection) scroll_to = layer_row_index(rows, tab->selection.front());
    // The rename target; Tab moves it on while editing.
    LayerRequests req;
    // Noted before anything below can end the rename, so the last step of the function can tell
    // that one finished during this frame.
    req.rename_was_active = w.layers->rename.stage != RenameStage::None;
    if (w.layers->rename.stage != RenameStage::None) {
        const auto at = layer_row_index(rows, w.layers->rename.node);
        if (!at) {
            // The row has gone, through deletion, a fold or a query, so there is nowhere to show
            // the field and the rename is dropped.
            w.layers->rename = LayerRename{};
        } else if (w.layers->rename.stage == RenameStage::WaitingForFocus) {
            // Only rows in view are drawn, so the row has to be scrolled into view before its
            // field can take the focus. This overrides the scroll to the selection.
            scroll_to = *at;
        } else if (const int dir = ui_consume_tab_dir(ctx); dir != 2) {
            // 0 moves down, 1 moves up, and 2 means no Tab was pressed. At the last row going
            // down, or the first going up, the key is used up but no move is asked for.
            if (dir == 0 && *at + 1 < rows.size()) req.tab_move = rows[*at + 1].id;
            if (dir == 1 && *at > 0) req.tab_move = rows[*at - 1].id;
        }
    }
    // The drag: Escape cancels it.
    const UiId drag_slot = ui_id(slot::kLayerDrag);
    // Must run before the slot is read into the body, so that a cancelled drag neither draws nor
    // drops in this frame.
    if (ui_slot_is_set<NodeId>(ctx, drag_slot) && ui_escape_pressed(ctx)) ui_layer_drag_end(ctx, drag_slot);
    LayerBody body;
    body.doc = &doc;
    body.rows = &rows;
    body.scroll_to = scroll_to;
    body.canvas_hovered = tab->hovered;
    body.query = !query.empty();
    body.drag = ui_slot_get<NodeId>(ctx, drag_slot);
    if (body.drag) body.dragged = layer_dragged_ids(*body.drag, tab->selection);
    const UiId sweep_slot = ui_id(slot::kLayerToggleSweep);
    body.sweep = ui_slot_get<LayerSweep>(ctx, sweep_slot);
    body.tokens = t;
    // The scroll area.
    const UiRect area{rect.x0, top, rect.x1, std::max(top, rect.y1)};
    ImGui::SetCursorScreenPos(ImVec2(area.x0, area.y0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    // At least 1 point high, because ImGui takes a child size of 0 as all the remaining space.
    if (ImGui::BeginChild("layers_scroll", ImVec2(area.width(), std::max(1.0f, area.height())), false,
                          ImGuiWindowFlags_NoSavedSettings)) {
        // The zero padding is meant for this child alone. It is popped before the rows draw so
        // that windows they open do not inherit it, and the other branch pops it too to keep the
        // stack balanced.
        ImGui::PopStyleVar();
        layer_rows_body(wf, ctx, body, req);
    } else {
        ImGui::PopStyleVar();
    }
    // ImGui wants EndChild after every BeginChild, whatever BeginChild returned.
    ImGui::EndChild();
    wf.extra.regions_recording.layer_rows_shown = true;
    // The floating label of the drag.
    const ImVec2 m = ImGui::GetIO().MousePos;
    const bool released = ImGui::IsMouseReleased(ImGuiMouseButton_Left);
    if (body.drag && ImGui::IsMousePosValid(&m)) {
        std::string label;
        if (body.dragged.size() == 1) {
            // A node that is no longer in the document leaves the label empty.
            if (const Node* n = doc_nodes_get(doc.nodes, body.dragged.front())) label = n->name;
        } else {
            label = ui_tr_plural("{n} layers", body.dragged.size());
        }
        ui_drag_ghost(ctx, {m.x, m.y}, ui_elide(label, 240, 11));
        if (req.not_allowed) ImGui::SetMouseCursor(ImGuiMouseCursor_NotAllowed);
    }
    // A sweep ends with the button.
    if (req.sweep_start) {
        ui_slot_set(ctx, sweep_slot, *req.sweep_start);
    } else if (body.sweep) {
        if (released) {
            // Read again from the slot, since body.sweep is a copy from before the rows drew. The
            // explicit value puts all the swept layers in one state; a plain toggle would flip
            // each of them separately.
            const LayerSweep s = *ui_slot_get<LayerSweep>(ctx, sweep_slot);
            ui_slot_remove<LayerSweep>(ctx, sweep_slot);
            if (s.lock)
                (void)shell_run_command(wf, "object.toggleLock",
                                        Json{{"ids", node_ids_json(s.ids)}, {"locked", s.value}});
            else
                (void)shell_run_command(wf, "object.toggleVisible",
                                        Json{{"ids", node_ids_json(s.ids)}, {"visible", s.value}});
        } else if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
            // The button is up but its release was not seen in this frame, so the sweep is dropped
            // without changing any layer.
            ui_slot_remove<LayerSweep>(ctx, sweep_slot);
        }
    }
    // The drop; the drag ends with any release.
    if (req.drop && body.drag) {
        // No arguments means that this drop makes no move, and no command runs. A drop on a page
        // row was handled earlier in the frame by pages_list, which ends the drag, so it does not
        // arrive here as well.
        if (auto args = layer_drop_args(doc, body.dragged, req.drop->first, req.drop->second))
            (void)shell_run_command(wf, "node.reparent", *args);
    }
    if (body.drag && released) ui_layer_drag_end(ctx, drag_slot);
    // An empty-space click clears the selection.
    if (req.empty_space_clicked) {
        (void)shell_run_command(wf, "select.none", Json::object());
        if (DocTab* now = wf.tab()) layers_see_selection(st, now->selection);
        return;
    }
    layers_apply(wf, rows, req);
    // A finished rename hands the keyboard region back to the left panel.
    if (req.rename_was_active && w.layers->rename.stage == RenameStage::None && w.focus.keyboard_focus)
        a11y_enter_region(wf, ctx, A11yRegion::LeftPanel);
}

}  // namespace zelto::shell
