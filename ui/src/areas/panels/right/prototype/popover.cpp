// Where the interaction editor's popover opens.
#include <algorithm>

#include "zelto/ui/panels/right/prototype/panel.hpp"

namespace zelto::shell {

float proto_popover_top(float row_top, float screen_top, float screen_bottom) {
    const float up = std::min(row_top, screen_bottom - 420);
    return std::max(up, screen_top + 48);
}

float proto_popover_left(float beside, float width, float top, float bottom, const std::optional<UiRect>& layer,
                         float canvas_left) {
    // The handle a connection is dragged from sits just outside the layer's edge.
    constexpr float kAround = 24;
    if (!layer) return beside;
    const float x0 = layer->x0 - kAround, x1 = layer->x1 + kAround;
    const bool covers = x0 < beside + width && beside < x1 && layer->y0 - kAround < bottom && top < layer->y1 + kAround;
    if (!covers || x0 - width < canvas_left) return beside;
    return x0 - width;
}

}  // namespace zelto::shell
