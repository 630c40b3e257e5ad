// A layer's place in its parent's layout: sizing, absolute position, size bounds and grid cell.
#include "zelto/base/ascii.hpp"
#include "layout_child_keys.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_messages.hpp"
#include "shared/props/grid_track_values.hpp"
#include "shared/props/layout_props.hpp"
#include "shared/props/prop_values.hpp"
#include "zelto/layout/node_size.hpp"

namespace zelto {

namespace {

constexpr double kMaxBound = 10'000'000;

enum class Bound : std::uint8_t { min_w, max_w, min_h, max_h };

// Returns a reference into `cl`, so assigning or resetting through it changes the layer's own
// record. The last case breaks out to the final return, which gives every path a result.
std::optional<double>& bound_field(ChildLayout& cl, Bound which) {
    switch (which) {
        case Bound::min_w: return cl.min_w;
        case Bound::max_w: return cl.max_w;
        case Bound::min_h: return cl.min_h;
        case Bound::max_h: break;
    }
    return cl.max_h;
}

// The bound that must not cross `which`: max for min, min for max, on the same axis.
Bound partner(Bound which) {
    switch (which) {
        case Bound::min_w: return Bound::max_w;
        case Bound::max_w: return Bound::min_w;
        case Bound::min_h: return Bound::max_h;
        case Bound::max_h: break;
    }
    return Bound::min_h;
}

// Writes one size bound. Null clears that bound alone and leaves the partner as it is; a number is
// clamped to 0..kMaxBound first.
[[nodiscard]] CmdStatus apply_bound(const PropCall& c, Node& n, Bound which) {
    const bool is_min = which == Bound::min_w || which == Bound::min_h;
    ChildLayout& cl = n.child_layout_mut();
    auto& own = bound_field(cl, which);
    auto& other = bound_field(cl, partner(which));
    if (c.value.is_null()) {
        own.reset();
        return {};
    }
    auto x = cmd_json_number(c.value);
    if (!x) return std::unexpected(cmd_error_not_number_or_null(c.cmd, c.key));
    const double b = std::clamp(*x, 0.0, kMaxBound);
    // The new value wins over the old partner. With max_w at 200, setting min_w to 300 stores 300
    // and then raises max_w to 300, while setting min_w to 100 leaves max_w at 200. A partner that
    // isn't set stays unset.
    own = b;
    // A bound never crosses its partner: the partner moves along.
    if (other && (is_min ? *other < b : *other > b)) other = b;
    return {};
}

// Null or "auto" in any ASCII case clears the cell, which is different from storing index 0.
[[nodiscard]] CmdStatus apply_cell(const PropCall& c, Node& n, bool column) {
    auto& cell = column ? n.child_layout_mut().grid_column : n.child_layout_mut().grid_row;
    const Json& v = c.value;
    if (v.is_null() || (v.is_string() && ascii_iequal(v.get_ref<const std::string&>(), "auto"))) {
        cell.reset();
        return {};
    }
    auto x = cmd_json_number(v);
    if (!x) return std::unexpected(cmd_error_not_child_index(c.cmd, c.key));
    // Clamped while still a double, before the cast: -3 becomes 0 and 1500 becomes 999.
    cell = saturating_cast<std::uint32_t>(std::clamp(*x, 0.0, 999.0));
    return {};
}

// A span has no "auto" form, unlike the cell keys, and is at least 1: a given 0 is stored as 1.
[[nodiscard]] CmdStatus apply_span(const PropCall& c, Node& n, bool column) {
    auto x = cmd_json_number(c.value);
    if (!x) return std::unexpected(cmd_error_not_number(c.cmd, c.key));
    (column ? n.child_layout_mut().grid_column_span : n.child_layout_mut().grid_row_span) =
        saturating_cast<std::uint32_t>(std::clamp(*x, 1.0, 1000.0));
    return {};
}

// Null and "auto" are tested before the enum reader because they mean no alignment of the layer's
// own, which is held as an empty optional and not as a CellAlign value.
[[nodiscard]] CmdStatus apply_cell_align(const PropCall& c, Node& n, bool horizontal) {
    auto& align = horizontal ? n.child_layout_mut().grid_align_h : n.child_layout_mut().grid_align_v;
    const Json& v = c.value;
    if (v.is_null() || (v.is_string() && ascii_iequal(v.get_ref<const std::string&>(), "auto"))) {
        align.reset();
        return {};
    }
    auto a = prop_enum<CellAlign>(v);
    if (!a) return std::unexpected(cmd_error_not_grid_align(c.cmd, c.key));
    align = *a;
    return {};
}

// An absolute layer can't fill its parent, so turning the switch on changes fill to fixed on both
// axes. Turning it off doesn't bring fill back; hug and fixed pass through unchanged.
[[nodiscard]] CmdStatus apply_absolute(const PropCall& c, Node& n) {
    auto on = cmd_json_bool(c.value);
    if (!on) return std::unexpected(prop_bad(c.cmd, "`absolute` must be a boolean"));
    ChildLayout& cl = n.child_layout_mut();
    cl.absolute = *on;
    if (*on) {
        if (cl.sizing_h == Sizing::fill) cl.sizing_h = Sizing::fixed;
        if (cl.sizing_v == Sizing::fill) cl.sizing_v = Sizing::fixed;
    }
    return {};
}

// Goes through the document and id and not through prop_on_node, because the sizing rules also
// read the parent and may write to it.
[[nodiscard]] CmdStatus apply_sizing(const PropCall& c, SizingAxis axis) {
    auto s = cmd_json_sizing(c.value);
    if (!s) return std::unexpected(prop_bad(c.cmd, "sizing: fixed|hug|fill"));
    return cmd_set_child_sizing(c.cmd, c.doc, c.id, *s, axis);
}

}  // namespace

// Both rule checks, hug and fill, come before the first write, so a sizing refused by them leaves
// the layer and its parent unchanged.
CmdStatus cmd_set_child_sizing(std::string_view cmd, Document& doc, NodeId id, Sizing sizing, SizingAxis axis) {
    const Node* cur = doc_node(doc, id);
    if (!cur) return std::unexpected(CmdError::no_such_node(id));
    const bool horizontal = axis == SizingAxis::horizontal;
    if (sizing == Sizing::hug && !cur->layout() && !cur->is<TextData>())
        return std::unexpected(prop_bad(cmd, "Hug needs auto layout or text"));
    if (sizing == Sizing::fill) {
        // A layer without a parent gives a null pointer here and is refused with the same message
        // as one whose parent has no auto layout.
        const Node* parent = cur->parent ? doc_node(doc, *cur->parent) : nullptr;
        if (!parent || !parent->layout()) return std::unexpected(prop_bad(cmd, "Fill needs an auto layout parent"));
        // A parent can't hug a child that fills it.
        const Sizing parent_sizing = horizontal ? parent->child_layout().sizing_h : parent->child_layout().sizing_v;
        // Only the axis being set matters: a parent that hugs in height keeps doing so when the
        // child is set to fill in width.
        if (parent_sizing == Sizing::hug) {
            Node* p = doc_node_mut_opt(doc, parent->id);
            (horizontal ? p->child_layout_mut().sizing_h : p->child_layout_mut().sizing_v) = Sizing::fixed;
        }
    }
    // Runs before the new sizing is stored, so what it does to the layer can't overwrite that
    // value. The layer is then fetched again for writing, and `cur` isn't used past this point.
    layout_normalize_sizing(doc, id);
    auto n = prop_node_mut(doc, id);
    if (!n) return std::unexpected(n.error());
    ChildLayout& cl = (*n)->child_layout_mut();
    (horizontal ? cl.sizing_h : cl.sizing_v) = sizing;
    // Text carries its sizing twice, so auto_resize is worked out again from both axes after
    // either one changes. Width is tested first: hug in width gives widthAndHeight whatever the
    // height says, fixed width with hug height gives height, and no hug at all gives none.
    if (auto* t = (*n)->as_mut<TextData>()) {
        t->auto_resize = cl.sizing_h == Sizing::hug   ? AutoResize::widthAndHeight
                         : cl.sizing_v == Sizing::hug ? AutoResize::height
                                                      : AutoResize::none;
    }
    return {};
}

CmdStatus prop_apply_sizing_h(const PropCall& c) { return apply_sizing(c, SizingAxis::horizontal); }
CmdStatus prop_apply_sizing_v(const PropCall& c) { return apply_sizing(c, SizingAxis::vertical); }
// The wrappers from here on differ only in the body they run on the node and the argument that
// picks the field.
CmdStatus prop_apply_absolute(const PropCall& c) {
    return prop_on_node(c, [&](Node& n) { return apply_absolute(c, n); });
}
CmdStatus prop_apply_min_width(const PropCall& c) {
    return prop_on_node(c, [&](Node& n) { return apply_bound(c, n, Bound::min_w); });
}
CmdStatus prop_apply_max_width(const PropCall& c) {
    return prop_on_node(c, [&](Node& n) { return apply_bound(c, n, Bound::max_w); });
}
CmdStatus prop_apply_min_height(const PropCall& c) {
    return prop_on_node(c, [&](Node& n) { return apply_bound(c, n, Bound::min_h); });
}
CmdStatus prop_apply_max_height(const PropCall& c) {
    return prop_on_node(c, [&](Node& n) { return apply_bound(c, n, Bound::max_h); });
}
// In the cell and span wrappers, true picks the column field and false the row field.
CmdStatus prop_apply_grid_column(const PropCall& c) {
    return prop_on_node(c, [&](Node& n) { return apply_cell(c, n, true); });
}
CmdStatus prop_apply_grid_row(const PropCall& c) {
    return prop_on_node(c, [&](Node& n) { return apply_cell(c, n, false); });
}
CmdStatus prop_apply_grid_column_span(const PropCall& c) {
    return prop_on_node(c, [&](Node& n) { return apply_span(c, n, true); });
}
CmdStatus prop_apply_grid_row_span(const PropCall& c) {
    return prop_on_node(c, [&](Node& n) { return apply_span(c, n, false); });
}
// Here true picks the horizontal alignment and false the vertical one.
CmdStatus prop_apply_grid_align_h(const PropCall& c) {
    return prop_on_node(c, [&](Node& n) { return apply_cell_align(c, n, true); });
}
CmdStatus prop_apply_grid_align_v(const PropCall& c) {
    return prop_on_node(c, [&](Node& n) { return apply_cell_align(c, n, false); });
}

}  // namespace zelto
