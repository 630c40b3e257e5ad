#pragma once
// Stroke expansion: the outline of a path stroked with a given width, joins, caps and dashes,
// as a path for nonzero filling.
//
// Every contour of the result runs counter-clockwise in the path's own coordinates (positive
// shoelace area with y taken as given), so overlapping parts of one stroke, and decorations
// appended to it, add up instead of cancelling.
#include <cstdint>
#include <vector>

#include "zelto/curves/bez_path.hpp"

namespace zelto {

enum class LineJoin : std::uint8_t { Miter = 0, Bevel = 1, Round = 2 };
enum class LineCap : std::uint8_t { Butt = 0, Round = 1, Square = 2 };

struct StrokeParams {
    double width = 1;
    LineJoin join = LineJoin::Miter;
    // Ratio of miter length to stroke width above which a miter becomes a bevel; below 1 acts as 1.
    double miter_limit = 4;
    LineCap start_cap = LineCap::Butt;
    LineCap end_cap = LineCap::Butt;
    // Drawn and skipped lengths, alternately, starting with a drawn one; an odd list is repeated
    // once. Empty, or no positive total, strokes solid.
    std::vector<double> dashes;
    // Distance into the pattern at which every subpath starts.
    double dash_offset = 0;
    // Largest distance of the outline from the exact offset curves.
    double tolerance = 0.05;
};

// The outline. An empty path when the width is not positive and finite or the path holds a
// coordinate that is not finite. Subpaths of zero length draw a dot (round start cap) or a
// square (square start cap). Work is bounded: very long curve flattenings get coarser and a
// subpath that would break into too many dashes is stroked solid.
BezPath stroke_expand(const BezPath& path, const StrokeParams& params);

// A circle as four (or, for very large radii, more) cubic arcs within the tolerance, starting
// at angle 0 and running towards +y.
BezPath stroke_circle_path(Point center, double radius, double tolerance);

}  // namespace zelto
