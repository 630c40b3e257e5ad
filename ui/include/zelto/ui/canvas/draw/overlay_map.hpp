#pragma once
// The canvas mapping between page and screen, taken once per frame for the overlays: the same
// numbers as `page_to_screen` and `screen_to_page` (64-bit page side, 32-bit screen points), without
// looking the tab up again for every point.
#include <optional>
#include <utility>

#include "zelto/curves/point.hpp"
#include "zelto/ui/host/geometry.hpp"

namespace zelto::shell {

struct WindowFrame;

struct CanvasMap {
    double origin_x = 0, origin_y = 0;  // the page point at the canvas's top-left corner
    double zoom = 1;                    // as stored
    double zoom_safe = 1;               // max(zoom, 1e-9), for divisions
    double left = 0, top = 0;           // the canvas rect's top-left corner

    UiVec2 to_screen(double x, double y) const {
        return {static_cast<float>(static_cast<double>(static_cast<float>(zoom * (x - origin_x))) + left),
                static_cast<float>(static_cast<double>(static_cast<float>(zoom * (y - origin_y))) + top)};
    }
    UiVec2 to_screen(Point p) const { return to_screen(p.x, p.y); }
    Point to_page(double sx, double sy) const {
        return {(sx - left) / zoom_safe + origin_x, (sy - top) / zoom_safe + origin_y};
    }
};

// The active tab's mapping; none without an active tab.
std::optional<CanvasMap> canvas_map_of(WindowFrame wf);
// A mapping from its parts: view centre, zoom, view size and the canvas rect's top-left corner.
CanvasMap canvas_map_make(double cx, double cy, double zoom, double vw, double vh, double left, double top);

}  // namespace zelto::shell
