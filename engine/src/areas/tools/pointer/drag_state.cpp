/*
 * Answers questions about pointer events and the running drag without changing either: whether two
 * events are equal, whether a drag holds a gesture and under what name, and where a threshold,
 * axis lock or pan puts the pointer or the view.
 */
#include "zelto/engine/tools/drag_state.hpp"

#include <algorithm>
#include <cmath>

#include "areas/tools/edit_modes.hpp"
#include "zelto/engine/tools/tool_state.hpp"

namespace zelto {

namespace {

// An edit mode's drag whose press opened its own gesture.
bool mode_drag_holds_gesture(const DragState& d) {
    const auto own = tool_edit_mode_drag(d);
    // A mode may store a drag with no gesture, so the pointer is tested before `opened` is read.
    return own && own->gesture && own->gesture->opened;
}

}  // namespace

bool pointer_event_same(const PointerEvent& a, const PointerEvent& b) {
    if (a.pressure.has_value() != b.pressure.has_value()) return false;
    if (a.pressure && !(*a.pressure == *b.pressure)) return false;
    return a.x == b.x && a.y == b.y && a.screen_x == b.screen_x && a.screen_y == b.screen_y && a.zoom == b.zoom &&
           a.shift == b.shift && a.alt == b.alt && a.command == b.command && a.ctrl == b.ctrl && a.kind == b.kind;
}

bool drag_holds_gesture(const DragState& d) {
    return std::holds_alternative<drag::Move>(d) || std::holds_alternative<drag::Resize>(d) ||
           std::holds_alternative<drag::Rotate>(d) || std::holds_alternative<drag::DrawShape>(d) ||
           std::holds_alternative<drag::ArcHandle>(d) || std::holds_alternative<drag::ShapeHandle>(d) ||
           mode_drag_holds_gesture(d);
}

// A `DrawShape` drag gets an empty name although it holds a gesture, so an empty result does not
// mean there is no gesture.
std::string_view drag_gesture_name(const DragState& d) {
    if (const auto* m = std::get_if<drag::Move>(&d)) return m->duplicate ? "Duplicate" : "Move";
    if (const auto* r = std::get_if<drag::Resize>(&d)) return r->scale ? "Scale" : "Resize";
    if (std::holds_alternative<drag::Rotate>(d)) return "Rotate";
    if (std::holds_alternative<drag::ArcHandle>(d)) return "Arc";
    if (std::holds_alternative<drag::ShapeHandle>(d)) return "Corner radius";
    return {};
}

bool tool_drag_past_threshold(Point start, Point pointer, double zoom) {
    double z = std::isfinite(zoom) ? std::max(zoom, 1e-6) : 1e-6;
    // Measured on screen, not on the page: at zoom 2 a page distance of 1.5 is already 3 pixels
    // and counts.
    return std::hypot(pointer.x - start.x, pointer.y - start.y) * z >= 3;
}

Point tool_drag_axis_lock(Point offset) {
    // A tie stays horizontal: (5, 5) becomes (5, 0).
    if (std::fabs(offset.x) < std::fabs(offset.y)) return {0, offset.y};
    return {offset.x, 0};
}

Point tool_pan_centre(const drag::Pan& pan, Point screen, double zoom) {
    double z = std::isfinite(zoom) ? std::max(zoom, 1e-6) : 1e-6;
    // The view moves against the pointer, from the values stored at the press: 100 pixels to the
    // right at zoom 2 moves the centre 50 page units left.
    return {pan.centre.x - (screen.x - pan.press.x) / z, pan.centre.y - (screen.y - pan.press.y) / z};
}

}  // namespace zelto
