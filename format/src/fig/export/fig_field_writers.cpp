// Layout grids, character styles and plain texts as values of the exchange file.
#include <algorithm>

#include "zelto/format/fig/fig_node_writers.hpp"
#include "zelto/format/fig/fig_read.hpp"

namespace zelto {

namespace {

KiwiValue field_f32(double v) { return KiwiValue::float32(fig_float(v)); }

KiwiValue number(double value, const char* units) {
    return kiwi_object("value", field_f32(value), "units", KiwiValue::enumeration(units));
}

// The switch has no default, so a compiler can point out a new enumerator. The last value breaks
// out to the final return, which also serves numbers outside the enum. The two functions below
// work the same way.
const char* grid_align_name(GridAlign a) {
    switch (a) {
        case GridAlign::min: return "MIN";
        case GridAlign::center: return "CENTER";
        case GridAlign::max: return "MAX";
        case GridAlign::stretch: break;
    }
    return "STRETCH";
}

const char* text_case_name(TextCase c) {
    switch (c) {
        case TextCase::upper: return "UPPER";
        case TextCase::lower: return "LOWER";
        case TextCase::title: return "TITLE";
        case TextCase::smallCaps: return "SMALL_CAPS";
        case TextCase::original: break;
    }
    return "ORIGINAL";
}

const char* decoration_name(TextDecoration d) {
    switch (d) {
        case TextDecoration::underline: return "UNDERLINE";
        case TextDecoration::strikethrough: return "STRIKETHROUGH";
        case TextDecoration::none: break;
    }
    return "NONE";
}

}  // namespace

// The bounds are compared as doubles before the cast, because casting a double that doesn't fit
// the integer type is undefined. Values in between lose their fraction towards zero: 2.9 gives 2
// and -2.9 gives -2. NaN gives 0, even when 0 lies outside lo to hi.
std::int64_t fig_saturate_i64(double v, std::int64_t lo, std::int64_t hi) {
    if (std::isnan(v)) return 0;
    if (v <= double(lo)) return lo;
    if (v >= double(hi)) return hi;
    return static_cast<std::int64_t>(v);
}

KiwiValue fig_write_layout_grid(const LayoutGrid& grid, std::size_t position,
                                const std::map<std::pair<std::size_t, std::string>, KiwiValue>& grid_fields) {
    FigFields f;
    f.push_back({"type", KiwiValue::enumeration(grid_align_name(grid.align))});
    // Only rows run along Y; columns and the square grid share X, and the pattern field below
    // tells those two apart.
    f.push_back({"axis", KiwiValue::enumeration(grid.kind == GridKind::rows ? "Y" : "X")});
    f.push_back({"visible", KiwiValue::boolean(grid.visible)});
    // Counts above the largest signed 32-bit number are capped: 3'000'000'000 is written as
    // 2'147'483'647.
    f.push_back({"numSections", KiwiValue::integer(std::min<std::int64_t>(grid.count, 2'147'483'647))});
    f.push_back({"offset", field_f32(grid.offset)});
    f.push_back({"sectionSize", field_f32(grid.size)});
    f.push_back({"gutterSize", field_f32(grid.gutter)});
    f.push_back({"color", fig_color_value(grid.color)});
    f.push_back({"pattern", KiwiValue::enumeration(grid.kind == GridKind::grid ? "GRID" : "STRIPES")});
    // Each pair holds the name used as key in grid_fields and the field it is written to. The key
    // also holds the grid's position, so two grids of one layer can have different entries. A
    // match is added next to the plain number and doesn't replace it.
    static constexpr std::pair<const char*, const char*> kBound[] = {
        {"count", "numSectionsVar"}, {"offset", "offsetVar"}, {"size", "sectionSizeVar"}, {"gutter", "gutterSizeVar"}};
    for (const auto& [name, field] : kBound)
        if (auto it = grid_fields.find({position, name}); it != grid_fields.end()) f.push_back({field, it->second});
    return KiwiValue::object(std::move(f));
}

void fig_write_text_style(const TextStyle& style, FigFields& fields) {
    fields.push_back({"fontName", kiwi_object("family", fig_kiwi_str(style.font_family),
                                              "style", KiwiValue::str(fig_style_name(style.font_style)),
                                              "postscript", KiwiValue::str(""))});
    fields.push_back({"fontSize", field_f32(style.font_size)});
    // 100 percent stays when the style holds neither pixels nor a percentage. A percentage is
    // written as a ratio under RAW, so 150 becomes 1.5.
    KiwiValue line_height = number(100, "PERCENT");
    if (const auto* px = std::get_if<LineHeightPixels>(&style.line_height)) line_height = number(px->value, "PIXELS");
    if (const auto* pc = std::get_if<LineHeightPercent>(&style.line_height)) line_height = number(pc->value / 100, "RAW");
    fields.push_back({"lineHeight", std::move(line_height)});
    // Anything other than pixels is taken to be a percentage; std::get would throw if the variant
    // held a third alternative.
    if (const auto* px = std::get_if<LetterSpacingPixels>(&style.letter_spacing))
        fields.push_back({"letterSpacing", number(px->value, "PIXELS")});
    else
        fields.push_back({"letterSpacing", number(std::get<LetterSpacingPercent>(style.letter_spacing).value, "PERCENT")});
    fields.push_back({"textCase", KiwiValue::enumeration(text_case_name(style.case_))});
    fields.push_back({"textDecoration", KiwiValue::enumeration(decoration_name(style.decoration))});
    // Without a link the field is absent. When an instance lacks a link that its source has,
    // cleared_value writes an empty url to say so.
    if (style.link) fields.push_back({"hyperlink", KiwiValue::object({{"url", fig_kiwi_str(*style.link)}})});
}

KiwiValue fig_kiwi_str(std::string_view text) { return KiwiValue::str(text); }

}  // namespace zelto
