/*
 * Answers two questions about layers in boolean groups: which operation a child sets for itself,
 * and which operands belong to the groups around given layers.
 */
#include "zelto/engine/routines/bool_groups.hpp"

#include <set>

#include "zelto/document/tree_query.hpp"

namespace zelto {

namespace {

// The walk starts above `id`, so a boolean group passed in does not find itself. A page or a
// missing ancestor ends it.
std::optional<NodeId> nearest_boolean_group(const Document& doc, NodeId id) {
    for (NodeId up : doc_ancestor_ids(doc, id)) {
        const Node* n = doc_node(doc, up);
        if (!n || doc_is_page(*n)) return std::nullopt;
        if (n->is<BooleanOpKind>()) return up;
    }
    return std::nullopt;
}

}  // namespace

std::optional<BoolOp> bool_child_op(const Document& doc, NodeId layer) {
    const Node* n = doc_node(doc, layer);
    if (!n || !n->parent) return std::nullopt;
    const Node* parent = doc_node(doc, *n->parent);
    const BooleanOpKind* group = parent ? parent->as<BooleanOpKind>() : nullptr;
    if (!group || !n->bool_op || *n->bool_op == group->op) return std::nullopt;
    // The first child has nothing before it to combine with, so its own operation is not reported.
    if (!parent->children.empty() && parent->children.front() == layer) return std::nullopt;
    return n->bool_op;
}

std::vector<NodeId> bool_group_operands(const Document& doc, std::span<const NodeId> ids, std::optional<NodeId> extra) {
    std::vector<NodeId> asked(ids.begin(), ids.end());
    if (extra) asked.push_back(*extra);
    std::vector<NodeId> out;
    std::set<NodeId> seen;
    for (NodeId id : asked) {
        const auto group = nearest_boolean_group(doc, id);
        if (!group) continue;
        // The group was just found in this same document, so the lookup cannot be null. Two asked
        // layers of one group list its children once, thanks to `seen`.
        for (NodeId child : doc_node(doc, *group)->children) {
            const Node* c = doc_node(doc, child);
            if (c && c->visible && seen.insert(child).second) out.push_back(child);
        }
    }
    return out;
}

}  // namespace zelto
