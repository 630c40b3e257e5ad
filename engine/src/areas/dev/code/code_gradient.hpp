#pragma once
// A layer's gradient fill in the terms the SwiftUI and Compose gradient types take: stops with their
// positions, unit points of the layer's box, radii in the layer's units and a start angle.
#include <optional>
#include <vector>

#include "zelto/curves/point.hpp"
#include "zelto/document/paint.hpp"

namespace zelto {

struct CodeGradient {
    enum class Kind : unsigned char { linear, radial, angular };
    Kind kind = Kind::linear;
    std::vector<ColorStop> stops;  // in order, positions within 0..1, alpha times the paint's opacity
    Point start;                   // unit point: where a linear one starts, else the centre
    Point end;                     // unit point: where a linear one ends
    // Radial: radii along the box's axes in the layer's units; equal for a circle.
    double rx = 0;
    double ry = 0;
    double angle = 0;  // angular: degrees clockwise from the +x axis where the stops start
};

// The gradient of a paint list whose first usable paint (as `dev_paint_first_color` walks them) is a
// gradient; none otherwise. A focal radial gradient comes as circles about one centre, as neither API
// has a focal point; a diamond one as a radial one.
std::optional<CodeGradient> dev_code_first_gradient(const std::vector<Paint>& paints, double width, double height);

// The stops turned by `degrees` about the circle, for sweeps that always start at +x: each moves on by
// that share of a turn and the colour where they wrap round is written at both ends.
std::vector<ColorStop> dev_code_stops_turned(const CodeGradient& g, double degrees);

}  // namespace zelto
