#pragma once
// Stroke outlining: a layer's stroke turned into a filled outline for the nonzero rule, made in
// one place for the renderer, exports and the path commands. Handles alignment by clipping,
// joins, caps and the miter limit, dashes, per-side weights of rectangles, decorative end caps,
// per-vertex caps and joins of vector networks, and hands brushed and variable-width strokes to
// their generators (in that order of preference, the plain stroke being the fallback).
//
// Everything here takes paths and plain settings; the document model converts its records.
// Outlines are assembled by appending subpaths, every contour counter-clockwise in the path's
// coordinates, so overlapping pieces never cancel.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "zelto/curves/bez_path.hpp"
#include "zelto/curves/stroke_style.hpp"

namespace zelto {

// The settings every outline here is expanded with.
inline constexpr double kStrokeTolerance = 0.05;

// A vector network prepared for per-vertex stroking: its vertices and segments after corner
// rounding, and its stroke chains (maximal runs through vertices with two segment ends and no
// join of their own).
struct StrokeNetVertex {
    Point position;
    std::optional<CapStyle> cap;
    std::optional<LineJoin> join;
};
struct StrokeNetSegment {
    std::uint32_t a = 0, b = 0;
    Point ta, tb;  // tangent handles, relative to vertex a and vertex b
};
struct StrokeChain {
    BezPath path;
    std::uint32_t start = 0, end = 0;  // vertex indices
    bool closed = false;
};
struct StrokeNetwork {
    std::vector<StrokeNetVertex> vertices;
    std::vector<StrokeNetSegment> segments;
    std::vector<StrokeChain> chains;
};

// The complete stroke outline of a layer. `path` is the layer's geometry: the centre line and,
// for inside and outside strokes of shapes with an interior, the area clipped against.
// `network` is the vector network of vector layers (its per-vertex caps and joins are used
// only for solid, unbrushed strokes of uniform width). Decorations are drawn only for shapes
// without an interior. An empty path for a weight that is not positive and finite.
BezPath path_node_stroke_outline(const BezPath& path, const StrokeProps& style, bool has_interior,
                                 const StrokeNetwork* network = nullptr);

// The plain outline of one path at a given width with the style's join, miter limit (clamped to
// 1..100), caps and dashes (from offset 0). Empty for a width that is not positive and finite or
// a path with coordinates that are not finite or of magnitude 1e9 or more.
BezPath path_stroke_to_outline(const BezPath& path, double width, const StrokeProps& style);

// A rectangle stroked with a different weight on each side (top, right, bottom, left) and
// square corners: up to four non-overlapping bands. Side weights that are not finite and
// positive count as 0; a width or height that is not finite gives an empty path.
BezPath path_per_side_stroke_rects(double width, double height, const std::array<double, 4>& sides,
                                   StrokeAlignment align);

// The decoration at the start (at_end false) or end of a path for the caps LineArrow through
// DiamondFilled, sized from the stroke weight; none for the other caps or an end without a
// direction.
std::optional<BezPath> path_cap_decoration(const BezPath& path, CapStyle cap, double weight, bool at_end);

// The outline at a given width, choosing between network chains (when `network` is given),
// brush, variable width and the plain stroke. Empty for a width that is not positive and finite.
BezPath path_stroke_dispatch(const StrokeNetwork* network, const BezPath& path, const StrokeProps& style,
                             double width);

// Clips a doubled-width outline to the shape for inside (intersection) and outside
// (difference) alignment; the outline itself for center. None when the boolean fails.
std::optional<BezPath> stroke_clip_to_shape(const BezPath& outline, const BezPath& shape, StrokeAlignment align);

}  // namespace zelto
