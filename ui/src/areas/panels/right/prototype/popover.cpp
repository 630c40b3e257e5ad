// Where the interaction editor's popover opens, clear of the layer and of where its actions lead.
#include <algorithm>
#include <vector>

#include "zelto/document/prototype.hpp"
#include "zelto/ui/panels/right/prototype/panel.hpp"

namespace zelto::shell {

float proto_popover_top(float row_top, float screen_top, float screen_bottom) {
    const float up = std::min(row_top, screen_bottom - 420);
    return std::max(up, screen_top + 48);
}

float proto_popover_left(float beside, float width, float top, float bottom, const std::optional<UiRect>& layer,
                         float canvas_left, std::span<const UiRect> destinations) {
    // The handle a connection is dragged from sits just outside the layer's edge; a destination wants
    // only its edge clear.
    constexpr float kAround = 24, kDestAround = 8;
    std::vector<UiRect> avoid;
    if (layer) avoid.push_back({layer->x0 - kAround, layer->y0 - kAround, layer->x1 + kAround, layer->y1 + kAround});
    for (const UiRect& d : destinations)
        avoid.push_back({d.x0 - kDestAround, d.y0 - kDestAround, d.x1 + kDestAround, d.y1 + kDestAround});
    const auto covers = [&](float left) {
        return std::ranges::any_of(avoid, [&](const UiRect& r) {
            return r.x0 < left + width && left < r.x1 && r.y0 < bottom && top < r.y1;
        });
    };
    if (!covers(beside)) return beside;
    // Nearest the panel of the places just left or right of what it would cover, on the canvas.
    std::optional<float> best;
    for (const UiRect& r : avoid)
        for (const float left : {r.x0 - width, r.x1})
            if (left >= canvas_left && left <= beside && !covers(left) && (!best || left > *best)) best = left;
    if (best) return *best;
    // No place clears them all: the layer being edited stays clear where the canvas has the room.
    if (!layer || avoid.front().x0 - width < canvas_left) return beside;
    return avoid.front().x0 - width;
}

std::vector<NodeId> proto_action_destinations(const std::vector<Action>& actions) {
    std::vector<NodeId> out;
    for (const Action& a : actions)
        std::visit(
            [&](const auto& x) {
                if constexpr (requires { x.dest; }) {
                    if (x.dest != 0 && std::ranges::find(out, x.dest) == out.end()) out.push_back(x.dest);
                } else if constexpr (requires { x.blocks; }) {
                    for (const ConditionalBlock& b : x.blocks)
                        for (NodeId d : proto_action_destinations(b.actions))
                            if (std::ranges::find(out, d) == out.end()) out.push_back(d);
                }
            },
            a.v);
    return out;
}

}  // namespace zelto::shell
