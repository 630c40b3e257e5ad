/*
 * Resizes a layer together with its children, and sorts property keys into the groups used for
 * overrides. A resize remembers the old size, sets the new one and then lets the layer's kind
 * decide what happens to the children: groups and boolean operations scale them, sections leave
 * them alone, and other layers apply constraints. Key grouping is a separate lookup in a fixed
 * table, with a prefix rule for text styling and a catch-all group at the end.
 */
#include "zelto/engine/props/node_resize.hpp"

#include <array>
#include <cmath>
#include <string>
#include <variant>

#include "zelto/layout/node_size.hpp"

namespace zelto {

namespace {

struct GroupRow {
    std::string_view key;
    std::string_view group;
};

// Exact names only, searched from the top. Text styling keys need a row when the prefix rule in
// cmd_prop_override_group misses them, as with maxLines or listSpacing.
constexpr auto kGroups = std::to_array<GroupRow>({
    {"w", "size"}, {"h", "size"}, {"width", "size"}, {"height", "size"}, {"sizingH", "size"}, {"sizingV", "size"},
    {"gap", "gap"}, {"crossGap", "gap"}, {"rowGap", "gap"}, {"columnGap", "gap"}, {"itemSpacing", "gap"},
    {"counterAxisSpacing", "gap"},
    {"padding", "padding"}, {"paddingTop", "padding"}, {"paddingRight", "padding"}, {"paddingBottom", "padding"},
    {"paddingLeft", "padding"}, {"paddingVertical", "padding"}, {"paddingHorizontal", "padding"},
    {"fill", "fills"}, {"fills", "fills"},
    {"stroke", "strokes"}, {"strokes", "strokes"}, {"strokeWeight", "strokes"}, {"strokeAlign", "strokes"},
    {"strokeSides", "strokes"}, {"strokeTopWeight", "strokes"}, {"strokeRightWeight", "strokes"},
    {"strokeBottomWeight", "strokes"}, {"strokeLeftWeight", "strokes"}, {"strokeCap", "strokes"},
    {"startCap", "strokes"}, {"endCap", "strokes"}, {"strokeJoin", "strokes"}, {"miterAngle", "strokes"},
    {"miterLimit", "strokes"}, {"dashes", "strokes"}, {"widthProfile", "strokes"}, {"brush", "strokes"},
    {"strokeBrush", "strokes"},
    {"effects", "effects"},
    {"grids", "grids"}, {"layoutGrids", "grids"}, {"gridStyle", "grids"},
    {"opacity", "opacity"}, {"blend", "opacity"}, {"blendMode", "opacity"},
    {"visible", "visible"},
    {"name", "name"},
    {"characters", "characters"}, {"text", "characters"},
    {"cornerRadius", "corners"}, {"topLeftRadius", "corners"}, {"topRightRadius", "corners"},
    {"bottomLeftRadius", "corners"}, {"bottomRightRadius", "corners"}, {"cornerSmoothing", "corners"},
    {"exports", "exports"}, {"exportSettings", "exports"},
    {"interactions", "interactions"},
    {"features", "textStyle"}, {"fontFeatures", "textStyle"}, {"openTypeFeatures", "textStyle"},
    {"maxLines", "textStyle"}, {"listStyle", "textStyle"}, {"indentation", "textStyle"},
    {"listSpacing", "textStyle"}, {"hangingList", "textStyle"}, {"hangingPunctuation", "textStyle"},
    {"variationSettings", "textStyle"},
    {"mainAlign", "alignment"}, {"crossAlign", "alignment"}, {"contentAlign", "alignment"},
    {"primaryAxisAlignItems", "alignment"}, {"counterAxisAlignItems", "alignment"},
    {"counterAxisAlignContent", "alignment"},
});

}  // namespace

// The table is tried before the prefixes, and that order matters: "text" is listed under
// characters, though it would also match the textStyle prefix. "lineHeight" has no row and reaches
// textStyle through its prefix, while an unknown key ends up in "other".
std::string_view cmd_prop_override_group(std::string_view key) {
    for (const auto& row : kGroups)
        if (row.key == key) return row.group;
    // The shortest prefixes have four letters, so shorter keys can't match.
    if (key.size() >= 4) {
        if (key.starts_with("font") || key.starts_with("text") || key.starts_with("line") ||
            key.starts_with("letter") || key.starts_with("paragraph"))
            return "textStyle";
    }
    return "other";
}

CmdStatus cmd_node_resize(Document& doc, NodeId id, double width, double height) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::unexpected(CmdError::no_such_node(id));
    const bool group_like =
        n->is<GroupKind>() || n->is<BooleanOpKind>();
    const bool section = n->is<SectionKind>();
    // The old size must be read before layout_node_set_size, since both the scale factors and the
    // constraints compare against it.
    const double old_w = n->width;
    const double old_h = n->height;
    layout_node_set_size(doc, id, width, height);
    if (group_like) {
        // Going from 100 to 250 wide gives a factor of 2.5. An old side of practically zero can't
        // be divided by, so that axis keeps a factor of 1 and its children aren't scaled along it.
        double rx = old_w <= 1e-9 ? 1.0 : width / old_w;
        double ry = old_h <= 1e-9 ? 1.0 : height / old_h;
        // A size the model refused (not finite) leaves the children as they are.
        if (!std::isfinite(rx)) rx = 1.0;
        if (!std::isfinite(ry)) ry = 1.0;
        layout_scale_group_children(doc, id, rx, ry);
    } else if (!section) {
        layout_apply_constraints(doc, id, old_w, old_h);
    }
    return {};
}

}  // namespace zelto
