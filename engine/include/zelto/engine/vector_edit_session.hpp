#pragma once
// A tab's vector edit mode: the edited layer, the sub-tool, the pen's open end and the selection.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/path_seg.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/doc/node_id.hpp"
#include "zelto/doc/vector_network.hpp"

namespace zelto {

class Engine;
struct Document;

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

// A further layer edited together with the session's main layer, with its own selection.
struct VectorEditLayer {
    NodeId node = 0;
    std::vector<std::uint64_t> selected_vertices;
    std::vector<std::uint64_t> selected_segments;
    friend bool operator==(const VectorEditLayer&, const VectorEditLayer&) = default;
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
    std::vector<VectorEditLayer> others;

    friend bool operator==(const VectorEditSession&, const VectorEditSession&) = default;
};

// Drops the parts of the selection that the network no longer has; the marker and the cached
// lists are cleared when the network's topology is no longer the one they were made for. The
// derived list keeps only selected vertices, and nothing without a cached list.
void vec_session_clamp(VectorEditSession& s, const VectorNetwork& net);

// What the vector operations draw for a session's effective point list, given the canvas's
// optional clip rectangle and its page-to-screen transform: screen line segments.
using VecPointEntries =
    std::function<std::vector<LineSeg>(const Document& doc, const VectorEditSession& session,
                                       const std::vector<std::uint64_t>& points, const std::optional<Rect>& clip,
                                       const Affine& view)>;

// The entries for the active tab's session: its cached list plus the marker while the canvas tools
// hold no drag. Empty without an active tab, a session or a way to compute them.
std::vector<LineSeg> vec_session_point_list(const Engine& e, const std::optional<Rect>& clip, const Affine& view,
                                            const VecPointEntries& entries);

}  // namespace zelto
