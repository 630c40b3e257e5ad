#pragma once
// Stroke geometry of a layer.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "zelto/curves/stroke_style.hpp"
#include "zelto/document/width_profile.hpp"

namespace zelto {

// A layer's stroke settings are the outliner's own record (`StrokeProps`): the renderer hands them
// over unchanged.
using StrokeAlign = StrokeAlignment;
using StrokeCap = CapStyle;
using StrokeJoin = LineJoin;

bool doc_stroke_props_is_default(const StrokeProps& s);
bool doc_stroke_props_eq(const StrokeProps& a, const StrokeProps& b);

}  // namespace zelto
