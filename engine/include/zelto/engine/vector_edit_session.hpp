#pragma once
// A tab's vector edit mode: the edited layer, the sub-tool, the pen's open end and the selection.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "zelto/doc/node_id.hpp"
#include "zelto/doc/vector_network.hpp"

namespace zelto {

enum class HandleSide : std::uint8_t { a, b };

struct PenAnchor {
    std::uint64_t vertex = 0;
    std::optional<std::pair<double, double>> pending_handle;
    friend bool operator==(const PenAnchor&, const PenAnchor&) = default;
};

struct SelectedRegion {
    std::vector<std::vector<std::uint64_t>> loops;  // segment indices
    std::uint64_t value = 0;
    friend bool operator==(const SelectedRegion&, const SelectedRegion&) = default;
};

struct VectorEditSession {
    std::optional<PenAnchor> pen;
    std::vector<std::uint64_t> selected_vertices;
    std::vector<std::uint64_t> selected_segments;
    std::vector<std::pair<std::uint64_t, HandleSide>> selected_handles;
    std::optional<std::uint64_t> marker;
    std::vector<std::uint64_t> cached;
    std::uint64_t cached_topology = 0;  // topology fingerprint `cached` belongs to
    std::vector<std::uint64_t> derived;  // recomputed from the selected vertices while `cached` is set
    std::vector<SelectedRegion> selected_regions;
    NodeId node = 0;
    std::uint8_t tool = 0;

    friend bool operator==(const VectorEditSession&, const VectorEditSession&) = default;
};

// Drops the parts of the selection that the network no longer has; the marker and the cached
// point lists are cleared when the network's topology is no longer the one they were made for.
void vec_session_clamp(VectorEditSession& s, const VectorNetwork& net);

}  // namespace zelto
