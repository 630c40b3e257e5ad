// The rows of the layers list that are in view: fills, indent, triangle, icon, name, rename field,
// eye and lock, and the drop zones of a layer being dragged.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "panels/layers/internal.hpp"
#include "widgets/common.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/state.hpp"
#include "host/toolkit_state.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// The violet used for component kinds: their icon, name and hover outline.
constexpr UiColor kPurple{0x97, 0x47, 0xFF, 255};
// The same violet at half alpha (128 of 255), for component kinds that are hidden themselves or
// through an ancestor.
constexpr UiColor kDimPurple{0x97, 0x47, 0xFF, 128};
// How long a dragged layer must rest on the middle of a collapsed row before that row is asked to
// expand.
constexpr double kHoldSeconds = 0.6;

// True just for frames, sections and component kinds that sit directly on a page. The same frame
// nested in another frame gets the normal weight, so bold marks the top level of the page.
bool starts_bold(const Document& doc, const Node& n) {
    if (!n.parent) return false;
    const Node* p = doc_nodes_get(doc.nodes, *n.parent);
    if (!p || !p->is<PageKind>()) return false;
    return n.is<FrameKind>() || n.is<SectionKind>() || layer_is_component_kind(n);
}


// A layer whose ancestor is selected, found through the selection set.
bool inside_selected(const Document& doc, const Node& n, const LayersUi& st) {
    // Runs for unselected rows in view on every frame, so the climb is skipped when nothing is
    // selected.
    if (st.selected.empty()) return false;
    std::optional<NodeId> p = n.parent;
    // The climb starts at the parent, so the layer's own selection does not count. The step count
    // bounds the loop should the parent links ever form a ring.
    for (std::size_t guard = 0; p && guard < 100000; ++guard) {
        if (st.selected.contains(*p)) return true;
        const Node* pn = doc_nodes_get(doc.nodes, *p);
        if (!pn) return false;
        p = pn->parent;
    }
    return false;
}

// True for a dragged layer's own row as well as for the rows below it in the tree. Such rows offer
// no drop zone, since a layer cannot become its own descendant.
bool under_dragged(const Document& doc, NodeId id, const std::vector<NodeId>& dragged) {
    return std::any_of(dragged.begin(), dragged.end(),
                       [&](NodeId d) { return doc_is_ancestor_or_self(doc, d, id); });
}

// Either Ctrl or Super counts as the command modifier, so one binding serves every platform.
LayerClickMods click_mods() {
    const ImGuiIO& io = ImGui::GetIO();
    return {io.KeyShift, io.KeyCtrl || io.KeySuper, io.KeyAlt};
}

// Draws one row and takes its input. Document changes are not made here: clicks, toggles, renames
// and drops are written into req for the caller to apply. UI state is written directly: the rename
// stage, the context menu and the drag, hold and sweep slots.
void one_row(WindowFrame wf, UiContext& ctx, const LayerBody& b, LayerRequests& req, const LayerRow& row, UiRect r,
             float width_right) {
    UiState& ui = wf.app;
    const Document& doc = *b.doc;
    const Node* n = doc_nodes_get(doc.nodes, row.id);
    // The row list may name a layer that no longer resolves; its row is then left blank.
    if (!n) return;
    const Tokens& t = b.tokens;
    LayersUi& st = *wf.win.layers;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const UiVec2 pointer{mouse.x, mouse.y};
    // The flag keeps hover working while another item holds the mouse. Without it, a drag or sweep
    // begun on one row would find no other row under the pointer.
    const bool pointer_in = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) && contains(r, pointer);
    const bool selected = st.selected.contains(row.id);
    const bool component = layer_is_component_kind(*n);
    const std::string_view type_name = ui_tr_text(layer_type_name(*n));
    const std::string_view name = n->name.empty() ? type_name : std::string_view(n->name);
    // Built from the layer's id and not its position, so the widget keeps its identity when rows
    // above it open, close or move.
    const UiId row_id = child_id("layer_row", row.id);

    // Accessibility and the keyboard region's target row.
    ui_a11y_tree_item(ctx, row_id, r, name, type_name, static_cast<unsigned>(row.depth + 1),
                      row.has_children ? std::optional<bool>(wf.win.layers->expanded.contains(row.id)) : std::nullopt,
                      selected, !n->visible, n->locked);
    if (pointer_in) req.hovered = row.id;
    // With several layers selected, the last one in the selection is the keyboard target, the same
    // one layer_nav_plan moves from.
    if (DocTab* tab = wf.tab(); tab && !tab->selection.empty() && tab->selection.back() == row.id)
        wf.extra.regions_recording.layer_row_target = row_id;

    // Fill.
    const UiRect inner{r.x0 + 8, r.y0, width_right - 8, r.y1};
    // One state wins, in this order: selected, below a selected layer, hovered. The hover outline
    // also follows the layer hovered on the canvas, which ties the two views together.
    if (selected)
        fill(inner, component ? t.component_bg : t.selected_bg, 5);
    else if (inside_selected(doc, *n, st))
        fill(inner, t.selected_bg_subtle, 0);
    else if (pointer_in || b.canvas_hovered == row.id)
        outline(inner, component ? kPurple : kAccent, 5, 1);

    const float cy = (r.y0 + r.y1) / 2;
    // Each level indents by 16: a row at depth 2 starts 4 + 32 = 36 right of the fill's edge.
    const float x0 = inner.x0 + 4 + 16 * static_cast<float>(row.depth);

    // Shown states, a sweep over this row counting as done.
    bool shown_hidden = !n->visible;
    bool shown_locked = n->locked;
    if (b.sweep && std::find(b.sweep->ids.begin(), b.sweep->ids.end(), row.id) != b.sweep->ids.end()) {
        // The sweep's value is the new locked state for a lock sweep and the new visible state for
        // an eye sweep, hence the negation below. A sweep begun on a visible layer carries false,
        // so its rows show as hidden before the document changes.
        if (b.sweep->lock)
            shown_locked = b.sweep->value;
        else
            shown_hidden = !b.sweep->value;
    }
    // Just the height is compared, so the pointer may drift sideways off the buttons without
    // breaking the sweep.
    if (b.sweep && !req.sweep_start && mouse.y >= r.y0 && mouse.y < r.y1) {
        // Rows join the running sweep as the pointer passes over them.
        ui_slot_with<LayerSweep>(ctx, ui_id(slot::kLayerToggleSweep), [&](LayerSweep& s) {
            // The pointer stays on a row for many frames; the search keeps the row from being
            // added again on each.
            if (std::find(s.ids.begin(), s.ids.end(), row.id) == s.ids.end()) s.ids.push_back(row.id);
        });
    }

    // The small buttons take the pointer before the row does.
    if (row.has_children) {
        const bool expanded = wf.win.layers->expanded.contains(row.id);
        const UiRect tri = square_at(x0 + 6, cy, 14);
        UiResult tr = interact(ctx, child_id("tri", row.id), tri, Sense{true, false, true});
        // Named with its layer: a reader's list of eighteen "Expand" buttons says nothing.
        ui_hover_text_labelled(ctx, tr, expanded ? ui_tr_fmt("Collapse {name}", {{"name", std::string(name)}})
                                                 : ui_tr_fmt("Expand {name}", {{"name", std::string(name)}}));
        icon(square_at(x0 + 6, cy, 12), expanded ? Icon::Chevron : Icon::ChevronRight, t.icon_secondary);
        if (tr.clicked) {
            // With Alt held, the new state goes out as a recursive request instead of a toggle of
            // this row alone.
            if (ImGui::GetIO().KeyAlt)
                req.recursive = {row.id, !expanded};
            else
                req.toggle = row.id;
        }
    }
    // Hidden by its own flag or by an ancestor looks the same here: either one dims the icon and
    // the name.
    const bool visible_clear = n->visible && !row.hidden_by_ancestor;
    const bool slot_like = component;
    icon(square_at(x0 + 22, cy, 14), layer_icon_of(doc, row.id),
         visible_clear ? (slot_like ? kPurple : t.icon) : (slot_like ? kDimPurple : t.text_tertiary));

    // Eye and lock.
    if (pointer_in || shown_hidden) {
        const UiRect eye = square_at(inner.x1 - 14, cy, 20);
        UiResult er = interact(ctx, child_id("eye", row.id), eye, Sense{true, true, true});
        ui_a11y_toggle_button(ctx, er.id, eye, ui_tr_text("Hidden"), shown_hidden);
        icon(inset(eye, 3), shown_hidden ? Icon::EyeOff : Icon::Eye, t.icon_secondary);
        // A drag off the eye starts a sweep carrying the opposite of this layer's state, to be
        // given to the rows it crosses. A plain click asks to toggle this layer alone.
        if (er.drag_started && !b.sweep)
            req.sweep_start = LayerSweep{{row.id}, false, !n->visible};
        else if (er.clicked)
            req.eye = row.id;
    }
    // A lock that comes from an ancestor shows too, but in the fainter colour, which tells it from
    // the layer's own lock.
    if (pointer_in || shown_locked || row.locked_by_ancestor) {
        const UiRect lk = square_at(inner.x1 - 36, cy, 20);
        UiResult lr = interact(ctx, child_id("lock", row.id), lk, Sense{true, true, true});
        const bool on = shown_locked || row.locked_by_ancestor;
        ui_a11y_toggle_button(ctx, lr.id, lk, ui_tr_text("Locked"), on);
        icon(inset(lk, 3), on ? Icon::Lock : Icon::Unlock,
             row.locked_by_ancestor && !shown_locked ? t.text_tertiary : t.icon_secondary);
        if (lr.drag_started && !b.sweep)
            req.sweep_start = LayerSweep{{row.id}, true, !n->locked};
        else if (lr.clicked)
            req.lock = row.id;
    }

    // Name, or the rename field.
    const bool renaming = wf.win.layers->rename.node == row.id && wf.win.layers->rename.stage != RenameStage::None;
    const float font_size = 11;
    if (!renaming) {
        // The name ends 56 before the right edge, clear of the lock, which is centred 36 in and 20
        // wide. With inner.x1 at 240 and x0 at 40, that leaves 240 - 56 - 76 = 108. The floor of
        // 20 keeps the width positive on deeply indented rows.
        const float max_w = std::max(20.0f, inner.x1 - 56 - (x0 + 36));
        const std::string shown = ui_elide(ctx, name, max_w, font_size);
        UiColor c = component ? (visible_clear ? kPurple : kDimPurple) : (visible_clear ? t.text : t.text_tertiary);
        family_text(ctx, starts_bold(doc, *n) ? "semibold" : "proportional", {x0 + 36, cy - font_size / 2}, shown, font_size,
                     c);
    } else {
        const UiRect field{x0 + 32, r.y0 + 4, inner.x1 - 4, r.y1 - 4};
        // True until the field has been drawn once with the focus request; the stage then moves on
        // to Editing, so the request is not repeated on later frames.
        const bool focus_now = wf.win.layers->rename.stage == RenameStage::WaitingForFocus;
        // The field gets the stored name and not the fallback, so an unnamed layer starts out
        // empty instead of holding its translated type name.
        auto [committed, focused] =
            ui_text_field_focus(ctx, child_id("rename", row.id), n->name, field, UiFieldFont{font_size}, focus_now,
                                ui_tr_text("Layer name"));
        if (committed) req.rename = {row.id, *committed};
        if (focus_now) ui.repaint.now = true;  // the focus asked for lands in the next frame
        // Editing while the field holds the focus (or is just taking it), else over.
        wf.win.layers->rename = focus_now || focused ? LayerRename{row.id, RenameStage::Editing} : LayerRename{};
    }

    // The row itself.
    UiResult rr = interact(ctx, row_id, r, Sense{true, true, true});
    if (rr.clicked) req.click = LayerClick{row.id, click_mods()};
    // The double-click test knows nothing of rows, so it has to be paired with this row's hover.
    if (rr.hovered && layers_double_clicked(ctx))
        wf.win.layers->rename = LayerRename{row.id, RenameStage::WaitingForFocus};
    // The menu opens on the secondary button's release, as on the canvas: opened on the press, that
    // press, outside the menu not drawn yet, would close it again in the same frame.
    const bool secondary_click = rr.hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Right) &&
                                 ImGui::GetIO().MouseDragMaxDistanceSqr[ImGuiMouseButton_Right] <= 6.0f * 6.0f;
    if (secondary_click) {
        // An unselected row is first clicked without modifiers, which selects it alone. On a
        // selected row no click is sent, so a multiple selection survives.
        if (!selected) req.click = LayerClick{row.id, {}};
        wf.win.menus.context_menu = ContextMenu{mouse.x, mouse.y, std::vector<NodeId>{row.id}};
    }
    // The slot carries the drag over to later frames; b.drag being set stops a second one from
    // replacing it.
    if (rr.drag_started && !b.drag) ui_slot_set<NodeId>(ctx, ui_id(slot::kLayerDrag), row.id);

    // Drop zones while a layer is dragged over this row.
    if (b.drag && pointer_in) {
        const bool blocked = under_dragged(doc, row.id, b.dragged);
        if (!blocked && comp_is_inside_instance(doc, n->id)) req.not_allowed = true;
        if (!blocked) {
            // Position within the row: 0 at its top edge, 1 at its bottom edge.
            const float f = (mouse.y - r.y0) / kLayerRowHeight;
            const LayerDropAt at = n->is<InstanceKind>() ? (f < 0.5f ? LayerDropAt::Above : LayerDropAt::Below)
                                                         : layer_drop_at(*n, f);
            if (at == LayerDropAt::Inside) {
                outline(inner, kAccent, 5, 2);
                if (row.has_children && !wf.win.layers->expanded.contains(row.id)) {
                    const double now = ui_input_time(ctx);
                    const auto hold = ui_slot_get<UiLayerHold>(ctx, ui_id(slot::kLayerDragHold));
                    // A hold counts just for the layer it began on; moving to another collapsed
                    // row starts the time afresh.
                    if (hold && hold->layer == row.id) {
                        if (now - hold->since > kHoldSeconds) {
                            req.toggle = row.id;
                            // Dropped once used, so the next rest on this row has to last the full
                            // time again.
                            ui_slot_remove<UiLayerHold>(ctx, ui_id(slot::kLayerDragHold));
                        }
                    } else {
                        ui_slot_set(ctx, ui_id(slot::kLayerDragHold), UiLayerHold{row.id, now});
                    }
                    // A pointer at rest sends no input, so frames are asked for until the hold
                    // time has passed.
                    ui_repaint_after_secs(ui.repaint, 0.1);
                }
            } else {
                // The line starts at this row's indent, because the dropped layers become its
                // siblings.
                const float y = at == LayerDropAt::Above ? r.y0 : r.y1;
                painter()->AddLine(ImVec2(x0, y), ImVec2(inner.x1, y), col(kAccent), 2);
            }
            if (ImGui::IsMouseReleased(ImGuiMouseButton_Left)) req.drop = {row.id, at};
        }
    }
}

}  // namespace

// Accepts ImGui's own double click or the one reported by the toolkit's pointer input. It holds
// for the whole window, so callers check the hover themselves.
bool layers_double_clicked(UiContext& ctx) {
    return ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) || ui_pointer_double_clicked(ctx, UiButton::primary);
}

// Draws just the rows that can be seen, yet reserves the height of the full list so that the
// scroll bar is right. All positions come from a fixed pitch, which requires every row to have the
// same height.
void layer_rows_body(WindowFrame wf, UiContext& ctx, const LayerBody& b, LayerRequests& req) {
    UiState& ui = wf.app;
    const std::vector<LayerRow>& rows = *b.rows;
    const Tokens& t = b.tokens;
    const UiRect inner_rect = ui_toolkit_window_inner();
    const float pitch = kLayerRowHeight + ImGui::GetStyle().ItemSpacing.y;
    // ImGui's cursor position already includes the scroll offset, so row i lies at origin.y + i *
    // pitch with no further correction.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const float view_h = inner_rect.height();
    const float scroll = ImGui::GetScrollY();
    const float total = static_cast<float>(rows.size()) * pitch;

    // Bring the target row into view.
    if (b.scroll_to && *b.scroll_to < rows.size()) {
        const float top = static_cast<float>(*b.scroll_to) * pitch;
        // Scrolls by the least that shows the whole row: to its top if it lies above the view, to
        // its bottom if below, and not at all when it is in view.
        if (top < scroll)
            ImGui::SetScrollY(top);
        else if (top + kLayerRowHeight > scroll + view_h)
            ImGui::SetScrollY(top + kLayerRowHeight - view_h);
        // ImGui applies a new scroll position on the next frame, so one is asked for at once.
        ui.repaint.now = true;
    }
    // Scrolling near an edge while a layer is dragged.
    if (b.drag) {
        const ImVec2 m = ImGui::GetIO().MousePos;
        const float top = inner_rect.y0, bottom = inner_rect.y1;
        if (m.x >= inner_rect.x0 && m.x <= inner_rect.x1) {
            float step = 0;
            // The speed grows towards the edge: 10 below the top gives (28 - 10) / 2 = 9 per
            // frame, and the edge itself gives the maximum of 14.
            if (m.y >= top && m.y < top + 28) step = -std::min(14.0f, (top + 28 - m.y) / 2);
            if (m.y <= bottom && m.y > bottom - 28) step = std::min(14.0f, (m.y - (bottom - 28)) / 2);
            if (step != 0) {
                ImGui::SetScrollY(std::clamp(scroll + step, 0.0f, std::max(0.0f, total - view_h)));
                // Keeps the frames coming, so the list goes on scrolling while the pointer is held
                // still.
                ui.repaint.now = true;
            }
        }
    }
    // Nothing to list.
    if (rows.empty()) {
        const std::string_view label =
            b.query ? ui_tr_text("No matching layers") : ui_tr_text("Add a frame (F) or a shape (R) to get started");
        const float w = text_width(label, 11);
        text({origin.x + (width - w) / 2, origin.y + 24}, label, 11, t.text_secondary);
    }
    // The rows in view only.
    const auto first = static_cast<std::size_t>(std::max(0.0f, std::floor(scroll / pitch)));
    const auto last = std::min(rows.size(), static_cast<std::size_t>(std::max(0.0f, std::ceil((scroll + view_h) / pitch))) + 1);
    std::optional<std::size_t> rename_row;
    if (wf.win.layers->rename.stage != RenameStage::None) rename_row = layer_row_index(rows, wf.win.layers->rename.node);
    auto row_rect = [&](std::size_t i) {
        const float y = origin.y + static_cast<float>(i) * pitch;
        return UiRect{origin.x, y, origin.x + width, y + kLayerRowHeight};
    };
    for (std::size_t i = std::min(first, rows.size()); i < last; ++i) one_row(wf, ctx, b, req, rows[i], row_rect(i), origin.x + width);
    // A rename field scrolled out of view keeps its focus.
    if (rename_row && (*rename_row < first || *rename_row >= last))
        one_row(wf, ctx, b, req, rows[*rename_row], row_rect(*rename_row), origin.x + width);
    // The body is as tall as every row; 6. below the rows, a click selects nothing.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(width, std::max(total, 1.0f)));
    // Short lists leave room below the last row, and a click there is reported. A list that fills
    // the view has no such area.
    if (view_h > total) {
        const UiRect rest{origin.x, origin.y + total, origin.x + width, origin.y - scroll + view_h};
        UiResult er = interact(ctx, child_id("layers_empty_space"), rest, Sense{true, false, false});
        if (er.clicked) req.empty_space_clicked = true;
    }
}

}  // namespace zelto::shell
