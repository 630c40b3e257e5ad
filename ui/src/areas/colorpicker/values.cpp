// The colour value row's rules: model labels and widths, the channels the fields show, and the colour a
// typed value gives. No NaN leaves here: every channel read or written passes color_unit.
#include "colorpicker/values.hpp"

#include <algorithm>
#include <cmath>

namespace zelto {
namespace {

constexpr float kHueTolerance = 1.1920929e-7f;

// Degrees taken modulo 360 and raised when negative; a non-finite angle gives 0.
double wrap_degrees(double h) {
    if (!std::isfinite(h)) return 0;
    // fmod keeps the sign, so -30 stays -30 here and becomes 330 on the next line.
    h = std::fmod(h, 360.0);
    if (h < 0) h += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360, which has to read as 0 to keep the
    // result below 360.
    return h >= 360.0 ? 0.0 : h;
}

double finite_or_zero(double v) { return std::isfinite(v) ? v : 0.0; }

// The colour's channels brought into 0..1, with their largest, their smallest and the difference
// of the two, which is 0 for a grey.
struct Channels {
    float r, g, b, max, min, chroma;
};
Channels channels_of(const Color& c) {
    Channels ch{color_unit(c.r), color_unit(c.g), color_unit(c.b), 0, 0, 0};
    ch.max = std::max({ch.r, ch.g, ch.b});
    ch.min = std::min({ch.r, ch.g, ch.b});
    ch.chroma = ch.max - ch.min;
    return ch;
}

}  // namespace

// A stored index past the end is lowered to the last model, while color_model_of turns one into
// hex.
unsigned color_model_index(unsigned stored) { return std::min(stored, kColorModelLast); }

ColorModel color_model_of(unsigned index) {
    return index > kColorModelLast ? ColorModel::hex : static_cast<ColorModel>(index);
}

ColorModelLayout color_model_layout(ColorModel m) {
    switch (m) {
        case ColorModel::rgb: return {"RGB", 3, 31, true};
        case ColorModel::hsl: return {"HSL", 3, 31, true};
        case ColorModel::hsb: return {"HSB", 3, 31, true};
        case ColorModel::css: return {"CSS", 1, 152, false};
        case ColorModel::hex: break;
    }
    return {"Hex", 1, 101, true};
}

// Infinity gives 0 like NaN, not 1. Clamping happens in double, before the value is narrowed to
// float.
float color_unit(double v) { return std::isfinite(v) ? static_cast<float>(std::clamp(v, 0.0, 1.0)) : 0.0f; }

// The largest channel picks the sector, red winning ties over green and green over blue. For (1,
// 0, 0.5) the red branch gives -0.5, so -30 degrees, wrapped to 330. A grey has no hue and gives
// 0, which also avoids dividing by a zero chroma.
float color_hue_of(const Color& c) {
    const Channels ch = channels_of(c);
    if (ch.chroma <= 0) return 0;
    float h;
    if (std::fabs(ch.max - ch.r) < kHueTolerance)
        h = std::fmod((ch.g - ch.b) / ch.chroma, 6.0f);
    else if (std::fabs(ch.max - ch.g) < kHueTolerance)
        h = (ch.b - ch.r) / ch.chroma + 2.0f;
    else
        h = (ch.r - ch.g) / ch.chroma + 4.0f;
    return static_cast<float>(wrap_degrees(static_cast<double>(h) * 60.0));
}

// The result's `value` field carries lightness here. For (1, 0.5, 0.5) lightness is 0.75 and
// saturation 0.5 / 0.5 = 1, whereas color_hsb_of gives saturation 0.5 and value 1.
ColorHsv color_hsl_of(const Color& c) {
    const Channels ch = channels_of(c);
    const float l = (ch.max + ch.min) / 2.0f;
    float s = 0;
    if (ch.chroma > 0) {
        // The divisor nears 0 close to black and white; the 1e-6 floor and the cap at 1 keep the
        // saturation in range there.
        s = std::min(ch.chroma / std::max(1.0f - std::fabs(2.0f * l - 1.0f), 1e-6f), 1.0f);
        if (!std::isfinite(s)) s = 0;
    }
    return {color_hue_of(c), s, l};
}

ColorHsv color_hsb_of(const Color& c) {
    const Channels ch = channels_of(c);
    return {color_hue_of(c), ch.max > 0 ? ch.chroma / ch.max : 0.0f, ch.max};
}

// Rounds to the nearest byte, so 0.5 becomes 127.5 and then 128.
std::array<int, 3> color_rgb_bytes(const Color& c) {
    auto byte = [](float v) { return std::clamp(static_cast<int>(std::lround(color_unit(v) * 255.0f)), 0, 255); };
    return {byte(c.r), byte(c.g), byte(c.b)};
}

std::optional<Color> color_typed_hex(std::string_view text, const Color& current) {
    const std::optional<Color> parsed = doc_parse_color_hex(text);
    if (!parsed) return std::nullopt;
    // Six digits, or eight ending in FF, keep the opacity the colour had.
    const float alpha = parsed->a < 1.0f ? parsed->a : current.a;
    return Color{color_unit(parsed->r), color_unit(parsed->g), color_unit(parsed->b), color_unit(alpha)};
}

// Unlike a typed hex value, the text alone decides the opacity; the current colour is not
// consulted.
std::optional<Color> color_typed_css(std::string_view text) {
    const std::optional<Color> parsed = doc_parse_color(text);
    if (!parsed) return std::nullopt;
    return Color{color_unit(parsed->r), color_unit(parsed->g), color_unit(parsed->b), color_unit(parsed->a)};
}

// Starts from the bytes the fields show, so the untouched channels are rounded to whole bytes too:
// 0.5 comes back as 128 / 255. A channel outside 0..2 changes none of them.
Color color_typed_rgb(const Color& current, int channel, double value) {
    std::array<double, 3> bytes{};
    const std::array<int, 3> shown = color_rgb_bytes(current);
    for (std::size_t i = 0; i < 3; ++i) bytes[i] = shown[i];
    if (channel >= 0 && channel < 3) bytes[static_cast<std::size_t>(channel)] = std::clamp(finite_or_zero(value), 0.0, 255.0);
    return {color_unit(bytes[0] / 255.0), color_unit(bytes[1] / 255.0), color_unit(bytes[2] / 255.0),
            color_unit(current.a)};
}

// `value` is in degrees for field 0 and in percent for fields 1 and 2. Starting from the shown
// values rather than a colour lets the caller keep a hue that a grey would lose, since
// color_hue_of gives 0 for it.
Color color_typed_hsv(ColorModel model, const ColorHsv& shown, float alpha, int field, double value) {
    double h = finite_or_zero(shown.hue), s = finite_or_zero(shown.saturation) * 100.0,
           v = finite_or_zero(shown.value) * 100.0;
    if (field == 0) h = wrap_degrees(value);
    if (field == 1) s = std::clamp(finite_or_zero(value), 0.0, 100.0);
    if (field == 2) v = std::clamp(finite_or_zero(value), 0.0, 100.0);
    const float hf = static_cast<float>(h), sf = static_cast<float>(s / 100.0), vf = static_cast<float>(v / 100.0);
    // Every model other than HSB is taken as HSL, so callers should pass only these two.
    Color c = model == ColorModel::hsb ? doc_color_from_hsv(hf, sf, vf) : doc_color_from_hsl(hf, sf, vf);
    return {color_unit(c.r), color_unit(c.g), color_unit(c.b), color_unit(alpha)};
}

// 50 gives 0.5 and 150 gives 1; a percentage that is not finite makes the colour fully
// transparent.
Color color_typed_opacity(const Color& base, double percent) {
    return {color_unit(base.r), color_unit(base.g), color_unit(base.b), color_unit(percent / 100.0)};
}

// sRGB returns early because the check is whether the colour, converted from its profile to sRGB,
// falls outside that gamut.
bool color_shows_gamut_note(ColorProfile profile, const Color& c) {
    if (profile == ColorProfile::srgb) return false;
    return doc_color_out_of_gamut(doc_color_profile_converter(profile, ColorProfile::srgb), c);
}

}  // namespace zelto
