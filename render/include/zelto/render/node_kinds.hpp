#pragma once
// Kind groups the renderer asks about.
#include "zelto/document/node.hpp"

namespace zelto {

// Frame, section, rectangle, component, component set, instance.
bool render_kind_is_rect_like(const Node& n);
// Frame, component, component set, instance.
bool render_kind_is_frame_like(const Node& n);
// A line, or a vector whose network has no regions.
bool render_kind_is_open(const Node& n);

}  // namespace zelto
