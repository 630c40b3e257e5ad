#pragma once
// The shape builder region under a point, and flattened path elements gathered into polylines.
#include <optional>
#include <span>
#include <vector>

#include "zelto/curves/bez_path.hpp"
#include "zelto/curves/rect.hpp"

namespace zelto {

// One closed area the shape builder found: its outline and bounds in page space.
struct ShapeBuilderRegion {
    BezPath outline;
    Rect bounds;
};

// The first region, in index order, whose bounds hold the point (left and top edges in, right and
// bottom out) and whose outline winds around it a non-zero number of times, whatever rule the source
// layers fill by. None for a point that is not finite or lies in no region. The canvas's shape
// builder tool asks it on press and along a drag.
std::optional<std::size_t> shape_builder_region_at(std::span<const ShapeBuilderRegion> regions, double x, double y);
// The test for one region: the bounds first (cheap), then the winding number.
bool shape_builder_region_holds(const BezPath& outline, const Rect& bounds, double x, double y);

// Called once per element of a flattened path, in order: a move-to starts a polyline, a line-to
// extends the last one (dropped before any move-to), a close-path adds nothing (no repeated first
// point). Other elements are not part of a flattened path and add nothing.
void polyline_collect(std::vector<std::vector<Point>>& polylines, const PathEl& element);

}  // namespace zelto
