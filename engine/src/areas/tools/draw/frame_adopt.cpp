/*
 * Adoption runs in two passes: the covered siblings are collected first and moved afterwards,
 * because moving a layer changes the child list being walked.
 */
#include "areas/tools/draw/frame_adopt.hpp"

#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "core/cmd_error_doc.hpp"

namespace zelto {

CmdStatus tool_adopt_covered_layers(Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n || !n->parent) return {};
    const Node* parent = doc_node(doc, *n->parent);
    if (!parent || parent->layout().has_value()) return {};
    const auto outer = doc_node_world_bounds(doc, id);
    if (!outer) return {};
    const bool section = n->is<SectionKind>();
    // Both corners of a sibling must pass, and the far edges are strict: in a frame spanning 0 to
    // 100, a sibling ending at 99 is taken and one ending at 100 is not.
    auto inside = [&](double x, double y) { return outer->x0 <= x && x < outer->x1 && outer->y0 <= y && y < outer->y1; };

    std::vector<NodeId> taken;
    for (NodeId k : parent->children) {
        if (k == id) continue;
        const Node* c = doc_node(doc, k);
        if (!c || !c->visible || c->locked) continue;
        if (c->is<SectionKind>() && !section) continue;
        const auto b = doc_node_world_bounds(doc, k);
        if (b && inside(b->x0, b->y0) && inside(b->x1, b->y1)) taken.push_back(k);
    }
    // Moving in the collected order keeps the siblings' stacking among themselves.
    for (NodeId k : taken)
        if (auto r = doc_move_node(doc, k, id); !r) return std::unexpected(cmd_error_from_doc(r.error()));
    return {};
}

}  // namespace zelto
