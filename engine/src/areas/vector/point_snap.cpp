/*
 * Gathers the snap targets for a drag of vector points and works out the correction for one move.
 * vec_snap_context extends the general tool context with extra points, the active layer and the
 * visible vector layers of the page, all under one budget, and indexes it once the last target is
 * in. vec_snap_drag only reads that context, so one context can serve all the moves of a drag.
 */
#include "zelto/engine/vector/point_snap.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/engine/vector/edit_args.hpp"

namespace zelto {

namespace {

// A point target stands on both axes, each covering only the point itself.
void add_target(SnapContext& ctx, Point p) {
    ctx.x_targets.push_back({p.x, p.y, p.y});
    ctx.y_targets.push_back({p.y, p.x, p.x});
    ctx.snap_points.push_back(p);
}

}  // namespace

// Vertices are added before segment midpoints and each target costs one from the budget, which the
// caller shares between layers. Indices in excluded that lie past the end are ignored.
void vec_snap_add_network(const Document& doc, NodeId layer, const std::vector<std::uint64_t>& excluded,
                          SnapContext& ctx, std::size_t& budget) {
    const VectorNetwork* net = vec_network_of(doc, layer);
    if (!net || budget == 0) return;
    const auto to_frame = ctx.frame.inverse();
    if (!to_frame) return;
    const Affine m = *to_frame * doc_node_world_transform(doc, layer);
    std::vector<bool> out(net->vertices.size(), false);
    for (std::uint64_t v : excluded)
        if (v < out.size()) out[v] = true;
    for (std::size_t i = 0; i < net->vertices.size() && budget > 0; ++i) {
        if (out[i]) continue;
        const Point p = m.apply(doc_vertex_pos(net->vertices[i]));
        if (!is_finite(p)) continue;
        add_target(ctx, p);
        --budget;
    }
    for (const Segment& s : net->segments) {
        if (budget == 0) return;
        // A midpoint moves with either of its ends, so one excluded end is enough to leave it out;
        // otherwise the dragged shape would snap to itself.
        if (s.a >= out.size() || s.b >= out.size() || out[s.a] || out[s.b]) continue;
        const Point a = doc_vertex_pos(net->vertices[s.a]), b = doc_vertex_pos(net->vertices[s.b]);
        // This is the cubic at t = 0.5, (p0 + 3 p1 + 3 p2 + p3) / 8, with the tangents stored as
        // offsets from their ends. Ends at 0 and 8 with zero tangents give (0 + 0 + 24 + 8) / 8 =
        // 4.
        const Point mid = m.apply((a + (a + s.ta) * 3 + (b + s.tb) * 3 + b) * (1.0 / 8));
        if (!is_finite(mid)) continue;
        add_target(ctx, mid);
        --budget;
    }
}

SnapContext vec_snap_context(const Document& doc, NodeId page, std::span<const NodeId> moving_layers,
                             const Affine& frame, std::span<const Point> extra, const std::optional<VecSnapLayer>& active,
                             std::span<const VecSnapLayer> others) {
    SnapContext ctx = tool_snap_context(doc, page, moving_layers, frame);
    const auto to_frame = ctx.frame.inverse();
    // Extra points are served first and may use the whole budget. The min keeps the unsigned
    // subtraction below from wrapping.
    const std::size_t taken = std::min(extra.size(), kVecSnapBudget);
    for (std::size_t i = 0; i < taken && to_frame; ++i) add_target(ctx, to_frame->apply(extra[i]));
    std::size_t budget = kVecSnapBudget - taken;
    if (active) vec_snap_add_network(doc, active->node, active->moving, ctx, budget);

    std::vector<NodeId> layers;
    std::vector<NodeId> stack;
    if (const Node* p = doc_node(doc, page)) stack = p->children;
    // Every popped node counts towards the walk limit, hidden ones too. A hidden node is skipped
    // before its children are pushed, so its whole subtree gives no targets.
    for (std::size_t walked = 0; !stack.empty() && walked < kVecSnapWalk; ++walked) {
        // Taking from the back visits the last child first, so those layers get their targets
        // first when the budget runs short.
        const NodeId id = stack.back();
        stack.pop_back();
        const Node* n = doc_node(doc, id);
        if (!n || !n->visible) continue;
        if (n->is<VectorKind>()) layers.push_back(id);
        stack.insert(stack.end(), n->children.begin(), n->children.end());
    }
    static const std::vector<std::uint64_t> kNone;
    for (NodeId id : layers) {
        if (budget == 0) break;
        if (active && id == active->node) continue;
        // A layer listed in others leaves out its moving vertices; any other layer offers all of
        // its vertices.
        const auto given = std::ranges::find(others, id, &VecSnapLayer::node);
        vec_snap_add_network(doc, id, given == others.end() ? kNone : given->moving, ctx, budget);
    }
    tool_snap_context_index(ctx);
    return ctx;
}

VecSnapStep vec_snap_drag(const SnapContext& ctx, std::span<const Point> points, double zoom, bool snap,
                          bool whole_units, VecSnapAxes axes, std::optional<Point> anchor) {
    const std::span<const Point> moving = points.first(std::min<std::size_t>(points.size(), 256));
    VecSnapStep out;
    SnapOffsets found;
    // The reach is 5 screen pixels, so 2.5 page units at zoom 2. The lower bound on zoom prevents
    // a division by zero.
    if (snap) found = tool_snap_points(ctx, moving, 5 / std::max(zoom, 1e-6));
    out.dx = found.found_x ? found.dx : 0;
    out.dy = found.found_y ? found.dy : 0;
    if (whole_units && anchor && is_finite(*anchor)) {
        // Rounding fills in only the axes where no target was found: an anchor at x = 10.3 gives
        // dx = -0.3.
        if (!found.found_x) out.dx = std::round(anchor->x) - anchor->x;
        if (!found.found_y) out.dy = std::round(anchor->y) - anchor->y;
    }
    // The axis lock comes last, so it overrides both snapping and rounding.
    if (axes == VecSnapAxes::y_only) out.dx = 0;
    if (axes == VecSnapAxes::x_only) out.dy = 0;
    if (snap) {
        // Guides are looked up again at the corrected place with no reach, so they show only what
        // the points really line up with after rounding and the axis lock.
        std::vector<Point> moved(moving.begin(), moving.end());
        for (Point& p : moved) p = p + Point{out.dx, out.dy};
        out.guides = tool_snap_points(ctx, moved, 0).guides;
    }
    return out;
}

}  // namespace zelto
