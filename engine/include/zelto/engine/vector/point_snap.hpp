#pragma once
// Snapping of dragged points in vector edit mode: the canvas tools' targets plus the points and
// segment middles of every visible vector layer on the page, the dragged points left out.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/tools/snap.hpp"

namespace zelto {

// Most target points one drag adds to the canvas tools' targets, and most nodes it walks.
inline constexpr std::size_t kVecSnapBudget = 20'000;
inline constexpr std::size_t kVecSnapWalk = 200'000;

// An edited layer and the vertices that move with the drag.
struct VecSnapLayer {
    NodeId node = 0;
    std::vector<std::uint64_t> moving;
};

// The targets for one drag: the canvas tools' around `moving_layers` in `frame`, the extra page
// points, then the active layer's (when given) and every other visible vector layer's points.
SnapContext vec_snap_context(const Document& doc, NodeId page, std::span<const NodeId> moving_layers,
                             const Affine& frame, std::span<const Point> extra, const std::optional<VecSnapLayer>& active,
                             std::span<const VecSnapLayer> others);

// Adds the layer's points and segment middles on the page (excluded points and the segments at them
// left out) while the budget lasts, lowering it.
void vec_snap_add_network(const Document& doc, NodeId layer, const std::vector<std::uint64_t>& excluded,
                          SnapContext& ctx, std::size_t& budget);

struct VecSnapStep {
    double dx = 0, dy = 0;
    std::vector<SnapGuide> guides;
};
enum class VecSnapAxes : std::uint8_t { y_only = 0, x_only = 1, both = 2 };

// One drag step of the moving points (the first 256): snapped within 5 screen pixels when `snap`,
// axes without a match rounding the anchor to whole units when asked, then kept to `axes`.
VecSnapStep vec_snap_drag(const SnapContext& ctx, std::span<const Point> points, double zoom, bool snap,
                          bool whole_units, VecSnapAxes axes, std::optional<Point> anchor);

}  // namespace zelto
