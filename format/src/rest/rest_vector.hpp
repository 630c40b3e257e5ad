#pragma once
// Vector layer geometry from a REST node: its own vector network when it is sound, else its fill
// or stroke path strings.
#include <optional>
#include <string_view>
#include <utility>

#include "zelto/format/flat_value.hpp"
#include "zelto/curves/bez_path.hpp"
#include "zelto/document/node.hpp"
#include "zelto/document/vector_network.hpp"
#include "zelto/format/rest/rest_state.hpp"

namespace zelto {

inline constexpr std::size_t kRestPathTextMax = std::size_t{4} << 20;
inline constexpr std::size_t kRestPathElementsMax = 200'000;
inline constexpr std::size_t kRestNetworkPartsMax = 200'000;

// Whether the layer has outline paths under `key`: a list in REST JSON, or a mapped outline named by place.
bool rest_has_geometry(const RestImport& im, FlatValue json, std::string_view key);
// The accepted entries of "fillGeometry" or "strokeGeometry" as one path, with the first entry's
// winding; none when no element was taken.
std::optional<std::pair<BezPath, WindingRule>> rest_read_geometry_paths(RestImport& im, FlatValue json, std::string_view key);
// For a vector layer: its kind gets the network; an outlined stroke's paints become its fills.
void rest_read_vector_geometry(RestImport& im, Node& node, FlatValue json);
// The shape a layer had before its stroke was outlined ("outlinedStroke"), when it reads and is
// of a kind that can carry it: its kind, paints and stroke settings replace the layer's.
void rest_read_outlined_stroke(Node& node, FlatValue json);

}  // namespace zelto
