// The release of every drag: what it commits, and how its gesture ends.
#include "pointer_common.hpp"
#include "zelto/document/tree_edit.hpp"
#include "core/post_edit.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/pencil.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "areas/tools/tool_helpers.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "areas/tools/pointer/widget_click.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {

using namespace pointer_detail;

// Ends whatever drag is running: it is taken out of the tool state, its overlay marks are cleared,
// and its kind decides what is committed. When the release comes for a tab other than the drag's
// own, the gesture is closed on the tab where it was opened. Otherwise moves, drawn shapes and
// pencil strokes go to their own functions, while resizes, rotations and handle drags end or
// cancel the gesture directly. Ending a gesture keeps the result as one undo step, and cancelling
// puts the document of the press back.
CmdStatus tool_draw_release(Engine& e, DocTab* tab, const PointerEvent& ev, const drag::DrawShape& d);

namespace {

// Puts the moved layers into `drop`, or into the page without one, and closes the gesture. A press
// that never moved is treated as a click instead.
CmdStatus move_release(Engine& e, DocTab* tab, const PointerEvent& ev, const drag::Move& m,
                       std::optional<NodeId> drop) {
    if (!m.moved) {
        engine_gesture_cancel(*tab);
        // Looked up after the cancel, so the layer has to exist in the document that is now
        // current.
        if (m.select_on_release && doc_node(*tab->document, *m.select_on_release)) {
            tab->selection = {*m.select_on_release};
            engine_tab_sanitize(*tab);
        }
        // Uses the point of the press, not of the release. It comes last because plugin code may
        // close the tab, after which `tab` must not be used.
        if (!ev.shift && !ev.command && !m.duplicate) {
            tool_widget_click_at(e, *tab, m.start.x, m.start.y, 2 / zoom_of(ev));
        }
        return {};
    }
    const std::vector<NodeId> ids = m.duplicate ? tab->selection : m.ids;
    const NodeId target = drop.value_or(tab->page);
    const Document& doc = *tab->document;
    // Layers are left under their parents when the first is already in the target, or when any one
    // of them sits in a parent with a layout; a single such layer holds back the whole set.
    bool skip = ids.empty();
    if (!skip) {
        const Node* first = doc_node(doc, ids.front());
        skip = !first || first->parent == target;
        for (NodeId id : ids) {
            const Node* n = doc_node(doc, id);
            const Node* p = n && n->parent ? doc_node(doc, *n->parent) : nullptr;
            if (p && p->layout()) skip = true;
        }
    }
    if (!skip) {
        // The edits go to a copy, while `before` keeps the old document alive for the reconcile to
        // compare against.
        const DocPtr before = tab->document;
        Document work(*before);
        for (NodeId id : ids) {
            const Node* n = doc_node(work, id);
            if (!n || (n->parent && tool_keeps_children(work, *n->parent))) continue;
            (void)doc_move_node(work, id, target);  // a layer that can't go there stays where it is
        }
        engine_doc_reconcile(work, *before, e.context());
        tab->document = doc_share(std::move(work));
    }
    // Tested once the layers have their new parents, so a cancel takes back both the movement and
    // the change of parent.
    if (tool_move_blocked(tab, ids))
        engine_gesture_cancel(*tab);
    else
        engine_gesture_end(e, *tab);
    return {};
}

}  // namespace

CmdStatus tool_drag_release(Engine& e, DocTab* tab, const PointerEvent& ev) {
    DragState d = drag_take(engine_tools(e).drag);
    // Read before the overlay is cleared, which resets the drop target.
    const std::optional<NodeId> drop = e.tools().overlay.drop_target;
    overlay_clear_drag(engine_tools(e).overlay);
    engine_tools(e).overlay.pen.clear();
    if (std::holds_alternative<drag::Idle>(d)) {
        if (tab) ++tab->revision;
        return {};
    }
    // The drag's gesture lives on its own tab: a release elsewhere closes it there.
    if (drag_holds_gesture(d) && !drag_on_tab(e, tab)) {
        // drag_end_closing takes the drag from the tool state itself and goes by its kind, so it
        // is put back first; finding Idle there, it would leave the gesture open.
        engine_tools(e).drag = std::move(d);
        drag_end_closing(e, tab, true);
        return tab ? CmdStatus{} : CmdStatus(std::unexpected(CmdError::no_document()));
    }
    if (std::holds_alternative<drag::VectorEdit>(d)) {
        // The mode ended under the drag: what it did so far stays, as one step.
        engine_tools(e).drag = std::move(d);
        drag_end_closing(e, tab, true);
        if (tab) ++tab->revision;
        return {};
    }
    drag_forget(e);
    const TabId tab_id = tab ? tab->id : 0;
    CmdStatus r = std::visit(
        [&](auto& v) -> CmdStatus {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, drag::Move>) return move_release(e, tab, ev, v, drop);
            else if constexpr (std::is_same_v<V, drag::Resize> || std::is_same_v<V, drag::Rotate> ||
                               std::is_same_v<V, drag::ArcHandle> || std::is_same_v<V, drag::ShapeHandle>)
            {
                // Has to run while the gesture is open, since it compares the layers with the
                // gesture's document.
                if (locked_change(*tab))
                    engine_gesture_cancel(*tab);
                else
                    engine_gesture_end(e, *tab);
                return {};
            }
            else if constexpr (std::is_same_v<V, drag::DrawShape>) return tool_draw_release(e, tab, ev, v);
            else if constexpr (std::is_same_v<V, drag::Pan>) {
                engine_tools(e).overlay.cursor = cursor_of(CursorKind::grab);
                // A hand tool borrowed for this pan gives way to the tool it replaced, and the
                // reset makes that happen once.
                if (e.tools().temporary_hand) {
                    engine_tools(e).active = *engine_tools(e).temporary_hand;
                    engine_tools(e).temporary_hand.reset();
                }
                return {};
            } else if constexpr (std::is_same_v<V, drag::Pencil>) {
                return tool_pencil_release(e, tab, std::move(v));
            }
            else return {};
        },
        d);
    // Found again by its id: a widget's click runs plugin code, which may open or close tabs.
    DocTab* now = tab ? e.tab_by_id(tab_id) : nullptr;
    if (!r) {
        // A failed commit leaves no gesture open behind the ended drag.
        if (drag_holds_gesture(d) && now) engine_gesture_cancel(*now);
        return r;
    }
    if (now) ++now->revision;
    return {};
}

}  // namespace zelto
