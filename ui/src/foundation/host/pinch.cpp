/*
 * Zoom steps queue per window in the context's store until a take empties the queue; the steps
 * taken can then be folded into one pinch.
 */
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/pinch.hpp"

#include <cmath>

#include "zelto/ui/host/store.hpp"

namespace zelto::shell {

namespace {
UiId pinch_id(std::uint32_t window) { return ui_id("canvas_pinch", window); }
}  // namespace

void canvas_pinch_push(UiContext& ctx, std::uint32_t window, CanvasPinchStep step) {
    ctx.store().get_or_create<std::vector<CanvasPinchStep>>(pinch_id(window)).push_back(step);
}

std::vector<CanvasPinchStep> canvas_pinch_take(UiContext& ctx, std::uint32_t window) {
    std::vector<CanvasPinchStep> out;
    // Swapping empties the stored queue, so a step is handed out once.
    if (auto* q = ctx.store().find<std::vector<CanvasPinchStep>>(pinch_id(window))) out.swap(*q);
    return out;
}

std::optional<CanvasPinch> canvas_pinch_of(std::span<const CanvasPinchStep> steps) {
    std::optional<CanvasPinch> out;
    for (const CanvasPinchStep& s : steps) {
        // Unusable factors are skipped whole, centre included. Steps 1.5 and 2 give factor 3 at
        // the last centre; no usable step gives none.
        if (!std::isfinite(s.factor) || !(s.factor > 0)) continue;
        if (!out) out = CanvasPinch{};
        out->factor *= s.factor;
        out->centre = s.centre;
    }
    return out;
}

}  // namespace zelto::shell
