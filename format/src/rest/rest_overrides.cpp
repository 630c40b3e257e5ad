/*
 * Translates field names into the names of the override groups they belong to, by searching two
 * constant tables from front to back. The list form puts each text element through the single
 * lookup and copies the group names it finds into owned strings. A field in neither table is
 * dropped without a notice, so a new field needs a row here before it has an effect.
 */
#include "rest/rest_overrides.hpp"

#include <array>
#include <utility>


namespace zelto {

namespace {

using Row = std::pair<std::string_view, std::string_view>;
// The size must match the rows: one row too many doesn't compile, but one too few leaves an empty
// pair that would match an empty field name.
constexpr std::array<Row, 62> kGroups{{
    {"name", "name"}, {"size", "size"}, {"width", "size"}, {"height", "size"},
    {"fills", "fills"}, {"fillStyleId", "fills"},
    {"strokes", "strokes"}, {"strokeCap", "strokes"}, {"strokeJoin", "strokes"}, {"strokeAlign", "strokes"},
    {"strokeWeight", "strokes"}, {"strokeDashes", "strokes"}, {"strokeStyleId", "strokes"},
    {"strokeTopWeight", "strokes"}, {"strokeLeftWeight", "strokes"}, {"strokeRightWeight", "strokes"},
    {"strokeBottomWeight", "strokes"}, {"individualStrokeWeights", "strokes"},
    {"effects", "effects"}, {"effectStyleId", "effects"}, {"opacity", "opacity"}, {"visible", "visible"},
    {"fontName", "textStyle"}, {"fontSize", "textStyle"}, {"textCase", "textStyle"}, {"fontStyle", "textStyle"},
    {"fontFamily", "textStyle"}, {"fontWeight", "textStyle"}, {"lineHeight", "textStyle"},
    {"textStyleId", "textStyle"}, {"listSpacing", "textStyle"}, {"hangingList", "textStyle"},
    {"letterSpacing", "textStyle"}, {"textDecoration", "textStyle"}, {"textAutoResize", "textStyle"},
    {"paragraphIndent", "textStyle"}, {"paragraphSpacing", "textStyle"}, {"textAlignVertical", "textStyle"},
    {"hangingPunctuation", "textStyle"}, {"textAlignHorizontal", "textStyle"},
    {"textDecorationStyle", "textStyle"}, {"textDecorationColor", "textStyle"},
    {"textDecorationOffset", "textStyle"}, {"textDecorationSkipInk", "textStyle"},
    {"textDecorationThickness", "textStyle"}, {"characters", "characters"},
    {"reactions", "interactions"}, {"interactions", "interactions"},
    {"cornerRadius", "corners"}, {"topLeftRadius", "corners"}, {"topRightRadius", "corners"},
    {"bottomLeftRadius", "corners"}, {"bottomRightRadius", "corners"}, {"cornerSmoothing", "corners"},
    {"rectangleCornerRadii", "corners"},
    {"paddingTop", "padding"}, {"paddingLeft", "padding"}, {"paddingRight", "padding"},
    {"paddingBottom", "padding"}, {"verticalPadding", "padding"}, {"horizontalPadding", "padding"},
    {"itemSpacing", "gap"},
}};
constexpr std::array<Row, 6> kMoreGroups{{
    {"counterAxisSpacing", "gap"}, {"layoutGrids", "grids"}, {"gridStyleId", "grids"},
    {"exportSettings", "exports"}, {"primaryAxisAlignItems", "alignment"}, {"counterAxisAlignItems", "alignment"},
}};

}  // namespace

// Names match whole and by case. The view returned points at a literal in the tables, so it stays
// valid after `field` is gone. No name stands in both tables, so their order doesn't affect the
// result.
std::optional<std::string_view> rest_override_group(std::string_view field) {
    for (const auto& [name, group] : kGroups)
        if (name == field) return group;
    for (const auto& [name, group] : kMoreGroups)
        if (name == field) return group;
    return std::nullopt;
}

std::vector<std::string> rest_override_groups(FlatRange fields) {
    std::vector<std::string> out;
    // Repeats are kept: "paddingTop" and "paddingLeft" together give "padding" twice.
    for (FlatValue f : fields)
        if (f.is_string())
            if (auto g = rest_override_group(f.text())) out.emplace_back(*g);
    return out;
}

}  // namespace zelto
