#pragma once
// Width profiles of variable-width strokes: width points along a subpath and the smooth,
// overshoot-free width between them. The document model keeps its width points in this record.
#include <span>
#include <utility>
#include <vector>

namespace zelto {

// One width point: `t` along the subpath (0..1 of its length), `scale` the full width as a
// multiple of the stroke width, `bias` the balance of the two sides (-1..1, positive widens
// the right side, the side of the normal (-dy, dx)).
struct WidthPoint {
    double t = 0;
    double scale = 1;
    double bias = 0;
    friend constexpr bool operator==(const WidthPoint&, const WidthPoint&) = default;
};

// A stroke's width points, in path order.
struct WidthProfile {
    std::vector<WidthPoint> points;
    friend bool operator==(const WidthProfile&, const WidthProfile&) = default;
};

// Side scales (left, right) at t: 1 is the normal half width on that side. An empty profile
// gives (1, 1); each side is a monotone cubic Hermite between points and never negative.
std::pair<double, double> width_profile_at(std::span<const WidthPoint> stops, double t);

// Drops points with a non-finite t or scale, clamps t to 0..1, scale to 0..1000 and bias to
// -1..1 (a non-finite bias becomes 0); order kept.
std::vector<WidthPoint> width_profile_clean(std::span<const WidthPoint> stops);

}  // namespace zelto
