/*
 * Derives from a tab's viewport and the canvas rectangle the page point at the canvas's top left
 * corner, kept with the zoom and that corner's screen position.
 */
#include "zelto/ui/canvas/draw/overlay_map.hpp"

#include <algorithm>

#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"

namespace zelto::shell {

CanvasMap canvas_map_make(double cx, double cy, double zoom, double vw, double vh, double left, double top) {
    const double zp = std::max(zoom, 1e-9);
    // With cx 100, vw 800 and zoom 2, the left edge is 100 - 800 / 4 = -100.
    return CanvasMap{cx - vw / (2 * zp), cy - vh / (2 * zp), zoom, zp, left, top};
}

std::optional<CanvasMap> canvas_map_of(WindowFrame wf) {
    const DocTab* tab = wf.tab();
    if (!tab) return std::nullopt;
    const Viewport& v = tab->viewport;
    return canvas_map_make(v.cx, v.cy, v.zoom, v.vw, v.vh, double{wf.win.canvas.canvas_rect.x0},
                           double{wf.win.canvas.canvas_rect.y0});
}

}  // namespace zelto::shell
