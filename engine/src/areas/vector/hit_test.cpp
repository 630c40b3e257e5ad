/*
 * Finds what lies under a page point in the session's main layer, working in that layer's local
 * units. Visible handles are asked first, then vertices, then segments, so a small target wins
 * over the curve it sits on. A layer without a network or with a transform that cannot be inverted
 * gives no hit.
 */
#include "zelto/engine/vector/hit_test.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "zelto/curves/curve_math.hpp"
#include "zelto/curves/path_seg.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/engine/vector/edit_args.hpp"
#include "areas/vector/overlay.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {

// The squared distance to the box around the control points, 0 inside it: for a box from (0, 0) to
// (10, 10), the point (13, 14) gives 9 + 16 = 25.
double vec_cubic_box_distance_sq(const CubicBez& c, Point p) {
    const double x0 = std::min({c.p0.x, c.p1.x, c.p2.x, c.p3.x}), x1 = std::max({c.p0.x, c.p1.x, c.p2.x, c.p3.x});
    const double y0 = std::min({c.p0.y, c.p1.y, c.p2.y, c.p3.y}), y1 = std::max({c.p0.y, c.p1.y, c.p2.y, c.p3.y});
    const double dx = p.x < x0 ? x0 - p.x : (p.x > x1 ? p.x - x1 : 0);
    const double dy = p.y < y0 ? y0 - p.y : (p.y > y1 ? p.y - y1 : 0);
    return dx * dx + dy * dy;
}

VecHit vec_hit_test(const Document& doc, const VectorEditSession& session, Point page, double tolerance) {
    const VectorNetwork* net = vec_network_of(doc, session.node);
    if (!net) return VecHitNone{};
    const Affine w = doc_node_world_transform(doc, session.node);
    const auto inv = w.inverse();
    if (!inv) return VecHitNone{};
    const Point p = inv->apply(page);
    if (!is_finite(p)) return VecHitNone{};
    const double det = w.a() * w.d() - w.b() * w.c();
    // The root of the determinant is the layer's mean scale: at scale 4, a tolerance of 8 becomes
    // 2 local units. The lower bound avoids a division by zero.
    const double tol = tolerance / std::max(std::sqrt(std::abs(det)), 1e-9);

    for (const VecHandleRef& h : vec_visible_handles(*net, session)) {
        const Segment& s = net->segments[h.first];
        const std::uint64_t v = h.second == HandleSide::a ? s.a : s.b;
        if (v >= net->vertices.size()) continue;
        const Point tip = doc_vertex_pos(net->vertices[v]) + (h.second == HandleSide::a ? s.ta : s.tb);
        // The first handle within reach wins, even if a later one is nearer.
        if (distance(tip, p) <= tol) return VecHitHandle{h};
    }
    std::optional<std::uint64_t> vertex;
    double best = std::numeric_limits<double>::infinity();
    for (std::uint64_t i = 0; i < net->vertices.size(); ++i) {
        const double d = distance(doc_vertex_pos(net->vertices[i]), p);
        // The strict comparison gives the lower index when two vertices lie at the same distance.
        if (d <= tol && d < best) {
            best = d;
            vertex = i;
        }
    }
    if (vertex) return VecHitVertex{*vertex};
    std::optional<VecHitSegment> segment;
    best = std::numeric_limits<double>::infinity();
    for (std::uint64_t i = 0; i < net->segments.size(); ++i) {
        const Segment& s = net->segments[i];
        if (!doc_segment_ends_exist(*net, s)) continue;
        const Point p0 = doc_vertex_pos(net->vertices[s.a]), p3 = doc_vertex_pos(net->vertices[s.b]);
        const CubicBez c{p0, p0 + s.ta, p3 + s.tb, p3};
        // A cubic stays inside the box of its control points, so this cheap test skips the nearest
        // point search without losing a hit.
        if (vec_cubic_box_distance_sq(c, p) > tol * tol) continue;
        const Nearest n = cubic_nearest(c, p);
        const double d = std::sqrt(n.distance_sq);
        if (d <= tol && d < best) {
            best = d;
            segment = VecHitSegment{i, n.t};
        }
    }
    if (segment) return *segment;
    return VecHitNone{};
}

}  // namespace zelto
