#include "zelto/engine/vector/point_ops.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/curves/curve_math.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/curves/path_seg.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/engine/vector/handles.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {

std::optional<Rect> vec_network_bounds(const VectorNetwork& net) {
    std::vector<bool> used(net.vertices.size(), false);
    std::optional<Rect> box;
    bool finite = true;
    for (const Segment& s : net.segments) {
        if (!doc_segment_ends_exist(net, s)) continue;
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
        if (!finite || !doc_segment_ends_exist(net, s) || doc_segment_is_line(s)) continue;
        const Point a = doc_vertex_pos(net.vertices[s.a]), b = doc_vertex_pos(net.vertices[s.b]);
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
    if (!vk) return {};
    auto box = vec_network_bounds(vk->network);
    if (!box || !box->is_finite()) return {};
    if (std::abs(box->x0) >= 1e-9 || std::abs(box->y0) >= 1e-9) {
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

std::optional<VecPointsBounds> vec_points_bounds(const Document& doc, const VectorEditSession& session) {
    const Node* n = doc_node(doc, session.node);
    const VectorKind* vk = n ? n->as<VectorKind>() : nullptr;
    if (!vk) return std::nullopt;
    const VectorNetwork& net = vk->network;
    std::vector<std::uint64_t> points = session.selected_vertices;
    for (std::uint64_t s : session.selected_segments)
        if (s < net.segments.size()) {
            points.push_back(net.segments[s].a);
            points.push_back(net.segments[s].b);
        }
    std::ranges::sort(points);
    points.erase(std::unique(points.begin(), points.end()), points.end());
    std::erase_if(points, [&](std::uint64_t v) { return v >= net.vertices.size(); });
    if (points.empty()) return std::nullopt;
    Rect box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (std::uint64_t v : points) box = box.union_point(doc_vertex_pos(net.vertices[v]));
    if (!box.is_finite()) return std::nullopt;
    const Affine w = doc_node_world_transform(doc, n->id);
    VecPointsBounds out;
    out.vertices = std::move(points);
    out.origin = w.apply({box.x0, box.y0});
    out.x_axis = {w.a(), w.b()};
    out.y_axis = {w.c(), w.d()};
    out.width = box.width();
    out.height = box.height();
    return out;
}

CmdStatus vec_transform_points(Document& doc, NodeId id, const std::vector<std::uint64_t>& points, const Affine& page) {
    const Node* cur = doc_node(doc, id);
    if (!cur || !cur->is<VectorKind>()) return std::unexpected(CmdError::message("not a vector"));
    const Affine w = doc_node_world_transform(doc, id);
    const auto inv = w.inverse();
    if (!inv) return {};
    const Affine local = *inv * page * w;
    vec_apply_affine_to_points(doc_node_mut_opt(doc, id)->as_mut<VectorKind>()->network, points, local);
    return vec_fit_box_to_network(doc, id);
}

VecPointOps vec_point_ops() { return VecPointOps{vec_points_bounds, vec_transform_points}; }

}  // namespace zelto
