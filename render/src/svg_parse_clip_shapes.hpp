#pragma once
// Clip paths written as shapes in the property itself: circle(), ellipse(), inset(), polygon() and
// path(), each against a reference box, or a reference box alone.
#include <optional>
#include <string_view>

#include "svg_parse_values.hpp"
#include "zelto/curves/bez_path.hpp"
#include "zelto/curves/rect.hpp"

namespace zelto {

// The boxes a shape may be laid out in, in the element's user space.
struct SvgShapeBoxes {
    Rect fill, stroke, view;
};

struct SvgClipShape {
    BezPath path;  // in the element's user space
    SvgFillRule rule = SvgFillRule::nonzero;
};

// The shape a clip-path value draws; none for a reference, `none`, or a value that is not valid.
std::optional<SvgClipShape> svg_clip_shape(std::string_view value, const SvgShapeBoxes& boxes, const SvgLengthContext& len);

}  // namespace zelto
