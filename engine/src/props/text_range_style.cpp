// Character-style keys over a range of a text body.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "zelto/base/ascii.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/props/prop_values.hpp"
#include "zelto/engine/props/text_props.hpp"
#include "zelto/text/font_names.hpp"

namespace zelto {

namespace {

using Change = std::function<void(TextStyle&)>;

// Removes the weight, italic and slant axes, so that explicit axis values do not linger beside a
// newly chosen style name. Other axes, such as width, are kept.
void drop_weight_axes(TextStyle& s) {
    s.variations.erase("wght");
    s.variations.erase("ital");
    s.variations.erase("slnt");
}

// Changes one field of the decoration look; a look equal to the default is not kept.
Change look_change(std::function<void(DecorationLook&)> f) {
    // Each style is edited from its own current look, so a range with mixed decorations keeps the
    // differences in the fields that `f` does not touch. Resetting a look equal to the default
    // leaves one form for "nothing special", and styles that look alike then compare alike.
    return [f = std::move(f)](TextStyle& s) {
        DecorationLook look = s.decoration_look.value_or(DecorationLook{});
        f(look);
        if (look == DecorationLook{}) s.decoration_look.reset();
        else s.decoration_look = std::move(look);
    };
}

// Pixel and percent values must be finite and within 10'000 either way; negatives pass, which lets
// an offset go in both directions. The remaining form, auto, has no number to test.
bool bounded(const LineHeight& v) {
    auto ok = [](double x) { return std::isfinite(x) && std::abs(x) <= 10'000; };
    if (const auto* p = std::get_if<LineHeightPixels>(&v)) return ok(p->value);
    if (const auto* p = std::get_if<LineHeightPercent>(&v)) return ok(p->value);
    return true;
}

// The change a key's value asks for; none (inside) for a key outside the table.
[[nodiscard]] std::expected<std::optional<Change>, CmdError> change_of(std::string_view cmd, std::string_view key, const Json& v) {
    // Values are read and checked once, here, and the returned change only stores the result. A
    // change may run on many styles, so its lambda copies from its captures and never moves out of
    // them.
    auto fail = [&](std::string msg) { return std::unexpected(prop_bad(cmd, std::move(msg))); };
    auto ok = [](Change c) { return std::optional<Change>(std::move(c)); };
    if (key == "fontFamily") {
        auto family = prop_text_or_number(v);
        if (!family) return fail("`fontFamily` must be a string");
        // The style names are looked up once for the family and shared by pointer, so copies of
        // the change and its repeated calls reuse one list.
        auto names = std::make_shared<std::vector<std::string>>(text_family_style_names(*family));
        return ok([family = *family, names](TextStyle& s) {
            s.font_family = family;
            // Runs after the family is set, so the fit sees the new family together with the
            // style's old style name.
            s.font_style = text_fit_style_name(s, *names);
        });
    }
    if (key == "fontStyle") {
        auto style = prop_text_or_number(v);
        if (!style) return fail("`fontStyle` must be a string");
        return ok([style = *style](TextStyle& s) {
            s.font_style = style;
            drop_weight_axes(s);
        });
    }
    if (key == "fontWeight") {
        auto n = cmd_json_number(v);
        if (!n) return fail("`fontWeight` must be a number");
        // Clamped before the cast, so 0 becomes 1 and 5000 becomes 1000.
        const int w = saturating_cast<int>(std::clamp(*n, 1.0, 1000.0));
        return ok([w](TextStyle& s) {
            // The weight is stored as a style name. Italic is asked of each style in turn, so
            // italic runs in the range stay italic, and it is asked before the axes are dropped,
            // while they can still be read.
            s.font_style = text_italic_style_name(text_weight_name(w), doc_text_is_italic(s));
            drop_weight_axes(s);
        });
    }
    if (key == "fontSize") {
        auto n = cmd_json_number(v);
        if (!n) return fail("`fontSize` must be a number");
        const double size = std::clamp(*n, 1.0, 5000.0);
        return ok([size](TextStyle& s) { s.font_size = size; });
    }
    if (key == "lineHeight") {
        auto lh = cmd_json_line_height(v);
        if (!lh) return fail(R"(lineHeight: auto | px | "150%")");
        return ok([lh = *lh](TextStyle& s) { s.line_height = lh; });
    }
    if (key == "letterSpacing") {
        auto ls = cmd_json_letter_spacing(v);
        if (!ls) return fail(R"(letterSpacing: px | "2%")");
        return ok([ls = *ls](TextStyle& s) { s.letter_spacing = ls; });
    }
    if (key == "textDecoration") {
        auto d = prop_enum<TextDecoration>(v);
        if (!d) return fail("textDecoration: none|underline|strikethrough");
        return ok([d = *d](TextStyle& s) { s.decoration = d; });
    }
    if (key == "textDecorationStyle") {
        auto d = prop_enum<DecorationStyle>(v);
        if (!d) return fail("textDecorationStyle: solid|dotted|wavy");
        return ok(look_change([d = *d](DecorationLook& l) { l.style = d; }));
    }
    if (key == "textDecorationThickness" || key == "textDecorationOffset") {
        // Thickness and offset borrow the line-height reader for its auto, pixel and percent
        // forms, with the extra bound that `lineHeight` itself does not get.
        auto lh = cmd_json_line_height(v);
        if (!lh || !bounded(*lh)) return fail(fmt::format(R"({}: auto | px | "10%")", key));
        const bool thickness = key == "textDecorationThickness";
        return ok(look_change([lh = *lh, thickness](DecorationLook& l) { (thickness ? l.thickness : l.offset) = lh; }));
    }
    if (key == "textDecorationSkipInk") {
        if (!v.is_boolean()) return fail("textDecorationSkipInk must be true or false");
        return ok(look_change([on = v.get<bool>()](DecorationLook& l) { l.skip_ink = on; }));
    }
    if (key == "textDecorationColor") {
        std::optional<Color> color;
        // Null and "auto" in any letter case leave `color` empty, which clears a colour set
        // earlier; anything else has to read as a colour.
        if (!v.is_null() && !(v.is_string() && ascii_iequal(v.get_ref<const std::string&>(), "auto"))) {
            color = cmd_json_color(v);
            if (!color) return fail("textDecorationColor: a colour, or auto");
        }
        return ok(look_change([color](DecorationLook& l) { l.color = color; }));
    }
    if (key == "textCase") {
        auto c = prop_enum<TextCase>(v);
        if (!c) return fail("textCase: original|upper|lower|title|smallCaps");
        return ok([c = *c](TextStyle& s) { s.case_ = c; });
    }
    if (key == "hyperlink") {
        // No value is refused: one that cannot be read as text gives an empty optional, and
        // storing it removes the link.
        return ok([link = prop_text_or_number(v)](TextStyle& s) { s.link = link; });
    }
    if (key == "textFills") {
        std::optional<std::vector<Paint>> fills;
        // Null clears the range's own fills, whereas an unreadable value is an error.
        if (!v.is_null()) {
            fills = cmd_json_paints(v);
            if (!fills) return fail("textFills: paints");
        }
        return ok([fills = std::move(fills)](TextStyle& s) { s.fills = fills; });
    }
    if (key == "fontVariations" || key == "variationSettings") {
        auto axes = cmd_json_variations(cmd, v);
        if (!axes) return std::unexpected(axes.error());
        std::map<std::string, double> vars;
        // The map is built afresh and replaces the style's axes as a whole, so an axis not named
        // in the value is gone afterwards. Entries without a value are skipped, and a repeated tag
        // keeps its last value.
        for (const auto& a : *axes)
            if (a.value) vars[a.tag] = *a.value;
        return ok([vars = std::move(vars)](TextStyle& s) { s.variations = vars; });
    }
    return std::optional<Change>{};
}

}  // namespace

// Applies `change` to the characters from `start` up to but not including `end`, and leaves the
// runs rebuilt or normalized.
void text_range_set_style(TextData& t, std::uint64_t start, std::uint64_t end,
                          const std::function<void(TextStyle&)>& change) {
    const std::uint64_t n = doc_text_char_count(t);
    // An empty text takes the change on its base style whatever the range, so a style can be set
    // before there are characters. Over the whole text, the base and each run are changed in
    // place, with no need for a style per character.
    if (n == 0 || (start == 0 && end >= n)) {
        change(t.style);
        for (auto& r : t.runs) change(r.style);
        doc_text_normalize_runs(t);
        return;
    }
    const std::uint64_t e = std::min(end, n), s = std::min(start, n);
    // Nothing happens for an empty or reversed range. With 10 characters, 4 to 25 changes
    // characters 4 to 9, while 7 to 3 changes none.
    if (s >= e) return;
    // Expands the runs to one style per character, so a range may begin or end inside a run;
    // rebuilding turns the list back into runs. The time and memory grow with the whole text, not
    // with the range.
    std::vector<TextStyle> styles = doc_text_char_styles(t);
    for (std::uint64_t i = s; i < e; ++i) change(styles[i]);
    doc_text_rebuild_runs(t, styles);
}

CmdStatus cmd_text_range_style(std::string_view cmd, TextData& text, std::uint64_t start, std::uint64_t end,
                               std::string_view key, const Json& value) {
    auto c = change_of(cmd, key, value);
    if (!c) return std::unexpected(c.error());
    // A key that `change_of` does not know gives no change and still counts as success, so callers
    // must filter keys first, as `apply_text_key` does.
    if (*c) text_range_set_style(text, start, end, **c);
    return {};
}

std::expected<TextData*, CmdError> cmd_node_text_mut(std::string_view cmd, Document& doc, NodeId id) {
    // The kind is tested on a read-only view, so a missing or non-text node is refused before
    // write access is requested.
    const Node* cur = doc_node(doc, id);
    if (!cur) return std::unexpected(CmdError::no_such_node(id));
    if (!cur->is<TextData>()) return std::unexpected(prop_bad(cmd, fmt::format("node {} is not text", id)));
    auto n = prop_node_mut(doc, id);
    if (!n) return std::unexpected(n.error());
    return (*n)->as_mut<TextData>();
}

}  // namespace zelto
