// The colour notations a developer picks for dev mode: every colour the inspector shows is written
// here, so a colour reads the same in the sections, the summaries and the annotations.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "zelto/base/ascii.hpp"
#include "zelto/document/color.hpp"
#include "zelto/engine/inspect.hpp"

namespace zelto {
namespace {

// Non-finite input is dealt with first, because clamp would pass a NaN on to lround.
long round_whole(double v) {
    if (!std::isfinite(v)) return 0;
    return std::lround(std::clamp(v, -1e15, 1e15));
}

// Turns a 0 to 1 channel into 0 to 255, clamping values outside that range: 0.5 gives 127.5, which
// rounds to 128.
long channel8(float c) {
    if (!std::isfinite(c)) return 0;
    return std::lround(std::clamp(static_cast<double>(c), 0.0, 1.0) * 255.0);
}

// What HSL and HSB have in common. The hue is in whole degrees, while the largest channel and the
// chroma stay unrounded so that later percentages are exact; the smallest channel is `max -
// chroma`.
struct Hue {
    long hue = 0;
    double max = 0;
    double chroma = 0;
};

Hue hue_of(const Color& c) {
    const double r = c.r;
    const double g = c.g;
    const double b = c.b;
    Hue out;
    out.max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    out.chroma = out.max - min;
    // Greys have no hue and would divide by zero below, so they leave with hue 0. The negated test
    // catches a NaN chroma as well.
    if (!(out.chroma > 0)) return out;
    constexpr double kEps = 1.0 / 8388608.0;  // 2^-23
    double h = 0;
    // The largest channel picks the sector of the colour wheel. For (1, 0.5, 0) red leads with
    // chroma 1, so the hue is 60 * 0.5 = 30.
    if (std::fabs(out.max - r) < kEps)
        h = 60 * std::fmod((g - b) / out.chroma, 6.0);
    else if (std::fabs(out.max - g) < kEps)
        h = 60 * ((b - r) / out.chroma + 2);
    else
        h = 60 * ((r - g) / out.chroma + 4);
    h = std::fmod(h, 360.0);
    // The red sector can go below zero: (1, 0, 0.5) gives -30, which wraps to 330.
    if (h < 0) h += 360;
    if (!std::isfinite(h)) h = 0;
    out.hue = round_whole(h);
    return out;
}

std::string hsl_text(const Color& c) {
    const Hue h = hue_of(c);
    const double min = h.max - h.chroma;
    const double l = (h.max + min) / 2;
    double s = 0;
    if (h.chroma > 0) {
        // The floor of 1e-6 avoids dividing by zero near black and white, and the cap keeps
        // saturation within 100%. For (1, 0.5, 0.5) chroma is 0.5 and lightness 0.75, so
        // saturation is 0.5 / 0.5 and the text reads `0, 100%, 75%`.
        s = std::min(h.chroma / std::max(1 - std::fabs(2 * l - 1), 1e-6), 1.0);
        if (!std::isfinite(s)) s = 0;
    }
    return fmt::format("{}, {}%, {}%", h.chroma > 0 ? h.hue : 0, round_whole(s * 100), round_whole(l * 100));
}

std::string hsb_text(const Color& c) {
    const Hue h = hue_of(c);
    // Saturation here is chroma relative to the largest channel, so (1, 0.5, 0.5) reads `0, 50%,
    // 100%`, unlike its HSL text. Black would divide by zero and gets 0.
    const long s = h.max > 0 ? round_whole(h.chroma / h.max * 100) : 0;
    return fmt::format("{}, {}%, {}%", h.chroma > 0 ? h.hue : 0, h.chroma > 0 ? s : 0, round_whole(h.max * 100));
}

}  // namespace

std::string dev_format_color(ColorFormat format, const Color& c) {
    std::string text;
    switch (format) {
        case ColorFormat::hex: text = "#" + doc_color_hex6(c); break;
        case ColorFormat::rgb: text = fmt::format("{}, {}, {}", channel8(c.r), channel8(c.g), channel8(c.b)); break;
        case ColorFormat::css:
            // The CSS form returns early because rgba() already holds the alpha; falling through
            // would add the percentage below a second time.
            if (c.a < 0.999f)
                return fmt::format("rgba({}, {}, {}, {})", channel8(c.r), channel8(c.g), channel8(c.b),
                                   dev_format_number(c.a));
            return fmt::format("rgb({}, {}, {})", channel8(c.r), channel8(c.g), channel8(c.b));
        case ColorFormat::hsl: text = hsl_text(c); break;
        case ColorFormat::hsb: text = hsb_text(c); break;
    }
    // Alpha from 0.999 up counts as opaque and is left out. At 0.5 the other notations end in
    // `50%` after the dot.
    if (c.a < 0.999f) text += fmt::format(" \u00b7 {}%", round_whole(static_cast<double>(c.a) * 100));
    return text;
}

// Ignores letter case and surrounding blanks. An unknown name gives an empty result, leaving the
// caller to choose between a default and an error.
std::optional<ColorFormat> dev_parse_color_format(std::string_view text) {
    const std::string_view t = ascii_trim(text);
    static constexpr std::pair<std::string_view, ColorFormat> kNames[] = {
        {"hex", ColorFormat::hex}, {"rgb", ColorFormat::rgb}, {"css", ColorFormat::css},
        {"hsl", ColorFormat::hsl}, {"hsb", ColorFormat::hsb},
    };
    for (const auto& [name, format] : kNames)
        if (ascii_iequal(t, name)) return format;
    return std::nullopt;
}

}  // namespace zelto
