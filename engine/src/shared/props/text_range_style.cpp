// Character-style keys over a range of a text body.
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "core/arg_words.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_messages.hpp"
#include "shared/props/prop_values.hpp"
#include "zelto/document/text_style_range.hpp"
#include "zelto/engine/props/text_props.hpp"
#include "text_style_readers.hpp"
#include "zelto/text/font_names.hpp"

namespace zelto {

namespace {

// Every caller has just settled weight and slant in the style name, so an axis value left behind
// for either would compete with that name. Other axes, such as `wdth`, stay.
void drop_weight_axes(TextStyle& s) {
    s.variations.erase("wght");
    s.variations.erase("ital");
    s.variations.erase("slnt");
}

// Changes one field of the decoration look; a look equal to the default is not kept.
TextStyleChange look_change(std::function<void(DecorationLook&)> f) {
    // Edits a copy, taken from the style's look or from a default one when it has none, so a
    // change to one field keeps the others. Dropping a default look lets a style whose look was
    // set and then undone hold the same empty value as one that never had a look.
    return [f = std::move(f)](TextStyle& s) {
        DecorationLook look = s.decoration_look.value_or(DecorationLook{});
        f(look);
        if (look == DecorationLook{}) s.decoration_look.reset();
        else s.decoration_look = std::move(look);
    };
}

// Holds for finite values from -10000 to 10000 in pixels or percent. Auto carries no number, so it
// passes.
bool bounded(const LineHeight& v) {
    auto ok = [](double x) { return std::isfinite(x) && std::abs(x) <= 10'000; };
    if (const auto* p = std::get_if<LineHeightPixels>(&v)) return ok(p->value);
    if (const auto* p = std::get_if<LineHeightPercent>(&v)) return ok(p->value);
    return true;
}

[[nodiscard]] std::expected<TextStyleChange, CmdError> fail(std::string_view cmd, std::string msg) {
    return std::unexpected(prop_bad(cmd, std::move(msg)));
}

}  // namespace

std::expected<TextStyleChange, CmdError> text_style_font_family(std::string_view cmd, std::string_view, const Json& v) {
    auto family = prop_text_or_number(v);
    if (!family) return fail(cmd, "`fontFamily` must be a string");
    // The names are looked up once while reading, not for each style the change touches. The
    // shared pointer lets copies of the returned function share one list.
    auto names = std::make_shared<std::vector<std::string>>(text_family_style_names(*family));
    return [family = *family, names](TextStyle& s) {
        s.font_family = family;
        // Keeps the present style name if the new family has it, otherwise takes the family's name
        // nearest in weight. The variation axes are left alone here, unlike in the style and
        // weight readers below.
        s.font_style = text_fit_style_name(s, *names);
    };
}

std::expected<TextStyleChange, CmdError> text_style_font_style(std::string_view cmd, std::string_view, const Json& v) {
    auto style = prop_text_or_number(v);
    if (!style) return fail(cmd, "`fontStyle` must be a string");
    return [style = *style](TextStyle& s) {
        s.font_style = style;
        drop_weight_axes(s);
    };
}

std::expected<TextStyleChange, CmdError> text_style_font_weight(std::string_view cmd, std::string_view, const Json& v) {
    auto n = cmd_json_number(v);
    if (!n) return std::unexpected(cmd_error_not_number(cmd, "fontWeight"));
    // Out-of-range weights are pulled in, not refused: 0 becomes 1 and is named "Thin", 5000
    // becomes 1000 and is named "Black".
    const int w = saturating_cast<int>(std::clamp(*n, 1.0, 1000.0));
    return [w](TextStyle& s) {
        // The weight is stored as a style name, so it snaps to a named step: 620 gives "Semi
        // Bold", or "Semi Bold Italic" on an italic style. The slant is read before the axes are
        // dropped, so the answer reflects the style as it was.
        s.font_style = text_italic_style_name(text_weight_name(w), doc_text_is_italic(s));
        drop_weight_axes(s);
    };
}

std::expected<TextStyleChange, CmdError> text_style_font_size(std::string_view cmd, std::string_view, const Json& v) {
    auto n = cmd_json_number(v);
    if (!n) return std::unexpected(cmd_error_not_number(cmd, "fontSize"));
    // A size of 0 or below becomes 1 and is not an error; only a value that isn't a number is
    // refused.
    const double size = std::clamp(*n, 1.0, 5000.0);
    return [size](TextStyle& s) { s.font_size = size; };
}

std::expected<TextStyleChange, CmdError> text_style_line_height(std::string_view cmd, std::string_view, const Json& v) {
    auto lh = cmd_json_line_height(v);
    if (!lh) return fail(cmd, R"(lineHeight: auto | px | "150%")");
    return [lh = *lh](TextStyle& s) { s.line_height = lh; };
}

std::expected<TextStyleChange, CmdError> text_style_letter_spacing(std::string_view cmd, std::string_view,
                                                                   const Json& v) {
    auto ls = cmd_json_letter_spacing(v);
    if (!ls) return fail(cmd, R"(letterSpacing: px | "2%")");
    return [ls = *ls](TextStyle& s) { s.letter_spacing = ls; };
}

std::expected<TextStyleChange, CmdError> text_style_decoration(std::string_view cmd, std::string_view, const Json& v) {
    auto d = prop_enum<TextDecoration>(v);
    if (!d) return fail(cmd, "textDecoration: none|underline|strikethrough");
    return [d = *d](TextStyle& s) { s.decoration = d; };
}

std::expected<TextStyleChange, CmdError> text_style_decoration_style(std::string_view cmd, std::string_view,
                                                                     const Json& v) {
    auto d = prop_enum<DecorationStyle>(v);
    if (!d) return fail(cmd, "textDecorationStyle: solid|dotted|wavy");
    return look_change([d = *d](DecorationLook& l) { l.style = d; });
}

std::expected<TextStyleChange, CmdError> text_style_decoration_thickness(std::string_view cmd, std::string_view key,
                                                                         const Json& v) {
    auto lh = cmd_json_line_height(v);
    // A value out of bounds is refused, not clamped. The message quotes the key as the caller
    // spelled it.
    if (!lh || !bounded(*lh)) return fail(cmd, fmt::format(R"({}: auto | px | "10%")", key));
    return look_change([lh = *lh](DecorationLook& l) { l.thickness = lh; });
}

std::expected<TextStyleChange, CmdError> text_style_decoration_offset(std::string_view cmd, std::string_view key,
                                                                      const Json& v) {
    auto lh = cmd_json_line_height(v);
    if (!lh || !bounded(*lh)) return fail(cmd, fmt::format(R"({}: auto | px | "10%")", key));
    return look_change([lh = *lh](DecorationLook& l) { l.offset = lh; });
}

std::expected<TextStyleChange, CmdError> text_style_decoration_skip_ink(std::string_view cmd, std::string_view,
                                                                        const Json& v) {
    // Strictly a JSON boolean: 0, 1 and "true" are refused.
    if (!v.is_boolean()) return fail(cmd, "textDecorationSkipInk must be true or false");
    return look_change([on = v.get<bool>()](DecorationLook& l) { l.skip_ink = on; });
}

std::expected<TextStyleChange, CmdError> text_style_decoration_color(std::string_view cmd, std::string_view,
                                                                     const Json& v) {
    std::optional<Color> color;
    // Null and "auto" both leave the colour empty and never reach the colour parser. The string
    // test must come before `get_ref`, which throws when the value holds another type.
    if (!v.is_null() && !(v.is_string() && cmd_is_auto(v.get_ref<const std::string&>()))) {
        color = cmd_json_color(v);
        if (!color) return fail(cmd, "textDecorationColor: a colour, or auto");
    }
    return look_change([color](DecorationLook& l) { l.color = color; });
}

std::expected<TextStyleChange, CmdError> text_style_case(std::string_view cmd, std::string_view, const Json& v) {
    auto c = prop_enum<TextCase>(v);
    if (!c) return fail(cmd, "textCase: original|upper|lower|title|smallCaps");
    return [c = *c](TextStyle& s) { s.case_ = c; };
}

// Has no refusal: a value that yields no text gives an empty optional, and applying it removes the
// style's link.
std::expected<TextStyleChange, CmdError> text_style_hyperlink(std::string_view, std::string_view, const Json& v) {
    return [link = prop_text_or_number(v)](TextStyle& s) { s.link = link; };
}

std::expected<TextStyleChange, CmdError> text_style_fills(std::string_view cmd, std::string_view, const Json& v) {
    std::optional<std::vector<Paint>> fills;
    // Null stores an empty optional, which is a different state from a list with no paints in it.
    if (!v.is_null()) {
        fills = cmd_json_paints(v);
        if (!fills) return fail(cmd, "textFills: paints");
    }
    return [fills = std::move(fills)](TextStyle& s) { s.fills = fills; };
}

std::expected<TextStyleChange, CmdError> text_style_variations(std::string_view cmd, std::string_view, const Json& v) {
    auto axes = cmd_json_variations(cmd, v);
    if (!axes) return std::unexpected(axes.error());
    // The new map replaces the style's whole axis map, so axes the value doesn't mention are lost.
    // Null axes are skipped: {"wght": 550, "wdth": null} stores only `wght`, and a null value
    // clears the map.
    std::map<std::string, double> vars;
    for (const auto& a : *axes)
        if (a.value) vars[a.tag] = *a.value;
    return [vars = std::move(vars)](TextStyle& s) { s.variations = vars; };
}

namespace {

// Holds a plain function pointer, not a `std::function`, so the table can be constexpr and its
// order checked at compile time.
struct StyleKey {
    std::string_view name;
    TextStyleReader read;
};

// Every character-style spelling with its reader, sorted by spelling.
constexpr StyleKey kStyleKeys[] = {
    {"fontFamily", text_style_font_family},
    {"fontSize", text_style_font_size},
    {"fontStyle", text_style_font_style},
    {"fontVariations", text_style_variations},
    {"fontWeight", text_style_font_weight},
    {"hyperlink", text_style_hyperlink},
    {"letterSpacing", text_style_letter_spacing},
    {"lineHeight", text_style_line_height},
    {"textCase", text_style_case},
    {"textDecoration", text_style_decoration},
    {"textDecorationColor", text_style_decoration_color},
    {"textDecorationOffset", text_style_decoration_offset},
    {"textDecorationSkipInk", text_style_decoration_skip_ink},
    {"textDecorationStyle", text_style_decoration_style},
    {"textDecorationThickness", text_style_decoration_thickness},
    {"textFills", text_style_fills},
    {"variationSettings", text_style_variations},
};

// Looks for a neighbouring pair whose left name is not less than its right one; finding none
// proves a strictly rising order. The binary search in `cmd_text_range_style` depends on it, so a
// key added in the wrong place stops the build.
static_assert(std::ranges::adjacent_find(kStyleKeys, std::ranges::greater_equal{}, &StyleKey::name) ==
                  std::end(kStyleKeys),
              "the character-style keys are sorted by spelling, without duplicates");

}  // namespace

void text_range_set_style(TextData& t, std::uint64_t start, std::uint64_t end,
                          const std::function<void(TextStyle&)>& change) {
    doc_text_set_style_range(t, start, end, change);
}

// Calls the change once for each character's own style, then rebuilds the runs from the results.
// Positions count characters, with `end` exclusive.
void text_range_set_style_per_char(TextData& t, std::uint64_t start, std::uint64_t end,
                                   const std::function<void(TextStyle&)>& change) {
    const std::uint64_t n = doc_text_char_count(t);
    // The whole text changes its base and every run either way.
    if (n == 0 || (start == 0 && end >= n)) return doc_text_set_style_range(t, start, end, change);
    // An end past the text is cut back: on 10 characters, 4 to 50 changes characters 4 to 9. A
    // start at or past the end returns before any styles are expanded.
    const std::uint64_t e = std::min(end, n);
    if (start >= e) return;
    // One style per character, so indexes below `e` are valid as long as this list is as long as
    // the character count above.
    std::vector<TextStyle> styles = doc_text_char_styles(t);
    for (std::uint64_t i = start; i < e; ++i) change(styles[i]);
    doc_text_rebuild_runs(t, styles);
}

// Works as a toggle: the caller says whether the whole selection is bold already. If it is, the
// style goes back to "Regular", or to "Italic" on an italic style; otherwise it becomes "Bold" or
// "Bold Italic".
void text_style_set_bold(bool all_set, TextStyle& s) {
    s.font_style = text_italic_style_name(all_set ? "Regular" : "Bold", doc_text_is_italic(s));
    drop_weight_axes(s);
}

// Rebuilds the name from the weight and the flipped slant. Weight 600 with `all_set` false gives
// "Semi Bold Italic"; weight 400 with `all_set` true gives "Regular".
void text_style_set_italic(bool all_set, TextStyle& s) {
    s.font_style = text_italic_style_name(text_weight_name(doc_text_style_weight(s)), !all_set);
    drop_weight_axes(s);
}

// Moves one named step: 400 goes up to 500, "Medium", or down to 300, "Light". The ends need no
// clamp, because `text_weight_name` calls everything under 150 "Thin" and everything from 850
// "Black".
void text_style_step_weight(bool up, TextStyle& s) {
    const int w = doc_text_style_weight(s);
    s.font_style = text_italic_style_name(text_weight_name(up ? w + 100 : w - 100), doc_text_is_italic(s));
    drop_weight_axes(s);
}

// Without `replace` the settings merge into the present axes, and one without a value removes its
// axis. On {wght: 400, wdth: 85}, setting wght to 550 and wdth to null leaves {wght: 550}.
void text_style_apply_axes(bool replace, const std::vector<AxisSetting>& axes, TextStyle& s) {
    if (replace) s.variations.clear();
    for (const AxisSetting& a : axes) {
        if (a.value) s.variations[a.tag] = *a.value;
        else s.variations.erase(a.tag);
    }
}

// A key outside the table returns success, changes nothing and is not marked as taken, so a caller
// can offer any key here.
CmdStatus cmd_text_range_style(std::string_view cmd, TextData& text, std::uint64_t start, std::uint64_t end,
                               std::string_view key, const Json& value) {
    auto it = std::ranges::lower_bound(kStyleKeys, key, {}, &StyleKey::name);
    // `lower_bound` gives the first name not less than the key, so the name must still be
    // compared: "fontKerning" would land on "fontSize".
    if (it == std::end(kStyleKeys) || it->name != key) return {};
    // Taken by its spelling: the key is one the running command reads.
    cmd_arg_taken(key);
    return cmd_text_range_style_with(cmd, text, start, end, key, value, it->read);
}

CmdStatus cmd_text_range_style_with(std::string_view cmd, TextData& text, std::uint64_t start, std::uint64_t end,
                                    std::string_view key, const Json& value, TextStyleReader read) {
    // The value is read in full before the text is touched, so a refused value leaves the text
    // unchanged.
    auto c = read(cmd, key, value);
    if (!c) return std::unexpected(c.error());
    text_range_set_style(text, start, end, *c);
    return {};
}

// Checks that the node exists and is text through read-only access, and asks for a mutable node
// only then, so a refused id never gets that far. The returned pointer refers to data held by the
// node, not to a copy.
std::expected<TextData*, CmdError> cmd_node_text_mut(std::string_view cmd, Document& doc, NodeId id) {
    const Node* cur = doc_node(doc, id);
    if (!cur) return std::unexpected(CmdError::no_such_node(id));
    if (!cur->is<TextData>()) return std::unexpected(prop_bad(cmd, fmt::format("node {} is not text", id)));
    auto n = prop_node_mut(doc, id);
    if (!n) return std::unexpected(n.error());
    return (*n)->as_mut<TextData>();
}

}  // namespace zelto
