#pragma once
// Flattening of curves into line segments within a distance tolerance.
#include <cstddef>
#include <vector>

#include "zelto/curves/bez_path.hpp"

namespace zelto {

// Most line segments one curve segment is split into, so that huge curves and tiny tolerances stay bounded.
inline constexpr int kMaxFlattenSteps = 100000;

// Number of equal parameter steps that keep the segment's chords within `tolerance` of the curve
// (1 for lines; 0 when the segment is not finite). A tolerance that is not finite or below 1e-9 counts as 1e-9.
int flatten_steps(const PathSeg& seg, double tolerance);
// Appends the polyline points of the segment after its start, the last one being exactly its end point, within
// `tolerance` of the curve. Cubics are split into quadratics, and quadratics into chords spaced evenly along
// their parabola, which gives close to the fewest points. Nothing for a segment that is not finite.
void flatten_seg(const PathSeg& seg, double tolerance, std::vector<Point>& out);
// Most elements a flattened path may have: curves are bounded one by one, and this bounds a path of many.
inline constexpr std::size_t kMaxFlattenPathPoints = 2'000'000;

// The path with every curve replaced by line-to elements; empty when the path is not finite or its
// flattening would take more than kMaxFlattenPathPoints elements.
BezPath flatten_path(const BezPath& path, double tolerance);

}  // namespace zelto
