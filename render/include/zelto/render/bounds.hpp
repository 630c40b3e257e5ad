#pragma once
// Where a node can leave pixels on its page, and how far backdrop effects read around them.
#include <optional>

#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

std::optional<Rect> render_node_page_bounds(const Document& doc, NodeId id);
// The largest backdrop reach (background blurs and glass, hidden nodes included) over the map.
double render_backdrop_reach(const NodeMap& nodes, double initial);
// The reach of one effect (0 for other kinds and hidden effects).
double render_effect_backdrop_reach(const Effect& effect);

}  // namespace zelto
