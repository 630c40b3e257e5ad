#pragma once
// The drag strips on the edges between the side panels and the canvas.
#include <vector>

#include "zelto/ui/host/context_fwd.hpp"
#include "state/panel_widths.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto::shell {

// Half the width of an edge's grab strip, in points.
inline constexpr float kEdgeGrab = 4;

// The edges of this frame (a toolkit frame must be open): each is a strip of its own over the panels
// between `y0` and `y1`, showing the resize cursor and an accent line while hovered or dragged; a
// drag sets the panel's width, a double click brings it back to 240. Then, once no button is held, a
// changed width is saved.
void panel_edges_handle(WindowFrame f, UiContext& ctx, const std::vector<PanelEdge>& edges, float y0, float y1);

}  // namespace zelto::shell
