#pragma once
// Flip and rotate of the selected points in vector edit mode. The layer commands call these first
// and fall back to their layer behaviour when the answer is "not applicable" (none).
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/curves/affine.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// The selected points of the edited layer and their box in its own axes, as a page-space frame.
struct VecPointsBounds {
    std::vector<std::uint64_t> vertices;  // selected vertices plus both ends of selected segments, sorted
    Point origin;                         // page position of the box's minimum corner
    Point x_axis;                         // the layer's page transform applied to the unit axes
    Point y_axis;
    double width = 0;  // layer units
    double height = 0;
};

// What the vector editing code provides: the points' box, and moving points by a page transform
// (refitting the layer's box).
struct VecPointOps {
    std::function<std::optional<VecPointsBounds>(const Document&, const VectorEditSession&)> points_bounds;
    std::function<CmdStatus(Document&, NodeId, const std::vector<std::uint64_t>&, const Affine&)> transform_points;
};

// Page-space transforms of the box frame.
std::optional<Affine> vec_flip_transform(const VecPointsBounds& b, bool horizontal);
Affine vec_rotate_transform(const VecPointsBounds& b, double degrees);

std::optional<CmdResult> vec_flip_selected_points(DocTab* tab, const Json& args, bool horizontal, const VecPointOps& ops);
std::optional<CmdResult> vec_rotate_selected_points(DocTab* tab, const Json& args, double degrees,
                                                    const VecPointOps& ops);

}  // namespace zelto
