#pragma once
// Multi-touch pinches of a window: the platform layer queues each step of the gesture as it reports it
// (the spread now over the spread before, and the gesture's centre in window points) with the frame's
// other input, and the canvas takes the queue in that frame: while a pinch goes on, its steps give the
// frame's zoom factor in place of the wheel's, applied about the pointer as the wheel's is. Steps that no canvas took are
// dropped when the next frame's input is handed out.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/window_ids.hpp"

namespace zelto::shell {

struct CanvasPinchStep {
    float factor = 1;
    UiVec2 centre;
};

void canvas_pinch_push(UiContext& ctx, SystemWindowId window, CanvasPinchStep step);
// The window's queued steps, oldest first; the queue is left empty.
std::vector<CanvasPinchStep> canvas_pinch_take(UiContext& ctx, SystemWindowId window);

// One frame's pinch: the product of its steps' factors and the newest centre. None without a step
// whose factor is finite and above 0 (others are dropped).
struct CanvasPinch {
    float factor = 1;
    UiVec2 centre;
};
std::optional<CanvasPinch> canvas_pinch_of(std::span<const CanvasPinchStep> steps);

}  // namespace zelto::shell
