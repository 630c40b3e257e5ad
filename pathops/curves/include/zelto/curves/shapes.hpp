#pragma once
// Outlines of parametric shapes (stars, polygons, rectangles with smoothed corners, ellipse arcs and rings) and
// the small transform helpers that layout and hit testing share. Every outline lies in the shape's own box,
// x from 0 to the width and y from 0 to the height with y pointing down; angles run from +x towards +y.
#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/bez_path.hpp"
#include "zelto/curves/rect.hpp"

namespace zelto {

// Tolerance at which circular arcs of outlines become cubics.
inline constexpr double kOutlineArcTolerance = 0.01;

// The 2·n vertices of a star, n = count clamped to 3..120: even ones on the box's ellipse from the top middle,
// odd ones on the inner ellipse scaled by inner_ratio (clamped to 0.001..1; not finite counts as 0).
std::vector<Point> geom_star_points(double width, double height, std::uint32_t count, double inner_ratio);

// Closed polygon through the points with every corner rounded by `radius`; empty for fewer than 2 points.
BezPath geom_rounded_polygon_path(std::span<const Point> points, double radius);

// Rectangle (0, 0)–(width, height) with corner radii top-left, top-right, bottom-right, bottom-left and corner
// smoothing 0..1 (0 gives circular corners). Empty when both sides are 0.
BezPath geom_rounded_rect_path(double width, double height, std::array<double, 4> radii, double smoothing);

// Shape of one smoothed corner: radius r, extent p along each edge from the corner point, and the lengths a, b,
// c, d of the transition curve.
struct CornerSmoothing {
    double r = 0, p = 0, a = 0, b = 0, c = 0, d = 0;
    friend bool operator==(const CornerSmoothing&, const CornerSmoothing&) = default;
};
// `smoothing` is expected in 0..1; `budget` is how far the corner may reach along each edge.
CornerSmoothing geom_corner_smoothing(double radius, double smoothing, double budget);

// Ellipse inscribed in the box: whole (with a hole of inner_ratio when above 0) when |sweep| reaches a full
// turn, else a pie slice or ring segment from `start` over `sweep` (radians).
BezPath geom_ellipse_arc_path(double width, double height, double start, double sweep, double inner_ratio);

// Box of the rectangle's transformed corners; NaN coordinates are skipped.
Rect geom_affine_rect_bbox(const Affine& t, const Rect& r);
// Running form: grows `initial` by each transformed point (callers pass up to four corners).
Rect geom_bbox_fold_affine_points(const Affine& t, std::span<const Point> points, Rect initial);
// `t` followed by a rotation about `center`; positive degrees turn counter-clockwise on screen.
Affine geom_affine_rotate_about(const Affine& t, Point center, double degrees);
// How much a layer's own width and height grow when its parent space scales by (sx, sy), for a transform with
// linear part (a, b, c, d).
std::pair<double, double> geom_scale_under_transform(double a, double b, double c, double d, double sx, double sy);

}  // namespace zelto
