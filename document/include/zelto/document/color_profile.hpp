#pragma once
// Conversion of colours and pixels between the two document colour profiles.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "zelto/document/color.hpp"

namespace zelto {

// 3 by 3 matrix of 64-bit floats, row by row.
using ColorMatrix = std::array<double, 9>;

// Maps linear RGB of a source profile to linear RGB of a target profile. An absent converter means "no change".
struct ColorConverter {
    ColorMatrix m{};
    friend bool operator==(const ColorConverter&, const ColorConverter&) = default;
};

// Folds case and drops spaces, hyphens and underscores: "sRGB", "Display P3", "display-p3", "P3".
std::optional<ColorProfile> doc_parse_color_profile(std::string_view text);

// Linear RGB to XYZ (D65 white) for a profile's primaries.
ColorMatrix doc_profile_rgb_to_xyz(ColorProfile profile);

// Absent when source and target are the same profile.
std::optional<ColorConverter> doc_color_profile_converter(ColorProfile source, ColorProfile target);

// Without a converter the colour comes back untouched; with one, every channel is clamped to 0..1.
Color doc_convert_color(const std::optional<ColorConverter>& converter, Color color);

// True when the colour lies more than two 8-bit steps outside the target gamut.
bool doc_color_out_of_gamut(const std::optional<ColorConverter>& converter, Color color);

// Converts premultiplied RGBA bytes in place; transparent pixels and trailing partial pixels stay as they are.
void doc_color_convert_pixels(const std::optional<ColorConverter>& converter, std::span<std::uint8_t> rgba);

// One byte per whole pixel: 1 when the pixel lies outside the converter's target gamut, else 0.
std::vector<std::uint8_t> doc_gamut_mask(const std::optional<ColorConverter>& converter,
                                         std::span<const std::uint8_t> rgba);

// The sRGB transfer function on 64-bit floats (no clamping).
double srgb_decode(double v);
double srgb_encode(double l);

}  // namespace zelto
