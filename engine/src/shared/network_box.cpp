/*
 * Measures the box of a vector network and fits a vector node to it. vec_network_bounds joins the
 * segment ends, then the curves that may bulge past them, then the loose vertices.
 * vec_fit_box_to_network moves the network so that this box starts at the origin and shifts the
 * node's transform the other way, so the drawing stays in place.
 */
#include "zelto/engine/routines/network_box.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/curves/curve_math.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/curves/path_seg.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_network_ops.hpp"

namespace zelto {

std::optional<Rect> vec_network_bounds(const VectorNetwork& net) {
    std::vector<bool> used(net.vertices.size(), false);
    std::optional<Rect> box;
    bool finite = true;
    for (const Segment& s : net.segments) {
        if (!doc_segment_ends_exist(net, s)) continue;
        // Marked before the finite test, so the vertices of a rejected outline are not taken for
        // loose points in the last loop.
        used[s.a] = used[s.b] = true;
        const Point a = doc_vertex_pos(net.vertices[s.a]), b = doc_vertex_pos(net.vertices[s.b]);
        finite = finite && is_finite(a) && is_finite(b) && is_finite(s.ta) && is_finite(s.tb);
        if (!finite) continue;
        const Rect ends = Rect::from_points(a, b);
        box = box ? box->union_with(ends) : ends;
    }
    // Any point of the outline that is not finite leaves the outline without a box.
    if (!finite) box.reset();
    // The ends are in; a curve whose control points lie well inside the box so far adds nothing,
    // so only the others are measured exactly.
    for (const Segment& s : net.segments) {
        // The finite test also guards the uses of box below: when it holds, the first loop has set
        // the box from this segment's ends.
        if (!finite || !doc_segment_ends_exist(net, s) || doc_segment_is_line(s)) continue;
        const Point a = doc_vertex_pos(net.vertices[s.a]), b = doc_vertex_pos(net.vertices[s.b]);
        // A cubic stays within the hull of its four points, so control points inside the box prove
        // that the curve is inside too.
        const CubicBez c{a, a + s.ta, b + s.tb, b};
        const double margin = 1e-12 * (1 + std::max({std::abs(box->x0), std::abs(box->y0), std::abs(box->x1),
                                                     std::abs(box->y1)}));
        const bool inside = std::min({c.p1.x, c.p2.x}) > box->x0 + margin && std::max({c.p1.x, c.p2.x}) < box->x1 - margin &&
                            std::min({c.p1.y, c.p2.y}) > box->y0 + margin && std::max({c.p1.y, c.p2.y}) < box->y1 - margin;
        if (inside) continue;
        if (auto r = seg_bbox(PathSeg::from(c))) box = box->union_with(*r);
    }
    for (std::size_t i = 0; i < net.vertices.size(); ++i) {
        if (used[i]) continue;
        const Point p = doc_vertex_pos(net.vertices[i]);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        box = box ? box->union_point(p) : Rect{p.x, p.y, p.x, p.y};
    }
    return box;
}

CmdStatus vec_fit_box_to_network(Document& doc, NodeId id) {
    Node* n = doc_node_mut_opt(doc, id);
    if (!n) return std::unexpected(CmdError::no_such_node(id));
    auto* vk = n->as_mut<VectorKind>();
    // A node that is not a vector, or a network without a box, is left as it is and still counts
    // as success.
    if (!vk) return {};
    auto box = vec_network_bounds(vk->network);
    if (!box || !box->is_finite()) return {};
    if (std::abs(box->x0) >= 1e-9 || std::abs(box->y0) >= 1e-9) {
        // Only the vertices move, because tangents are relative to them. With a box from x 10 to
        // 30, vertices move by -10, the transform gains a local shift of 10 and the width becomes
        // 20.
        for (Vertex& vx : vk->network.vertices) {
            vx.x -= box->x0;
            vx.y -= box->y0;
        }
        n->transform = n->transform * Affine::translate(box->x0, box->y0);
    }
    n->width = box->width();
    n->height = box->height();
    return {};
}

}  // namespace zelto
