#pragma once
// Stroke settings: one record for the outliner and for a layer's stroke, with the layer's defaults
// (inside alignment); nothing here knows about layers.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zelto/curves/stroke_expand.hpp"
#include "zelto/curves/width_profile.hpp"

namespace zelto {

// End style of an open stroke; values from LineArrow on also draw a decoration.
enum class CapStyle : std::uint8_t {
    None = 0,
    Round = 1,
    Square = 2,
    LineArrow = 3,
    TriangleArrow = 4,
    ReversedTriangle = 5,
    CircleFilled = 6,
    DiamondFilled = 7,
};

// Where the stroke lies relative to the edge of a shape with an interior.
enum class StrokeAlignment : std::uint8_t { Inside = 0, Center = 1, Outside = 2 };

// A decorative brush: a preset id with its spacing (in stroke widths), jitters, sideways
// scatter (in stroke widths) and random seed.
struct Brush {
    std::string preset;
    double spacing = 1.5;
    double size_jitter = 0;
    double rotation_jitter = 0;
    double scatter = 0;
    std::uint32_t seed = 0;
    friend bool operator==(const Brush&, const Brush&) = default;
};

struct StrokeProps {
    double weight = 1;
    StrokeAlignment align = StrokeAlignment::Inside;
    std::optional<std::array<double, 4>> sides;  // top, right, bottom, left
    CapStyle cap_start = CapStyle::None;
    CapStyle cap_end = CapStyle::None;
    LineJoin join = LineJoin::Miter;
    double miter_limit = 4;
    std::vector<double> dashes;
    std::optional<WidthProfile> width_profile;
    std::optional<Brush> brush;
    friend bool operator==(const StrokeProps&, const StrokeProps&) = default;
};

// The cap the expansion draws for an end style: arrows end flat under their decoration,
// the filled circle rounds and the filled diamond squares the end.
LineCap cap_style_line_cap(CapStyle cap);

}  // namespace zelto
