/*
 * Turns the layout fields of a node's JSON into layout records, each reader working from the JSON
 * and its arguments alone. Small helpers bound the numbers and map the texts, and give none or a
 * default for what is missing or unknown. The child layout reader also needs the layout modes of
 * the layer and of its parent, because these decide which axis a sizing field speaks of; the
 * layer's own layout therefore has to be read first.
 */
#include "rest/rest_layout.hpp"

#include <algorithm>

#include "rest/rest_json.hpp"

namespace zelto {

namespace {

// At least 1 and at most 1000, with 2 for anything missing or below 1: 0 gives 2, 3.9 gives 3 and
// 5000 gives 1000.
std::uint32_t count_of(FlatValue json, std::string_view key) {
    auto v = rest_get_number(json, key);
    return v && *v >= 1 ? static_cast<std::uint32_t>(std::min(*v, 1000.0)) : 2;
}

// Unlike a count, 0 is valid here, and a negative number is none.
std::optional<std::uint32_t> index_of(FlatValue json, std::string_view key) {
    auto v = rest_get_number(json, key);
    if (!v || *v < 0) return std::nullopt;
    return static_cast<std::uint32_t>(std::min(*v, 1000.0));
}

// None keeps a missing or unknown alignment apart from an explicit "MIN".
std::optional<CellAlign> cell_align(FlatValue json, std::string_view key) {
    const auto t = rest_get_text(json, key);
    if (t == "MIN") return CellAlign::min;
    if (t == "CENTER") return CellAlign::center;
    if (t == "MAX") return CellAlign::max;
    return std::nullopt;
}

std::optional<Sizing> sizing(FlatValue json, std::string_view key) {
    const auto t = rest_get_text(json, key);
    if (t == "FIXED") return Sizing::fixed;
    if (t == "HUG") return Sizing::hug;
    if (t == "FILL") return Sizing::fill;
    return std::nullopt;
}

// A negative length becomes 0, but an absent one stays none, so callers can choose a default or
// keep the absence.
std::optional<double> length(FlatValue json, std::string_view key) {
    auto v = rest_get_number(json, key);
    return v ? std::optional(rest_clamp(*v, 0, kRestLengthMax)) : std::nullopt;
}

}  // namespace

// Without one of the three known modes there is no auto layout, and the other fields are not
// looked at.
std::optional<AutoLayout> rest_read_auto_layout(FlatValue json) {
    const auto mode = rest_get_text(json, "layoutMode");
    AutoLayout a;
    if (mode == "HORIZONTAL") {
        a.mode = LayoutMode::horizontal;
    } else if (mode == "VERTICAL") {
        a.mode = LayoutMode::vertical;
    } else if (mode == "GRID") {
        a.mode = LayoutMode::grid;
    } else {
        return std::nullopt;
    }
    a.wrap = rest_get_text(json, "layoutWrap") == "WRAP";
    // In a grid the gap between columns is the main gap and the gap between rows is the cross gap.
    if (a.mode == LayoutMode::grid) {
        a.gap = length(json, "gridColumnGap").value_or(0);
        a.cross_gap = length(json, "gridRowGap").value_or(0);
    } else {
        // Item spacing is the only gap that may be negative, so it is clamped on both sides
        // instead of going through length.
        a.gap = rest_clamp(rest_get_number(json, "itemSpacing").value_or(0), -kRestLengthMax, kRestLengthMax);
        a.cross_gap = length(json, "counterAxisSpacing").value_or(0);
    }
    // The order is top, right, bottom, left.
    a.padding = {length(json, "paddingTop").value_or(0), length(json, "paddingRight").value_or(0),
                 length(json, "paddingBottom").value_or(0), length(json, "paddingLeft").value_or(0)};
    const auto main = rest_get_text(json, "primaryAxisAlignItems");
    a.main_align = main == "CENTER" ? MainAlign::center : main == "MAX" ? MainAlign::max
                   : main == "SPACE_BETWEEN" ? MainAlign::spaceBetween : main == "SPACE_AROUND" ? MainAlign::spaceAround
                   : main == "SPACE_EVENLY" ? MainAlign::spaceEvenly : MainAlign::min;
    const auto cross = rest_get_text(json, "counterAxisAlignItems");
    a.cross_align = cross == "CENTER" ? CrossAlign::center : cross == "MAX" ? CrossAlign::max
                    : cross == "BASELINE" ? CrossAlign::baseline : CrossAlign::min;
    a.content_align = rest_get_text(json, "counterAxisAlignContent") == "SPACE_BETWEEN" ? ContentAlign::spaceBetween
                                                                                     : ContentAlign::auto_;
    // Read in each mode, so a horizontal or vertical layout carries these counts too, 2 by 2 when
    // the fields are absent.
    a.grid_columns = count_of(json, "gridColumnCount");
    a.grid_rows = count_of(json, "gridRowCount");
    a.strokes_included = rest_get_bool(json, "strokesIncludedInLayout").value_or(false);
    a.reverse_z = rest_get_bool(json, "itemReverseZIndex").value_or(false);
    return a;
}

// None only when the member is missing. Directions that are absent or unknown become left and top.
std::optional<Constraints> rest_read_constraints(FlatValue json) {
    FlatValue c = rest_member(json, "constraints");
    if (!c) return std::nullopt;
    Constraints out;
    const auto h = rest_get_text(*c, "horizontal");
    out.horizontal = h == "RIGHT" ? HConstraint::right : h == "LEFT_RIGHT" ? HConstraint::leftRight
                     : h == "CENTER" ? HConstraint::center : h == "SCALE" ? HConstraint::scale : HConstraint::left;
    const auto v = rest_get_text(*c, "vertical");
    out.vertical = v == "BOTTOM" ? VConstraint::bottom : v == "TOP_BOTTOM" ? VConstraint::topBottom
                   : v == "CENTER" ? VConstraint::center : v == "SCALE" ? VConstraint::scale : VConstraint::top;
    return out;
}

// Sizing is settled in three steps, each overriding the one before: hugging from the layer's own
// layout, filling from the parent's, then the explicit sizing fields.
ChildLayout rest_read_child_layout(FlatValue json, std::optional<LayoutMode> own, std::optional<LayoutMode> parent) {
    ChildLayout c;
    if (!json.is_object()) return c;
    if (own) {
        const bool primary = rest_get_text(json, "primaryAxisSizingMode") == "AUTO";
        const bool counter = rest_get_text(json, "counterAxisSizingMode") == "AUTO";
        const bool vertical = *own == LayoutMode::vertical;
        // The primary axis is the height in a vertical layout and the width otherwise, grids
        // included. In a vertical layout, "AUTO" on the primary axis thus hugs the height.
        if (vertical ? primary : counter) c.sizing_v = Sizing::hug;
        if (vertical ? counter : primary) c.sizing_h = Sizing::hug;
    }
    if (parent) {
        const auto grow = rest_get_number(json, "layoutGrow");
        const bool grows = grow && *grow > 0;
        const bool stretches = rest_get_text(json, "layoutAlign") == "STRETCH";
        const bool vertical = *parent == LayoutMode::vertical;
        // Growing acts along the parent's main axis and stretching across it: in a vertical
        // parent, layoutGrow 1 fills the height and "STRETCH" fills the width.
        if (vertical ? grows : stretches) c.sizing_v = Sizing::fill;
        if (vertical ? stretches : grows) c.sizing_h = Sizing::fill;
    }
    // An explicit "FIXED" here undoes a hug or fill found above; a missing or unknown text leaves
    // it.
    if (auto s = sizing(json, "layoutSizingHorizontal")) c.sizing_h = *s;
    if (auto s = sizing(json, "layoutSizingVertical")) c.sizing_v = *s;
    c.absolute = rest_get_text(json, "layoutPositioning") == "ABSOLUTE";
    // Limits that are absent stay none, which differs from a limit of 0.
    c.min_w = length(json, "minWidth");
    c.max_w = length(json, "maxWidth");
    c.min_h = length(json, "minHeight");
    c.max_h = length(json, "maxHeight");
    c.grid_column = index_of(json, "gridColumnAnchorIndex");
    c.grid_row = index_of(json, "gridRowAnchorIndex");
    // A span of 0 stands for one that is missing or negative.
    c.grid_column_span = index_of(json, "gridColumnSpan").value_or(0);
    c.grid_row_span = index_of(json, "gridRowSpan").value_or(0);
    c.grid_align_h = cell_align(json, "gridChildHorizontalAlign");
    c.grid_align_v = cell_align(json, "gridChildVerticalAlign");
    return c;
}

}  // namespace zelto
