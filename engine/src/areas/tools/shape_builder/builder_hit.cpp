/*
 * Tests points against region outlines, cheap bounds before winding, and gathers flattened path
 * elements into polylines for the code that builds regions.
 */
#include "areas/tools/shape_builder/builder_hit.hpp"

#include <cmath>

#include "zelto/curves/path_metrics.hpp"

namespace zelto {

std::optional<std::size_t> shape_builder_region_at(std::span<const ShapeBuilderRegion> regions, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    for (std::size_t i = 0; i < regions.size(); ++i)
        if (shape_builder_region_holds(regions[i].outline, regions[i].bounds, x, y)) return i;
    return std::nullopt;
}

bool shape_builder_region_holds(const BezPath& outline, const Rect& b, double x, double y) {
    // Half-open on both axes: with bounds 0 to 10, x = 0 is in and x = 10 is out. NaN bounds fail
    // the comparisons, so such a region is not hit.
    if (!(b.x0 <= x && x < b.x1 && b.y0 <= y && y < b.y1)) return false;
    return path_winding(outline, {x, y}) != 0;
}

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
