/*
 * Finds the container under a page point by walking the tree depth first, last child before first,
 * so a hit in a child beats its parent and a later sibling beats an earlier one. Both walks share
 * the same entry checks and point test, and hand down whether children are locked; a container
 * found locked is not returned itself, although its descendants are still searched. The drop
 * target search runs the layer walk over the page's children, falls back to the page, and asks for
 * an index when the chosen container has a layout.
 */
#include "zelto/engine/routines/frame_pick.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/routines/component_queries.hpp"
#include "zelto/engine/routines/drop.hpp"

namespace zelto {
namespace {

bool is_container(const Node& n) { return engine_is_pick_container(n); }

bool is_frame_like_or_section(const Node& n) { return is_container(n); }

// The point is in the world box and inside the layer's own rectangle.
bool point_inside(const Document& doc, const Node& n, double x, double y) {
    auto box = doc_node_world_bounds(doc, n.id);
    if (!box || !box->is_finite()) return false;
    // The upper edges are left out, so a point at x 100 between frames spanning 0 to 100 and 100
    // to 200 lands in the second alone.
    if (!(box->x0 <= x && x < box->x1 && box->y0 <= y && y < box->y1)) return false;
    // A rotated layer does not fill its world box, so the point is taken back into the layer's own
    // space and tested against its size; a transform without an inverse contains no point.
    auto inv = doc_affine_inverse(doc_node_world_transform(doc, n.id));
    if (!inv) return false;
    Point local = inv->apply({x, y});
    return 0 <= local.x && local.x < n.width && 0 <= local.y && local.y < n.height;
}

// Needs excluded in ascending order, since it is binary searched. The callers stop on null, so an
// excluded, hidden or locked layer takes its whole subtree out of the search.
const Node* common_checks(const Document& doc, NodeId id, const std::vector<NodeId>& excluded, std::size_t depth) {
    if (depth > kPickMaxDepth) return nullptr;
    if (std::binary_search(excluded.begin(), excluded.end(), id)) return nullptr;
    const Node* n = doc_node(doc, id);
    if (n == nullptr || !n->visible || n->locked) return nullptr;
    return n;
}

bool opaque_of(const Document& doc, const Node& n, bool parent_opaque) {
    return comp_children_locked(doc, n.id, parent_opaque);
}

}  // namespace

bool engine_is_pick_container(const Node& n) {
    return n.is<FrameKind>() || n.is<SectionKind>() || n.is<ComponentKind>() || n.is<ComponentSetKind>() ||
           n.is<InstanceKind>();
}

std::optional<NodeId> engine_pick_container_at(const Document& doc, NodeId id, double x, double y,
                                               const std::vector<NodeId>& excluded, std::size_t depth,
                                               bool parent_opaque) {
    const Node* n = common_checks(doc, id, excluded, depth);
    if (n == nullptr) return std::nullopt;
    bool container = is_container(*n);
    if (!container && n->children.empty()) return std::nullopt;
    bool inside = container && point_inside(doc, *n, x, y);
    // Children of a container are reached only when it holds the point, so parts sticking out of
    // it can't be picked; a non-container with children has no such test and is just walked
    // through.
    if (container && !inside) return std::nullopt;
    bool opaque = opaque_of(doc, *n, parent_opaque);
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) {
        if (auto hit = engine_pick_container_at(doc, *it, x, y, excluded, depth + 1, opaque)) return hit;
    }
    if (container && inside && !opaque) return id;
    return std::nullopt;
}

std::optional<NodeId> engine_pick_layer_at(const Document& doc, NodeId id, double x, double y,
                                           const std::vector<NodeId>& excluded, bool inside_auto_layout,
                                           bool parent_opaque, std::size_t depth) {
    const Node* n = common_checks(doc, id, excluded, depth);
    if (n == nullptr) return std::nullopt;
    // A leaf that holds nothing is never picked: its lock needs no look up its chain.
    if (!is_frame_like_or_section(*n) && n->children.empty()) return std::nullopt;
    bool opaque = opaque_of(doc, *n, parent_opaque);
    if (!is_frame_like_or_section(*n)) {
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) {
            if (auto hit = engine_pick_layer_at(doc, *it, x, y, excluded, inside_auto_layout, opaque, depth + 1))
                return hit;
        }
        return std::nullopt;
    }
    if (!point_inside(doc, *n, x, y)) return std::nullopt;
    bool has_layout = n->layout().has_value();
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) {
        if (auto hit = engine_pick_layer_at(doc, *it, x, y, excluded, inside_auto_layout || has_layout, opaque,
                                            depth + 1))
            return hit;
    }
    if (opaque) return std::nullopt;
    // A plain frame inside an auto layout gives way to it: with the point in plain frame B within
    // auto-layout frame A, B answers nothing and an unlocked A is returned. A frame with its own
    // layout, or one that comp_enclosing_slot_frame answers for, still counts.
    if (has_layout || !inside_auto_layout || comp_enclosing_slot_frame(doc, id)) return id;
    return std::nullopt;
}

DropTarget engine_drop_target_at(const Document& doc, NodeId page, double x, double y) {
    DropTarget out{page, std::nullopt};
    if (const Node* p = doc_node(doc, page))
        for (auto it = p->children.rbegin(); it != p->children.rend(); ++it)
            if (auto hit = engine_pick_layer_at(doc, *it, x, y, {}, false, false, 0)) {
                out.container = *hit;
                break;
            }
    if (const Node* c = doc_node(doc, out.container); c && c->layout())
        if (auto spot = layout_auto_drop_index(doc, out.container, x, y, {})) out.index = spot->index;
    return out;
}

}  // namespace zelto
