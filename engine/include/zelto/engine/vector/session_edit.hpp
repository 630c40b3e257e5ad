#pragma once
// Vector edit sessions and the pen: creating a session from a selection, reading it, the pen's open
// end, what a pen click means, and the geometry of the point-scaling box.
#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {

struct VecSelection {
    NodeId node = 0;
    std::vector<std::uint64_t> vertices;
    std::vector<std::uint64_t> segments;
};


VectorEditSession vec_session_new(const std::optional<VectorEditSession>& previous, const VecSelection& sel);
// The point selections of every edited layer, the active one first; handles are not included.
std::vector<LayerPointSelection> vec_session_selection(const VectorEditSession& s);

// Sets or clears the pen's open end in the tab's session; NoDocument without a tab.
[[nodiscard]] CmdStatus vec_pen_set_anchor(DocTab* tab, bool clear, std::optional<std::uint64_t> vertex,
                                           std::optional<std::pair<double, double>> handle);

// Escape in the tab's vector edit mode: ends an open pen path and keeps the mode, else leaves the mode
// (and resets the canvas tool's drag). The point selection stays either way.
[[nodiscard]] CmdStatus vec_edit_escape(Engine& e, DocTab& tab);

// What the pointer is over when the pen clicks.
struct PenTargetNone {};
struct PenTargetVertex {
    std::uint64_t vertex = 0;
};
struct PenTargetSegment {
    std::uint64_t segment = 0;
    double t = 0;
};
using PenTarget = std::variant<PenTargetNone, PenTargetVertex, PenTargetSegment>;

struct PenAddPoint {
    double x = 0, y = 0;
    std::optional<std::uint64_t> open_end;
    friend bool operator==(const PenAddPoint&, const PenAddPoint&) = default;
};
struct PenConnect {
    std::uint64_t from = 0, to = 0;
    friend bool operator==(const PenConnect&, const PenConnect&) = default;
};
struct PenSplitSegment {
    std::uint64_t segment = 0;
    double t = 0;
    std::optional<PenAnchor> pen;
    friend bool operator==(const PenSplitSegment&, const PenSplitSegment&) = default;
};
struct PenHandled {
    friend bool operator==(const PenHandled&, const PenHandled&) = default;
};
using PenAction = std::variant<PenAddPoint, PenConnect, PenSplitSegment, PenHandled>;

// `pen` is the pen state the tool holds (the session's open end). (x, y) is a page point.
PenAction vec_pen_click(DocTab* tab, const std::optional<PenAnchor>& pen, const PenTarget& target, double x,
                        double y, bool shift);

// The regions to hatch: the selected ones plus the hovered one unless a pointer drag is under way,
// sorted ascending, without repeats.
std::vector<std::uint64_t> vec_hatched_regions(const VectorEditSession& s, bool drag_under_way);

struct VecBox {
    Affine transform;
    double width = 0;
    double height = 0;
};

// Page-space scaling about `anchor` that takes the anchor-to-corner span to the dragged point, in the
// box's own axes; an axis of size 1e-9 or less is left unscaled.
Affine vec_scale_transform(const VecBox& box, Point anchor, Point dragged);
std::array<Point, 4> vec_box_corners(const VecBox& box);

}  // namespace zelto
