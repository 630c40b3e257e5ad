/*
 * Builds what the canvas draws over the layer being edited, reading the document and session
 * without changing either. Network coordinates are local to the layer, so vec_overlay sends each
 * point through the node's world transform. Which handles appear is decided in
 * vec_visible_handles. Both functions filter the vertex selection through the same helper, so
 * points picked through a region appear neither as selected nor with handles.
 */
#include "areas/vector/overlay.hpp"

#include <algorithm>
#include <unordered_set>

#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {

namespace {

// Selected vertices less the ones a region brought in, in list order.
std::vector<std::uint64_t> shown_vertices(const VectorEditSession& s) {
    const std::unordered_set<std::uint64_t> from_region(s.region_vertices.begin(), s.region_vertices.end());
    std::vector<std::uint64_t> out;
    for (std::uint64_t v : s.selected_vertices)
        if (!from_region.contains(v)) out.push_back(v);
    return out;
}

}  // namespace

// A selected segment shows both its handles even when neither end vertex is selected. A selected
// vertex shows the handles at that vertex on every segment that meets it, but not those at the far
// ends.
std::vector<VecHandleRef> vec_visible_handles(const VectorNetwork& net, const VectorEditSession& session) {
    const std::vector<std::uint64_t> shown = shown_vertices(session);
    const std::unordered_set<std::uint64_t> vertices(shown.begin(), shown.end());
    const std::unordered_set<std::uint64_t> segments(session.selected_segments.begin(),
                                                     session.selected_segments.end());
    std::vector<VecHandleRef> out;
    const std::uint64_t count = net.vertices.size();
    for (std::uint64_t i = 0; i < net.segments.size(); ++i) {
        const Segment& s = net.segments[i];
        const bool selected = segments.contains(i);
        // Take segment 0 from vertex 0 to vertex 1 with ta (10, 0), tb (0, 0) and vertex 0
        // selected: side a is added, while side b is dropped for its zero tangent.
        auto take = [&](HandleSide side) {
            const Point t = side == HandleSide::a ? s.ta : s.tb;
            const std::uint64_t at = side == HandleSide::a ? s.a : s.b;
            if (at >= count || (t.x == 0 && t.y == 0)) return;  // NaN is not zero
            if (selected || vertices.contains(at)) out.emplace_back(i, side);
        };
        take(HandleSide::a);
        take(HandleSide::b);
    }
    return out;
}

std::optional<VectorEditOverlay> vec_overlay(const Document& doc, const VectorEditSession& session) {
    const Node* n = doc_node(doc, session.node);
    const VectorKind* vk = n ? n->as<VectorKind>() : nullptr;
    if (!vk) return std::nullopt;
    const VectorNetwork& net = vk->network;
    const Affine w = doc_node_world_transform(doc, session.node);
    const std::uint64_t count = net.vertices.size();
    VectorEditOverlay out;
    for (const Segment& s : net.segments) {
        // A segment that names a vertex outside the list has no position to draw from.
        if (s.a >= count || s.b >= count) continue;
        const Point a = doc_vertex_pos(net.vertices[s.a]), b = doc_vertex_pos(net.vertices[s.b]);
        // Tangents are offsets from their vertex, so they are added before the transform, which
        // may also translate. A vertex at (10, 20) with ta (5, 0) has its control point at (15,
        // 20), and that point is mapped.
        out.segments.push_back({w.apply(a), w.apply({a.x + s.ta.x, a.y + s.ta.y}), w.apply({b.x + s.tb.x, b.y + s.tb.y}),
                                w.apply(b)});
    }
    out.vertices.reserve(net.vertices.size());
    // Every vertex is mapped in order, so positions in this list match the vertex indices that the
    // selection uses.
    for (const Vertex& v : net.vertices) out.vertices.push_back(w.apply(doc_vertex_pos(v)));
    // The end vertices are indexed without a check because vec_visible_handles has already dropped
    // handles whose vertex is out of range.
    for (const auto& [seg, side] : vec_visible_handles(net, session)) {
        const Segment& s = net.segments[seg];
        const bool start = side == HandleSide::a;
        const Point at = doc_vertex_pos(net.vertices[start ? s.a : s.b]);
        const Point t = start ? s.ta : s.tb;
        out.handles.push_back({seg, start, w.apply(at), w.apply({at.x + t.x, at.y + t.y})});
    }
    out.selected_vertices = shown_vertices(session);
    out.selected_segments = session.selected_segments;
    for (const auto& [seg, side] : session.selected_handles) out.selected_handles.push_back({seg, side == HandleSide::a});
    out.anchor = session.anchor;
    return out;
}

}  // namespace zelto
