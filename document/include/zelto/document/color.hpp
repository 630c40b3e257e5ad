#pragma once
// Colours, colour profiles and blend modes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

// RGBA in the document's colour profile, nominally 0..1; the record itself enforces no range.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    friend bool operator==(const Color&, const Color&) = default;
};

enum class ColorProfile : std::uint8_t { srgb = 0, displayP3 = 1 };

enum class BlendMode : std::uint8_t {
    passThrough,
    normal,
    darken,
    multiply,
    plusDarker,
    colorBurn,
    lighten,
    screen,
    plusLighter,
    colorDodge,
    overlay,
    softLight,
    hardLight,
    difference,
    exclusion,
    hue,
    saturation,
    color,
    luminosity,
};
inline constexpr int kBlendModeCount = 19;

// A channel as a byte: non-finite gives 0, else clamp to 0..1, times 255, round half away from zero.
std::uint8_t doc_channel_byte(float v);

std::string doc_color_hex6(const Color& c);
std::string doc_color_hex(const Color& c);
std::string doc_color_css(const Color& c);
// R in the lowest byte, then G, B, A.
std::uint32_t doc_color_rgba8(const Color& c);
Color doc_color_clamped(float r, float g, float b, float a);
std::optional<Color> doc_parse_color_hex(std::string_view text);
std::optional<Color> doc_parse_color(std::string_view text);
Color doc_color_from_hsv(float h, float s, float v);
Color doc_color_from_hsl(float h, float s, float l);
std::vector<std::string> doc_split_color_args(std::string_view inside);
std::optional<float> doc_parse_color_number(std::string_view component);

std::optional<BlendMode> doc_parse_blend_mode(std::string_view text);
// Lower-camel name ("passThrough"), label ("Pass through") and CSS keyword ("normal").
std::string_view doc_blend_mode_name(BlendMode m);
std::string_view doc_blend_mode_label(BlendMode m);
std::string_view doc_blend_mode_css(BlendMode m);

}  // namespace zelto
