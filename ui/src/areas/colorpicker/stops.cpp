// The gradient stop bar's geometry and edits. Stops keep the order they were made in; the preview and the
// colour lookup sort them by position themselves.
#include "colorpicker/stops.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace zelto {

// A stored 5 in a list of 3 gives 2. The empty list is handled first because count - 1 would wrap
// around.
std::size_t cp_stop_selection(std::optional<std::size_t> stored, std::size_t count) {
    if (count == 0) return 0;
    return std::min(stored.value_or(0), count - 1);
}

// The negated test also catches a NaN width. On a bar from 100 to 300, x = 150 gives 0.25.
float cp_bar_fraction(const UiRect& bar, float x) {
    const float w = bar.width();
    if (!(w > 0)) return 0;
    const float t = (x - bar.x0) / w;
    return std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
}

UiRect cp_stop_handle_rect(const UiRect& bar, float position) {
    const float p = std::isfinite(position) ? position : 0.0f;
    const float x = bar.x0 + bar.width() * p;
    const float cy = (bar.y0 + bar.y1) / 2;
    return {x - kStopHandleWidth / 2, cy - kStopHandleHeight / 2, x + kStopHandleWidth / 2, cy + kStopHandleHeight / 2};
}

// Walks from the last stop to the first; the decrement inside the condition lets the unsigned
// index stop at 0 without wrapping. Handle edges count as hits.
std::optional<std::size_t> cp_stop_at(const UiRect& bar, const Gradient& g, UiVec2 point) {
    for (std::size_t i = g.stops.size(); i-- > 0;) {
        const UiRect h = cp_stop_handle_rect(bar, g.stops[i].position);
        if (point.x >= h.x0 && point.x <= h.x1 && point.y >= h.y0 && point.y <= h.y1) return i;
    }
    return std::nullopt;
}

// Samples the middle of the segment: segment 0 reads at 0.5 / 24, about 0.021.
Color cp_stop_bar_color(const Gradient& g, int segment) {
    return doc_gradient_color_at(g, (static_cast<float>(segment) + 0.5f) / static_cast<float>(kStopBarSegments));
}

// The colour is computed before the stop joins the list, so the new stop does not influence its
// own colour.
std::size_t cp_add_stop(Gradient& g, float t) {
    const float at = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
    g.stops.push_back(ColorStop{at, doc_gradient_color_at(g, at)});
    return g.stops.size() - 1;
}

std::string cp_stop_binding_path(bool fills, std::size_t paint_index, std::size_t stop) {
    return fmt::format("{}/{}/stops/{}/color", fills ? "fills" : "strokes", paint_index, stop);
}

}  // namespace zelto
