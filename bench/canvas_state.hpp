#pragma once
// An interface state over one document whose canvas fills the given rectangle, its view centred on a
// page point at a zoom: the set-up of the benchmarks that draw the canvas and what lies on it.
#include <utility>

#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/state_with_document.hpp"

namespace zelto::bench {

inline shell::UiState canvas_state(Document d, UiRect canvas, double cx, double cy, double zoom = 1) {
    shell::UiState ui = shell::new_ui_state(std::move(d), nullptr);
    ui.main_window.canvas.canvas_rect = canvas;
    Viewport& v = engine_current_tab(ui.engine)->viewport;
    v.cx = cx;
    v.cy = cy;
    v.zoom = zoom;
    v.vw = canvas.width();
    v.vh = canvas.height();
    return ui;
}

}  // namespace zelto::bench
