/*
 * Geometry tests behind pointer tools: picking a handle, testing closeness to path segments or
 * layer boxes, and mapping a page point into layers' own coordinates. Pointer distances given in
 * screen units are divided by the zoom, so the reach looks the same at each zoom.
 */
#include <cmath>

#include "zelto/curves/curve_math.hpp"
#include "zelto/curves/path_seg.hpp"
#include "zelto/document/render_bounds.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/routines/command_steps.hpp"

namespace zelto {

std::optional<std::size_t> tool_pick_corner_handle(std::span<const Point> handles, Point pointer, double zoom) {
    // Six screen units in document units: at zoom 2 the reach is 3.
    double reach = 6.0 / zoom;
    std::optional<std::size_t> best;
    double best_d = 0;
    for (std::size_t i = 0; i < handles.size(); ++i) {
        double d = std::hypot(handles[i].x - pointer.x, handles[i].y - pointer.y);
        // Written as a negation so that a NaN distance is rejected too.
        if (!(d <= reach)) continue;
        // Only a strictly smaller distance replaces the best, so the earlier handle wins a tie.
        if (!best || std::strong_order(d, best_d) < 0) {
            best = i;
            best_d = d;
        }
    }
    return best;
}

std::vector<LocalPivot> node_local_pivots(const Document& doc, std::span<const NodeId> ids, Point page_point) {
    std::vector<LocalPivot> out;
    for (NodeId id : ids) {
        const Affine world = doc_node_world_transform(doc, id);
        // A layer squashed to almost no area has no usable inverse and is left out. The result can
        // thus be shorter than `ids`, which is why each entry carries its id.
        if (!(std::abs(world.determinant()) > 1e-12)) continue;
        auto inv = world.inverse();
        if (!inv) continue;
        Point local = inv->apply(page_point);
        out.push_back({id, local.x, local.y});
    }
    return out;
}

bool vec_segments_near(const VectorNetwork& network, std::size_t from, Point point, double distance) {
    const auto& vs = network.vertices;
    // Starting at `from` lets a caller test only the segments at the end of the list.
    for (std::size_t i = from; i < network.segments.size(); ++i) {
        const Segment& s = network.segments[i];
        if (s.a >= vs.size() || s.b >= vs.size()) continue;
        Point a{vs[s.a].x, vs[s.a].y};
        Point b{vs[s.b].x, vs[s.b].y};
        // The inner control points are stored as offsets from their own end vertices.
        CubicBez c{a, a + s.ta, b + s.tb, b};
        Nearest n = cubic_nearest(c, point);
        if (std::sqrt(n.distance_sq) <= distance) return true;
    }
    return false;
}

bool vec_pointer_over_layers(const Document& doc, std::span<const NodeId> layers, Point pointer, double zoom) {
    // The zoom has a floor so the division cannot hit zero. At zoom 1 the box grows by 24 on each
    // side.
    double t = 6.0 / std::max(zoom, 1e-6);
    double m = 4 * t;
    for (NodeId id : layers) {
        auto box = doc_node_render_bounds(doc, id);
        if (!box) continue;
        if (box->x0 - m <= pointer.x && pointer.x < box->x1 + m && box->y0 - m <= pointer.y && pointer.y < box->y1 + m)
            return true;
    }
    return false;
}

}  // namespace zelto
