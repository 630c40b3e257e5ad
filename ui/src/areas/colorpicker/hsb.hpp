#pragma once
// The picker's current colour, its remembered hue, saturation and brightness, and how an edited colour
// goes back into the working paint.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "zelto/document/color.hpp"
#include "zelto/document/paint.hpp"

namespace zelto {

// Kept under `cp_hsb`: the triple last shown and the key of the colour it belongs to.
struct CpHsb {
    float hue = 0;         // degrees
    float saturation = 0;  // 0..1
    float brightness = 0;  // 0..1
    std::uint32_t key = 0;
};

// Red in the lowest byte, then green, blue and alpha; a NaN channel packs as 0.
std::uint32_t cp_color_key(const Color& c);
// The stored triple when it belongs to this colour (a grey keeps the hue the user chose), else the
// triple computed from it.
CpHsb cp_hsb_for(const CpHsb* stored, const Color& current);
// The hue bar's value (0..1) as degrees, never reaching 360.
float cp_hue_from_bar(float t);

// The colour the editor starts from: a solid's colour with its alpha times the paint's opacity, the
// selected stop of a gradient; none for images, patterns, and a gradient without that stop.
std::optional<Color> cp_current_color(const Paint& p, std::size_t selected_stop);
// An edited colour into the paint: a solid takes the colour opaque and its alpha as the paint's
// opacity, a gradient's selected stop takes all four channels; images and patterns are left alone.
// Non-finite channels are written as 0.
void cp_write_back(Paint& p, const Color& c, std::size_t selected_stop);

}  // namespace zelto
