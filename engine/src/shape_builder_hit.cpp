/*
 * Finds which shape builder region lies under a point, and gathers path elements into lists of
 * points for straight-line work.
 */
#include "zelto/engine/shape_builder_hit.hpp"

#include <cmath>

#include "zelto/curves/path_metrics.hpp"

namespace zelto {

std::optional<std::size_t> shape_builder_region_at(std::span<const ShapeBuilderRegion> regions, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const ShapeBuilderRegion& r = regions[i];
        const Rect& b = r.bounds;
        // A cheap box test before the winding count. Right and bottom edges are excluded, so of
        // two boxes sharing an edge only one takes a point on it.
        if (!(b.x0 <= x && x < b.x1 && b.y0 <= y && y < b.y1)) continue;
        if (path_winding(r.outline, {x, y}) != 0) return i;
    }
    return std::nullopt;
}

// Curve and close elements add nothing, and a LineTo before the first MoveTo is dropped.
void polyline_collect(std::vector<std::vector<Point>>& polylines, const PathEl& element) {
    switch (element.kind) {
    case PathElKind::MoveTo:
        polylines.push_back({element.p[0]});
        break;
    case PathElKind::LineTo:
        if (!polylines.empty()) polylines.back().push_back(element.p[0]);
        break;
    default:
        break;
    }
}

}  // namespace zelto
