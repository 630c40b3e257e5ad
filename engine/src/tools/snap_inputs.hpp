#pragma once
// What the snap context collects from the document: a layer's box in the snap frame and the ruler
// guides of a page or frame as snap targets. Kept inside the snapping code: the canvas tool helpers
// offer the same two queries to everyone else.
#include <array>
#include <optional>

#include "zelto/curves/affine.hpp"
#include "zelto/doc/document.hpp"
#include "zelto/engine/tools/drag_state.hpp"

namespace zelto::snap_detail {

// The bounds of the layer's rectangle (0, 0, width, height) mapped through `affine` after its world
// transform, as x0, y0, x1, y1; none for a layer not in the document or a non-finite result.
std::optional<std::array<double, 4>> node_box_in_frame(const Document& doc, const Affine& affine, NodeId id);

// Appends the owner's ruler guides as targets: `affine` maps the owner's coordinates into the snap
// frame; a guide the mapping does not keep horizontal or vertical gives none. With bounds (in the snap
// frame) a target spans them, else it reaches 10,000,000 units both ways.
void guide_snap_targets(const Document& doc, NodeId owner, const Affine& affine,
                             const std::optional<std::array<double, 4>>& bounds, SnapContext& ctx);

}  // namespace zelto::snap_detail
