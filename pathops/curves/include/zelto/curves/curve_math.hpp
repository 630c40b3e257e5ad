#pragma once
// Measurements of single segments: roots, extrema, bounding boxes, nearest points and arc length.
#include <optional>
#include <vector>

#include "zelto/curves/path_seg.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/curves/rect.hpp"

namespace zelto {

// Real roots of c0 + c1·x + c2·x² (+ c3·x³), unordered; a vanishing leading coefficient lowers the degree.
// An identically zero polynomial has no reported roots.
std::vector<double> solve_quadratic(double c0, double c1, double c2);
std::vector<double> solve_cubic(double c0, double c1, double c2, double c3);

// Parameters in (0, 1) where x or y of the segment has a local extremum, ascending.
std::vector<double> seg_extrema(const PathSeg& seg);
// Tight box of the segment (end points and extrema); none when a coordinate is not finite.
std::optional<Rect> seg_bbox(const PathSeg& seg);

struct Nearest {
    double t = 0;            // parameter of the nearest point
    double distance_sq = 0;  // squared distance to it
};
// Nearest point of a segment to p. For non-finite input t is 0 and the distance is infinite.
Nearest seg_nearest(const PathSeg& seg, Point p);
Nearest line_nearest(const LineSeg& seg, Point p);
Nearest quad_nearest(const QuadBez& seg, Point p);
Nearest cubic_nearest(const CubicBez& seg, Point p);

// Arc length within `accuracy` (absolute); 0 for non-finite curves.
double cubic_arclen(const CubicBez& c, double accuracy = 1e-9);
double seg_arclen(const PathSeg& seg, double accuracy = 1e-9);
// Parameter t at which the arc length from the start equals `length` (clamped to 0..1); 0 for non-finite curves.
double cubic_inv_arclen(const CubicBez& c, double length, double accuracy = 1e-9);
double seg_inv_arclen(const PathSeg& seg, double length, double accuracy = 1e-9);

struct LineIntersection {
    double line_t = 0;  // parameter along the line segment, 0..1
    double seg_t = 0;   // parameter on the curve segment, 0..1
};
// Crossings of a segment with a line segment, ordered by seg_t. A zero-length line, a curve lying along the
// line, or non-finite input gives none.
std::vector<LineIntersection> seg_line_intersections(const PathSeg& seg, const LineSeg& line);
inline std::vector<LineIntersection> cubic_line_intersections(const CubicBez& c, const LineSeg& line) {
    return seg_line_intersections(PathSeg::from(c), line);
}

// Point and derivative of a cubic, spelled out for callers that think in those words.
inline Point cubic_point(const CubicBez& c, double t) { return c.eval(t); }
inline Point cubic_derivative(const CubicBez& c, double t) { return c.deriv(t); }
inline CubicBez cubic_subcurve(const CubicBez& c, double t0, double t1) { return c.subsegment(t0, t1); }
inline CubicBez quad_to_cubic(const QuadBez& q) { return q.raise(); }

}  // namespace zelto
