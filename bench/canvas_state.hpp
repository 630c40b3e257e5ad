#pragma once
// An interface state over one document whose canvas fills the given rectangle, its view centred on a
// page point at a zoom: the set-up of the benchmarks that draw the canvas and what lies on it.
#include <utility>

#include "zelto/engine/engine.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::bench {

inline shell::UiState canvas_state(Document d, UiRect canvas, double cx, double cy, double zoom = 1) {
    shell::UiState ui = shell::new_ui_state(engine_new_with_document(std::move(d)), nullptr);
    ui.win().canvas_rect = canvas;
    Viewport& v = ui.engine.active_tab()->viewport;
    v.cx = cx;
    v.cy = cy;
    v.zoom = zoom;
    v.vw = canvas.width();
    v.vh = canvas.height();
    return ui;
}

}  // namespace zelto::bench
