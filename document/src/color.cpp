/*
 * Converts colours between float channels and text or packed bytes, and looks up blend modes by
 * text. doc_parse_color trims and lowers its input, then hands it to the hex, rgb or hsl reader;
 * the last two share one argument splitter and one alpha rule. An unreadable colour channel gives
 * an empty optional, while an unreadable alpha counts as opaque. On the way out, colour channels
 * go through doc_channel_byte, so the hex, CSS and packed forms round them alike.
 */
#include "zelto/document/color.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "record_text.hpp"

namespace zelto {

namespace {

// NaN and both infinities become 0, so +infinity does not end up as 1. The finite test is needed
// because std::clamp doesn't turn NaN into a number.
float clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

void append_hex_byte(std::string& out, std::uint8_t b) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
}

int hex_value(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

struct BlendRow {
    std::string_view name, label, css;
};
// The row index is the BlendMode value, so the rows must keep the enum's order: the lookups cast
// between the two. A row too many fails to compile; a row too few leaves an empty one at the end.
constexpr std::array<BlendRow, kBlendModeCount> kBlendRows{{
    {"passThrough", "Pass through", "normal"},
    {"normal", "Normal", "normal"},
    {"darken", "Darken", "darken"},
    {"multiply", "Multiply", "multiply"},
    {"plusDarker", "Plus darker", "plus-darker"},
    {"colorBurn", "Color burn", "color-burn"},
    {"lighten", "Lighten", "lighten"},
    {"screen", "Screen", "screen"},
    {"plusLighter", "Plus lighter", "plus-lighter"},
    {"colorDodge", "Color dodge", "color-dodge"},
    {"overlay", "Overlay", "overlay"},
    {"softLight", "Soft light", "soft-light"},
    {"hardLight", "Hard light", "hard-light"},
    {"difference", "Difference", "difference"},
    {"exclusion", "Exclusion", "exclusion"},
    {"hue", "Hue", "hue"},
    {"saturation", "Saturation", "saturation"},
    {"color", "Color", "color"},
    {"luminosity", "Luminosity", "luminosity"},
}};

std::string alnum_lower(std::string_view s) {
    std::string out;
    for (char ch : s) {
        if (ch >= 'A' && ch <= 'Z') out += static_cast<char>(ch - 'A' + 'a');
        else if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) out += ch;
    }
    return out;
}

// The strongest channel gets c, the middle one x and the weakest 0, then m lifts all three. With h
// = 90, c = 1 and m = 0, hh is 1.5, x is 0.5 and sector 1 gives (0.5, 1, 0). The hue must come
// from norm_hue.
Color from_sector(float h, float c, float m) {
    float hh = h / 60.0f;
    float x = c * (1.0f - std::fabs(std::fmod(hh, 2.0f) - 1.0f));
    int sector = static_cast<int>(hh);  // hh is in [0, 6)
    float r = 0, g = 0, b = 0;
    switch (sector) {
        case 0: r = c, g = x, b = 0; break;
        case 1: r = x, g = c, b = 0; break;
        case 2: r = 0, g = c, b = x; break;
        case 3: r = 0, g = x, b = c; break;
        case 4: r = x, g = 0, b = c; break;
        default: r = c, g = 0, b = x; break;
    }
    return {clamp01(r + m), clamp01(g + m), clamp01(b + m), 1.0f};
}

// Wraps a hue into one turn: 400 becomes 40 and -30 becomes 330. fmod keeps the sign of its input,
// hence the added turn.
float norm_hue(float h) {
    if (!std::isfinite(h)) return 0;
    float r = std::fmod(h, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r = 0;  // -tiny + 360 can round up to 360
    return r;
}

}  // namespace

// Rounds to the nearest of 256 levels: 0.5 gives 127.5 and so 128. Finite values beyond the range
// clamp; NaN and infinities give 0.
std::uint8_t doc_channel_byte(float v) {
    if (!std::isfinite(v)) return 0;
    float c = std::clamp(v, 0.0f, 1.0f) * 255.0f;
    return static_cast<std::uint8_t>(std::clamp(std::round(c), 0.0f, 255.0f));
}

std::string doc_color_hex6(const Color& c) {
    std::string out;
    append_hex_byte(out, doc_channel_byte(c.r));
    append_hex_byte(out, doc_channel_byte(c.g));
    append_hex_byte(out, doc_channel_byte(c.b));
    return out;
}

std::string doc_color_hex(const Color& c) {
    std::string out = "#" + doc_color_hex6(c);
    std::uint8_t a = doc_channel_byte(c.a);
    if (a < 255) append_hex_byte(out, a);
    return out;
}

std::string doc_color_css(const Color& c) {
    // A finite alpha from 0.999 up is at least 254.7 of 255 and rounds to 255, so the hex text
    // carries no alpha pair.
    if (c.a >= 0.999f) return doc_color_hex(c);
    char buf[96];
    // The alpha itself with two decimals, kept inside 0..1 so the text stays valid CSS.
    float a = clamp01(c.a);
    std::snprintf(buf, sizeof buf, "rgba(%u, %u, %u, %.2f)", unsigned{doc_channel_byte(c.r)},
                  unsigned{doc_channel_byte(c.g)}, unsigned{doc_channel_byte(c.b)}, static_cast<double>(a));
    return buf;
}

// Red is the lowest byte and alpha the highest: opaque red is 0xFF0000FF.
std::uint32_t doc_color_rgba8(const Color& c) {
    return std::uint32_t{doc_channel_byte(c.r)} | std::uint32_t{doc_channel_byte(c.g)} << 8 |
           std::uint32_t{doc_channel_byte(c.b)} << 16 | std::uint32_t{doc_channel_byte(c.a)} << 24;
}

Color doc_color_clamped(float r, float g, float b, float a) { return {clamp01(r), clamp01(g), clamp01(b), clamp01(a)}; }

std::optional<Color> doc_parse_color_hex(std::string_view text) {
    std::string_view s = record_text::trim(text);
    while (!s.empty() && s.front() == '#') s.remove_prefix(1);
    std::array<int, 8> d{};
    // This must precede the loop, which writes one entry of d for a character, and d has eight.
    if (s.size() > 8) return std::nullopt;
    for (std::size_t i = 0; i < s.size(); ++i) {
        d[i] = hex_value(s[i]);
        if (d[i] < 0) return std::nullopt;
    }
    int r, g, b, a = 255;
    // Times 17 doubles a digit: A is 10 and gives 170, or 0xAA. One or two digits make a grey, and
    // lengths 0, 5 and 7 are refused. Alpha stays 255 except for lengths 4 and 8.
    switch (s.size()) {
        case 1: r = g = b = d[0] * 17; break;
        case 2: r = g = b = d[0] * 16 + d[1]; break;
        case 3: r = d[0] * 17, g = d[1] * 17, b = d[2] * 17; break;
        case 4: r = d[0] * 17, g = d[1] * 17, b = d[2] * 17, a = d[3] * 17; break;
        case 6: r = d[0] * 16 + d[1], g = d[2] * 16 + d[3], b = d[4] * 16 + d[5]; break;
        case 8: r = d[0] * 16 + d[1], g = d[2] * 16 + d[3], b = d[4] * 16 + d[5], a = d[6] * 16 + d[7]; break;
        default: return std::nullopt;
    }
    return Color{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
                 static_cast<float>(a) / 255.0f};
}

// Empty pieces are dropped, so "255, 0, 0" gives three parts and "255 0 0 / 50%" four. A tab is
// not a separator.
std::vector<std::string> doc_split_color_args(std::string_view inside) {
    std::vector<std::string> out;
    std::string cur;
    auto flush = [&] {
        std::string_view t = record_text::trim(cur);
        if (!t.empty()) out.emplace_back(t);
        cur.clear();
    };
    for (char ch : inside) {
        if (ch == '/' || ch == ',' || ch == ' ') flush();
        else cur += ch;
    }
    flush();
    return out;
}

// "50%" gives 0.5, while a bare "128" stays 128. No range is applied, so a caller that needs one
// has to clamp.
std::optional<float> doc_parse_color_number(std::string_view component) {
    std::string_view s = record_text::trim(component);
    if (!s.empty() && s.back() == '%') {
        auto v = record_text::parse_decimal(record_text::trim(s.substr(0, s.size() - 1)));
        if (!v) return std::nullopt;
        return static_cast<float>(*v / 100.0);
    }
    auto v = record_text::parse_decimal(s);
    if (!v) return std::nullopt;
    return static_cast<float>(*v);
}

namespace {

// Repeated suffixes go too. The suffix must not be empty, or the loop would never end.
std::string_view strip_all_suffix(std::string_view s, std::string_view suffix) {
    while (s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix)
        s.remove_suffix(suffix.size());
    return s;
}

// The result always holds a value, which is why parse_rgb and parse_hsl dereference it untested: a
// missing or unreadable fourth part gives 1.
std::optional<float> parse_alpha(const std::vector<std::string>& parts) {
    if (parts.size() < 4) return 1.0f;
    auto a = doc_parse_color_number(parts[3]);
    return a ? *a : 1.0f;
}

// The scale is chosen channel by channel: "50%" is 0.5 and a bare "51" is 51 / 255 = 0.2. A
// channel of "300" clamps to 1, and parts after the fourth are ignored.
std::optional<Color> parse_rgb(const std::vector<std::string>& parts) {
    if (parts.size() < 3) return std::nullopt;
    float ch[3];
    for (int i = 0; i < 3; ++i) {
        std::string_view p = parts[static_cast<std::size_t>(i)];
        if (!p.empty() && p.back() == '%') {
            auto v = record_text::parse_decimal(record_text::trim(p.substr(0, p.size() - 1)));
            if (!v) return std::nullopt;
            ch[i] = static_cast<float>(*v / 100.0);
        } else {
            auto v = record_text::parse_decimal(p);
            if (!v) return std::nullopt;
            ch[i] = static_cast<float>(*v / 255.0);
        }
    }
    return doc_color_clamped(ch[0], ch[1], ch[2], *parse_alpha(parts));
}

std::optional<Color> parse_hsl(const std::vector<std::string>& parts) {
    if (parts.size() < 3) return std::nullopt;
    // The suffixes are optional: "120deg" and "120" are one hue, and "50" means the same as "50%".
    // The text arrives lowered, so "DEG" matches as well.
    auto h = record_text::parse_decimal(strip_all_suffix(parts[0], "deg"));
    auto s = record_text::parse_decimal(strip_all_suffix(parts[1], "%"));
    auto l = record_text::parse_decimal(strip_all_suffix(parts[2], "%"));
    if (!h || !s || !l) return std::nullopt;
    Color c = doc_color_from_hsl(static_cast<float>(*h), static_cast<float>(*s / 100.0),
                                 static_cast<float>(*l / 100.0));
    c.a = clamp01(*parse_alpha(parts));
    return c;
}

}  // namespace

std::optional<Color> doc_parse_color(std::string_view text) {
    std::string s = record_text::ascii_lower(record_text::trim(text));
    std::string_view v = s;
    if (v.starts_with('#')) return doc_parse_color_hex(v);
    auto inside = [&](std::string_view prefix) -> std::optional<std::string_view> {
        if (v.starts_with(prefix) && v.ends_with(')') && v.size() > prefix.size())
            return v.substr(prefix.size(), v.size() - prefix.size() - 1);
        return std::nullopt;
    };
    // Once the wrapper matches, its reader's answer is final: "rgb(1, 2)" gives none and isn't
    // tried as a name or hex.
    if (auto in = inside("rgba(") ? inside("rgba(") : inside("rgb(")) return parse_rgb(doc_split_color_args(*in));
    if (auto in = inside("hsla(") ? inside("hsla(") : inside("hsl(")) return parse_hsl(doc_split_color_args(*in));
    constexpr float k128 = 128.0f / 255.0f;
    struct Named {
        std::string_view name;
        Color c;
    };
    static constexpr Named kNames[] = {
        {"red", {1, 0, 0, 1}},          {"lime", {0, 1, 0, 1}},        {"blue", {0, 0, 1, 1}},
        {"gray", {k128, k128, k128, 1}}, {"grey", {k128, k128, k128, 1}}, {"black", {0, 0, 0, 1}},
        {"white", {1, 1, 1, 1}},        {"green", {0, k128, 0, 1}},    {"yellow", {1, 1, 0, 1}},
        {"orange", {1, 165.0f / 255.0f, 0, 1}}, {"purple", {k128, 0, k128, 1}}, {"transparent", {0, 0, 0, 0}},
    };
    for (const auto& n : kNames)
        if (v == n.name) return n.c;
    return doc_parse_color_hex(v);
}

Color doc_color_from_hsv(float h, float s, float v) {
    h = norm_hue(h);
    s = clamp01(s);
    v = clamp01(v);
    float c = v * s;
    return from_sector(h, c, v - c);
}

Color doc_color_from_hsl(float h, float s, float l) {
    h = norm_hue(h);
    s = clamp01(s);
    l = clamp01(l);
    // With s = 0.5 and l = 0.75 the chroma is 0.5 * 0.5 = 0.25 and the offset 0.625, so the
    // channels span 0.625 to 0.875, centred on l.
    float c = (1.0f - std::fabs(2.0f * l - 1.0f)) * s;
    return from_sector(h, c, l - c / 2.0f);
}

std::optional<BlendMode> doc_parse_blend_mode(std::string_view text) {
    std::string key = alnum_lower(text);
    // Labels are searched first because the pass-through row also has the css text "normal", which
    // must find the Normal row.
    for (std::size_t i = 0; i < kBlendRows.size(); ++i)
        if (alnum_lower(kBlendRows[i].label) == key) return static_cast<BlendMode>(i);
    for (std::size_t i = 0; i < kBlendRows.size(); ++i)
        if (alnum_lower(kBlendRows[i].css) == key) return static_cast<BlendMode>(i);
    return std::nullopt;
}

std::string_view doc_blend_mode_name(BlendMode m) {
    // A value beyond the table gives an empty view; the other views point at static text.
    auto i = static_cast<std::size_t>(m);
    return i < kBlendRows.size() ? kBlendRows[i].name : std::string_view{};
}
std::string_view doc_blend_mode_label(BlendMode m) {
    auto i = static_cast<std::size_t>(m);
    return i < kBlendRows.size() ? kBlendRows[i].label : std::string_view{};
}
std::string_view doc_blend_mode_css(BlendMode m) {
    auto i = static_cast<std::size_t>(m);
    return i < kBlendRows.size() ? kBlendRows[i].css : std::string_view{};
}

}  // namespace zelto
