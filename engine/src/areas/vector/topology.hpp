#pragma once
// Topology edits of one vector network in its own coordinates: splitting and cutting segments,
// cutting at a point, connecting, removing segments and points (with healing), connected parts
// and sub-networks. Region loops stay chains in walking order through all of them; invalid
// indices are skipped or answered with none, never used.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "zelto/curves/point.hpp"
#include "zelto/document/vector_network.hpp"

namespace zelto {

// Old vertex index → new index after a removal, none for a removed vertex.
using VecVertexMap = std::vector<std::optional<std::uint64_t>>;

// Rotates every loop so that it starts where the chain breaks (a loop without a break stays).
void vec_normalize_loops(VectorNetwork& net);
// Splits the segment at t (clamped to 0.01..0.99; non-finite: 0.5); the new vertex, or none.
std::optional<std::uint64_t> vec_split_segment(VectorNetwork& net, std::uint64_t segment, double t);
// Splits and parts the two halves: (end of the first part, start of the second).
std::optional<std::pair<std::uint64_t, std::uint64_t>> vec_cut_segment(VectorNetwork& net, std::uint64_t segment,
                                                                       double t);
// Gives every segment at the vertex after the first its own copy of it: [vertex, copies...].
std::vector<std::uint64_t> vec_cut_vertex(VectorNetwork& net, std::uint64_t vertex);
// Adds a segment; joining the two open ends of one path also fills the closed path. None for a
// segment from a point to itself or a missing point.
std::optional<std::uint64_t> vec_connect(VectorNetwork& net, std::uint64_t a, std::uint64_t b, Point ta, Point tb);
// Moves every segment end at `merged` onto `keep` (which keeps its place and settings), drops the
// straight segments that became a point, then `merged` itself.
void vec_merge_vertex(VectorNetwork& net, std::uint64_t keep, std::uint64_t merged);
// Removes the listed segments and their loop entries; loops under two entries and empty regions go.
void vec_remove_segments(VectorNetwork& net, const std::vector<std::uint64_t>& segments);
// Removes the listed segments and the points left without any; the map says where each old
// vertex went.
VecVertexMap vec_delete_segments(VectorNetwork& net, const std::vector<std::uint64_t>& segments);
// Deletes the points with their segments; with `heal` a point between exactly two segments to two
// different points is bridged by one segment fitted through its old place.
void vec_delete_vertices(VectorNetwork& net, const std::vector<std::uint64_t>& vertices, bool heal);
// Connected parts, ordered by their lowest vertex, each in ascending order.
std::vector<std::vector<std::uint64_t>> vec_components(const VectorNetwork& net);
// The listed vertices (in that order) with the segments between them and what is left of the loops.
VectorNetwork vec_subnetwork(const VectorNetwork& net, const std::vector<std::uint64_t>& vertices);

}  // namespace zelto
