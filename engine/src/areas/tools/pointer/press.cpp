// The Move and Scale tools' press: the rules below are tried in order and the first that applies
// decides what the drag will do.
#include <cmath>

#include "pointer_common.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/text_edit.hpp"
#include "zelto/document/hit_test.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/routines/corner_handles.hpp"
#include "zelto/engine/tool_rotation_origin.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/tools/arc_handles.hpp"
#include "zelto/engine/tools/caret.hpp"
#include "zelto/engine/tools/pick.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/engine/tools/selection_handles.hpp"
#include "zelto/engine/tools/snap.hpp"
#include "zelto/engine/tools/tool_queries.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {

using namespace pointer_detail;

namespace {

// Turns a press of the Move or Scale tool into a stored drag, which later pointer moves and the
// release act on. A press passes through the open text edit, the handles of a selected shape, the
// handles of the selection box and the layer or frame label under the pointer, and what none of
// these takes becomes a marquee. Branches that go on to change layers open a gesture on the tab
// before calling drag_start, because drag_start records whether a gesture is open and which
// document it began from. The selection helpers only read the document; the press itself writes
// the tab's selection and the shared tool state.
bool contains(const std::vector<NodeId>& list, NodeId id) { return std::ranges::find(list, id) != list.end(); }

// A top-level frame-like layer whose empty area starts a marquee rather than selecting it.
bool marquee_container(const Node& n, NodeId page, const std::vector<NodeId>& selection) {
    // A container that is already selected, nested in another layer or without children is picked
    // like any other layer, so pressing the empty area of a selected frame drags that frame.
    if (contains(selection, n.id) || n.parent != page || n.children.empty()) return false;
    if (n.is<FrameKind>()) return !n.plugin_data().contains("zelto.widget");
    return n.is<KindBox<ComponentKind>>() || n.is<ComponentSetKind>() || n.is<KindBox<InstanceKind>>();
}

// The press inside the edited text (widened by `grow` page units): the caret goes there.
std::optional<CmdStatus> press_in_text(Engine& e, DocTab& tab, const PointerEvent& ev, double grow) {
    // An empty result means the press is still free for the later rules; a status, success or
    // error, ends it here.
    if (!tab.text_edit) return std::nullopt;
    const NodeId t = tab.text_edit->node;
    auto b = doc_node_world_bounds(*tab.document, t);
    // The near edges count as inside and the far edges do not. With grow 2, a text spanning 10 to
    // 110 in x takes presses from 8 up to, but not including, 112. A text without bounds counts as
    // missed.
    if (b && b->x0 - grow <= ev.x && ev.x < b->x1 + grow && b->y0 - grow <= ev.y && ev.y < b->y1 + grow) {
        auto caret = tool_text_caret_at(tab, t, ev.x, ev.y);
        if (!caret) return std::unexpected(caret.error());
        if (auto r = text_edit_set_caret(e, &tab, *caret, ev.shift); !r) return r;
        drag_start(e, &tab, drag::TextSelect{t});
        return CmdStatus{};
    }
    // A press outside ends the edit first and then goes on, so one press can both leave the text
    // and select or drag a layer.
    if (auto r = text_edit_end(e, &tab); !r) return r;
    return std::nullopt;
}

// The selection that a press on `target` leaves, worked out without touching the tab, so the
// caller can still compare it with the old one and put it off until the release.
std::vector<NodeId> selection_after(const Document& doc, const std::vector<NodeId>& sel, NodeId target, Point p,
                                    bool shift) {
    // Shift toggles the target: from {3, 5}, a press on 5 gives {3} and a press on 7 gives {3, 5,
    // 7}.
    if (shift) {
        std::vector<NodeId> out = sel;
        if (auto it = std::ranges::find(out, target); it != out.end())
            out.erase(it);
        else
            out.push_back(target);
        return out;
    }
    // Inside the shared bounds of several selected layers, a press on one of them or on a layer
    // within one keeps them all, so the drag moves the group. An unselected layer lying between
    // them still replaces the selection.
    if (sel.size() > 1) {
        std::optional<Rect> all = doc_nodes_bounds(doc, sel);
        if (all && all->x0 <= p.x && p.x < all->x1 && all->y0 <= p.y && p.y < all->y1) {
            for (NodeId a : doc_ancestor_ids(doc, target))
                if (contains(sel, a)) return sel;
            if (contains(sel, target)) return sel;
            return {target};
        }
    }
    if (contains(sel, target)) return sel;
    return {target};
}

// Whether a selected layer holds `id`.
bool inside_selection(const Document& doc, const std::vector<NodeId>& sel, NodeId id) {
    for (NodeId a : doc_ancestor_ids(doc, id))
        if (contains(sel, a)) return true;
    return false;
}

// The selected layers a drag moves: those without a selected ancestor, locked ones left out.
std::vector<NodeId> movable_of(const Document& doc, const std::vector<NodeId>& sel) {
    // Selected layers inside another selected layer are dropped because they travel with it;
    // moving both would shift them twice. The result may be empty, and then no move starts.
    std::vector<NodeId> ids;
    for (NodeId id : top_level_of(doc, sel))
        if (!tool_node_locked_deep(doc, id)) ids.push_back(id);
    return ids;
}

}  // namespace

// Every rule that applies returns, so their order settles overlaps: a corner handle wins over the
// layer beneath it. Success does not imply a drag, since a press can also just change the
// selection.
CmdStatus tool_move_press(Engine& e, DocTab* tab, const PointerEvent& ev) {
    if (!tab) return std::unexpected(CmdError::no_document());
    // Screen distances are divided by this zoom to get page units: 4 pixels at zoom 0.5 reach 8
    // units. Its lower limit rules out a division by zero.
    const double z = zoom_of(ev);
    const Point p = page_point(ev);
    // The text being edited.
    if (auto r = press_in_text(e, *tab, ev, 4 / z)) return *r;
    // Comes after the text step, so a press without a usable position still ends an open text
    // edit.
    if (!is_finite(p)) return {};
    const bool scale_tool = e.tools().active == tool_kind::Scale;
    const std::vector<NodeId> sel = tab->selection;
    // Corner-radius and star handles of the selected shape (Move only).
    const bool handles_idle = std::holds_alternative<drag::Idle>(e.tools().drag) ||
                              std::holds_alternative<drag::ArcHandle>(e.tools().drag) ||
                              std::holds_alternative<drag::ShapeHandle>(e.tools().drag);
    if (!scale_tool && handles_idle && !tab->vector_edit && !tab->text_edit) {
        if (auto arcs = tool_ellipse_arc_handles(*tab->document, sel, ev.zoom))
            if (auto handle = tool_arc_handle_near(*arcs, p, ev.zoom))
                if (auto frame = tool_ellipse_arc_frame(*tab->document, arcs->id)) {
                    // Opened before drag_start, which keeps the gesture's document to recognise
                    // this very gesture when the drag ends. If it cannot open, no drag is stored.
                    if (auto r = engine_gesture_begin(e, *tab, "Arc"); !r) return r;
                    const ArcParams arc{frame->start, frame->sweep, frame->inner};
                    drag_start(e, tab, drag::ArcHandle{arcs->id, arc.start, arc.sweep, arc.ratio, *handle});
                    engine_tools(e).overlay.arc = tool_arc_overlay_label(*tab->document, arcs->id, *handle, arc, ev.zoom);
                    return {};
                }
        if (auto h = tool_corner_handle_at(*tab->document, sel, p.x, p.y, ev.zoom)) {
            if (auto r = engine_gesture_begin(e, *tab, "Corner radius"); !r) return r;
            drag_start(e, tab, drag::ShapeHandle{static_cast<std::uint64_t>(h->kind), h->index, h->id});
            return {};
        }
    }
    // The selection's handles.
    if (auto h = tool_selection_handle_hit(*tab->document, sel, p, ev.zoom)) {
        const std::vector<NodeId> ids = top_level_of(*tab->document, sel);
        auto box = tool_selection_box(*tab->document, ids);
        if (!box) return {};
        if (h->kind == HandleKind::RotateZone) {
            // Without a custom origin the layers turn about the middle of the box, found along its
            // own axes so that it also holds for a rotated box. Origin (10, 20), axes (1, 0) and
            // (0, 1), width 100 and height 40 give (60, 40).
            const Point centre = tool_rotation_origin_custom(*tab).value_or(
                box->origin + box->x_axis * (box->width / 2) + box->y_axis * (box->height / 2));
            if (auto r = engine_gesture_begin(e, *tab, "Rotate"); !r) return r;
            // The last value is the pointer's angle about the centre in radians: 0 for a press at
            // larger x and equal y, pi/2 at larger y and equal x.
            drag_start(e, tab, drag::Rotate{ids, centre, std::atan2(p.y - centre.y, p.x - centre.x)});
            return {};
        }
        ResizeStart start;
        for (NodeId id : ids)
            if (auto s = layer_start(*tab->document, id)) start.layers.push_back(*s);
        start.box = *box;
        start.handle_kind = h->kind;
        start.handle_index = h->index;
        start.single = ids.size() == 1;
        if (auto r = engine_gesture_begin(e, *tab, scale_tool ? "Scale" : "Resize"); !r) return r;
        drag_start(e, tab, drag::Resize{p, HeapBox<ResizeStart>(std::move(start)), scale_tool, false});
        return {};
    }
    // A frame's name label, then the layer under the pointer.
    std::optional<NodeId> target = tool_frame_label_at(e, tab, p);
    const bool on_label = target.has_value();
    if (!target) {
        if (auto hit = tool_pick_layer_at(e, tab, *tab->document, tab->page, p.x, p.y, 2 / z)) {
            const Node* n = doc_node(*tab->document, *hit);
            // Without Command, a hit on the empty area of a marquee container leaves `target`
            // unset, and the press falls through to the marquee.
            if (ev.command || !n || !marquee_container(*n, tab->page, sel))
                target = doc_click_target(*tab->document, *hit, sel, ev.command);
        }
    }
    if (target) {
        // The selection; a press on a layer inside it waits for the release, so the drag moves
        // what is selected.
        std::vector<NodeId> next = selection_after(*tab->document, sel, *target, p, ev.shift);
        std::optional<NodeId> later;
        // A frame's name label names one frame: pressed while others are selected with it, a drag still
        // moves them all, and a release without movement selects that frame alone.
        const bool label_of_many = on_label && sel.size() > 1 && contains(sel, *target);
        // With a frame selected, a press on its child would select the child; instead the frame
        // stays selected and the child is kept in `later` for a release without movement. If
        // nothing selected can move, the selection changes at once.
        if (!ev.shift && !ev.command && ((next != sel && inside_selection(*tab->document, sel, *target)) || label_of_many) &&
            !movable_of(*tab->document, sel).empty()) {
            later = *target;
            next = sel;
        }
        tab->selection = next;
        engine_tab_sanitize(*tab);
        ++tab->revision;
        const Node* t = doc_node(*tab->document, *target);
        // A locked target is selected but not dragged. With `later` set its own lock does not
        // matter, because the layers selected around it are what moves.
        if (tab->selection.empty() || (!later && (!t || t->locked))) return {};
        // The move.
        std::vector<NodeId> ids = movable_of(*tab->document, tab->selection);
        if (ids.empty()) return {};
        // Built before `ids` is moved into the drag below.
        SnapContext snap = tool_snap_context_for(*tab->document, tab->page, ids);
        if (auto r = engine_gesture_begin(e, *tab, ev.alt ? "Duplicate" : "Move"); !r) return r;
        drag_start(e, tab, drag::Move{std::move(snap), std::move(ids), p, ev.alt, false, std::nullopt, later});
        engine_tools(e).overlay.cursor = cursor_of(ev.alt ? CursorKind::copy : CursorKind::default_);
        return {};
    }
    // The marquee.
    auto scope = tool_marquee_scope(tab, p.x, p.y);
    // Checked before the selection is touched, so a failure leaves it as it was.
    if (!scope) return std::unexpected(scope.error());
    // Shift hands the present selection to the marquee as its base. Otherwise the selection is
    // cleared at the press, so a plain click on empty space deselects. Neither case opens a
    // gesture.
    if (ev.shift) {
        drag_start(e, tab, drag::Marquee{scope->inside ? std::optional<NodeId>(scope->id) : std::nullopt, sel, p, true});
    } else {
        engine_set_selection(*tab, {});
        drag_start(e, tab, drag::Marquee{scope->inside ? std::optional<NodeId>(scope->id) : std::nullopt, {}, p, false});
    }
    return {};
}

}  // namespace zelto
