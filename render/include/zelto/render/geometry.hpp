#pragma once
// Node geometry as paths: the fill geometry of one node, the deep outline of a node with its
// visible descendants, and the conversion into the rasteriser's path.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "zelto/curves/bez_path.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

struct NodeGeometry {
    BezPath path;  // node's own coordinates
    bool even_odd = false;
};

inline constexpr std::uint64_t kGeometryDepthLimit = 64;

std::optional<NodeGeometry> render_node_path(const Document& doc, const Node& node, std::uint64_t depth);
// None past depth 64.
std::optional<NodeGeometry> render_node_path_deep(const Document& doc, const Node& node, std::uint64_t depth);

// The shape outline of a node's own kind (rectangle-like kinds with corners, ellipse, polygon, star,
// line, vector regions or chains, the box of text and slices); none for pages, groups and booleans.
std::optional<BezPath> render_shape_path(const Node& node);
// Fill and stroke paths of a vector node's network.
BezPath render_network_fill_path(const VectorNetwork& net);
BezPath render_network_stroke_path(const VectorNetwork& net);

struct RasterPoint {
    float x = 0, y = 0;
    friend bool operator==(const RasterPoint&, const RasterPoint&) = default;
};
struct RasterEl {
    PathElKind kind = PathElKind::ClosePath;
    std::array<RasterPoint, 3> p{};
    friend bool operator==(const RasterEl&, const RasterEl&) = default;
};
// A path in f32 coordinates, ready for the rasteriser; made by render_to_raster_path, which also
// measures it once, since every fill asks for the box twice (pixel box, then the safe-range check).
struct RasterPath {
    std::vector<RasterEl> els;
    Rect box;
    Rect bounds() const { return box; }  // of every point, control points included
};

// None for fewer than two elements or a coordinate that is not finite in f32.
std::optional<RasterPath> render_to_raster_path(const BezPath& path);

}  // namespace zelto
