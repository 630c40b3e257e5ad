#pragma once
// Stroke geometry of a layer.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "zelto/curves/stroke_style.hpp"
#include "zelto/doc/width_profile.hpp"

namespace zelto {

// A layer's stroke settings are the outliner's own: the renderer hands them over unchanged.
using StrokeAlign = StrokeAlignment;
using StrokeCap = CapStyle;
using StrokeJoin = LineJoin;

struct StrokeProps {
    double weight = 1;
    StrokeAlign align = StrokeAlign::Inside;
    std::optional<std::array<double, 4>> sides;  // top, right, bottom, left
    StrokeCap cap_start = StrokeCap::None;
    StrokeCap cap_end = StrokeCap::None;
    StrokeJoin join = StrokeJoin::Miter;
    double miter_limit = 4;
    std::vector<double> dashes;
    std::optional<WidthProfile> width_profile;
    std::optional<Brush> brush;

    friend bool operator==(const StrokeProps&, const StrokeProps&) = default;
};

bool doc_stroke_props_is_default(const StrokeProps& s);
bool doc_stroke_props_eq(const StrokeProps& a, const StrokeProps& b);

}  // namespace zelto
