#pragma once
// Reading SVG attribute and property values: numbers, lengths at 96 DPI, colours, paints, transforms.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/render/svg_import_tree.hpp"

namespace zelto {

inline constexpr double kSvgDefaultFontSize = 16;

// What percentages and font-relative units of a length refer to.
struct SvgLengthContext {
    double font_size = kSvgDefaultFontSize;
    double view_w = 100, view_h = 100;
    // The root element's font size (rem) and the drawing's size (vw, vh, vmin, vmax).
    double root_font_size = kSvgDefaultFontSize;
    double root_w = 100, root_h = 100;
};
enum class SvgAxis { x, y, other };

// White space as SVG reads it: space, tab, line feed, carriage return and form feed.
constexpr bool svg_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// A number at the start of `s`, advancing it; none when there is none.
std::optional<double> svg_read_number(std::string_view& s);
// A whole value that is one number.
std::optional<double> svg_number(std::string_view s);
// An angle in degrees: a number, or a number in deg, grad, rad or turn.
std::optional<double> svg_angle(std::string_view s);
// A length with an optional unit; percentages of the viewport side (`other`: its diagonal / √2).
std::optional<double> svg_length(std::string_view s, const SvgLengthContext& ctx, SvgAxis axis);
// A position keyword: its axis ('x', 'y', or 'c' for center, either axis) and its share of the side.
std::optional<std::pair<char, double>> svg_position_keyword(std::string_view w);
// A comma or space separated list of numbers; none when any item fails.
std::optional<std::vector<double>> svg_number_list(std::string_view s);
// A `transform` attribute; none for an invalid one.
std::optional<Affine> svg_transform(std::string_view s);

// A colour with its alpha (0..1): keywords, #rgb(a), #rrggbb(aa), rgb()/rgba(), hsl()/hsla(), `transparent`.
struct SvgColor {
    SvgRgb rgb;
    double alpha = 1;
};
std::optional<SvgColor> svg_color(std::string_view s);
std::optional<SvgRgb> svg_named_color(std::string_view lower_name);

// A paint value as written: none, a colour, `currentColor`, or a url(#id) with its fallback.
struct SvgPaintValue {
    enum class Kind { none, color, current, url } kind = Kind::none;
    SvgColor color;
    std::string url_id;                    // for url, its escapes read
    bool has_fallback = false;
    bool fallback_none = false;
    bool fallback_current = false;
    SvgColor fallback;
};
std::optional<SvgPaintValue> svg_paint_value(std::string_view s);
// The id of url(#id), `url("#id")` or "#id"; empty otherwise. Inside url() CSS escapes are read
// (`url(#a\:b)` names "a:b").
std::string svg_url_id(std::string_view s);

// Where the CSS escape starting with the backslash at s[i] ends: past its hex digits and the one
// white space that may end them, or past the character it stands for.
std::size_t svg_css_escape_end(std::string_view s, std::size_t i);
// CSS text with its escapes read: `\31 23` is "123", `\:` is ":"; a code point of zero, a surrogate
// or one past U+10FFFF is U+FFFD, as is a backslash at the end.
std::string svg_css_unescape(std::string_view s);

// The bytes and MIME type of a data URL (base64 or percent-encoded); none for any other reference:
// files and other URLs are never loaded.
struct SvgDataUrl {
    std::string mime;
    std::vector<std::uint8_t> bytes;
};
std::optional<SvgDataUrl> svg_data_url(std::string_view href);

SvgTransform svg_to_f32(const Affine& a);
Affine svg_to_f64(const SvgTransform& t);

}  // namespace zelto
