#pragma once
// Flattened subpaths measured by arc length, as the brush and variable-width generators walk
// them: a subpath becomes a polyline of points more than 1e-9 apart with cumulative lengths;
// the whole path is refused beyond 40000 elements or flattened points.
#include <optional>
#include <vector>

#include "zelto/curves/bez_path.hpp"

namespace zelto::stroke_detail {

struct SampledLine {
    std::vector<Point> points;
    std::vector<double> lengths;  // cumulative, lengths[0] = 0
    bool closed = false;
    double length() const { return lengths.empty() ? 0.0 : lengths.back(); }
};

// Every coordinate finite and below 1e9 in magnitude.
bool path_coords_valid(const BezPath& path);

// The subpaths flattened at tolerance 0.05; none for an invalid or oversized path.
std::optional<std::vector<SampledLine>> sample_path(const BezPath& path);

struct PointNormal {
    Point point;
    Point normal;
};
// Point and unit normal (-dy, dx) at fraction t of the length (clamped to 0..1); none for a
// line without length or a non-finite t.
std::optional<PointNormal> sample_at(const SampledLine& line, double t);

}  // namespace zelto::stroke_detail
