// A layer's place in its parent's layout: sizing, absolute position, size bounds and grid cell.
#include "layout_child_keys.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "zelto/base/ascii.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/props/grid_track_values.hpp"
#include "zelto/engine/props/layout_props.hpp"
#include "zelto/engine/props/prop_values.hpp"
#include "zelto/layout/node_size.hpp"

namespace zelto {

namespace {

// Upper limit for minimum and maximum sizes.
constexpr double kMaxBound = 10'000'000;

// Sets one of the four size bounds and keeps each minimum at or below its maximum.
[[nodiscard]] CmdStatus apply_bound(std::string_view cmd, Node& n, const std::string& key, const Json& v) {
    const bool is_min = key.starts_with("min");
    const bool width = key.ends_with("Width");
    ChildLayout& cl = n.child_layout_mut();
    // Both are references into the child layout, so writing through them changes the layer. For
    // minWidth, own is min_w and other is max_w; for maxHeight, own is max_h and other is min_h.
    auto& own = width ? (is_min ? cl.min_w : cl.max_w) : (is_min ? cl.min_h : cl.max_h);
    auto& other = width ? (is_min ? cl.max_w : cl.min_w) : (is_min ? cl.max_h : cl.min_h);
    // Null lifts only this bound and leaves its partner alone.
    if (v.is_null()) {
        own.reset();
        return {};
    }
    auto x = cmd_json_number(v);
    if (!x) return std::unexpected(prop_bad(cmd, fmt::format("`{}` must be a number or null", key)));
    // Negative input becomes 0, so a bound of -5 is stored as 0 and not refused.
    const double b = std::clamp(*x, 0.0, kMaxBound);
    // With a maximum of 100, setting the minimum to 150 stores 150 and then raises the maximum to
    // 150. An unset partner stays unset.
    own = b;
    // A bound never crosses its partner: the partner moves along.
    if (other && (is_min ? *other < b : *other > b)) other = b;
    return {};
}

// Places the layer in a column or row. An empty cell stands for automatic placement.
[[nodiscard]] CmdStatus apply_cell(std::string_view cmd, Node& n, const std::string& key, const Json& v) {
    // The prefix covers both spellings, gridColumn and gridColumnAnchorIndex; the other keys the
    // caller lets through are row keys.
    auto& cell = key.starts_with("gridColumn") ? n.child_layout_mut().grid_column : n.child_layout_mut().grid_row;
    if (v.is_null() || (v.is_string() && ascii_iequal(v.get_ref<const std::string&>(), "auto"))) {
        cell.reset();
        return {};
    }
    auto x = cmd_json_number(v);
    if (!x) return std::unexpected(prop_bad(cmd, fmt::format(R"(`{}` must be a 0-based index, "auto" or null)", key)));
    // Indexes count from 0, so 999 is the last of 1000 tracks: -1 becomes 0 and 1500 becomes 999.
    cell = saturating_cast<std::uint32_t>(std::clamp(*x, 0.0, 999.0));
    return {};
}

// A span has no automatic state, so there is no branch that resets it. The lower limit is 1
// because a layer takes up at least one track.
[[nodiscard]] CmdStatus apply_span(std::string_view cmd, Node& n, const std::string& key, const Json& v) {
    auto x = cmd_json_number(v);
    if (!x) return std::unexpected(prop_bad(cmd, fmt::format("`{}` must be a number", key)));
    (key == "gridColumnSpan" ? n.child_layout_mut().grid_column_span : n.child_layout_mut().grid_row_span) =
        saturating_cast<std::uint32_t>(std::clamp(*x, 1.0, 1000.0));
    return {};
}

[[nodiscard]] CmdStatus apply_cell_align(std::string_view cmd, Node& n, const std::string& key, const Json& v) {
    // The capital H appears in gridAlignH and gridChildHorizontalAlign but in neither vertical
    // key, so this one test splits all four names.
    auto& align = key.find('H') != std::string::npos ? n.child_layout_mut().grid_align_h : n.child_layout_mut().grid_align_v;
    if (v.is_null() || (v.is_string() && ascii_iequal(v.get_ref<const std::string&>(), "auto"))) {
        align.reset();
        return {};
    }
    auto a = prop_enum<CellAlign>(v);
    if (!a) return std::unexpected(prop_bad(cmd, fmt::format("`{}`: min|center|max|auto", key)));
    align = *a;
    return {};
}

}  // namespace

// Changes the sizing on one axis and keeps the parent and the text resize mode in step with it.
// The refusals for hug and fill come before the first write, so a refused request leaves the
// parent as it was.
CmdStatus cmd_set_child_sizing(std::string_view cmd, Document& doc, NodeId id, Sizing sizing, SizingAxis axis) {
    const Node* cur = doc_node(doc, id);
    if (!cur) return std::unexpected(CmdError::no_such_node(id));
    const bool horizontal = axis == SizingAxis::horizontal;
    // Hug takes the size from the content, which only a layer with its own auto layout or text can
    // supply here.
    if (sizing == Sizing::hug && !cur->layout() && !cur->is<TextData>())
        return std::unexpected(prop_bad(cmd, "Hug needs auto layout or text"));
    if (sizing == Sizing::fill) {
        const Node* parent = cur->parent ? doc_node(doc, *cur->parent) : nullptr;
        if (!parent || !parent->layout()) return std::unexpected(prop_bad(cmd, "Fill needs an auto layout parent"));
        // A parent can't hug a child that fills it.
        const Sizing parent_sizing = horizontal ? parent->child_layout().sizing_h : parent->child_layout().sizing_v;
        if (parent_sizing == Sizing::hug) {
            // Only the axis being filled is switched on the parent; it may go on hugging along the
            // other one.
            Node* p = doc_node_mut_opt(doc, parent->id);
            (horizontal ? p->child_layout_mut().sizing_h : p->child_layout_mut().sizing_v) = Sizing::fixed;
        }
    }
    // Runs before the new sizing is written, so that it works on the old state. The layer is
    // fetched again afterwards and cur isn't used past this point.
    layout_normalize_sizing(doc, id);
    auto n = prop_node_mut(doc, id);
    if (!n) return std::unexpected(n.error());
    ChildLayout& cl = (*n)->child_layout_mut();
    (horizontal ? cl.sizing_h : cl.sizing_v) = sizing;
    // Text has a single resize mode for both axes, so it is derived from the pair. Hug in width
    // gives widthAndHeight whatever the height says; fixed width with hug height gives height;
    // fixed or fill on both gives none.
    if (auto* t = (*n)->as_mut<TextData>()) {
        t->auto_resize = cl.sizing_h == Sizing::hug   ? AutoResize::widthAndHeight
                         : cl.sizing_v == Sizing::hug ? AutoResize::height
                                                      : AutoResize::none;
    }
    return {};
}

std::optional<CmdStatus> apply_child_layout_key(std::string_view cmd, Document& doc, NodeId id,
                                                const std::string& key, const Json& v) {
    // Sizing is settled first because it may change the parent too and so needs the document,
    // while the keys below need just the one layer.
    if (key == "sizingH" || key == "layoutSizingHorizontal" || key == "sizingV" || key == "layoutSizingVertical") {
        auto s = cmd_json_sizing(v);
        if (!s) return std::unexpected(prop_bad(cmd, "sizing: fixed|hug|fill"));
        const bool h = key == "sizingH" || key == "layoutSizingHorizontal";
        return cmd_set_child_sizing(cmd, doc, id, *s, h ? SizingAxis::horizontal : SizingAxis::vertical);
    }
    const bool absolute = key == "absolute" || key == "ignoreAutoLayout";
    const bool bound = key == "minWidth" || key == "maxWidth" || key == "minHeight" || key == "maxHeight";
    const bool cell = key == "gridColumn" || key == "gridColumnAnchorIndex" || key == "gridRow" ||
                      key == "gridRowAnchorIndex";
    const bool span = key == "gridColumnSpan" || key == "gridRowSpan";
    const bool align = key == "gridAlignH" || key == "gridChildHorizontalAlign" || key == "gridAlignV" ||
                       key == "gridChildVerticalAlign";
    // An unknown key leaves before the layer is looked up, so it yields an empty result even for a
    // missing id.
    if (!absolute && !bound && !cell && !span && !align) return std::nullopt;
    auto n = prop_node_mut(doc, id);
    if (!n) return std::unexpected(n.error());
    if (absolute) {
        auto on = cmd_json_bool(v);
        if (!on) return std::unexpected(prop_bad(cmd, "`absolute` must be a boolean"));
        ChildLayout& cl = (*n)->child_layout_mut();
        cl.absolute = *on;
        // Fill depends on taking part in the parent's flow, so an absolute layer falls back to
        // fixed sizes. Switching absolute off again doesn't bring fill back.
        if (*on) {
            if (cl.sizing_h == Sizing::fill) cl.sizing_h = Sizing::fixed;
            if (cl.sizing_v == Sizing::fill) cl.sizing_v = Sizing::fixed;
        }
        return CmdStatus{};
    }
    if (bound) return apply_bound(cmd, **n, key, v);
    if (cell) return apply_cell(cmd, **n, key, v);
    if (span) return apply_span(cmd, **n, key, v);
    return apply_cell_align(cmd, **n, key, v);
}

}  // namespace zelto
