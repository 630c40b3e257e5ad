#include "pointer_common.hpp"

#include <unordered_set>
#include <utility>

#include "zelto/document/tree_query.hpp"
#include "areas/components/comp_locks.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/undo.hpp"
#include "areas/tools/edit_modes.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto::pointer_detail {

Affine parent_world(const Document& doc, NodeId parent) {
    const Node* n = doc_node(doc, parent);
    if (!n || doc_is_page(*n)) return Affine{};
    return doc_node_world_transform(doc, parent);
}

namespace {

bool same_owner(const std::weak_ptr<const Document>& a, const DocPtr& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// The drag's own tab (by its id) and whether the gesture open there is the one its press opened;
// without an owner, `fallback` (the tab the event came for) and its gesture.
struct OwnTab {
    std::size_t index = 0;
    bool own_gesture = false;
};
std::optional<OwnTab> own_tab(const Engine& e, const DocTab* fallback) {
    if (!e.tools().drag_owner) {
        if (!fallback) return std::nullopt;
        return OwnTab{static_cast<std::size_t>(fallback - e.tabs().data()), fallback->gesture.has_value()};
    }
    const DragOwner& owner = *engine_tools(e).drag_owner;
    for (std::size_t i = 0; i < e.tabs().size(); ++i) {
        const DocTab& t = e.tabs()[i];
        if (t.id != owner.tab) continue;
        return OwnTab{i, owner.gesture && t.gesture && same_owner(owner.snapshot, t.gesture->document)};
    }
    return std::nullopt;
}

}  // namespace

void drag_forget(Engine& e) { engine_tools(e).drag_owner.reset(); }

void drag_start(Engine& e, const DocTab* tab, DragState d) {
    DragOwner owner;
    if (tab) {
        owner.tab = tab->id;
        owner.gesture = drag_holds_gesture(d) && tab->gesture.has_value();
        if (owner.gesture) owner.snapshot = tab->gesture->document;
    }
    engine_tools(e).drag_owner = std::move(owner);
    engine_tools(e).drag = std::move(d);
}

bool drag_on_tab(const Engine& e, const DocTab* tab) {
    if (!tab) return false;
    auto own = own_tab(e, tab);
    return own && &e.tabs()[own->index] == tab;
}

void drag_end_closing(Engine& e, const DocTab* on, bool keep) {
    const DragState d = drag_take(engine_tools(e).drag);
    const auto own = own_tab(e, on);
    drag_forget(e);
    // An edit mode's drag's gesture is closed through the token its press got, on whichever tab it is.
    if (const auto mode_drag = tool_edit_mode_drag(d)) {
        if (const GestureToken* token = mode_drag->gesture)
            (void)(keep ? engine_gesture_end(e, *token) : engine_gesture_cancel(e, *token));
        return;
    }
    // Only the gesture the press opened is closed: one closed meanwhile is not someone else's to end.
    if (!drag_holds_gesture(d) || !own || !own->own_gesture) return;
    // It is the press's tab's, also when another tab has become active since.
    DocTab& tab = e.tabs()[own->index];
    if (keep)
        engine_gesture_end(e, tab);
    else
        engine_gesture_cancel(tab);
}

std::optional<LayerStart> layer_start(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n || doc_is_page(*n)) return std::nullopt;
    return LayerStart{doc_node_world_transform(doc, id), id, n->width, n->height};
}

std::vector<NodeId> top_level_of(const Document& doc, const std::vector<NodeId>& selection) {
    // Looked up in a set: a scan of the selection for each ancestor of each layer took seconds on a
    // press over 100,000 selected layers.
    const std::unordered_set<NodeId> selected(selection.begin(), selection.end());
    std::vector<NodeId> out;
    out.reserve(selection.size());
    for (NodeId id : selection) {
        bool inside = false;
        for (NodeId a : doc_ancestor_ids(doc, id))
            if (a != id && selected.contains(a)) {
                inside = true;
                break;
            }
        if (!inside) out.push_back(id);
    }
    return out;
}

void overlay_clear_drag(ToolOverlay& o) {
    o.marquee.reset();
    o.guides.clear();
    o.scale.reset();
    o.arc.reset();
    o.shape.reset();
    o.measure_box.reset();
    o.insert_line.reset();
    o.drop_cell.reset();
    o.drop_target.reset();
}

bool locked_change(const DocTab& tab) {
    if (!tab.gesture) return false;
    for (NodeId id : tab.selection)
        if (comp_drag_locked(*tab.gesture->document, *tab.document, id, false)) return true;
    return false;
}

}  // namespace zelto::pointer_detail
