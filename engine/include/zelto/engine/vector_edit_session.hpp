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
#include "zelto/document/node_id.hpp"
#include "zelto/document/vector_network.hpp"

namespace zelto {

class Engine;
struct Document;

enum class HandleSide : std::uint8_t { a, b };

// The pen's open end as the pen tool reads it from a session.
struct PenAnchor {
    std::uint64_t vertex = 0;
    std::optional<std::pair<double, double>> pending_handle;
    friend bool operator==(const PenAnchor&, const PenAnchor&) = default;
};

// A further layer edited together with the session's main layer, with its own selection.
struct VectorEditLayer {
    NodeId node = 0;
    std::vector<std::uint64_t> selected_vertices;
    std::vector<std::uint64_t> selected_segments;
    friend bool operator==(const VectorEditLayer&, const VectorEditLayer&) = default;
};
using LayerPointSelection = VectorEditLayer;

// What the pointer does inside vector edit mode.
enum class VectorTool : std::uint8_t { move, pen, bend, paint, lasso, cut, eraser, width };

struct VectorEditSession {
    NodeId node = 0;
    std::uint8_t tool = 0;  // a VectorTool
    std::vector<std::uint64_t> selected_vertices;
    std::vector<std::uint64_t> selected_segments;
    std::vector<std::pair<std::uint64_t, HandleSide>> selected_handles;
    std::vector<VectorEditLayer> others;
    std::vector<std::uint64_t> regions;          // selected filled regions of the active network
    std::vector<std::uint64_t> region_vertices;  // selected because a region was
    std::uint64_t region_topology = 0;           // topology hash `regions` belongs to
    std::optional<std::uint64_t> anchor;         // the pen's open end
    std::optional<std::pair<double, double>> anchor_handle;  // its outgoing tangent, relative to it
    std::optional<std::uint64_t> width_point;
    std::optional<std::uint64_t> region_hover;

    friend bool operator==(const VectorEditSession&, const VectorEditSession&) = default;
};

// The session's open pen end with its pending handle; none without an anchor.
std::optional<PenAnchor> vec_session_pen(const VectorEditSession& s);
void vec_session_set_pen(VectorEditSession& s, const std::optional<PenAnchor>& pen);

// Drops the parts of the selection that the network no longer has; the region selection and the
// region hover are cleared when the network's topology is no longer the one they were made for.
// The region vertices keep only selected vertices, and nothing without a selected region.
void vec_session_clamp(VectorEditSession& s, const VectorNetwork& net);

// What the vector operations draw for a session's effective point list, given the canvas's
// optional clip rectangle and its page-to-screen transform: screen line segments.
using VecPointEntries =
    std::function<std::vector<LineSeg>(const Document& doc, const VectorEditSession& session,
                                       const std::vector<std::uint64_t>& points, const std::optional<Rect>& clip,
                                       const Affine& view)>;

}  // namespace zelto
