/*
 * Small calculations for canvas drags: the name of a gesture, the start threshold, the axis lock
 * and panning. They keep no state and depend only on their arguments.
 */
#include "zelto/engine/vectoredit/tool_drag.hpp"

#include <algorithm>
#include <cmath>

namespace zelto {

std::string_view tool_drag_gesture_name(const ToolDrag& d) {
    if (const auto* m = std::get_if<drag::Move>(&d)) return m->duplicate ? "Duplicate" : "Move";
    if (const auto* r = std::get_if<drag::Resize>(&d)) return r->scale_mode ? "Scale" : "Resize";
    if (std::holds_alternative<drag::Rotate>(d)) return "Rotate";
    if (std::holds_alternative<drag::ArcHandle>(d)) return "Arc";
    if (std::holds_alternative<drag::CornerRadius>(d)) return "Corner radius";
    return {};
}

// Measured in screen pixels: moving 2 units at zoom 2 is 4 pixels and passes, while at zoom 1 it
// does not.
bool tool_drag_past_threshold(Point start, Point pointer, double zoom) {
    double z = std::isfinite(zoom) ? std::max(zoom, 1e-6) : 1e-6;
    return std::hypot(pointer.x - start.x, pointer.y - start.y) * z >= 3;
}

// Keeps the longer axis; a tie keeps x.
Point tool_drag_axis_lock(Point offset) {
    if (std::fabs(offset.x) < std::fabs(offset.y)) return {0, offset.y};
    return {offset.x, 0};
}

// The centre moves against the pointer: 100 pixels to the right at zoom 2 shifts it 50 units left.
Point tool_pan_centre(const drag::Pan& pan, Point screen, double zoom) {
    double z = std::isfinite(zoom) ? std::max(zoom, 1e-6) : 1e-6;
    return {pan.start_centre.x - (screen.x - pan.start_screen.x) / z,
            pan.start_centre.y - (screen.y - pan.start_screen.y) / z};
}

}  // namespace zelto
