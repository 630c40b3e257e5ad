/*
 * Helpers that the pointer tools share for starting and closing a drag and for reading layers out
 * of the document. A drag is stored in the engine together with the id of the tab it began on.
 * Closing it goes back to that tab, whichever one is active by then, so drag_start() has to come
 * before drag_end_closing().
 */
#include "pointer_common.hpp"

#include <utility>

#include "zelto/doc/tree_query.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/undo.hpp"

namespace zelto::pointer_detail {

Affine parent_world(const Document& doc, NodeId parent) {
    const Node* n = doc_node(doc, parent);
    if (!n || doc_is_page(*n)) return Affine{};
    return doc_node_world_transform(doc, parent);
}

void drag_start(Engine& e, DragState d) {
    const DocTab* tab = e.active_tab();
    // Zero stands for a press without an active tab.
    e.tool.drag_tab = tab ? tab->id : 0;
    e.tool.drag = std::move(d);
}

bool drag_on_active_tab(const Engine& e) {
    const DocTab* tab = e.active_tab();
    return tab && tab->id == e.tool.drag_tab;
}

void drag_end_closing(Engine& e, bool keep) {
    const DragState d = drag_take(e.tool.drag);
    if (!drag_holds_gesture(d)) return;
    // The gesture is the press's tab's, also when another tab has become active since.
    const std::size_t active = e.active;
    for (std::size_t i = 0; i < e.tabs.size(); ++i) {
        if (e.tabs[i].id != e.tool.drag_tab) continue;
        // The gesture calls take only the engine and work on its active tab, so the drag's tab is
        // made active for the call and the previous index is put back afterwards.
        e.active = i;
        // Both only fail without a tab, and the tab is there.
        (void)(keep ? engine_gesture_end(e) : engine_gesture_cancel(e));
        break;
    }
    e.active = active;
}

std::optional<LayerStart> layer_start(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n || doc_is_page(*n)) return std::nullopt;
    return LayerStart{doc_node_world_transform(doc, id), id, n->width, n->height};
}

std::vector<NodeId> top_level_of(const Document& doc, const std::vector<NodeId>& selection) {
    std::vector<NodeId> out;
    for (NodeId id : selection) {
        bool inside = false;
        // Selecting a frame and a layer inside it yields only the frame, so a move is not applied
        // to the layer twice. The check against the id itself keeps a layer from counting as its
        // own ancestor.
        for (NodeId a : doc_ancestor_ids(doc, id))
            if (a != id && std::ranges::find(selection, a) != selection.end()) {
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

}  // namespace zelto::pointer_detail
