// One REST type style object over a base text style.
#include <cmath>

#include "zelto/base/json.hpp"
#include "zelto/base/link_scheme.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/codec/rest_style_codec.hpp"
#include "rest/rest_json.hpp"
#include "rest/rest_paints.hpp"
#include "rest/rest_text.hpp"

namespace zelto {

namespace {

// The trim serves just the test: a usable text keeps its outer white space and is then cut by
// rest_cut_text. None tells the caller to keep what the base style has.
std::optional<std::string> name_text(FlatValue style, std::string_view key) {
    auto t = rest_get_text(style, key);
    if (!t || utf8_trim_white_space(*t).empty()) return std::nullopt;
    return rest_cut_text(*t);
}

// Builds a style name from weight and slant; rest_read_text_style calls it when "fontStyle" gives
// no usable name.
void read_weight(TextStyle& s, FlatValue style, const TextStyle& base) {
    // Without either member the inherited name must stay as it is. Rebuilding it would lose names
    // outside the weight table, such as turning "Condensed Bold" into "Bold".
    if (!rest_member(style, "fontWeight") && !rest_member(style, "italic")) return;
    int weight = 0;
    if (auto w = rest_get_number(style, "fontWeight")) {
        // The clamp comes before the cast, which drops the fraction: 449.9 becomes 449 and is
        // still "Regular".
        weight = static_cast<int>(rest_clamp(*w, 1, 1000));
    } else if (auto it = base.variations.find("wght"); it != base.variations.end() && std::isfinite(it->second)) {
        // The finite test before this matters, because casting NaN to int is undefined. Here the
        // value is rounded, so 449.6 becomes 450 and gives "Medium".
        weight = static_cast<int>(rest_clamp(std::round(it->second), 1, 1000));
    } else {
        weight = doc_font_weight_from_style(s.font_style);
    }
    // A style that states just a weight keeps the slant of the inherited name, and one that states
    // just "italic" keeps the weight found above.
    const bool italic = rest_get_bool(style, "italic").value_or(doc_text_is_italic(s));
    s.font_style = rest_weight_style_name(weight, italic);
}

void read_line_height(TextStyle& s, FlatValue style) {
    auto px = rest_get_length(style, "lineHeightPx"), pct = rest_get_length(style, "lineHeightPercentFontSize");
    const auto unit = rest_get_text(style, "lineHeightUnit");
    // A known unit decides alone: "PIXELS" without a readable pixel length leaves the inherited
    // line height, even if a percentage is present. With no known unit the percentage wins over
    // the pixels.
    if (unit == "PIXELS") {
        if (px) s.line_height = LineHeightPixels{*px};
    } else if (unit == "FONT_SIZE_%") {
        if (pct) s.line_height = LineHeightPercent{*pct};
    } else if (unit == "INTRINSIC_%") {
        s.line_height = LineHeightAuto{};
    } else if (pct) {
        s.line_height = LineHeightPercent{*pct};
    } else if (px) {
        s.line_height = LineHeightPixels{*px};
    }
}

// The codec's reader of a length takes a `Json` style: it is handed the one member it reads.
std::optional<LineHeight> number_with_unit(FlatValue style, std::string_view key) {
    // An entry that is no object, such as a bare number, gives none, and read_look then keeps the
    // inherited thickness or offset.
    FlatValue entry = rest_get_object(style, key);
    if (!entry) return std::nullopt;
    Json one = Json::object();
    one[std::string(key)] = entry.to_json();
    return rest_number_with_unit(one, key);
}

void read_look(TextStyle& s, FlatValue style) {
    // Starting from the inherited look lets a style that states one part, say the thickness, keep
    // the others.
    DecorationLook look = s.decoration_look.value_or(DecorationLook{});
    const auto ds = rest_get_text(style, "textDecorationStyle");
    if (ds == "SOLID") look.style = DecorationStyle::solid;
    if (ds == "DOTTED") look.style = DecorationStyle::dotted;
    if (ds == "WAVY") look.style = DecorationStyle::wavy;
    if (auto t = number_with_unit(style, "textDecorationThickness")) look.thickness = *t;
    if (auto o = number_with_unit(style, "textDecorationOffset")) look.offset = *o;
    if (auto skip = rest_get_bool(style, "textDecorationSkipInk")) look.skip_ink = *skip;
    // A colour member that is present but has no readable colour clears the inherited one; a
    // missing member leaves it.
    if (FlatValue c = rest_member(style, "textDecorationColor")) {
        FlatValue value = rest_get_object(*c, "value");
        FlatValue color = value ? rest_member(*value, "color") : nullptr;
        look.color = color ? rest_read_color(*color) : std::nullopt;
    }
    // A look equal to the default is stored as none, so a style that spells out the defaults
    // compares equal to one that says nothing.
    if (look == DecorationLook{}) {
        s.decoration_look.reset();
    } else {
        s.decoration_look = look;
    }
}

}  // namespace

// The bounds are exclusive: 449 gives "Regular", 450 gives "Medium", and 850 or more falls through
// to "Black". An italic "Regular" is plain "Italic", while 700 gives "Bold Italic".
std::string rest_weight_style_name(int weight, bool italic) {
    static constexpr std::pair<int, std::string_view> kNames[] = {
        {150, "Thin"}, {250, "Extra Light"}, {350, "Light"}, {450, "Regular"}, {550, "Medium"},
        {650, "Semi Bold"}, {750, "Bold"}, {850, "Extra Bold"}};
    std::string_view name = "Black";
    for (const auto& [below, n] : kNames)
        if (weight < below) {
            name = n;
            break;
        }
    if (!italic) return std::string(name);
    return name == "Regular" ? std::string("Italic") : std::string(name) + " Italic";
}

// Out-of-range lengths are clamped and not dropped: -5 gives 0, and 2e6 gives 1e6.
std::optional<double> rest_get_length(FlatValue value, std::string_view key) {
    auto v = rest_get_number(value, key);
    if (!v) return std::nullopt;
    return rest_clamp(*v, 0, 1e6);
}

// Starts from a copy of the base and overwrites what the JSON states readably, so a partial style
// works as an override. A value that is no object returns the base unchanged.
TextStyle rest_read_text_style(RestImport& im, FlatValue style, const TextStyle& base) {
    TextStyle s = base;
    if (!style.is_object()) return s;
    if (auto family = name_text(style, "fontFamily")) s.font_family = std::move(*family);
    if (auto fs = name_text(style, "fontStyle")) {
        s.font_style = std::move(*fs);
    } else {
        read_weight(s, style, base);
    }
    // Zero and negative sizes are ignored, not raised to the minimum; 0.2 becomes 0.5.
    if (auto size = rest_get_number(style, "fontSize"); size && *size > 0) s.font_size = rest_clamp(*size, 0.5, 10000);
    read_line_height(s, style);
    if (auto ls = rest_get_number(style, "letterSpacing")) {
        if (*ls == 0) {
            s.letter_spacing = LetterSpacingPercent{0};
        } else {
            s.letter_spacing = LetterSpacingPixels{rest_clamp(*ls, -10000, 10000)};
        }
    }
    // An unknown or missing text matches none of these comparisons and so keeps the inherited
    // case. The decoration below works the same way.
    const auto tc = rest_get_text(style, "textCase");
    if (tc == "ORIGINAL") s.case_ = TextCase::original;
    if (tc == "UPPER") s.case_ = TextCase::upper;
    if (tc == "LOWER") s.case_ = TextCase::lower;
    if (tc == "TITLE") s.case_ = TextCase::title;
    if (tc == "SMALL_CAPS" || tc == "SMALL_CAPS_FORCED") s.case_ = TextCase::smallCaps;
    const auto td = rest_get_text(style, "textDecoration");
    if (td == "NONE") s.decoration = TextDecoration::none;
    if (td == "UNDERLINE") s.decoration = TextDecoration::underline;
    if (td == "STRIKETHROUGH") s.decoration = TextDecoration::strikethrough;
    read_look(s, style);
    if (auto fills = rest_read_paints(im, style, "fills")) s.fills = std::move(*fills);
    if (FlatValue link = rest_get_object(style, "hyperlink")) {
        auto url = rest_get_text(*link, "url");
        FlatValue type = rest_member(*link, "type");
        // A link without a type, or with one that is no text, counts as a URL. Another type is
        // passed over without a warning, unlike a refused scheme.
        const bool url_type = !type || !type->is_string() || type->text() == "URL";
        if (url && !url->empty() && url_type) {
            if (link_scheme_allowed(*url)) {
                s.link = rest_cut_text(*url);
            } else {
                rest_import_warn(im, "links of other kinds than web and mail addresses were left out");
            }
        }
    }
    return s;
}

}  // namespace zelto
