// The one entry of pointer events into the canvas tools: repeats dropped, the rotation-origin
// marker, the edit modes and the shape builder first, then by kind.
#include <cmath>

#include "pointer_common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/text_edit.hpp"
#include "zelto/engine/tools/caret.hpp"
#include "zelto/document/hit_test.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/tool_rotation_origin.hpp"
#include "zelto/engine/tools/builder_pointer.hpp"
#include "zelto/engine/tools/pencil.hpp"
#include "zelto/engine/tools/pick.hpp"
#include "zelto/engine/tools/pick_colour.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "areas/tools/pointer/widget_click.hpp"
#include "zelto/engine/undo.hpp"
#include "areas/tools/edit_modes.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {

using namespace pointer_detail;

namespace {

// Relies on the order of the tool kinds: whatever lies from Frame to Star counts as a drawing
// tool, so a tool added between them becomes one too.
bool is_draw_tool(ToolKind t) { return t >= tool_kind::Frame && t <= tool_kind::Star; }

// Whether the tab's rotation origin is shown for exactly the current selection.
bool marker_shown(const DocTab& tab) {
    // The ids have to match the selection in order as well, and text or vector editing hides the
    // marker.
    const RotationOrigin& o = tab.rotation_origin;
    return o.shown && !o.ids.empty() && o.ids == tab.selection && !tab.text_edit && !tab.vector_edit;
}

// The rotation-origin marker's share of the event; none when it passes the event on.
std::optional<CmdStatus> marker_pointer(Engine& e, DocTab* tab, const PointerEvent& ev) {
    // A running marker drag keeps its events even when the pointer is far from the marker;
    // otherwise the event has to be close to it.
    const bool dragging = std::holds_alternative<drag::RotationOriginDrag>(e.tools().drag);
    bool hit = false;
    if (tab && marker_shown(*tab))
        if (auto at = tool_rotation_origin(*tab))
            hit = std::hypot(at->x - ev.x, at->y - ev.y) * zoom_of(ev) <= 8;
    if (!dragging && !hit) return std::nullopt;
    CmdStatus r;
    switch (ev.kind) {
        case PointerKind::Press:
            // A press while the marker is still being dragged is passed on, and press() then
            // closes the old drag.
            if (dragging) return std::nullopt;
            // Closed with false, so the edit of the drag that was running is dropped before the
            // marker takes over.
            if (drag_holds_gesture(e.tools().drag)) drag_end_closing(e, tab, false);
            drag_start(e, tab, drag::RotationOriginDrag{});
            break;
        case PointerKind::Move: {
            if (!dragging) return std::nullopt;
            if (!tab) return CmdStatus(std::unexpected(CmdError::no_document()));
            Point to = page_point(ev);
            // The event is still used up, but the marker stays where it was.
            if (!is_finite(to)) break;
            std::optional<Point> set = to;
            // Snaps to the nearest handle point within 5 screen pixels. The first candidate may
            // lie at exactly that distance and later ones must be strictly nearer, so a tie keeps
            // the earlier point. Point 8 is not stored as a position: it clears the origin, just
            // as a double click does.
            if (auto points = tool_selection_handle_points(*tab->document, tab->selection)) {
                std::optional<std::size_t> best;
                double best_d = 5 / zoom_of(ev);
                for (std::size_t i = 0; i < points->size(); ++i) {
                    const double d = std::hypot((*points)[i].x - to.x, (*points)[i].y - to.y);
                    if (d <= best_d && (!best || d < best_d)) {
                        best = i;
                        best_d = d;
                    }
                }
                if (best) set = *best == 8 ? std::nullopt : std::optional((*points)[*best]);
            }
            r = tool_rotation_origin_set(*tab, set);
            break;
        }
        case PointerKind::Release:
            if (!dragging) return std::nullopt;
            engine_tools(e).drag = DragState{};
            break;
        // Nothing to do but take the event, so that the move cursor below is shown over the
        // marker.
        case PointerKind::Hover: break;
        case PointerKind::DoubleClick:
            if (!tab) return CmdStatus(std::unexpected(CmdError::no_document()));
            r = tool_rotation_origin_set(*tab, std::nullopt);
            break;
    }
    engine_tools(e).overlay.cursor = cursor_of(CursorKind::move);
    return r;
}

// Starts whatever the active tool does. Move, Scale and Hand need a tab and say so themselves, the
// drawing tools need a point on the canvas, and a tool with no press of its own succeeds without
// doing anything.
CmdStatus press(Engine& e, DocTab* tab, const PointerEvent& ev) {
    // A drag whose release never came ends here, with its last state as its step.
    if (drag_busy(e.tools().drag)) drag_end_closing(e, tab, true);
    const ToolKind tool = e.tools().active;
    if (tool == tool_kind::Move || tool == tool_kind::Scale) {
        if (!tab) return std::unexpected(CmdError::no_document());
        tab->selected_guide.reset();
        return tool_move_press(e, tab, ev);
    }
    if (tool == tool_kind::Hand) {
        if (!tab) return std::unexpected(CmdError::no_document());
        // Keeps the pointer's screen position and the view's centre at the press, from which
        // pan_move works out each later centre.
        drag_start(e, tab, drag::Pan{{ev.screen_x, ev.screen_y}, {tab->viewport.cx, tab->viewport.cy}});
        engine_tools(e).overlay.cursor = cursor_of(CursorKind::grabbing);
        return {};
    }
    if (is_draw_tool(tool)) {
        // A press off the canvas (a coordinate that is no number) makes nothing.
        if (!is_finite(page_point(ev))) return std::unexpected(CmdError::message("the pointer is not on the canvas"));
        return tool_draw_press(e, tab, ev.x, ev.y);
    }
    if (const EditMode* m = tool_edit_mode_of_tool(tool); m && m->tool_press) return m->tool_press(e, tab, ev);
    switch (tool) {
        case tool_kind::Pencil: tool_pencil_press(e, ev); return {};
        case tool_kind::Text: return tool_text_press(e, tab, ev);
        case tool_kind::Comment: {
            Json args = Json::object();
            // JSON has no NaN or infinity, so such a coordinate is sent as null.
            args["x"] = std::isfinite(ev.x) ? Json(ev.x) : Json(nullptr);
            args["y"] = std::isfinite(ev.y) ? Json(ev.y) : Json(nullptr);
            engine_push_effect(e, "comment.new", std::move(args));
            return {};
        }
        case tool_kind::Eyedropper: return tool_pick_color(e, tab, ev);
        default: return {};
    }
}

// Tries the meanings in order and stops at the first that fits: finish the tool's edit mode, click
// a widget, edit text, enter an edit mode for the selected layer, and last select the layer one
// step further in.
CmdStatus double_click(Engine& e, DocTab* tab, const PointerEvent& ev) {
    if (!tab) return std::unexpected(CmdError::no_document());
    const ToolKind tool = e.tools().active;
    const double z = zoom_of(ev);
    if (const EditMode* m = tool_edit_mode_of_tool(tool); m && m->tool_finish) return m->tool_finish(e, tab);
    const bool move_tools = tool == tool_kind::Move || tool == tool_kind::Scale;
    if (move_tools && !ev.shift && !ev.command && !ev.alt) {
        if (auto hit = tool_pick_layer_at(e, tab, *tab->document, tab->page, ev.x, ev.y, 2 / z))
            if (tool_widget_target_at(*tab->document, page_point(ev), *hit)) {
                // The press before the double click may have begun a drag. It is dropped with its
                // gesture first, so the widget click does not act on a half-made move.
                drag_end_closing(e, tab, false);
                engine_gesture_cancel(*tab);
                tool_widget_click_at(e, *tab, ev.x, ev.y, 2 / z);
                return {};
            }
    }
    if (std::holds_alternative<drag::Move>(e.tools().drag) || std::holds_alternative<drag::Resize>(e.tools().drag))
        drag_end_closing(e, tab, false);
    // Picked after the drag is closed, because dropping it can replace the tab's document. The
    // reference to the document is taken afterwards for the same reason.
    auto hit = tool_pick_layer_at(e, tab, *tab->document, tab->page, ev.x, ev.y, 2 / z);
    if (!hit) return {};
    const Document& doc = *tab->document;
    const NodeId leaf = doc_click_target(doc, *hit, tab->selection, true);
    const Node* n = doc_node(doc, leaf);
    const bool selected = std::ranges::find(tab->selection, leaf) != tab->selection.end();
    // Text is edited at once only if it is selected already or if the same target comes back with
    // the last flag off. Otherwise the double click goes on to the steps below.
    if (n && n->is<KindBox<TextData>>() && (selected || doc_click_target(doc, *hit, tab->selection, false) == leaf)) {
        // The caret goes where the pointer is; then everything is selected, or the word there when
        // the layer is already being edited.
        auto caret = tool_text_caret_at(*tab, leaf, ev.x, ev.y);
        if (!caret) return std::unexpected(caret.error());
        if (tab->text_edit && tab->text_edit->node == leaf) return text_edit_select_word(e, tab, *caret);
        if (auto r = text_edit_begin(e, tab, leaf, *caret, false); !r) return r;
        return text_edit_set_selection(e, tab, 0, UINT64_MAX);
    }
    if (n && selected)
        for (const EditMode& m : tool_edit_modes()) {
            if (!m.enter) continue;
            auto entered = m.enter(e, *tab, leaf);
            if (!entered) return std::unexpected(entered.error());
            if (*entered) return {};
        }
    const NodeId target = doc_click_target_enter(doc, *hit, tab->selection);
    if (target == leaf && selected) return {};
    engine_set_selection(*tab, {target});
    return {};
}

// The event on `tab`: nothing a pointer event runs opens or closes a tab before it is done with it.
CmdStatus pointer_on(Engine& e, DocTab* tab, const PointerEvent& ev) {
    // An edit mode's drag left on another tab than the event's is cancelled there: nothing it did is
    // kept, and its moves and release are used up.
    if (tool_edit_mode_drag(e.tools().drag) && !drag_on_tab(e, tab)) {
        drag_end_closing(e, tab, false);
        if (ev.kind == PointerKind::Move || ev.kind == PointerKind::Release) return {};
    }
    // Any other event forgets the last move, so the first move after a press is handled even if it
    // equals the last one of an earlier drag.
    if (ev.kind != PointerKind::Move) engine_tools(e).last_move.reset();
    if (ev.kind == PointerKind::Move && drag_busy(engine_tools(e).drag)) {
        // Repeats are dropped only while a drag is busy. The event is remembered before it is
        // handled, so a move that failed is not tried again by an identical one.
        if (engine_tools(e).last_move && pointer_event_same(*engine_tools(e).last_move, ev)) return {};
        engine_tools(e).last_move = ev;
    }
    const ToolKind tool = e.tools().active;
    if (tool == tool_kind::Move || tool == tool_kind::Scale) {
        // The test asks whether the marker took the event, not whether it succeeded: an error is
        // returned from here as well. The marker comes before the edit mode, which can take the
        // event in turn or let it through.
        if (auto r = marker_pointer(e, tab, ev)) return *r;
        if (tab)
            if (const EditMode* m = tool_edit_mode_on(*tab); m && m->pointer) {
                auto taken = m->pointer(e, *tab, ev);
                if (!taken) return std::unexpected(taken.error());
                if (*taken) return {};
            }
    }
    // The shape builder gets every kind of event that arrives here, so none of them reaches the
    // handlers below while it is active.
    if (tool == tool_kind::ShapeBuilder) return tool_builder_pointer(e, tab, ev);
    switch (ev.kind) {
        case PointerKind::Press: return press(e, tab, ev);
        case PointerKind::Move: return tool_drag_move(e, tab, ev);
        case PointerKind::Release: return tool_drag_release(e, tab, ev);
        case PointerKind::Hover: return tool_hover(e, tab, ev);
        case PointerKind::DoubleClick: return double_click(e, tab, ev);
    }
    return {};
}

}  // namespace

// An id that gives no tab to work on ends here with its error. The handlers behind it test for a
// null tab themselves where they need one.
CmdStatus tool_pointer(Engine& e, TabId tab, const PointerEvent& ev) {
    const auto on = engine_entry_tab(e, tab);
    if (!on) return std::unexpected(on.error());
    return pointer_on(e, *on, ev);
}

}  // namespace zelto
