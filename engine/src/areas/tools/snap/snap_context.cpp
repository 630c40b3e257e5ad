// The snap context: collected once when a drag starts; the order of the targets decides ties.
#include <cmath>
#include <unordered_set>

#include "zelto/curves/shapes.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/tools/snap.hpp"
#include "zelto/layout/grid_layout.hpp"
#include "areas/tools/tool_helpers.hpp"

namespace zelto {
namespace {

// A layer's box in the snap frame as the context keeps boxes.
std::optional<SnapBox> node_box_in_frame(const Document& doc, const Affine& inv, NodeId id) {
    const std::optional<Rect> r = tool_node_box_in_frame(doc, inv, id);
    if (!r) return std::nullopt;
    return SnapBox{r->x0, r->y0, r->x1, r->y1};
}

constexpr double kSkew = 1e-7;

void add_box_targets(SnapContext& ctx, const SnapBox& b) {
    const double cx = (b[0] + b[2]) / 2, cy = (b[1] + b[3]) / 2;
    for (double x : {b[0], cx, b[2]}) ctx.x_targets.push_back({x, b[1], b[3]});
    for (double y : {b[1], cy, b[3]}) ctx.y_targets.push_back({y, b[0], b[2]});
}

std::optional<NodeId> parent_of(const Document& doc, std::span<const NodeId> moving) {
    if (moving.empty()) return std::nullopt;
    const Node* n = doc_node(doc, moving.front());
    return n ? n->parent : std::nullopt;
}

bool is_page(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    return n && doc_is_page(*n);
}

// A set only pays for itself with many moving layers; a handful is scanned.
class MovingSet {
public:
    explicit MovingSet(std::span<const NodeId> ids) : ids_(ids) {
        if (ids.size() > 16) set_.emplace(ids.begin(), ids.end());
    }
    bool contains(NodeId id) const {
        if (set_) return set_->contains(id);
        for (NodeId m : ids_)
            if (m == id) return true;
        return false;
    }

private:
    std::span<const NodeId> ids_;
    std::optional<std::unordered_set<NodeId>> set_;
};

}  // namespace

SnapContext tool_snap_context_for(const Document& doc, NodeId page, std::span<const NodeId> moving) {
    Affine frame = Affine::identity();
    if (auto p = parent_of(doc, moving); p && *p != page && !is_page(doc, *p)) {
        const Affine w = doc_node_world_transform(doc, *p);
        if (std::abs(w.b()) >= kSkew || std::abs(w.c()) >= kSkew) frame = w;
    }
    return tool_snap_context(doc, page, moving, frame);
}

SnapContext tool_snap_context(const Document& doc, NodeId page, std::span<const NodeId> moving, const Affine& frame) {
    SnapContext ctx;
    const auto inverse = frame.inverse();
    if (!inverse) return ctx;
    ctx.frame = frame;
    const Affine inv = *inverse;

    // The moving layers' union.
    for (NodeId id : moving)
        if (auto b = node_box_in_frame(doc, inv, id)) {
            if (!ctx.moving_bounds) ctx.moving_bounds = *b;
            else {
                auto& m = *ctx.moving_bounds;
                m = {std::fmin(m[0], (*b)[0]), std::fmin(m[1], (*b)[1]), std::fmax(m[2], (*b)[2]),
                     std::fmax(m[3], (*b)[3])};
            }
        }

    // The parent frame and its layout grid.
    const std::optional<NodeId> parent = parent_of(doc, moving);
    if (parent && *parent != page && !is_page(doc, *parent))
        if (auto pb = node_box_in_frame(doc, inv, *parent)) {
            add_box_targets(ctx, *pb);
            const auto [xs, ys] = layout_grid_snap_lines(doc, *parent, inv * doc_node_world_transform(doc, *parent));
            for (double x : xs)
                if (std::isfinite(x)) ctx.x_targets.push_back({x, (*pb)[1], (*pb)[3]});
            for (double y : ys)
                if (std::isfinite(y)) ctx.y_targets.push_back({y, (*pb)[0], (*pb)[2]});
        }

    // The siblings: the scope's world transform is taken once for all its children.
    const NodeId scope = parent.value_or(page);
    if (const Node* s = doc_node(doc, scope)) {
        const bool page_scope = doc_is_page(*s);
        const Affine to_frame = page_scope ? inv : inv * doc_node_world_transform(doc, scope);
        const MovingSet skip(moving);
        ctx.sibling_boxes.reserve(s->children.size());
        ctx.x_targets.reserve(ctx.x_targets.size() + s->children.size() * 3);
        ctx.y_targets.reserve(ctx.y_targets.size() + s->children.size() * 3);
        NodeFinder finder;  // siblings are mostly in ascending id order
        for (NodeId c : s->children) {
            if (skip.contains(c)) continue;
            const Node* n = doc_nodes_get(doc.nodes, c, finder);
            if (!n || !n->visible) continue;
            const Rect r = geom_affine_rect_bbox(to_frame * n->transform, Rect{0, 0, n->width, n->height});
            if (!r.is_finite()) continue;
            const SnapBox b{r.x0, r.y0, r.x1, r.y1};
            add_box_targets(ctx, b);
            ctx.sibling_boxes.push_back(b);
        }
    }

    // The page's ruler guides, reaching far both ways.
    tool_guide_snap_targets(doc, page, inv, std::nullopt, ctx);

    // The ruler guides of the top-level frame holding the scope, across that frame.
    if (auto top = doc_top_frame_of(doc, scope))
        if (auto tb = tool_node_box_in_frame(doc, inv, *top))
            tool_guide_snap_targets(doc, *top, inv * doc_node_world_transform(doc, *top), tb, ctx);
    tool_snap_context_index(ctx);
    return ctx;
}

void tool_snap_context_index(SnapContext& ctx) {
    const auto index = [](const std::vector<SnapTarget>& targets, std::vector<std::uint32_t>& order) {
        order.clear();
        order.reserve(targets.size());
        // A position that is not a number is never near anything.
        for (std::uint32_t i = 0; i < targets.size(); ++i)
            if (!std::isnan(targets[i].position)) order.push_back(i);
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return targets[a].position < targets[b].position || (targets[a].position == targets[b].position && a < b);
        });
        // Left out targets would be missed by the search: walk them all instead.
        if (order.size() != targets.size()) order.clear();
    };
    index(ctx.x_targets, ctx.x_order);
    index(ctx.y_targets, ctx.y_order);
}

}  // namespace zelto
