#pragma once
// What the vector exporters ask of the renderer: images of the looks that have no vector form (a
// node with its effects, a mask's content, what a backdrop effect shows) and the boxes they go in.
// Every image is drawn on a private copy of the document; the document itself never changes.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "zelto/render/pixmap.hpp"
#include "zelto/render/render.hpp"

namespace zelto {

// The node alone, drawn like any node even when it is a mask. content_only drops every effect and
// draws at full opacity in normal blend; otherwise only the backdrop effects are left out.
// Its layers are kept to render_budget_for the image: past that, none, with the sentence in
// `over_budget` when one is given.
std::optional<Pixmap> render_node_isolated(const Document& doc, NodeId node, const RenderTarget& target,
                                           bool content_only, std::string* over_budget = nullptr);
// Page-space box of everything the node can paint (its render bounds grown by its effect reach).
std::optional<Rect> render_node_visual_bounds(const Document& doc, NodeId node);
// Page-space box of the node's geometry (a group's deep outline).
std::optional<Rect> render_node_geometry_bounds(const Document& doc, NodeId node);

// In the copy: hides the node, everything drawn above it up to the last of `roots`, and the
// strokes of its ancestors (strokes are drawn above children).
void render_hide_node_and_above(Document& copy, NodeId node, std::span<const NodeId> roots);
// `roots` drawn with the node and everything above it hidden. None only when no image can be made.
std::optional<Pixmap> render_backdrop_under_node(const Document& doc, std::span<const NodeId> roots, NodeId node,
                                                 const RenderTarget& target);
// The node's background blurs and glass over the target (the node's box at the export scale), to
// be placed under the node's vector drawing; pixels outside `clip` (page space) see nothing behind.
std::optional<Pixmap> render_backdrop_effect_image(const Document& doc, std::span<const NodeId> roots, NodeId node,
                                                   const RenderTarget& target, std::optional<Rect> clip);

}  // namespace zelto
