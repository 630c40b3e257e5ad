#pragma once
// Operations on vector networks: building one from a path or a point list, the path, winding and
// vertices of a region, dropping segments with missing ends, handle mirroring and a topology hash.
// Indices that point past the end of a list are skipped by every operation; none of them fails.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "zelto/curves/bez_path.hpp"
#include "zelto/document/vector_network.hpp"

namespace zelto {

// Vertices whose positions lie this close are one point when a path becomes a network.
inline constexpr double kNetworkMergeDistance = 1e-6;

VectorNetwork doc_network_from_path(const BezPath& path);
// A polyline, closed into one region when `closed` and there are more than two points.
VectorNetwork doc_network_from_points(std::span<const Point> points, bool closed);

// The region's loops as closed subpaths; none for an index out of range or when nothing is drawn.
std::optional<BezPath> doc_region_path(const VectorNetwork& net, std::size_t region);
// Winding number of the region's path at p; none for an index out of range.
std::optional<std::int32_t> doc_region_winding(const VectorNetwork& net, std::size_t region, Point p);
// The topmost region whose fill rule covers p; none when p is not finite.
std::optional<std::size_t> doc_region_at(const VectorNetwork& net, Point p);
// Sorted distinct indices of the existing vertices of the region's segments; empty for a region
// index out of range.
std::vector<std::uint64_t> doc_region_vertices(const VectorNetwork& net, std::size_t region);

// Removes segments whose ends name missing vertices and every loop that used one (or names a
// missing segment); the other loops are renumbered. Regions stay, even when emptied.
void doc_network_drop_bad_segments(VectorNetwork& net);

// Stored mirroring, else inferred from the two handles at the vertex.
HandleMirroring doc_vertex_mirroring(const VectorNetwork& net, std::size_t vertex);
// "none", "angle", "angleAndLength", ignoring ASCII case.
std::optional<HandleMirroring> doc_parse_handle_mirroring(std::string_view text);

// SipHash-1-3 (zero key) of the segment ends and region loops: equal topology hashes alike.
std::uint64_t doc_network_topology_hash(const VectorNetwork& net);

// Position of a vertex (no bounds check beyond the one the caller made).
inline Point doc_vertex_pos(const Vertex& v) { return {v.x, v.y}; }
// True when all four handle components are exactly 0: the segment is drawn as a line.
inline bool doc_segment_is_line(const Segment& s) {
    return s.ta.x == 0 && s.ta.y == 0 && s.tb.x == 0 && s.tb.y == 0;
}
// True when both ends name existing vertices.
inline bool doc_segment_ends_exist(const VectorNetwork& net, const Segment& s) {
    return s.a < net.vertices.size() && s.b < net.vertices.size();
}
// Adds the segment to the path walking from a to b (forward) or from b to a: a line when its
// handles are all zero, else a cubic. A segment whose ends don't both exist adds nothing.
void doc_segment_append(const VectorNetwork& net, const Segment& s, bool forward, BezPath& path);

}  // namespace zelto
