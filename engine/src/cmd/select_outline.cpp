/*
 * Builds the callback that gives hit testing a path for a layer. The returned function first turns
 * away layers that are in, or lie below, an excluded root, then walks down the layer's subtree,
 * bringing each visible child's path into its parent's coordinates before folding the paths into
 * one. It holds the document by reference and its own copy of the excluded ids, so the document
 * must outlive it, while the caller's list need not.
 */
#include "select_outline.hpp"

#include <algorithm>

#include "zelto/curves/boolean.hpp"
#include "zelto/doc/bool_path_op.hpp"
#include "zelto/doc/geometry.hpp"
#include "zelto/doc/tree_query.hpp"

namespace zelto {
namespace {

// Bounds the recursion: containers at depths 0 to 63 are folded and one at depth 64 gives no
// outline, so even a child list that led back to itself would end.
constexpr int kOutlineDepth = 64;

// The node's outline in its own coordinates: a shape's path, or the fold of a group's or boolean's
// visible children.
std::optional<BezPath> node_outline(const Document& doc, const Node& n, int depth) {
    const auto* op = n.as<BooleanOpKind>();
    const bool group = n.is<GroupKind>();
    // Comes before the depth check, so a plain shape still gives its path at depth 64; only
    // containers are cut off.
    if (!op && !group) return doc_node_geometry(n);
    if (depth >= kOutlineDepth) return std::nullopt;
    std::vector<BezPath> parts;
    for (NodeId c : n.children) {
        const Node* cn = doc_node(doc, c);
        // Visibility is tested on children only: the node first asked about is outlined even when
        // it is hidden itself.
        if (!cn || !cn->visible) continue;
        // The child's path is in the child's own coordinates; its transform brings it into this
        // node's, so nested transforms add up level by level as the recursion returns. A child
        // without an outline is left out and the others still count.
        if (auto p = node_outline(doc, *cn, depth + 1)) parts.push_back(p->transformed(cn->transform));
    }
    // A container with no children, only hidden ones, or only children without outlines gives
    // nothing rather than an empty path.
    if (parts.empty()) return std::nullopt;
    // Parts stay in child order, which matters for operations that aren't symmetric. A plain group
    // has no operation of its own and is folded as a union.
    return path_boolean_fold(parts, op ? doc_bool_path_op(op->op) : PathOp::Union);
}

}  // namespace

OutlineFn select_boolean_outline_fn(const Document& doc, std::vector<NodeId> excluded_roots) {
    // `doc` is captured by reference, so the function must not be kept beyond the document's life;
    // the ids are moved in and belong to it.
    return [&doc, excluded = std::move(excluded_roots)](NodeId id, const Node& n) -> std::optional<BezPath> {
        if (!excluded.empty()) {
            if (std::find(excluded.begin(), excluded.end(), id) != excluded.end()) return std::nullopt;
            // An excluded root covers its whole subtree: with root A holding B and B holding C,
            // asking for C finds A among its ancestors and gives nothing.
            for (NodeId a : doc_ancestor_ids(doc, id))
                if (std::find(excluded.begin(), excluded.end(), a) != excluded.end()) return std::nullopt;
        }
        return node_outline(doc, n, 0);
    };
}

}  // namespace zelto
