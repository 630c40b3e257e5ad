/*
 * Fits the side panels around the canvas, turns edge drags into widths and stores them. A drag
 * goes from panel_edges through panel_edge_drag_width to panel_edge_set_width, which marks a
 * change; saving waits until the buttons are released.
 */
#include "zelto/engine/engine_parts.hpp"
#include "state/panel_widths.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/engine/prefs.hpp"

#include <algorithm>
#include <cmath>

namespace zelto::shell {

namespace {

constexpr float kCanvasMin = 160;
constexpr float kLeftMin = 200;
constexpr float kRightMin = 240;
constexpr float kPanelMax = 480;

// std::clamp passes NaN through unchanged, so non-finite widths are replaced before clamping.
float finite_or_default(float w) { return std::isfinite(w) ? w : kDefaultPanelWidth; }

}  // namespace

std::pair<float, float> fit_panel_widths(float available, bool left_shown, float want_left, float want_right) {
    // With 700 available and 400 wanted for each, the right panel may take 700 - 200 - 160 = 340,
    // and the left then gets 200. The minimums win over the canvas when space runs short.
    float right_max = std::clamp(available - (left_shown ? kLeftMin : 0.0f) - kCanvasMin, kRightMin, kPanelMax);
    float right = std::clamp(finite_or_default(want_right), kRightMin, right_max);
    if (!left_shown) return {0.0f, right};
    float left_max = std::clamp(available - right - kCanvasMin, kLeftMin, kPanelMax);
    float left = std::clamp(finite_or_default(want_left), kLeftMin, left_max);
    return {left, right};
}

float clamp_left_width(float w) { return std::clamp(finite_or_default(w), kLeftMin, kPanelMax); }
float clamp_right_width(float w) { return std::clamp(finite_or_default(w), kRightMin, kPanelMax); }

std::vector<PanelEdge> panel_edges(float area_x0, float area_x1, bool left_shown, bool right_shown, float left,
                                   float right) {
    std::vector<PanelEdge> edges;
    if (left_shown) edges.push_back({"left", area_x0 + left, left, 1});
    if (right_shown) edges.push_back({"right", area_x1 - right, right, -1});
    return edges;
}

float panel_edge_drag_width(const PanelEdge& edge, float pointer_x, float grab) {
    // Unclamped. Pulling the right edge 20 points left from width 240 gives 240 + -1 * -20 = 260.
    return edge.width + edge.direction * (pointer_x - grab - edge.x);
}

void panel_edge_set_width(WindowFrame wf, const PanelEdge& edge, float width) {
    auto widths = wf.win.panels.panel_widths;
    if (edge.name == "left") widths[0] = width;
    else widths[1] = width;
    widths[0] = clamp_left_width(widths[0]);
    widths[1] = clamp_right_width(widths[1]);
    // Compared after clamping, so dragging on past a limit marks nothing for saving.
    if (widths == wf.win.panels.panel_widths) return;
    wf.win.panels.panel_widths = widths;
    if (wf.window == 0) engine_change_prefs(wf.app.engine, [&](Prefs& p) { p.panel_widths = widths; });
    wf.app.panel_widths_dirty = true;
}

void panel_widths_save_when_released(UiState& ui, bool any_button_down) {
    if (!ui.panel_widths_dirty || any_button_down) return;
    ui.panel_widths_dirty = false;
    ui.host->save_prefs(engine_prefs(ui.engine));
}

}  // namespace zelto::shell
