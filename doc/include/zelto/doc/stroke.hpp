#pragma once
// Stroke geometry of a layer.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "zelto/doc/width_profile.hpp"

namespace zelto {

enum class StrokeAlign : std::uint8_t { inside, center, outside };
enum class StrokeCap : std::uint8_t {
    none,
    round,
    square,
    lineArrow,
    triangleArrow,
    reversedTriangle,
    circleFilled,
    diamondFilled,
};
enum class StrokeJoin : std::uint8_t { miter, bevel, round };

struct StrokeProps {
    double weight = 1;
    StrokeAlign align = StrokeAlign::inside;
    std::optional<std::array<double, 4>> sides;  // top, right, bottom, left
    StrokeCap cap_start = StrokeCap::none;
    StrokeCap cap_end = StrokeCap::none;
    StrokeJoin join = StrokeJoin::miter;
    double miter_limit = 4;
    std::vector<double> dashes;
    std::optional<WidthProfile> width_profile;
    std::optional<Brush> brush;

    friend bool operator==(const StrokeProps&, const StrokeProps&) = default;
};

bool doc_stroke_props_is_default(const StrokeProps& s);
bool doc_stroke_props_eq(const StrokeProps& a, const StrokeProps& b);

}  // namespace zelto
