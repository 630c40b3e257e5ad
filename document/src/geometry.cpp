/*
 * Builds node outlines in the node's own coordinates and tells whether a point touches them. Page
 * points are brought into local space through the inverse world transform, then tested against a
 * box, a line or an outline path. For paths, cheap bounds come first, then the winding number for
 * the inside, then the distance to the outline. Mask tests repeat the point test over a subtree.
 */
#include "zelto/document/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "zelto/curves/curve_math.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/curves/shapes.hpp"
#include "zelto/document/network_paths.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/width_ops.hpp"

namespace zelto {
namespace {

template <class K>
const K* kind_as(const Node& n) {
    return n.as<K>();
}

bool is_box_kind(const Node& n) {
    return kind_as<FrameKind>(n) || kind_as<SectionKind>(n) || kind_as<TextData>(n) ||
           kind_as<ComponentKind>(n) || kind_as<ComponentSetKind>(n) || kind_as<InstanceKind>(n) ||
           kind_as<SliceKind>(n);
}

double finite_or_zero(double v) { return std::isfinite(v) ? v : 0.0; }

std::vector<Point> polygon_points(double w, double h, std::uint32_t count) {
    // At least 3 points are made, so there is an area to enclose, and at most 120, so a huge count
    // can't fill memory.
    const std::uint32_t n = std::clamp<std::uint32_t>(count, 3, 120);
    w = finite_or_zero(w);
    h = finite_or_zero(h);
    std::vector<Point> pts;
    pts.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        // The quarter turn back puts the first point at the middle of the edge y = 0. For a 100 by
        // 100 box with 4 points, i = 0 gives (50, 0) and i = 1 gives (100, 50).
        const double angle = i * 2 * std::numbers::pi / n - std::numbers::pi / 2;
        pts.push_back({w / 2 + std::cos(angle) * w / 2, h / 2 + std::sin(angle) * h / 2});
    }
    return pts;
}

Point local_point(const Document& doc, NodeId id, double x, double y) {
    auto inv = doc_affine_inverse(doc_node_world_transform(doc, id));
    // A transform that can't be inverted gives a NaN point. The comparisons in
    // doc_node_contains_local and doc_box_edge_hit_local are arranged so that NaN counts as a
    // miss.
    if (!inv) return {std::nan(""), std::nan("")};
    return inv->apply({x, y});
}

bool any_visible(const std::vector<Paint>& paints) {
    return std::any_of(paints.begin(), paints.end(), [](const Paint& p) { return p.visible; });
}

// Shapes whose outline stays inside their own box, so a point far outside it can't hit.
bool outline_in_box(const Node& n) {
    return kind_as<RectangleKind>(n) || kind_as<EllipseKind>(n) || kind_as<PolygonKind>(n) ||
           kind_as<StarKind>(n);
}

// A mask covers a point when its own shape or a visible descendant does. `budget` is passed by
// reference, so all branches draw on one allowance; when it or the depth runs out, the answer is
// no.
bool mask_contains(const Document& doc, NodeId id, const Node& node, double x, double y, std::uint64_t depth,
                   std::uint64_t& budget) {
    if (depth > kMaskDepthLimit || budget == 0) return false;
    --budget;
    if (doc_node_contains_point(doc, id, node, x, y, 0, false)) return true;
    for (NodeId c : node.children) {
        const Node* cn = doc_node(doc, c);
        // Hidden children and nested masks add nothing to the covered area, and their subtrees are
        // skipped.
        if (!cn || !cn->visible || cn->is_mask) continue;
        if (mask_contains(doc, c, *cn, x, y, depth + 1, budget)) return true;
    }
    return false;
}

}  // namespace

std::optional<BezPath> doc_node_path(const Node& n) {
    const double w = n.width, h = n.height;
    const auto& radii = n.corners().radii;
    return doc_kind_visit(
        [&](const auto& k) -> std::optional<BezPath> {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, RectangleKind> || std::is_same_v<K, FrameKind> ||
                          std::is_same_v<K, SectionKind> || std::is_same_v<K, ComponentKind> ||
                          std::is_same_v<K, ComponentSetKind> || std::is_same_v<K, InstanceKind>) {
                return geom_rounded_rect_path(w, h, radii, n.corners().smoothing);
            } else if constexpr (std::is_same_v<K, TextData> || std::is_same_v<K, SliceKind>) {
                return geom_rounded_rect_path(w, h, {0, 0, 0, 0}, 0);
            } else if constexpr (std::is_same_v<K, EllipseKind>) {
                return geom_ellipse_arc_path(w, h, k.start, k.sweep, k.inner);
            } else if constexpr (std::is_same_v<K, PolygonKind>) {
                auto pts = polygon_points(w, h, k.count);
                // Polygons and stars round all their corners by the first radius, with negative
                // values raised to 0.
                return geom_rounded_polygon_path(pts, std::max(radii[0], 0.0));
            } else if constexpr (std::is_same_v<K, StarKind>) {
                auto pts = geom_star_points(w, h, k.count, k.inner_ratio);
                return geom_rounded_polygon_path(pts, std::max(radii[0], 0.0));
            } else if constexpr (std::is_same_v<K, LineKind>) {
                BezPath p;
                p.move_to({0, 0});
                p.line_to({w, 0});
                return p;
            } else if constexpr (std::is_same_v<K, VectorKind>) {
                // A network with no fill path, such as an open line, falls back to its stroke
                // path.
                BezPath fill = doc_network_fill_path(k.network);
                if (!fill.empty()) return fill;
                return doc_network_stroke_path(k.network);
            } else {
                return std::nullopt;
            }
        },
        n.kind);
}

// Differs from doc_node_path for vectors, where the stroke path is wanted even if the network also
// has a fill path.
std::optional<BezPath> doc_node_geometry(const Node& n) {
    if (const auto* v = kind_as<VectorKind>(n)) return doc_network_stroke_path(v->network);
    return doc_node_path(n);
}

double doc_stroke_half_reach(const Node& n) {
    double reach = n.stroke().weight;
    if (n.stroke().width_profile && !n.stroke().width_profile->points.empty()) {
        double widest = 0;
        for (const auto& p : n.stroke().width_profile->points)
            widest = std::max({widest, p.scale * (1 - p.bias), p.scale * (1 + p.bias)});
        reach *= widest;
    }
    if (n.stroke().brush) reach *= doc_brush_reach(*n.stroke().brush);
    return reach / 2;
}

bool doc_outline_hit(const Node& n, const BezPath& path, double lx, double ly, double tolerance, bool inside) {
    // The inside counts when a fill shows, and also when no stroke shows, so a shape with neither
    // can still be picked. With just a visible stroke, the point must be near the outline.
    if (inside && (any_visible(n.fills()) || !any_visible(n.strokes()) || n.stroke().weight <= 0)) return true;
    const double half = doc_stroke_half_reach(n);
    // std::max keeps its first argument when the second is NaN.
    const double reach = std::max(half, tolerance);
    // Written as a negation so that a NaN reach is rejected along with a negative one.
    if (!(reach >= 0)) return false;
    const Point p{lx, ly};
    if (!is_finite(p)) return false;
    // The box test spares distant points the distance check on each segment. A path without a box
    // can't be hit.
    auto box = path_bbox(path);
    if (!box || !box->inflate(reach).contains(p)) return false;
    const double reach_sq = reach * reach;
    bool hit = false;
    path.for_each_segment([&](const PathSeg& seg) {
        // The callback can't end the iteration, so later segments return at once after a hit.
        if (hit) return;
        const double d = seg.kind == PathSegKind::Line ? line_nearest(seg.as_line(), p).distance_sq
                                                         : seg_nearest(seg, p).distance_sq;
        if (d <= reach_sq) hit = true;
    });
    return hit;
}

bool doc_node_contains_local(const Node& n, double lx, double ly, double tolerance, bool outline_only) {
    const double w = n.width, h = n.height;
    // The far edges are exclusive: with width 100 and no tolerance, x = 0 hits and x = 100
    // doesn't, so two boxes side by side don't both claim the shared edge.
    if (is_box_kind(n)) return -tolerance <= lx && lx < w + tolerance && -tolerance <= ly && ly < h + tolerance;
    // These kinds have no area of their own here; a hit on them has to come from their children or
    // from an outline computed elsewhere.
    if (kind_as<PageKind>(n) || kind_as<GroupKind>(n) || kind_as<BooleanOpKind>(n)) return false;
    if (kind_as<LineKind>(n)) {
        // The line runs from x = 0 to w along y = 0. Weight 4 with tolerance 1 reaches 2 on each
        // side and 2 past both ends.
        const double reach = std::max(n.stroke().weight / 2, tolerance);
        return -reach <= lx && lx <= w + reach && std::abs(ly) <= reach;
    }
    if (!std::isfinite(lx) || !std::isfinite(ly)) return false;
    // Bounds first: shapes drawn inside their box can't be hit beyond it plus the reach.
    if (outline_in_box(n) && std::isfinite(w) && std::isfinite(h)) {
        double reach = std::max(doc_stroke_half_reach(n), tolerance);
        if (!(reach >= 0)) reach = 0;
        // The min and max handle negative sizes: w = -50 spans -50 to 0.
        if (lx < std::min(0.0, w) - reach || lx > std::max(0.0, w) + reach || ly < std::min(0.0, h) - reach ||
            ly > std::max(0.0, h) + reach)
            return false;
    }
    auto path = doc_node_path(n);
    if (!path) return false;
    bool fill_test = !outline_only;
    // A vector without regions encloses nothing, so it can be hit on its outline but not inside.
    if (const auto* v = kind_as<VectorKind>(n); v && v->network.regions.empty()) fill_test = false;
    const bool inside = fill_test && path_winding(*path, {lx, ly}) != 0;
    return doc_outline_hit(n, *path, lx, ly, tolerance, inside);
}

bool doc_node_contains_point(const Document& doc, NodeId id, const Node& n, double x, double y, double tolerance,
                             bool outline_only) {
    const Point lp = local_point(doc, id, x, y);
    return doc_node_contains_local(n, lp.x, lp.y, tolerance, outline_only);
}

bool doc_box_edge_hit_local(double w, double h, double lx, double ly, double t) {
    if (!(-t <= lx && lx < w + t && -t <= ly && ly < h + t)) return false;
    // Cuts out the middle so that a band of `t` on both sides of the edge remains. For 100 by 100
    // and t = 4, (2, 50) hits and (50, 50) misses. A box no more than 2t across has no middle, so
    // all of it counts as edge.
    if (w > 2 * t && h > 2 * t && t <= lx && lx < w - t && t <= ly && ly < h - t) return false;
    return true;
}

bool doc_box_edge_hit(const Document& doc, NodeId id, double w, double h, double x, double y, double tolerance) {
    const Point lp = local_point(doc, id, x, y);
    return doc_box_edge_hit_local(w, h, lp.x, lp.y, tolerance);
}

bool doc_mask_contains_point(const Document& doc, NodeId mask, const Node& node, double x, double y,
                             std::uint64_t depth) {
    // A damaged tree that lists a node many times must not make this exponential.
    std::uint64_t budget = 100'000;
    return mask_contains(doc, mask, node, x, y, depth, budget);
}

}  // namespace zelto
