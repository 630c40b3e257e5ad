// The prototype editor's small functions: a trigger from its menu label, a layer's box on screen and a
// point's distance to a connection curve.
#include "canvas/draw/proto_support.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"

namespace zelto {

// Labels are matched exactly. A setting of the previous trigger survives only when the kind stays
// the same, so choosing the current entry again loses nothing.
Trigger proto_trigger_from_label(std::string_view label, const Trigger& previous) {
    if (label == "On drag") return TriggerOnDrag{};
    if (label == "Mouse up") return TriggerMouseUp{};
    if (label == "Mouse down") return TriggerMouseDown{};
    if (label == "Mouse enter") return TriggerMouseEnter{};
    if (label == "Mouse leave") return TriggerMouseLeave{};
    if (label == "While hovering") return TriggerOnHover{};
    if (label == "While pressing") return TriggerOnPress{};
    if (label == "After delay") {
        const auto* d = std::get_if<TriggerAfterDelay>(&previous);
        // A previous delay of 300 ms stays 300; coming from another kind of trigger it starts at
        // 800.
        return TriggerAfterDelay{d ? d->ms : 800u};
    }
    if (label == "Key/Gamepad") {
        const auto* k = std::get_if<TriggerKeyPress>(&previous);
        return TriggerKeyPress{k ? k->key : std::string{}};
    }
    // Any label not matched above gives a click trigger, not an error.
    return TriggerOnClick{};
}

// With zoom 2, cx 100, vw 800 and origin.x 50, left is -100 and a world x of 0 lands at (0 + 100)
// * 2 + 50 = 250.
std::optional<UiRect> proto_node_screen_rect_in(const Viewport& view, Point origin, const Document& doc, NodeId id) {
    const std::optional<Rect> box = doc_node_world_bounds(doc, id);
    if (!box) return std::nullopt;
    // Guards the two divisions below against a zoom of zero.
    const double zoom = std::max(view.zoom, 1e-9);
    const double left = view.cx - view.vw * 0.5 / zoom;
    const double top = view.cy - view.vh * 0.5 / zoom;
    auto sx = [&](double x) { return static_cast<float>((x - left) * view.zoom + origin.x); };
    auto sy = [&](double y) { return static_cast<float>((y - top) * view.zoom + origin.y); };
    return UiRect{sx(box->x0), sy(box->y0), sx(box->x1), sy(box->y1)};
}

std::optional<UiRect> proto_node_screen_rect(shell::WindowFrame wf, const Document& doc, NodeId id) {
    const DocTab* tab = wf.tab();
    if (!tab) return UiRect{};
    const UiRect& canvas = wf.win.canvas.canvas_rect;
    // Before the canvas is first laid out its rectangle is empty (infinite corners): no origin yet.
    const Point origin = std::isfinite(canvas.x0) && std::isfinite(canvas.y0)
                             ? Point{static_cast<double>(canvas.x0), static_cast<double>(canvas.y0)}
                             : Point{};
    return proto_node_screen_rect_in(tab->viewport, origin, doc, id);
}

// Measures to straight chords between 33 points on the curve, so the result is close but not
// exact. It stays infinite when no chord gives a number, which a caller comparing with a hit
// radius sees as a miss.
float geom_cubic_distance(UiVec2 p0, UiVec2 p1, UiVec2 p2, UiVec2 p3, UiVec2 point) {
    auto at = [&](float t) {
        const float u = 1.0f - t;
        const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        return UiVec2{a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
    };
    constexpr int kChords = 32;
    float best = std::numeric_limits<float>::infinity();
    UiVec2 a = at(0);
    for (int i = 1; i <= kChords; ++i) {
        const UiVec2 b = at(static_cast<float>(i) / kChords);
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float len2 = dx * dx + dy * dy;
        // The position along the chord of the point nearest to the given one, with a chord of no
        // length taken as its start. For a chord from (0, 0) to (10, 0) and the point (12, 3) this
        // is 1.2, clamped to 1, so the distance is measured to the end (10, 0).
        float s = len2 == 0 ? 0.0f : ((point.x - a.x) * dx + (point.y - a.y) * dy) / len2;
        s = std::clamp(s, 0.0f, 1.0f);
        const float dist = std::hypot(a.x + s * dx - point.x, a.y + s * dy - point.y);
        if (!std::isnan(dist)) best = std::min(best, dist);
        a = b;
    }
    return best;
}

}  // namespace zelto
