#pragma once
// Records of variable stroke width and brushes (their operations live beside them in other headers).
#include <cstdint>
#include <string>
#include <vector>

#include "zelto/curves/stroke_style.hpp"
#include "zelto/curves/width_profile.hpp"

namespace zelto {

// The outliner's width point and brush records, so a layer's are drawn as they are.
using WidthPoint = WidthStop;
using Brush = BrushStyle;

struct WidthProfile {
    std::vector<WidthPoint> points;

    friend bool operator==(const WidthProfile&, const WidthProfile&) = default;
};

}  // namespace zelto
