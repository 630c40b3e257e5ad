#pragma once
// The lines the canvas draws at a regular page step (ruler ticks and the pixel grid) and the rulers.
// The lines are counted by a 64-bit integer index k with the line at k × step, so a view far from the
// page origin (where adding a step to a double no longer changes it) can neither hang the frame nor
// draw millions of lines: the count is bounded, and an end that is not finite draws nothing.
#include <cstdint>
#include <optional>

#include "zelto/curves/rect.hpp"
#include "zelto/ui/canvas/draw/overlay_map.hpp"
#include "zelto/ui/canvas/draw/paint.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

// The index range [first, last] of the multiples of `step` from `first_at` (floor or ceil of p0 /
// step) up to floor(p1 / step). None when an end or the step is not finite, the step is not above 0,
// an index would not fit 64 bits, or more than `max_lines` lines would result.
struct StepLines {
    std::int64_t first = 0;
    std::int64_t last = -1;
    std::int64_t count() const { return last - first + 1; }
};
enum class StepStart : std::uint8_t { floor, ceil };
std::optional<StepLines> canvas_step_lines(double p0, double p1, double step, StepStart start, std::int64_t max_lines);

// At most this many lines for a canvas side of `pixels` points.
std::int64_t canvas_line_budget(double pixels);

// The first of 1, 2, 5, …, 5000 whose screen length at the zoom is at least 50; else 10000.
double ruler_tick_step(double zoom);

// The pixel grid: a 1-point line at every whole page unit across the canvas (at zoom ≥ 4).
void canvas_pixel_grid_draw(CanvasPainter& painter, const CanvasMap& map, UiRect canvas);

// The rulers: the bands, the selection span (page box) when given, ticks with their numbers and the
// border lines, in the token colours.
void canvas_rulers_draw(CanvasPainter& painter, const CanvasMap& map, UiRect canvas, const Tokens& tokens,
                        const std::optional<Rect>& selection_span);

}  // namespace zelto::shell
