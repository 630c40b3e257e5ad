#pragma once
// Elliptical arcs, ellipses and circles as cubic Béziers.
#include <optional>
#include <vector>

#include "zelto/curves/bez_path.hpp"

namespace zelto {

// Arc of the ellipse with the given centre and radii, its x axis turned by x_rotation (radians, from +x towards
// +y). Angles are ellipse parameters: the point at angle θ is centre + R(x_rotation)·(rx·cos θ, ry·sin θ).
struct Arc {
    Point center;
    Point radii;
    double start_angle = 0;
    double sweep_angle = 0;
    double x_rotation = 0;

    Point point_at(double angle) const;
    Point start_point() const { return point_at(start_angle); }
    Point end_point() const { return point_at(start_angle + sweep_angle); }
};

// Cubics approximating the arc within `tolerance`, at least four per full turn; none for a zero sweep or
// non-finite input. The first starts exactly at the start point.
std::vector<CubicBez> arc_to_cubics(const Arc& arc, double tolerance);
// Appends the arc's cubics as cubic-to elements (the path is expected to stand at the arc's start).
void arc_append(BezPath& path, const Arc& arc, double tolerance);

// A whole ellipse as one closed subpath: move-to at angle 0, cubics over a full turn in the +angle direction,
// close-path. Empty for non-finite input.
BezPath ellipse_path(Point center, Point radii, double x_rotation, double tolerance);
BezPath circle_path(Point center, double radius, double tolerance);

// The centre form of an SVG endpoint arc from `from` to `to`. Radii too small to reach are scaled up as SVG
// prescribes. None when the end points coincide (nothing is drawn), or when a radius is 0 or the short arc is
// indistinguishable from its chord (a straight line is drawn).
std::optional<Arc> svg_arc(Point from, Point to, Point radii, double x_rotation, bool large_arc, bool sweep);

}  // namespace zelto
