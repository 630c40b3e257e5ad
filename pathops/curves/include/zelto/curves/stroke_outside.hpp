#pragma once
// A region's outline grown by a distance, from the stroke's pieces on one side of its contours.
#include "zelto/curves/bez_path.hpp"
#include "zelto/curves/stroke_expand.hpp"

namespace zelto {

// The region a boolean gave (closed contours that do not cross, the region to the left of travel in
// x right, y up terms) grown by half the width, for nonzero filling: of each closed subpath only the
// stroke's contour to the right of travel. The pieces on that side are the outside's, so a point winds
// as often as the region and those pieces cover it; the other side, which on a curve tighter than the
// width crosses itself at every chord, would add only pieces these already cover. Open subpaths are
// stroked whole; dashes are not read.
BezPath stroke_expand_outside(const BezPath& region, const StrokeParams& params);

}  // namespace zelto
