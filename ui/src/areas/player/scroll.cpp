/*
 * Moves a scroll offset by momentum and spring, damps drags past the ends, clamps offsets and
 * blends paints. The functions keep no state: offset and velocity go in and come back, ready to be
 * passed to the next step. Non-finite offsets end in a finite resting value instead of spreading
 * into later frames.
 */
#include <algorithm>
#include <cmath>

#include "zelto/ui/player/playback.hpp"

namespace zelto::shell {
namespace {

constexpr double kStepsPerSecond = 240;
constexpr double kSpring = 16;

bool finite(double v) { return std::isfinite(v); }

}  // namespace

// Between 0 and m the velocity decays at rate k; outside, a critically damped spring pulls back to
// the nearer end. The last field returned is true once the motion is over.
ScrollStep present_scroll_step(double offset, double velocity, double m, double dt, double k, bool overscroll) {
    if (!finite(offset) || !finite(velocity) || !finite(dt) || !finite(m) || m <= 0 || !(k > 0)) {
        const double o = finite(offset) && finite(m) ? std::clamp(offset, 0.0, std::max(m, 0.0)) : 0.0;
        return {o, 0, true};
    }
    dt = std::clamp(dt, 0.0, 1.0);
    // A frame of 1/60 s takes 4 steps, while a full second stops at 64 longer ones. At least one
    // step keeps the division below defined when dt is 0.
    const double n = std::clamp(std::ceil(kStepsPerSecond * dt), 1.0, 64.0);
    const double s = dt / n;
    velocity = std::clamp(velocity, -1e6, 1e6);
    const double decay = std::exp(-k * s);
    const double spring = std::exp(-kSpring * s);
    for (int i = 0; i < static_cast<int>(n); ++i) {
        if (offset >= 0 && offset <= m) {
            // The exact distance covered under exponential decay, so within the range the glide
            // does not depend on how a frame is split into steps.
            offset += (1 - decay) * velocity / k;
            if (!overscroll && (offset < 0 || offset > m)) {
                offset = std::clamp(offset, 0.0, m);
                velocity = 0;
            } else {
                velocity *= decay;
            }
        } else {
            const double c = std::clamp(offset, 0.0, m);
            // Closed form of the spring over one step: it cannot blow up when s is large, as a
            // plain Euler step could.
            const double w = (offset - c) * kSpring + velocity;
            offset = (s * w + (offset - c)) * spring + c;
            velocity = (velocity - w * kSpring * s) * spring;
        }
    }
    if (!finite(offset) || !finite(velocity)) return {0, 0, true};
    const double c = std::clamp(offset, 0.0, m);
    const bool in_range = offset >= 0 && offset <= m;
    if (in_range && std::abs(velocity) < 6) return {offset, 0, true};
    if (!in_range && std::abs(velocity) < 24 && std::abs(offset - c) < 0.5) return {c, 0, true};
    return {offset, velocity, false};
}

// Maps a drag past an end to a shorter visible one that approaches c but never reaches it: offset
// -100 with c 800 gives about -51.
double present_rubber_band(double offset, double m, double c) {
    if (!finite(offset) || !finite(m)) return 0;
    if (m <= 0 || !finite(c) || c <= 0) return std::clamp(offset, 0.0, std::max(m, 0.0));
    if (offset < 0) return -(1 - 1 / (-offset * 0.55 / c + 1)) * c;
    if (offset > m) return m + (1 - 1 / ((offset - m) * 0.55 / c + 1)) * c;
    return offset;
}

std::pair<double, double> present_clamp_scroll(double x, double y, double max_x, double max_y) {
    const auto axis = [](double v, double mx) {
        if (!finite(v) || !finite(mx)) return 0.0;
        return std::clamp(v, 0.0, std::max(mx, 0.0));
    };
    return {axis(x, max_x), axis(y, max_y)};
}

// Writes the blend into b, where t = 0 gives a's colours. Entries of b past the end of a, and
// pairs that are not both solid, stay as they were.
void present_blend_paints(const std::vector<Paint>& a, std::vector<Paint>& b, double t) {
    const double tc = std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0);
    const std::size_t n = std::min(a.size(), b.size());
    const auto mix = [&](float x, float y) { return static_cast<float>(std::clamp(x + (y - x) * tc, 0.0, 1.0)); };
    for (std::size_t i = 0; i < n; ++i) {
        const auto* ca = std::get_if<SolidPaint>(&a[i].kind);
        auto* cb = std::get_if<SolidPaint>(&b[i].kind);
        if (!ca || !cb) continue;
        cb->color = Color{mix(ca->color.r, cb->color.r), mix(ca->color.g, cb->color.g), mix(ca->color.b, cb->color.b),
                          mix(ca->color.a, cb->color.a)};
        b[i].opacity = static_cast<float>(a[i].opacity + (b[i].opacity - a[i].opacity) * tc);
    }
}

}  // namespace zelto::shell
