#pragma once
// Paths flattened into polylines that can be measured and walked by arc length, and the validity test that
// guards path operations against unusable coordinates.
#include <cstddef>
#include <optional>
#include <vector>

#include "zelto/curves/bez_path.hpp"

namespace zelto {

// Most points (and elements) one path may turn into.
inline constexpr std::size_t kPolylinePointLimit = 40000;
// Flattening tolerance of path sampling.
inline constexpr double kPolylineTolerance = 0.05;

// One flattened subpath. Consecutive points are more than 1e-9 apart; lengths[i] is the arc length up to
// points[i] (lengths[0] = 0).
struct Polyline {
    std::vector<Point> points;
    std::vector<double> lengths;
    bool closed = false;

    double length() const { return lengths.empty() ? 0.0 : lengths.back(); }
    friend bool operator==(const Polyline&, const Polyline&) = default;
};

struct PolylineBuilder {
    Polyline current;
    std::vector<Polyline> finished;
    std::size_t counter = 0;
    bool overflow = false;
};

// A point of a polyline with the unit normal (−dy, dx) of its segment: right of travel on a y-down page.
struct PolylineSample {
    Point point;
    Point normal;
};

struct PolylineNearest {
    double fraction = 0;  // of the polyline's length
    double distance = 0;
};

// Every coordinate finite and below 1e9 in magnitude. The empty path is valid.
bool geom_path_is_valid(const BezPath& path);
// One polyline per subpath that spans at least two distinct points, in path order; none for an invalid path or
// one that needs more than 40000 points.
std::optional<std::vector<Polyline>> geom_path_to_polylines(const BezPath& path);
// Appends p unless it lies within 1e-9 of the last point.
void geom_polyline_push(Polyline& polyline, Point p);
// Ends the polyline under construction, keeping it when it has at least 2 points.
void geom_polyline_finish(PolylineBuilder& builder);
// Point and normal at fraction t of the length (clamped to 0..1); none for a polyline without length.
std::optional<PolylineSample> geom_polyline_point_at(const Polyline& polyline, double t);
// Fraction of the length at the point nearest to q, and the distance; the earlier segment wins a tie. None for
// a polyline without length or a point that is not finite.
std::optional<PolylineNearest> geom_polyline_nearest(const Polyline& polyline, Point q);
// One path per subpath: every move-to after the first element starts a new one.
std::vector<BezPath> geom_split_subpaths(const BezPath& path);

}  // namespace zelto
