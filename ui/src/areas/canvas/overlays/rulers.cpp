/*
 * Turns the visible page range into a bounded range of line indexes and draws the pixel grid and
 * the rulers from it. Both drawing functions map the canvas corners to page coordinates, ask
 * canvas_step_lines for the multiples of a step between them, and map each multiple back to the
 * screen. The budget from canvas_line_budget limits each axis by its length in points, and an axis
 * over budget gets no lines. Nothing is kept between calls.
 */
#include "canvas/overlays/rulers.hpp"

#include <array>
#include <cmath>

#include "zelto/ui/canvas/overlays/outline.hpp"

namespace zelto::shell {

namespace {

// 2^63 as a double: indexes from here on do not fit a signed 64-bit integer.
constexpr double kIndexLimit = 9223372036854775808.0;

constexpr UiColor kGridLine = {0, 0, 0, 18};  // premultiplied
constexpr UiColor kSelectionSpan = {2, 23, 38, 38};  // premultiplied
constexpr float kBand = 20;

}  // namespace

std::optional<StepLines> canvas_step_lines(double p0, double p1, double step, StepStart start,
                                           std::int64_t max_lines) {
    // Written as a negated comparison so that a zero or negative step is refused before the
    // divisions below.
    if (!std::isfinite(p0) || !std::isfinite(p1) || !std::isfinite(step) || !(step > 0)) return std::nullopt;
    // Floor also takes in the line just before the span. From 130 to 420 with step 100, floor
    // gives indexes 1 to 4 and ceil gives 2 to 4.
    const double a = start == StepStart::floor ? std::floor(p0 / step) : std::ceil(p0 / step);
    const double b = std::floor(p1 / step);
    // Checked before the casts, because converting a double outside the 64-bit range to an integer
    // is undefined behaviour.
    if (!std::isfinite(a) || !std::isfinite(b) || a < -kIndexLimit || a >= kIndexLimit || b < -kIndexLimit ||
        b >= kIndexLimit)
        return std::nullopt;
    StepLines lines{static_cast<std::int64_t>(a), static_cast<std::int64_t>(b)};
    // Possible with ceil: from 110 to 190 with step 100, first is 2 and last is 1. The count is 0
    // and a loop over the range does nothing.
    if (lines.last < lines.first) return lines;  // no line in the span
    // Subtracting first from last may overflow when they lie at the two ends of the range.
    if (lines.first < 0 && lines.last > std::numeric_limits<std::int64_t>::max() + lines.first) return std::nullopt;
    if (lines.count() > max_lines) return std::nullopt;
    return lines;
}

std::int64_t canvas_line_budget(double pixels) {
    if (!std::isfinite(pixels) || pixels <= 0) return 2;
    // One line per two points, plus two for the ends: 800 points allow 402 lines. A pixel grid at
    // zoom 4 needs about 200 there and is drawn; at zoom 1 it needs about 800 and is left out. The
    // cap keeps the cast in range for huge sizes.
    return static_cast<std::int64_t>(std::min(pixels, 1e12) / 2) + 2;
}

double ruler_tick_step(double zoom) {
    static constexpr std::array<double, 12> kSteps{1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000};
    // At zoom 0.3 a step of 100 spans 30 points and 200 spans 60, so 200 is chosen.
    for (double s : kSteps)
        if (s * zoom >= 50) return s;
    return 10000;
}

void canvas_pixel_grid_draw(CanvasPainter& painter, const CanvasMap& map, UiRect canvas) {
    const Point lo = map.to_page(canvas.x0, canvas.y0), hi = map.to_page(canvas.x1, canvas.y1);
    if (auto xs = canvas_step_lines(lo.x, hi.x, 1, StepStart::floor, canvas_line_budget(canvas.width())))
        for (std::int64_t k = xs->first; k <= xs->last; ++k) {
            const float x = map.to_screen(static_cast<double>(k), 0).x;
            painter.segment({x, canvas.y0}, {x, canvas.y1}, 1, kGridLine);
        }
    if (auto ys = canvas_step_lines(lo.y, hi.y, 1, StepStart::floor, canvas_line_budget(canvas.height())))
        for (std::int64_t k = ys->first; k <= ys->last; ++k) {
            const float y = map.to_screen(0, static_cast<double>(k)).y;
            painter.segment({canvas.x0, y}, {canvas.x1, y}, 1, kGridLine);
        }
}

void canvas_rulers_draw(CanvasPainter& painter, const CanvasMap& map, UiRect canvas, const Tokens& tokens,
                        const std::optional<Rect>& selection_span) {
    // Later drawing covers earlier: the bands, the selection tint, the ticks with their numbers,
    // and the border lines last.
    const float L = canvas.x0, T = canvas.y0, R = canvas.x1, B = canvas.y1;
    painter.rect_fill({L, T}, {R, T + kBand}, tokens.panel_bg);
    painter.rect_fill({L, T}, {L + kBand, B}, tokens.panel_bg);
    if (selection_span) {
        const UiVec2 a = map.to_screen(selection_span->x0, selection_span->y0);
        const UiVec2 b = map.to_screen(selection_span->x1, selection_span->y1);
        painter.rect_fill({a.x, T}, {b.x, T + kBand}, kSelectionSpan);
        painter.rect_fill({L, a.y}, {L + kBand, b.y}, kSelectionSpan);
    }
    const double step = ruler_tick_step(map.zoom);
    const Point lo = map.to_page(L, T), hi = map.to_page(R, B);
    // Starting at floor matters for the numbers: each is written to the right of its tick, so it
    // can still be partly visible when the tick itself is off the left edge.
    if (auto xs = canvas_step_lines(lo.x, hi.x, step, StepStart::floor, canvas_line_budget(canvas.width())))
        for (std::int64_t k = xs->first; k <= xs->last; ++k) {
            const double v = static_cast<double>(k) * step;
            const float x = map.to_screen(v, 0).x;
            painter.segment({x, T + 14}, {x, T + kBand}, 1, tokens.text_tertiary);
            painter.text({x + 2, T + 3}, canvas_number_text(v), 9, false, tokens.text_secondary);
        }
    if (auto ys = canvas_step_lines(lo.y, hi.y, step, StepStart::floor, canvas_line_budget(canvas.height())))
        for (std::int64_t k = ys->first; k <= ys->last; ++k) {
            const double v = static_cast<double>(k) * step;
            const float y = map.to_screen(0, v).y;
            painter.segment({L + 14, y}, {L + kBand, y}, 1, tokens.text_tertiary);
            painter.text({L + 3, y + 2}, canvas_number_text(v), 9, false, tokens.text_secondary);
        }
    painter.segment({L, T + kBand}, {R, T + kBand}, 1, tokens.border);
    painter.segment({L + kBand, T}, {L + kBand, B}, 1, tokens.border);
}

}  // namespace zelto::shell
