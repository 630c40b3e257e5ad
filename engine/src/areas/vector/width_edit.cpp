/*
 * Turns width points into a value for the shared property applier, and measures a point against
 * the centre line at a given fraction.
 */
#include "areas/vector/width_edit.hpp"

#include "zelto/base/json.hpp"
#include "zelto/engine/props/apply_props.hpp"

namespace zelto {

CmdStatus vec_write_width_profile(Document& doc, NodeId layer, std::span<const WidthPoint> points,
                                  const EngineServices& services) {
    Json value = nullptr;
    if (!points.empty()) {
        value = Json::array();
        for (const WidthPoint& p : points) {
            // Bias moves width from one side to the other around the scale: scale 2 with bias 0.25
            // is written as left 1.5 and right 2.5.
            if (p.bias == 0) value.push_back(Json::array({p.t, p.scale}));
            else value.push_back(Json::array({p.t, (1 - p.bias) * p.scale, (1 + p.bias) * p.scale}));
        }
    }
    return cmd_apply_props("vector.edit.widthPoint", doc, layer, Json{{"widthProfile", std::move(value)}}, services);
}

std::optional<std::pair<bool, double>> vec_width_side_offset(std::span<const Polyline> polylines, double t, Point p) {
    std::optional<PolylineSample> best;
    double best_d = 0;
    for (const Polyline& pl : polylines) {
        const auto at = geom_polyline_point_at(pl, t);
        if (!at) continue;
        const double d = distance(at->point, p);
        if (!best || d < best_d) {
            best = at;
            best_d = d;
        }
    }
    if (!best) return std::nullopt;
    // The nearest polyline was chosen by full distance, but only the part along the normal is
    // returned, so a point far ahead yet level with the line gives 0, which counts as right.
    const double along = dot(p - best->point, best->normal);
    return std::pair{along >= 0, std::abs(along)};
}

std::optional<bool> vec_width_side_at(std::span<const Polyline> polylines, double t, Point p) {
    const auto side = vec_width_side_offset(polylines, t, p);
    if (!side) return std::nullopt;
    return side->first;
}

}  // namespace zelto
