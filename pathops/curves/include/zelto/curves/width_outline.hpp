#pragma once
// Variable-width strokes: each subpath resampled densely, each sample given a half width on
// either side from a width profile, both sides offset with the stroke's join, the ends capped,
// and the subpath cut into dashes first when the stroke is dashed.
#include <optional>
#include <span>

#include "zelto/curves/bez_path.hpp"
#include "zelto/curves/stroke_style.hpp"
#include "zelto/curves/width_profile.hpp"

namespace zelto {

// The outline for nonzero filling, every contour counter-clockwise in the path's coordinates
// (as stroke_expand's). Reads the style's caps, join, miter limit and dashes; the profile
// comes separately and is cleaned and sorted here. An empty path when the width is not
// positive and finite; none when the path can't be sampled (coordinates not finite or of
// magnitude 1e9 or more, over 40000 elements or flattened points) or over 40000 samples are
// needed in all.
std::optional<BezPath> path_width_outline(const BezPath& path, double width, const StrokeProps& style,
                                          std::span<const WidthPoint> profile);

}  // namespace zelto
