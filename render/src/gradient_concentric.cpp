#include "zelto/render/gradient_concentric.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "zelto/render/paint_shader.hpp"

namespace zelto {
namespace {

using ConcentricPremul = std::array<double, 4>;

constexpr std::size_t kConcentricAngles = 32;
// Samples this close in every channel count as one colour: drawing tolerances keep them together.
constexpr double kConcentricNear = 22.0 / 255;
// A ring whose colour its neighbours' blend gives within this is left out.
constexpr double kConcentricBlend = 2.0 / 255;

ConcentricPremul concentric_premul(const Color& c) {
    const double a = std::clamp(double(c.a), 0.0, 1.0);
    return {c.r * a, c.g * a, c.b * a, a};
}

bool concentric_within(const ConcentricPremul& a, const ConcentricPremul& b, double tolerance) {
    for (std::size_t i = 0; i < 4; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

Color concentric_straight(const ConcentricPremul& p) {
    if (!(p[3] > 1e-9)) return {0, 0, 0, 0};
    const auto channel = [&](double v) { return static_cast<float>(std::clamp(v / p[3], 0.0, 1.0)); };
    return {channel(p[0]), channel(p[1]), channel(p[2]), static_cast<float>(p[3])};
}

// The colour the focal drawing shows over most of the ring of radius rho about c (unit space).
ConcentricPremul concentric_ring_colour(const Gradient& g, Point focal, double focal_radius, Point c, double rho) {
    std::array<ConcentricPremul, kConcentricAngles> seen{};
    for (std::size_t k = 0; k < seen.size(); ++k) {
        const double angle = 2 * std::numbers::pi * (double(k) + 0.5) / double(seen.size());
        const Point at{c.x + rho * std::cos(angle), c.y + rho * std::sin(angle)};
        // Outside the cone the drawing is empty.
        const auto t = render_radial_gradient_t(at, focal, focal_radius);
        seen[k] = t ? concentric_premul(doc_gradient_color_at(g, static_cast<float>(*t))) : ConcentricPremul{};
    }
    ConcentricPremul best = seen[0];
    std::ptrdiff_t most = 0;
    for (const ConcentricPremul& candidate : seen) {
        const auto count = std::ranges::count_if(seen, [&](const ConcentricPremul& o) {
            return concentric_within(o, candidate, kConcentricNear);
        });
        if (count > most) most = count, best = candidate;
    }
    return best;
}

}  // namespace

std::optional<Gradient> render_gradient_concentric(const Gradient& g) {
    if (g.kind != GradientKind::radial) return std::nullopt;
    const bool finite_focal = std::isfinite(g.focal.x) && std::isfinite(g.focal.y);
    const Point focal = finite_focal ? g.focal : Point{};
    const double focal_radius = std::isfinite(g.focal_radius) ? g.focal_radius : 0;
    if (focal.x == 0 && focal.y == 0 && focal_radius == 0) return std::nullopt;
    Gradient out = g;
    out.focal = {};
    out.focal_radius = 0;
    const Point u{g.to.x - g.from.x, g.to.y - g.from.y}, v{g.width.x - g.from.x, g.width.y - g.from.y};
    const double det = u.x * v.y - u.y * v.x;
    if (!std::isfinite(det) || !(std::abs(det) > 1e-12) || !std::isfinite(g.from.x) || !std::isfinite(g.from.y))
        return out;
    // Of the centres tried for a focal point (the centre, a quarter, half and three quarters of the way,
    // the focal point itself) a quarter of the way measured nearest to the focal drawing, also when each
    // gradient chose its own by sampling its layer.
    const Point c{focal.x / 4, focal.y / 4};
    double reach = 1;
    for (const Point corner : {Point{0, 0}, Point{1, 0}, Point{0, 1}, Point{1, 1}}) {
        const double dx = corner.x - g.from.x, dy = corner.y - g.from.y;
        const double cu = (dx * v.y - dy * v.x) / det, cv = (u.x * dy - u.y * dx) / det;
        reach = std::max(reach, std::hypot(cu - c.x, cv - c.y));
    }
    reach = std::isfinite(reach) ? std::min(reach, 64.0) : 64.0;
    const double per_radius = std::max(24.0, 12.0 * double(g.stops.size()));
    const auto rings = static_cast<std::size_t>(std::clamp(std::ceil(per_radius * reach), 24.0, 256.0));
    std::vector<ConcentricPremul> ring(rings);
    std::vector<Color> straight(rings);
    for (std::size_t i = 0; i < rings; ++i) {
        // The first ring a little off its centre: a focal circle about it shrinks to nothing exactly there.
        const double rho = reach * std::max(double(i), 0.25) / double(rings - 1);
        ring[i] = concentric_ring_colour(g, focal, focal_radius, c, rho);
        straight[i] = concentric_straight(ring[i]);
    }
    // Rings whose colour the blend of the kept neighbours gives are dropped: the renderer blends stops
    // in straight colour, so the blend is checked as drawn.
    const auto blend_holds = [&](std::size_t a, std::size_t b) {
        for (std::size_t k = a + 1; k < b; ++k) {
            const auto t = static_cast<float>(double(k - a) / double(b - a));
            const Color& p = straight[a];
            const Color& q = straight[b];
            const Color mid{p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
            if (!concentric_within(concentric_premul(mid), ring[k], kConcentricBlend)) return false;
        }
        return true;
    };
    out.stops.clear();
    const auto keep = [&](std::size_t i) {
        out.stops.push_back({static_cast<float>(double(i) / double(rings - 1)), straight[i]});
    };
    keep(0);
    std::size_t last = 0;
    for (std::size_t b = 2; b < rings; ++b)
        if (!blend_holds(last, b)) keep(last = b - 1);
    keep(rings - 1);
    out.from = {g.from.x + c.x * u.x + c.y * v.x, g.from.y + c.x * u.y + c.y * v.y};
    out.to = {out.from.x + reach * u.x, out.from.y + reach * u.y};
    out.width = {out.from.x + reach * v.x, out.from.y + reach * v.y};
    return out;
}

}  // namespace zelto
