#pragma once
// Widths of the side panels and the edges between them and the canvas, and the tab bar's height above them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

struct UiState;

inline constexpr float kTabBarHeight = 40;
inline constexpr float kRailWidth = 56;
inline constexpr float kDefaultPanelWidth = 240;

// Left and right panel widths that fit `available` (the width after the rail): the canvas keeps at
// least 160 points, the right panel is served first and the left takes what remains.
std::pair<float, float> fit_panel_widths(float available, bool left_shown, float want_left, float want_right);

// Clamps as a stored width: left 200…480, right 240…480, non-finite 240.
float clamp_left_width(float w);
float clamp_right_width(float w);

// One edge recorded while the panels are placed, kept for the frame.
struct PanelEdge {
    std::string name;   // "left" or "right"
    float x = 0;        // screen points
    float width = 0;    // the panel's width now
    float direction = 1;  // +1 left edge, -1 right edge
};

// The edges of a frame's layout: `area_x0`/`area_x1` span what remained after the rail.
std::vector<PanelEdge> panel_edges(float area_x0, float area_x1, bool left_shown, bool right_shown, float left,
                                   float right);

// Width while dragging: `grab` is the pointer's distance from the edge when the drag began.
float panel_edge_drag_width(const PanelEdge& edge, float pointer_x, float grab);

// Stores a new width for the edge's panel (clamped), for the main window also in the preferences,
// and marks the widths for saving. A width that does not change anything stores nothing.
void panel_edge_set_width(WindowFrame wf, const PanelEdge& edge, float width);

// End of the edge pass: once no button is held, a changed width is saved once.
void panel_widths_save_when_released(UiState& ui, bool any_button_down);

}  // namespace zelto::shell
