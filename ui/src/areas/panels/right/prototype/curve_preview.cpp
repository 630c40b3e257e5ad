// The easing curve of the animation row.
#include <algorithm>
#include <array>
#include <cmath>

#include "zelto/document/spring_time.hpp"
#include "zelto/ui/panels/right/prototype/editor.hpp"

namespace zelto::shell {

void proto_curve_preview(CanvasPainter& p, UiRect r, const Easing& easing, UiColor colour, bool dot, double t) {
    // A curve that leaves 0..1 (a spring's overshoot, up to twice the distance undamped) is drawn on its
    // own range, so it stays inside the box.
    std::array<double, 49> values;
    // Starting from 0 and 1 keeps the range at least 1 wide, so y_of can't divide by zero even for
    // a flat curve.
    double lo = 0, hi = 1;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double v = doc_easing_eval(easing, static_cast<double>(i) / 48);
        // A NaN would spoil the range and the points, so it is drawn as the end value.
        values[i] = std::isfinite(v) ? v : 1.0;
        lo = std::min(lo, values[i]);
        hi = std::max(hi, values[i]);
    }
    // Screen y grows downwards. With a range of 0 to 1.25 and a height of 40, the value 1 sits 32
    // above the bottom.
    const auto y_of = [&](double v) { return static_cast<float>(r.y1 - (v - lo) / (hi - lo) * r.height()); };
    std::array<UiVec2, 49> points;
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = UiVec2{static_cast<float>(r.x0 + static_cast<double>(i) / 48 * r.width()), y_of(values[i])};
    p.polyline(points, false, colour.a == 0 ? 0.0f : 1.5f, colour);
    if (dot) {
        const double u = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 1.0;
        const double v = doc_easing_eval(easing, u);
        // The dot falls between the 49 samples and may pass their extremes, so it is clamped to
        // the sampled range.
        p.circle_fill(UiVec2{static_cast<float>(r.x0 + u * r.width()), y_of(std::isfinite(v) ? std::clamp(v, lo, hi) : 1.0)}, 3,
                      colour);
    }
}

double proto_preview_seconds(const Easing& easing, std::uint32_t duration_ms) {
    // A spring ignores duration_ms and runs for its settle time.
    if (auto settle = spring_settle_time(easing)) return *settle;
    return duration_ms / 1000.0;
}

}  // namespace zelto::shell

namespace zelto::shell {

ProtoCurveStep proto_curve_playback(std::optional<ProtoCurvePlayback>& state, std::uint64_t signature, double seconds,
                                    double now, std::uint64_t frame, bool hovered) {
    // Playback restarts when the curve changes, when a frame was skipped (the preview was not
    // drawn) or when hovering begins.
    const bool keep = state && state->signature == signature && state->frame + 1 == frame &&
                      !(hovered && !state->hovered);
    const double start = keep ? state->start : now;
    state = ProtoCurvePlayback{signature, start, hovered, frame};
    // Each run is followed by a 0.6 second rest at the end. For 0.3 seconds the period is 0.9; at
    // 1.05 elapsed the remainder is 0.15, so progress is 0.5.
    const double period = std::max(seconds, 0.05) + 0.6;
    const double elapsed = now - start;
    // Two runs play, then the dot rests and no repaint is requested; hovering keeps it looping.
    if (elapsed < 2 * period || hovered)
        return {std::min(std::fmod(std::max(elapsed, 0.0), period) / (period - 0.6), 1.0), 0.033};
    return {1, std::nullopt};
}

}  // namespace zelto::shell
