#pragma once
// Writing a layer's width points and telling which side of its centre line a point is on.
#include <optional>
#include <utility>
#include <span>

#include "zelto/curves/point.hpp"
#include "zelto/curves/polyline.hpp"
#include "zelto/curves/width_profile.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// Writes the points through the property applier as `widthProfile` ([t, scale] for an even point,
// else [t, left, right]); no points remove the profile.
[[nodiscard]] CmdStatus vec_write_width_profile(Document& doc, NodeId layer, std::span<const WidthPoint> points,
                                                const EngineServices& services);

// True when (x, y) lies right of the centre line at fraction t (looking along it), false left; the
// nearest polyline decides (the first of two as near). None when no polyline has a position.
std::optional<bool> vec_width_side_at(std::span<const Polyline> polylines, double t, Point p);
// The same side with the point's distance from the centre line along its normal there.
std::optional<std::pair<bool, double>> vec_width_side_offset(std::span<const Polyline> polylines, double t, Point p);

}  // namespace zelto
