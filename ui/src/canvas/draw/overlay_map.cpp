/*
 * Builds the map between document and canvas coordinates from a tab's viewport and the window's
 * canvas corner.
 */
#include "zelto/ui/canvas/draw/overlay_map.hpp"

#include <algorithm>

#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/state/current_window.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

CanvasMap canvas_map_make(double cx, double cy, double zoom, double vw, double vh, double left, double top) {
    // Keeps the division finite at zoom 0. With cx 100, vw 800 and zoom 2, the left edge is 100 -
    // 800 / 4 = -100.
    const double zp = std::max(zoom, 1e-9);
    return CanvasMap{cx - vw / (2 * zp), cy - vh / (2 * zp), zoom, zp, left, top};
}

std::optional<CanvasMap> canvas_map_of(const UiState& ui) {
    const DocTab* tab = window_tab(ui);
    if (!tab) return std::nullopt;
    const Viewport& v = tab->viewport;
    return canvas_map_make(v.cx, v.cy, v.zoom, v.vw, v.vh, double{window_ui(ui).canvas_rect.x0},
                           double{window_ui(ui).canvas_rect.y0});
}

}  // namespace zelto::shell
