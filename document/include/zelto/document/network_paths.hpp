#pragma once
// Stroke and fill paths of vector networks, after corner rounding: the segments joined into
// chains for stroking, the loops of the regions for filling, and the fill's hit test.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "zelto/curves/bez_path.hpp"
#include "zelto/curves/stroke_outline.hpp"
#include "zelto/document/vector_network.hpp"

namespace zelto {

// One run of segments through vertices of two segment ends.
struct NetworkChain {
    BezPath path;  // one subpath
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    bool closed = false;

    friend bool operator==(const NetworkChain&, const NetworkChain&) = default;
};

// All chains as one path (no vertex breaks a chain).
BezPath doc_network_stroke_path(const VectorNetwork& net);
// The chains; a vertex with its own join breaks every chain through it.
std::vector<NetworkChain> doc_network_stroke_chains(const VectorNetwork& net);
// Every loop of every region, as closed subpaths.
BezPath doc_network_fill_path(const VectorNetwork& net);
// The point a loop of existing segment indices starts from: the first segment's end away from the
// second (its start when alone); none for an empty loop or a point that doesn't exist.
std::optional<std::uint64_t> doc_network_loop_start(const VectorNetwork& net, std::span<const std::uint64_t> entries);
// Appends one loop as a closed subpath; nothing when the loop yields nothing.
void doc_network_append_loop(const VectorNetwork& net, std::span<const std::uint64_t> loop, BezPath& path);
// Whether the fill covers p: even-odd when any region is evenOdd, else non-zero.
bool doc_network_fill_contains(const VectorNetwork& net, Point p);
// A copy with every rounded corner built in as a small cubic and every radius 0; none when no
// vertex has a radius above 0.
std::optional<VectorNetwork> doc_network_round_corners(const VectorNetwork& net);

// The network as the stroke outliner takes it: rounded vertices and segments with their caps and
// joins, and the chains of doc_network_stroke_chains.
StrokeNetwork doc_network_stroke_network(const VectorNetwork& net);

}  // namespace zelto
