/*
 * Measures the selected points of a vector layer and applies page transforms to them. The bounds
 * carry the cleaned vertex list, which can be passed on to the transform as it is. Both functions
 * take the layer's world transform from the document, one to express the box on the page, the
 * other to bring a page transform into layer units.
 */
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
    // std::unique drops only equal neighbours, so the sort has to come first: {3, 1, 3} becomes
    // {1, 3}.
    std::ranges::sort(points);
    points.erase(std::unique(points.begin(), points.end()), points.end());
    // Indices past the end of the network are dropped here, which keeps the lookups below in
    // range.
    std::erase_if(points, [&](std::uint64_t v) { return v >= net.vertices.size(); });
    if (points.empty()) return std::nullopt;
    Rect box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (std::uint64_t v : points) box = box.union_point(doc_vertex_pos(net.vertices[v]));
    if (!box.is_finite()) return std::nullopt;
    const Affine w = doc_node_world_transform(doc, n->id);
    VecPointsBounds out;
    out.vertices = std::move(points);
    out.origin = w.apply({box.x0, box.y0});
    // The axes are not normalised, and width and height stay in layer units: under a scale of 2, a
    // box 10 wide has x_axis (2, 0) and covers 20 on the page.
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
    // A layer whose transform has no inverse is left unchanged, and that counts as success.
    if (!inv) return {};
    // Layer to page, the page transform, then back: under a scale of 2, a page shift of 10 becomes
    // a layer shift of 5.
    const Affine local = *inv * page * w;
    vec_apply_affine_to_points(doc_node_mut_opt(doc, id)->as_mut<VectorKind>()->network, points, local);
    return vec_fit_box_to_network(doc, id);
}

VecPointOps vec_point_ops() { return VecPointOps{vec_points_bounds, vec_transform_points}; }

}  // namespace zelto
