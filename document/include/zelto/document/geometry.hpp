#pragma once
// Outlines of layers and point tests against one layer: its box, fill and stroke.
// Paths are in the node's own coordinates (origin at the box's top-left, y down); points passed
// as x, y are in page coordinates unless a name says local. Nothing here fails: missing records,
// missing outlines and non-finite numbers give no hit.
#include <cstdint>
#include <optional>

#include "zelto/curves/bez_path.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

// Mask tests descend at most this many levels.
inline constexpr std::uint64_t kMaskDepthLimit = 511;

// The node's outline by kind; none for pages, groups and boolean operations.
std::optional<BezPath> doc_node_path(const Node& node);
// For a vector the stroke path of its network, else doc_node_path.
std::optional<BezPath> doc_node_geometry(const Node& node);

// Whether the point (page coordinates) hits the node: its box for frame-like, text and slice
// kinds, the band around a line, the fill and stroke of shapes. The outline-only flag turns
// the fill test off.
bool doc_node_contains_point(const Document& doc, NodeId id, const Node& node, double x, double y, double tolerance,
                             bool outline_only);
// The same test with the point already in the node's own coordinates.
bool doc_node_contains_local(const Node& node, double lx, double ly, double tolerance, bool outline_only);
// Fill-or-stroke decision for a point in the node's coordinates; `inside` says whether the
// point is inside the path's fill.
bool doc_outline_hit(const Node& node, const BezPath& path, double lx, double ly, double tolerance, bool inside);
// The half width that a node's stroke reaches from its centre line (weight, width profile and
// brush); 0 or NaN when there is none to speak of.
double doc_stroke_half_reach(const Node& node);
// Edge band of the node's box (outline view with object bounds).
bool doc_box_edge_hit(const Document& doc, NodeId id, double width, double height, double x, double y,
                      double tolerance);
bool doc_box_edge_hit_local(double width, double height, double lx, double ly, double tolerance);
// Whether the mask's shape (itself or its visible, non-mask children) covers the point.
bool doc_mask_contains_point(const Document& doc, NodeId mask, const Node& node, double x, double y,
                             std::uint64_t depth);

}  // namespace zelto
