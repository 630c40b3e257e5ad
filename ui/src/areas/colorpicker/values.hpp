#pragma once
// The colour value row's models, field widths and the rules that turn a typed value into a colour.
// Pure: the row's drawing reads these, tests read them without a toolkit.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "zelto/document/color.hpp"
#include "zelto/document/color_profile.hpp"

namespace zelto {

enum class ColorModel : std::uint8_t { hex, rgb, hsl, hsb, css };

// The picker keeps the chosen model as an index; a stored value above the last reads as the last.
inline constexpr unsigned kColorModelLast = 4;
unsigned color_model_index(unsigned stored);
// The row itself shows an index it does not know as Hex.
ColorModel color_model_of(unsigned index);

struct ColorModelLayout {
    std::string_view label;  // shown as it is, never translated
    int fields = 0;          // text or numeric fields after the dropdown
    float field_width = 0;
    bool opacity = false;  // an opacity field follows
};
ColorModelLayout color_model_layout(ColorModel m);

inline constexpr float kColorModelDropdownWidth = 52;
inline constexpr float kColorOpacityFieldWidth = 44;
inline constexpr std::string_view kColorOutsideGamutLabel = "Outside sRGB";
// The note's hover text, shown as it is (it names the colour spaces exactly).
inline constexpr std::string_view kColorP3Note =
    "sRGB screens and files can't show this Display P3 color: the canvas shows the nearest sRGB color, P3 exports "
    "keep it";
// Whether a colour of a document in `profile` shows the note: the profile is not sRGB and the colour
// lies outside sRGB.
bool color_shows_gamut_note(ColorProfile profile, const Color& c);

// A channel read for editing: non-finite gives 0, else clamped to 0..1.
float color_unit(double v);

// Hue, saturation and lightness (HSL) or brightness (HSB): hue in degrees 0 up to 360, the others 0..1.
struct ColorHsv {
    float hue = 0;
    float saturation = 0;
    float value = 0;  // lightness or brightness
};
float color_hue_of(const Color& c);
ColorHsv color_hsl_of(const Color& c);
ColorHsv color_hsb_of(const Color& c);

// The 8-bit channels the RGB fields edit.
std::array<int, 3> color_rgb_bytes(const Color& c);

// Typed values, each giving the colour the row reports; current is the colour shown.
std::optional<Color> color_typed_hex(std::string_view text, const Color& current);
std::optional<Color> color_typed_css(std::string_view text);
Color color_typed_rgb(const Color& current, int channel, double value);
// field 0 hue (degrees), 1 saturation, 2 lightness or brightness (percent); shown holds the unrounded
// values of the other two fields.
Color color_typed_hsv(ColorModel model, const ColorHsv& shown, float alpha, int field, double value);
// An opacity typed in percent over the red, green and blue of base.
Color color_typed_opacity(const Color& base, double percent);

}  // namespace zelto
