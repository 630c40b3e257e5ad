/*
 * Answers small geometric and selection questions for vector editing, mostly by carrying points
 * and offsets between page and layer units. Nothing here changes the document or the session, and
 * the functions do not depend on each other.
 */
#include "areas/vector/pointer.hpp"

#include <cmath>

#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_faces.hpp"
#include "zelto/engine/vector/vertex_select.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {

bool vec_point_in_face(const Document& doc, NodeId layer, Point page_point, const VectorNetwork& network) {
    const Affine w = doc_node_world_transform(doc, layer);
    // The full inverse written out; a singular transform maps nothing into the layer, so no area.
    const double det_raw = w.a() * w.d() - w.b() * w.c();
    if (det_raw == 0 || !std::isfinite(det_raw)) return false;
    const double det = 1 / det_raw;
    const double dx = page_point.x - w.e(), dy = page_point.y - w.f();
    // With a scale of 2 and an offset of 10, page x = 14 gives dx = 4 and det = 1/4, so local x =
    // 1/4 * (2 * 4) = 2. A tiny determinant can still overflow here, which the next check catches.
    const Point local{det * (w.d() * dx - w.c() * dy), det * (w.a() * dy - w.b() * dx)};
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
    return doc_network_face_at(network, local).has_value();
}

std::vector<std::uint64_t> vec_drag_points_to_move(const std::vector<std::uint64_t>& vertices, bool include_segments,
                                                   const VectorEditSession& session, const VectorNetwork& network) {
    static const std::vector<std::uint64_t> kNone;
    return vec_points_of_selection(network, vertices, include_segments ? session.selected_segments : kNone);
}

bool vec_vertex_has_handle(std::uint64_t vertex, const std::vector<Segment>& segments) {
    auto set = [](Point t) { return t.x != 0 || t.y != 0 || std::isnan(t.x) || std::isnan(t.y); };
    for (const Segment& s : segments) {
        if (s.a == vertex && set(s.ta)) return true;
        if (s.b == vertex && set(s.tb)) return true;
    }
    return false;
}

// Under a scale of 2 with a shift of 100, the offset (3, 0) becomes (6, 0) and not (106, 0).
Point geom_map_vector(const Affine& m, double x, double y) { return {m.a() * x + m.c() * y, m.b() * x + m.d() * y}; }

bool vec_sample_far_enough(const Affine& to_page, const PointerEvent& pointer, Point last) {
    const Point p = to_page.apply(last);
    // The distance is taken on the page and then scaled, so at zoom 4 half a page unit is enough.
    return std::hypot(p.x - pointer.x, p.y - pointer.y) * pointer.zoom >= 2;
}

}  // namespace zelto
