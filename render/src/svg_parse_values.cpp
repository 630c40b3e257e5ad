// Reading SVG values. Numbers follow the SVG number grammar; a value that does not read is treated as
// not given, as the format asks for invalid presentation values.
#include "svg_parse_values.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "zelto/base/utf8.hpp"

namespace zelto {

namespace {

// The readers here take the view by reference and consume from its front, so after each call it
// starts at the first unread byte. On blank input this leaves an empty view.
void skip_space(std::string_view& s) {
    while (!s.empty() && svg_space(s.front())) s.remove_prefix(1);
}

// Takes at most one comma, so "1,,2" leaves the second comma in place and the next number read
// fails on it.
void skip_space_comma(std::string_view& s) {
    skip_space(s);
    if (!s.empty() && s.front() == ',') s.remove_prefix(1);
    skip_space(s);
}

// The result is a view into the caller's text, not a copy, so it lives only as long as that text.
std::string_view svg_trim(std::string_view s) {
    skip_space(s);
    while (!s.empty() && svg_space(s.back())) s.remove_suffix(1);
    return s;
}

// Changes ASCII letters only and ignores the locale, so bytes of multi-byte UTF-8 characters pass
// through as they are.
std::string svg_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Clamping comes before the cast, which would otherwise wrap: 300 gives 255 and -5 gives 0. Halves
// round up, so 127.5 gives 128.
std::uint8_t channel(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

// The -1 for a non-digit is what callers test for; check it before using the result in arithmetic.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One channel of an HSL colour, where p is the lowest level, q the highest and t the hue in turns,
// shifted by a third for red and blue. A single wrap is enough because the caller's hue lies in 0
// to 1, so t stays between -1/3 and 4/3. Over one turn the channel climbs for a sixth, holds q
// until a half, falls until two thirds, then rests at p.
double hue_to_rgb(double p, double q, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

// Degrees in one unit of an angle; a bare number is in degrees.
std::optional<double> degrees_per(std::string_view unit) {
    static constexpr std::array<std::pair<std::string_view, double>, 5> kUnits{
        {{"", 1}, {"deg", 1}, {"grad", 0.9}, {"rad", 180 / std::numbers::pi}, {"turn", 360}}};
    for (const auto& [name, k] : kUnits)
        if (unit == name) return k;
    return std::nullopt;
}

// The arguments of a functional notation: numbers with optional '%', separated by commas, spaces or '/'.
std::optional<std::vector<std::pair<double, bool>>> function_args(std::string_view s) {
    // Each entry holds the number as written and whether a '%' followed it; scaling is left to the
    // caller, since a percentage means something different for a channel and for alpha.
    std::vector<std::pair<double, bool>> out;
    skip_space(s);
    while (!s.empty()) {
        auto v = svg_read_number(s);
        if (!v) return std::nullopt;
        bool pct = false;
        if (!s.empty() && s.front() == '%') {
            pct = true;
            s.remove_prefix(1);
        } else if (s.starts_with("deg")) {
            // A "deg" suffix is dropped without a flag because a bare hue is in degrees too. The
            // caller has already lowercased the text.
            s.remove_prefix(3);
        }
        out.emplace_back(*v, pct);
        skip_space(s);
        // The separator is optional, so "1 2 3 / 50%" and "1,2,3,50%" both give four entries.
        if (!s.empty() && (s.front() == ',' || s.front() == '/')) s.remove_prefix(1);
        skip_space(s);
    }
    return out;
}

}  // namespace

// The whole rest of the text must be a known unit: "0.25turn" gives 90, while "90 deg" fails
// because the space stays in front of the unit.
std::optional<double> svg_angle(std::string_view s) {
    skip_space(s);
    auto v = svg_read_number(s);
    if (!v) return std::nullopt;
    while (!s.empty() && svg_space(s.back())) s.remove_suffix(1);
    return degrees_per(s).transform([&](double k) { return *v * k; });
}

// Reads one number from the front of `s` and moves past it. On failure `s` is left untouched.
// Leading white space is not skipped, so callers do that first. Reading stops where the number
// ends, which lets "10-5" be read as 10 and then -5.
std::optional<double> svg_read_number(std::string_view& s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t digits_from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    // At least one digit is needed on either side of the point: "5." and ".5" read, "." and "-" do
    // not.
    bool any = i > digits_from;
    if (i < s.size() && s[i] == '.') {
        ++i;
        const std::size_t f = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        any = any || i > f;
    }
    if (!any) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent is scanned with a separate index and accepted only if a digit follows, so a
        // failed attempt costs nothing.
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        const std::size_t e = j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
        if (j > e) i = j;  // "1em": the e belongs to the unit
    }
    double v = 0;
    std::string_view text = s.substr(0, i);
    // std::from_chars accepts a leading minus but not a plus.
    if (text.front() == '+') text.remove_prefix(1);
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // A literal too large for a double, such as 1e999, becomes an infinity with its sign instead
    // of a failed read.
    if (r.ec == std::errc::result_out_of_range) v = text.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    else if (r.ec != std::errc{}) return std::nullopt;
    s.remove_prefix(i);
    return v;
}

// Unlike svg_read_number, the number must be the entire value apart from white space around it, so
// "5px" is rejected.
std::optional<double> svg_number(std::string_view s) {
    s = svg_trim(s);
    auto v = svg_read_number(s);
    if (!v || !s.empty()) return std::nullopt;
    return v;
}

// Converts to px by finding one factor for the unit: with a font size of 16, "2em" gives 32. Units
// match in any case, but must touch the number. An unknown unit makes the length count as not
// given.
std::optional<double> svg_length(std::string_view s, const SvgLengthContext& ctx, SvgAxis axis) {
    s = svg_trim(s);
    auto v = svg_read_number(s);
    if (!v) return std::nullopt;
    const std::string unit = svg_lower(s);
    double k = 1;
    if (unit.empty() || unit == "px") k = 1;
    else if (unit == "in") k = 96;
    else if (unit == "cm") k = 96 / 2.54;
    else if (unit == "mm") k = 96 / 25.4;
    else if (unit == "pt") k = 4.0 / 3;
    else if (unit == "pc") k = 16;
    else if (unit == "q") k = 96 / 25.4 / 4;
    else if (unit == "em") k = ctx.font_size;
    else if (unit == "ex") k = ctx.font_size / 2;
    else if (unit == "ch") k = ctx.font_size / 2;  // a zero's advance, taken as half an em without the face
    else if (unit == "rem") k = ctx.root_font_size;
    else if (unit == "vw") k = ctx.root_w / 100;
    else if (unit == "vh") k = ctx.root_h / 100;
    else if (unit == "vmin") k = std::min(ctx.root_w, ctx.root_h) / 100;
    else if (unit == "vmax") k = std::max(ctx.root_w, ctx.root_h) / 100;
    else if (unit == "%") {
        // A percentage belonging to neither axis is taken of the diagonal divided by the root of
        // two, which equals the side for a square view. For a 300 by 400 view that is 500 / 1.414,
        // about 353.6, so 10% gives about 35.4.
        const double side = axis == SvgAxis::x   ? ctx.view_w
                            : axis == SvgAxis::y ? ctx.view_h
                                                 : std::hypot(ctx.view_w, ctx.view_h) / std::numbers::sqrt2;
        k = side / 100;
    } else {
        return std::nullopt;
    }
    return *v * k;
}

namespace {

// Numbers separated by commas or spaces, each scaled by what `unit` makes of the letters after it.
template <class UnitFn>
std::optional<std::vector<double>> number_list(std::string_view s, UnitFn&& unit) {
    std::vector<double> out;
    skip_space(s);
    while (!s.empty()) {
        auto v = svg_read_number(s);
        if (!v) return std::nullopt;
        // Only lowercase letters count as a unit. A '%' is therefore left in the text, and the
        // next number read fails on it, rejecting the list.
        std::size_t n = 0;
        while (n < s.size() && s[n] >= 'a' && s[n] <= 'z') ++n;
        const auto k = unit(s.substr(0, n));
        if (!k) return std::nullopt;
        s.remove_prefix(n);
        out.push_back(*v * *k);
        skip_space_comma(s);
    }
    return out;
}

// The arguments of a transform function: numbers, as the attribute writes them, or with the units the
// style property writes (px; deg, grad, rad and turn, as degrees).
std::optional<std::vector<double>> transform_args(std::string_view s) {
    return number_list(s, [](std::string_view u) { return u == "px" ? std::optional(1.0) : degrees_per(u); });
}

}  // namespace

// Empty or blank text gives an empty list, not a failure, so a caller that needs values must check
// the count. Any unit letter fails the whole list.
std::optional<std::vector<double>> svg_number_list(std::string_view s) {
    return number_list(s, [](std::string_view u) { return u.empty() ? std::optional(1.0) : std::nullopt; });
}

// Folds the listed functions into one matrix. Blank text gives the identity, and one bad function,
// name or argument count rejects the whole list, never leaving a partly applied transform. "none"
// is rejected as well, having no parenthesis.
std::optional<Affine> svg_transform(std::string_view s) {
    Affine m = Affine::identity();
    skip_space(s);
    while (!s.empty()) {
        std::size_t n = 0;
        while (n < s.size() && ((s[n] >= 'a' && s[n] <= 'z') || s[n] == 'X' || s[n] == 'Y')) ++n;
        if (n == 0) return std::nullopt;
        const std::string_view name = s.substr(0, n);
        s.remove_prefix(n);
        skip_space(s);
        if (s.empty() || s.front() != '(') return std::nullopt;
        const auto close = s.find(')');
        if (close == std::string_view::npos) return std::nullopt;
        // The arguments are the text strictly between the parentheses.
        auto args = transform_args(s.substr(1, close - 1));
        s.remove_prefix(close + 1);
        if (!args) return std::nullopt;
        const std::vector<double>& a = *args;
        const auto count = a.size();
        Affine t;
        // Arguments arrive in degrees whatever unit was written, because transform_args has
        // already converted them.
        const auto rad = [](double deg) { return deg * std::numbers::pi / 180; };
        if (name == "matrix" && count == 6) {
            t = Affine{{a[0], a[1], a[2], a[3], a[4], a[5]}};
        } else if (name == "translate" && (count == 1 || count == 2)) {
            // A missing second value means 0 for translate, but a repeat of the first for scale:
            // scale(2) is uniform.
            t = Affine::translate(a[0], count == 2 ? a[1] : 0);
        } else if (name == "scale" && (count == 1 || count == 2)) {
            t = Affine::scale(a[0], count == 2 ? a[1] : a[0]);
        } else if (name == "rotate" && (count == 1 || count == 3)) {
            const double c = std::cos(rad(a[0])), sn = std::sin(rad(a[0]));
            t = Affine{{c, sn, -sn, c, 0, 0}};
            // Rotation about a point: the rightmost factor moves that point to the origin, the
            // middle one turns, and the leftmost moves it back.
            if (count == 3) t = Affine::translate(a[1], a[2]) * t * Affine::translate(-a[1], -a[2]);
        } else if ((name == "translateX" || name == "translateY") && count == 1) {
            t = name == "translateX" ? Affine::translate(a[0], 0) : Affine::translate(0, a[0]);
        } else if ((name == "scaleX" || name == "scaleY") && count == 1) {
            t = name == "scaleX" ? Affine::scale(a[0], 1) : Affine::scale(1, a[0]);
        } else if (name == "skew" && (count == 1 || count == 2)) {
            // The first angle slants x by y and goes in the third slot; the second, 0 if omitted,
            // goes in the second slot.
            t = Affine{{1, std::tan(rad(count == 2 ? a[1] : 0)), std::tan(rad(a[0])), 1, 0, 0}};
        } else if (name == "skewX" && count == 1) {
            t = Affine{{1, 0, std::tan(rad(a[0])), 1, 0, 0}};
        } else if (name == "skewY" && count == 1) {
            t = Affine{{1, std::tan(rad(a[0])), 0, 1, 0, 0}};
        } else {
            return std::nullopt;
        }
        // Multiplying on the right makes the last function listed act on a point first.
        // "translate(10) scale(2)" takes x = 3 to 6 and then to 16; swapping the operands would
        // give 26.
        m = m * t;
        skip_space_comma(s);
    }
    return m;
}

// Tries hex, then "transparent", then functions, then names. Hex is settled first and never falls
// through to the name lookup.
std::optional<SvgColor> svg_color(std::string_view s) {
    s = svg_trim(s);
    if (s.empty()) return std::nullopt;
    if (s.front() == '#') {
        const std::string_view h = s.substr(1);
        // Every digit is checked up front, so `d` below cannot return -1 into the channel
        // arithmetic.
        for (char c : h)
            if (hex_digit(c) < 0) return std::nullopt;
        const auto d = [&](std::size_t i) { return hex_digit(h[i]); };
        if (h.size() == 3 || h.size() == 4) {
            // Multiplying by 17 repeats the digit, as 8 * 16 + 8 = 136 does for "8", so "f"
            // reaches the full 255. The fourth digit is alpha, scaled to 0 to 1.
            SvgColor c{{static_cast<std::uint8_t>(d(0) * 17), static_cast<std::uint8_t>(d(1) * 17),
                        static_cast<std::uint8_t>(d(2) * 17)},
                       h.size() == 4 ? d(3) * 17 / 255.0 : 1.0};
            return c;
        }
        if (h.size() == 6 || h.size() == 8) {
            SvgColor c{{static_cast<std::uint8_t>(d(0) * 16 + d(1)), static_cast<std::uint8_t>(d(2) * 16 + d(3)),
                        static_cast<std::uint8_t>(d(4) * 16 + d(5))},
                       h.size() == 8 ? (d(6) * 16 + d(7)) / 255.0 : 1.0};
            return c;
        }
        return std::nullopt;
    }
    const std::string l = svg_lower(s);
    if (l == "transparent") return SvgColor{{0, 0, 0}, 0};
    const auto open = l.find('(');
    if (open != std::string::npos && l.back() == ')') {
        const std::string name = std::string(svg_trim(std::string_view(l).substr(0, open)));
        // The length leaves out the name, the opening parenthesis and the closing one:
        // "rgb(1,2,3)" has 10 characters with `open` at 3, leaving 5 for "1,2,3".
        auto args = function_args(std::string_view(l).substr(open + 1, l.size() - open - 2));
        if (!args || (args->size() != 3 && args->size() != 4)) return std::nullopt;
        const auto& a = *args;
        double alpha = 1;
        // Alpha is a fraction unless marked as a percentage, so 0.5 and 50% agree.
        if (a.size() == 4) alpha = std::clamp(a[3].second ? a[3].first / 100 : a[3].first, 0.0, 1.0);
        if (!std::isfinite(alpha)) alpha = 1;
        if (name == "rgb" || name == "rgba") {
            // The comma form takes three numbers or three percentages, never a mix; the space form may mix.
            const bool commas = l.find(',') != std::string::npos;
            if (commas && (a[0].second != a[1].second || a[1].second != a[2].second)) return std::nullopt;
            // 2.55 maps 100% to 255, so 20% gives 51; channel rounds and clamps the result.
            const auto ch = [](std::pair<double, bool> v) { return channel(v.second ? v.first * 2.55 : v.first); };
            return SvgColor{{ch(a[0]), ch(a[1]), ch(a[2])}, alpha};
        }
        if (name == "hsl" || name == "hsla") {
            // The hue is reduced to one turn, and since fmod keeps the sign, a negative result is
            // moved up: -120 becomes -1/3 and then 2/3.
            double h = std::fmod(a[0].first, 360) / 360;
            if (h < 0) h += 1;
            const double sat = std::clamp(a[1].first / 100, 0.0, 1.0), lig = std::clamp(a[2].first / 100, 0.0, 1.0);
            // With saturation 0 both q and p equal the lightness, giving grey. For hsl(120, 100%,
            // 50%), q is 1 and p is 0; green samples at 1/3 and gets q, while red and blue get p,
            // giving 0, 255, 0.
            const double q = lig < 0.5 ? lig * (1 + sat) : lig + sat - lig * sat, p = 2 * lig - q;
            return SvgColor{{channel(255 * hue_to_rgb(p, q, h + 1.0 / 3)), channel(255 * hue_to_rgb(p, q, h)),
                             channel(255 * hue_to_rgb(p, q, h - 1.0 / 3))},
                            alpha};
        }
        return std::nullopt;
    }
    if (auto named = svg_named_color(l)) return SvgColor{*named, 1};
    return std::nullopt;
}

// Gives the axis a keyword belongs to and its fraction along it. "center" suits either axis, so it
// returns 'c' and the caller has to place it. Matching is case-sensitive.
std::optional<std::pair<char, double>> svg_position_keyword(std::string_view w) {
    if (w == "left") return std::pair{'x', 0.0};
    if (w == "right") return std::pair{'x', 1.0};
    if (w == "top") return std::pair{'y', 0.0};
    if (w == "bottom") return std::pair{'y', 1.0};
    if (w == "center") return std::pair{'c', 0.5};
    return std::nullopt;
}

namespace {

// CSS functions are named in any case.
bool starts_url(std::string_view s) { return s.size() >= 4 && svg_lower(s.substr(0, 4)) == "url("; }

// The ')' that closes the url( at the start of s, past a quoted reference and escapes; npos without one.
std::size_t url_close(std::string_view s) {
    // Starts just past "url(". Inside quotes a ')' is ordinary text, so url("a)b") closes at index
    // 9, not 6. With an unterminated quote the index runs off the end and the result is npos.
    std::size_t i = 4;
    while (i < s.size() && svg_space(s[i])) ++i;
    if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
        const char quote = s[i++];
        while (i < s.size() && s[i] != quote) i = s[i] == '\\' ? svg_css_escape_end(s, i) : i + 1;
        ++i;
    }
    while (i < s.size() && s[i] != ')') i = s[i] == '\\' ? svg_css_escape_end(s, i) : i + 1;
    return i < s.size() ? i : std::string_view::npos;
}

// Whether url( at the start of s, closed at `close`, is one CSS url: a quoted string alone, or text
// without quotes, parentheses, white space inside or control characters; any other is a bad url.
bool url_well_formed(std::string_view s, std::size_t close) {
    std::size_t i = 4;
    while (i < close && svg_space(s[i])) ++i;
    if (i < close && (s[i] == '"' || s[i] == '\'')) {
        const char quote = s[i++];
        while (i < close && s[i] != quote) i = s[i] == '\\' ? svg_css_escape_end(s, i) : i + 1;
        // After the closing quote only white space may come before the parenthesis.
        for (++i; i < close && svg_space(s[i]);) ++i;
        return i == close;
    }
    while (i < close) {
        // Compared as unsigned, so bytes of non-ASCII characters, negative where char is signed,
        // are not taken for control characters.
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '\\') {
            i = svg_css_escape_end(s, i);
            continue;
        }
        if (svg_space(s[i])) {
            while (i < close && svg_space(s[i])) ++i;
            return i == close;
        }
        if (c == '"' || c == '\'' || c == '(' || c < 0x20 || c == 0x7F) return false;
        ++i;
    }
    return true;
}

}  // namespace

// Index just past the escape whose backslash is at `i`. It spans up to six hex digits plus one
// white space that ends them, with CR LF counting as one: "\41 b" ends at 4, on the b. Any other
// escape covers a single byte, and a backslash at the end of the text gives the text's size.
std::size_t svg_css_escape_end(std::string_view s, std::size_t i) {
    std::size_t j = i + 1;
    if (j >= s.size()) return j;
    if (hex_digit(s[j]) < 0) return j + 1;
    const std::size_t stop = std::min(s.size(), j + 6);
    while (j < stop && hex_digit(s[j]) >= 0) ++j;
    if (j + 1 < s.size() && s[j] == '\r' && s[j + 1] == '\n') return j + 2;
    return j < s.size() && svg_space(s[j]) ? j + 1 : j;
}

std::string svg_css_unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] != '\\') {
            out += s[i++];
            continue;
        }
        const std::size_t end = svg_css_escape_end(s, i);
        if (i + 1 >= s.size()) {
            utf8_append(out, U'\uFFFD');
        } else if (hex_digit(s[i + 1]) < 0) {
            out += s[i + 1];  // a character's first byte; the rest of it follows as written
        } else {
            std::uint32_t cp = 0;
            // `end` may include the white space after the digits, so the loop also stops at the
            // first non-digit. Six digits at most fit easily in 32 bits.
            for (std::size_t j = i + 1; j < end && hex_digit(s[j]) >= 0; ++j) cp = cp * 16 + static_cast<std::uint32_t>(hex_digit(s[j]));
            utf8_append(out, cp == 0 || cp > 0x10FFFF ? U'\uFFFD' : static_cast<char32_t>(cp));
        }
        i = end;
    }
    return out;
}

// Accepts both url(#id) and a bare #id. The result is empty for anything else, including an
// unclosed url(, a lone "#" and a reference with text before the '#'.
std::string svg_url_id(std::string_view s) {
    s = svg_trim(s);
    bool css = false;
    if (starts_url(s)) {
        const auto close = url_close(s);
        if (close == std::string_view::npos) return {};
        s = svg_trim(s.substr(4, close - 4));
        if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
            s = svg_trim(s.substr(1, s.size() - 2));
        css = true;
    }
    if (s.size() < 2 || s.front() != '#') return {};
    // CSS escapes are decoded only inside url(); a bare reference keeps its backslashes.
    return css ? svg_css_unescape(s.substr(1)) : std::string(s.substr(1));
}

// An empty result means the value is invalid, which differs from "none": that returns the
// default-constructed value.
std::optional<SvgPaintValue> svg_paint_value(std::string_view s) {
    s = svg_trim(s);
    SvgPaintValue out;
    if (s.empty()) return std::nullopt;
    const auto keyword = [](std::string_view v, std::string_view word) { return svg_lower(v) == word; };
    if (keyword(s, "none")) return out;
    if (keyword(s, "currentcolor")) {
        out.kind = SvgPaintValue::Kind::current;
        return out;
    }
    if (starts_url(s)) {
        const auto close = url_close(s);
        // Checked before svg_url_id, which is more lenient and would only return an empty id for
        // some malformed references.
        if (close == std::string_view::npos || !url_well_formed(s, close)) return std::nullopt;
        out.kind = SvgPaintValue::Kind::url;
        // The id can be empty when the reference is not of the form #id; the kind is still url, so
        // any fallback is kept. "url(#g) red" gives id "g" with red as fallback.
        out.url_id = svg_url_id(s.substr(0, close + 1));
        const std::string_view rest = svg_trim(s.substr(close + 1));
        if (!rest.empty()) {
            // Anything after the reference but a colour makes the whole value invalid.
            out.has_fallback = true;
            if (keyword(rest, "none")) out.fallback_none = true;
            else if (keyword(rest, "currentcolor")) out.fallback_current = true;
            else if (auto c = svg_color(rest)) out.fallback = *c;
            else return std::nullopt;
        }
        return out;
    }
    auto c = svg_color(s);
    if (!c) return std::nullopt;
    out.kind = SvgPaintValue::Kind::color;
    out.color = *c;
    return out;
}

std::optional<SvgDataUrl> svg_data_url(std::string_view href) {
    href = svg_trim(href);
    if (href.size() < 5 || svg_lower(href.substr(0, 5)) != "data:") return std::nullopt;
    // The first comma ends the header; later ones belong to the payload.
    const auto comma = href.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    std::string_view meta = href.substr(5, comma - 5);
    const std::string_view payload = href.substr(comma + 1);
    bool base64 = false;
    // The marker counts only at the end of the header and is cut before the type is read:
    // "image/png;base64" leaves "image/png". Other parameters after the first ';' are ignored.
    if (meta.size() >= 7 && svg_lower(meta.substr(meta.size() - 7)) == ";base64") {
        base64 = true;
        meta.remove_suffix(7);
    }
    SvgDataUrl out;
    out.mime = std::string(svg_trim(meta.substr(0, meta.find(';'))));
    if (out.mime.empty()) out.mime = "text/plain";
    if (base64) {
        // `acc` gathers six bits per character and `bits` counts those not yet output. For "TW",
        // 19 and 22 make 1238 with 12 bits; shifting out 4 gives 77, and those 4 bits wait for the
        // next character. At most 6 bits wait, so one byte per step suffices. Old high bits need
        // no clearing, as the cast keeps the low eight. Leftover bits at '=' or the end are
        // dropped.
        std::uint32_t acc = 0;
        int bits = 0;
        for (const char c : payload) {
            int v = -1;
            if (c >= 'A' && c <= 'Z') v = c - 'A';
            else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
            else if (c >= '0' && c <= '9') v = c - '0' + 52;
            else if (c == '+' || c == '-') v = 62;
            else if (c == '/' || c == '_') v = 63;
            else if (c == '=') break;
            else if (svg_space(c)) continue;
            else return std::nullopt;
            acc = (acc << 6) | static_cast<std::uint32_t>(v);
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                out.bytes.push_back(static_cast<std::uint8_t>(acc >> bits));
            }
        }
    } else {
        for (std::size_t i = 0; i < payload.size(); ++i) {
            // Both hex digits must be present; otherwise the '%' is kept as a literal byte, so
            // "%41" gives one byte and "%4" gives two.
            if (payload[i] == '%' && i + 2 < payload.size() + 0 && hex_digit(payload[i + 1]) >= 0 && hex_digit(payload[i + 2]) >= 0) {
                out.bytes.push_back(static_cast<std::uint8_t>(hex_digit(payload[i + 1]) * 16 + hex_digit(payload[i + 2])));
                i += 2;
            } else {
                out.bytes.push_back(static_cast<std::uint8_t>(payload[i]));
            }
        }
    }
    return out;
}

// Coefficients keep their order. Narrowing to float rounds, so a trip through svg_to_f64 does not
// restore the original doubles.
SvgTransform svg_to_f32(const Affine& a) {
    return {static_cast<float>(a.m[0]), static_cast<float>(a.m[1]), static_cast<float>(a.m[2]),
            static_cast<float>(a.m[3]), static_cast<float>(a.m[4]), static_cast<float>(a.m[5])};
}

Affine svg_to_f64(const SvgTransform& t) { return Affine{{t.a, t.b, t.c, t.d, t.e, t.f}}; }

}  // namespace zelto
