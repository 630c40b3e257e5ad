#pragma once
// Selecting the vertices of the edited vector layers with a marquee or a lasso, and two mappings
// the pen and vector editing use: pen anchors with their handles through an affine, and how far a
// handle pull runs along the segments at a vertex.
#include <array>
#include <cstdint>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/vector_network.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

class Engine;
struct DocTab;

// One layer's selection when a vertex drag began.
struct VertexSelectionStart {
    NodeId layer = 0;
    std::vector<std::uint64_t> vertices;
    std::vector<std::uint64_t> segments;
};

// Even-odd rule: the edge from a to b crosses the ray from p toward increasing x when exactly one end
// lies below p's y and the edge meets that line right of p.
bool vec_edge_crosses(Point a, Point b, Point p);
// The vertices (in vertex order) of a vector layer whose page positions lie inside the polygon by
// the even-odd rule. None for a missing layer, one that is no vector, or a polygon of two points or
// fewer.
std::vector<std::uint64_t> vec_vertices_in_polygon(const Document& doc, NodeId layer, const std::vector<Point>& polygon);

// The vertices plus both ends of each segment, sorted, each once; out-of-range segments add nothing.
std::vector<std::uint64_t> vec_points_of_selection(const VectorNetwork& network,
                                                   const std::vector<std::uint64_t>& vertices,
                                                   const std::vector<std::uint64_t>& segments);

// Each layer's vertex selection becomes its starting one plus the vertices inside the rectangle
// (x0 <= x < x1, y0 <= y < y1); segment selections stay. The document is never changed; the tab's
// revision goes up.
[[nodiscard]] CmdStatus vec_select_in_rect(DocTab* tab, const std::vector<VertexSelectionStart>& start, const Rect& rect);
// The same with the vertices inside the polygon; a layer whose vertices are stored loses its
// segment selection.
[[nodiscard]] CmdStatus vec_select_in_lasso(DocTab* tab, const std::vector<VertexSelectionStart>& start,
                                            const std::vector<Point>& polygon);

// The same with each layer's vertices already found (`found[i]` for `start[i]`, ascending).
[[nodiscard]] CmdStatus vec_select_in_lasso_found(DocTab* tab, const std::vector<VertexSelectionStart>& start,
                                                  const std::vector<std::vector<std::uint64_t>>& found);
// A pen anchor and its two handles, as offsets from the anchor.
struct PenAnchorHandles {
    Point anchor;
    Point handle1;
    Point handle2;
};
// (anchor, control point 1, control point 2) of each anchor, mapped through the affine.
std::vector<std::array<Point, 3>> vec_map_anchor_handles(const std::vector<PenAnchorHandles>& anchors, const Affine& m);

// A segment end meeting at a vertex: `at_start` when the segment's start vertex lies there.
struct SegmentPullEnd {
    std::uint64_t segment = 0;
    bool at_start = true;
};
struct PullProjection {
    std::uint64_t segment = 0;
    bool at_start = true;
    double projection = 0;
};
// How far the pull runs along each segment, away from the vertex (0 for a segment out of range or
// of no length); in input order.
std::vector<PullProjection> vec_handle_pull_projections(const VectorNetwork& network,
                                                        const std::vector<SegmentPullEnd>& ends, Point pull);

}  // namespace zelto
