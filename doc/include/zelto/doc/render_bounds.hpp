#pragma once
// The render box of a layer: everything it draws (fill, stroke, shadows, blurs, textures and
// visible children cut to their masks) stays inside it, in page coordinates.
#include <optional>

#include "zelto/curves/rect.hpp"
#include "zelto/doc/document.hpp"

namespace zelto {

// How far the stroke reaches outside the node's box, in its own units.
double doc_node_stroke_outset(const Node& node);
// A page-space rectangle widened by the node's effects.
Rect doc_node_effect_bounds(const Node& node, const Rect& r);
// How far the node's drawing may reach outside its own box.
double doc_node_visual_outset(const Node& node);
// None for an id without record. Walks the visible subtree once without recursion, so a deep or
// cyclic tree neither overflows the stack nor hangs.
std::optional<Rect> doc_node_render_bounds(const Document& doc, NodeId id);

}  // namespace zelto
