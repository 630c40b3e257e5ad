/*
 * Interpolates a width profile as two separate values, left and right of the line, with cubic
 * Hermite pieces between stops. The cleaning pass filters and clamps stops but keeps their order,
 * and evaluation does not call it. Lookup picks the interval, slopes come from neighbouring
 * intervals, and outside the stops the end values hold.
 */
#include "zelto/curves/width_profile.hpp"

#include <algorithm>
#include <cmath>

namespace zelto {
namespace {

constexpr double kFlatSpan = 1e-12;

// Bias moves width from one side to the other: scale 2 with bias 0.5 gives 3 on the right and 1 on
// the left.
double side_value(const WidthPoint& s, bool right) { return (right ? 1 + s.bias : 1 - s.bias) * s.scale; }

double interval_slope(std::span<const WidthPoint> st, std::size_t i, bool right) {
    const double dt = st[i + 1].t - st[i].t;
    // The negated test also sends NaN and backward intervals to slope 0, so the division never
    // sees a tiny or negative gap.
    if (!(dt > kFlatSpan)) return 0;
    return (side_value(st[i + 1], right) - side_value(st[i], right)) / dt;
}

// Slope at point i: one-sided at the ends, the harmonic mean inside, flat at extremes.
double point_slope(std::span<const WidthPoint> st, std::size_t i, bool right) {
    const std::size_t n = st.size();
    if (i == 0) return interval_slope(st, 0, right);
    if (i == n - 1) return interval_slope(st, n - 2, right);
    const double d0 = interval_slope(st, i - 1, right);
    const double d1 = interval_slope(st, i, right);
    // A sign change or a level neighbour gives slope 0, which stops the curve overshooting a peak.
    // Otherwise slopes 1 and 3 give 1.5, nearer the gentler one.
    if (!(d0 * d1 > 0)) return 0;
    return 2 * d0 * d1 / (d0 + d1);
}

double side_at(std::span<const WidthPoint> st, double t, bool right) {
    const std::size_t n = st.size();
    if (!std::isfinite(t) || t <= st.front().t) return side_value(st.front(), right);
    if (t >= st.back().t) return side_value(st.back(), right);
    // Counting positions at or before t yields the index of the interval's right end when the
    // stops are sorted.
    std::size_t j = 0;
    for (const auto& s : st)
        if (s.t <= t) ++j;
    // t lies strictly between the first and last positions, so 1 <= j <= n - 1 even when
    // the points are not sorted.
    j = std::clamp<std::size_t>(j, 1, n - 1);
    const WidthPoint& a = st[j - 1];
    const WidthPoint& b = st[j];
    const double span = b.t - a.t;
    const double w0 = side_value(a, right);
    const double w1 = side_value(b, right);
    if (!(span > kFlatSpan)) return w1;
    const double u = (t - a.t) / span;
    const double u2 = u * u;
    const double u3 = u2 * u;
    const double k0 = point_slope(st, j - 1, right);
    const double k1 = point_slope(st, j, right);
    const double v = w0 * (2 * u3 - 3 * u2 + 1) + k0 * span * (u3 - 2 * u2 + u) + w1 * (3 * u2 - 2 * u3) +
                     k1 * span * (u3 - u2);
    return v >= 0 ? v : 0;  // NaN fails the test too
}

}  // namespace

std::pair<double, double> width_profile_at(std::span<const WidthPoint> stops, double t) {
    if (stops.empty()) return {1.0, 1.0};
    return {side_at(stops, t, false), side_at(stops, t, true)};
}

std::vector<WidthPoint> width_profile_clean(std::span<const WidthPoint> stops) {
    std::vector<WidthPoint> out;
    out.reserve(stops.size());
    for (WidthPoint s : stops) {
        if (!std::isfinite(s.t) || !std::isfinite(s.scale)) continue;
        s.t = std::clamp(s.t, 0.0, 1.0);
        s.scale = std::clamp(s.scale, 0.0, 1000.0);
        // A bad bias only loses its effect, while a bad position or scale drops the whole stop.
        s.bias = std::isfinite(s.bias) ? std::clamp(s.bias, -1.0, 1.0) : 0.0;
        out.push_back(s);
    }
    return out;
}

}  // namespace zelto
