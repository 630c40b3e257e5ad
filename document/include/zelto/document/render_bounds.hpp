#pragma once
// The box that everything a layer draws stays within: fill, stroke (with arrow heads, miters,
// brushes and variable widths), shadows, blurs and textures, and unless it clips, its visible
// children cut to their masks. Reads only; never fails.
#include <cstdint>
#include <optional>

#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

// Render boxes are measured at most this many levels below the node asked about.
inline constexpr std::uint64_t kRenderDepthLimit = 512;

// How far the node's stroke reaches outside its box, in its own units.
double doc_node_stroke_outset(const Node& node);
// A page-space rectangle widened by the node's visible effects (each widening starts from `r`).
Rect doc_node_effect_bounds(const Node& node, const Rect& r);
// How far the node's drawing may reach outside its own box, for the renderer.
double doc_node_visual_outset(const Node& node);
// The render box in page coordinates; none when the node has no record.
std::optional<Rect> doc_node_render_bounds(const Document& doc, NodeId id);

}  // namespace zelto
