#pragma once
// Turning and scaling single layers, shared by the transform commands and the canvas tools.
#include <string_view>

#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

class ParentWorlds;

// Turns the layer by `degrees` (counter-clockwise on the page) about the page point (px, py): its
// world transform becomes the rotation times the old one; size, geometry and children stay. A
// parent chain that can't be inverted leaves the layer where it is; a result that is not finite
// fails naming `cx` or `cy` of `cmd` before anything is written.
[[nodiscard]] CmdStatus node_rotate_about(Document& doc, NodeId id, double px, double py, double degrees,
                                          std::string_view cmd = "transform.rotate", ParentWorlds* parents = nullptr);

// Multiplies every length of the layer and its subtree by `factor` (sizes, strokes, radii, effects,
// text, auto-layout spacing, vector points, the descendants' offsets); the layer's own transform
// stays, so the caller places it. A factor that is not a positive finite number does nothing. A
// length that would overflow fails naming `factor` of `cmd`.
[[nodiscard]] CmdStatus node_scale_content(Document& doc, NodeId id, double factor,
                                           std::string_view cmd = "transform.scale");

}  // namespace zelto
