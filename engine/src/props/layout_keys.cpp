// The auto-layout keys of a frame: mode, gaps, padding, alignment, switches and grid tracks.
#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "zelto/codec/layout_codec.hpp"
#include "zelto/doc/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/props/grid_track_values.hpp"
#include "zelto/engine/props/layout_props.hpp"
#include "zelto/engine/props/paint_values.hpp"
#include "zelto/engine/props/prop_values.hpp"

#include "layout_child_keys.hpp"
#include "prop_families.hpp"

namespace zelto {

namespace {

// Track counts and lists kept to what the grid layout resolves (1..1000 per axis).
void clamp_grid(AutoLayout& a) {
    // A count of 0 becomes 1 and 5000 becomes 1000. Track lists are only cut, never padded, so a
    // list may be shorter than its count.
    a.grid_columns = std::clamp<std::uint32_t>(a.grid_columns, 1, kMaxGridTracks);
    a.grid_rows = std::clamp<std::uint32_t>(a.grid_rows, 1, kMaxGridTracks);
    if (a.column_tracks.size() > kMaxGridTracks) a.column_tracks.resize(kMaxGridTracks);
    if (a.row_tracks.size() > kMaxGridTracks) a.row_tracks.resize(kMaxGridTracks);
}

// Accepts three forms: null or "none" removes the layout, a mode name changes just the mode, and
// an object replaces the whole layout.
CmdStatus apply_layout_mode(std::string_view cmd, Node& n, const Json& v) {
    if (!doc_kind_is_frame_like(n.kind)) return std::unexpected(prop_bad(cmd, "auto layout needs a frame"));
    if (v.is_null()) {
        // Gap, padding and tracks go with the layout, so turning it on later starts from
        // node_default_layout.
        n.layout_mut().reset();
        return {};
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (prop_ascii_ieq(s, "none")) {
            n.layout_mut().reset();
            return {};
        }
        std::optional<LayoutMode> mode;
        if (prop_ascii_ieq(s, "row") || prop_ascii_ieq(s, "horizontal")) mode = LayoutMode::horizontal;
        else if (prop_ascii_ieq(s, "column") || prop_ascii_ieq(s, "vertical")) mode = LayoutMode::vertical;
        else if (prop_ascii_ieq(s, "grid")) mode = LayoutMode::grid;
        if (!mode) return std::unexpected(prop_bad(cmd, "layout: none|horizontal|vertical|grid"));
        // A frame that already has a layout keeps its gaps, padding and tracks when only the mode
        // changes.
        node_ensure_layout(n).mode = *mode;
        return {};
    }
    if (v.is_object()) {
        // Keys are rewritten to the codec's snake case, and the result is parsed and clamped
        // before it is stored, so a bad object leaves the old layout in place.
        auto r = json_de_auto_layout_e(json_keys_camel_to_snake(v));
        if (!r) return std::unexpected(prop_bad(cmd, fmt::format("layout: {}", r.error())));
        clamp_grid(*r);
        n.layout_mut() = std::move(*r);
        return {};
    }
    return std::unexpected(prop_bad(cmd, "layout: none|horizontal|vertical|grid|{...}"));
}

// Replaces the track list of one axis and sets that axis's count to match.
CmdStatus apply_tracks(std::string_view cmd, Node& n, const std::string& key, const Json& v) {
    if (!v.is_array()) return std::unexpected(prop_bad(cmd, fmt::format("`{}` must be an array of tracks", key)));
    auto tracks = cmd_json_grid_tracks(v);  // cut to kMaxGridTracks
    if (!tracks) {
        return std::unexpected(
            prop_bad(cmd, R"(tracks: [px | "120px" | "1fr" | "auto" (hug) | {sizing: fixed|hug|fill, value}])"));
    }
    // An empty array still counts as one track, since a grid axis has at least one. Three tracks
    // give a count of 3.
    const auto count = static_cast<std::uint32_t>(std::max<std::size_t>(tracks->size(), 1));
    AutoLayout& a = node_ensure_layout(n);
    // Leaving out the first letter matches both columnTracks and gridColumnTracks, whose C differs
    // in case.
    if (key.find("olumn") != std::string::npos) {
        a.column_tracks = std::move(*tracks);
        a.grid_columns = count;
    } else {
        a.row_tracks = std::move(*tracks);
        a.grid_rows = count;
    }
    return {};
}

// This list decides what reaches apply_frame_layout_key. That function treats every key it has no
// branch for as a track key, so a name added here needs its own branch there unless it carries
// tracks.
bool is_frame_layout_key(const std::string& k) {
    static constexpr std::string_view kKeys[] = {
        "layout", "layoutMode", "gap", "itemSpacing", "columnGap", "crossGap", "rowGap", "counterAxisSpacing",
        "padding", "paddingTop", "paddingRight", "paddingBottom", "paddingLeft", "paddingVertical",
        "paddingHorizontal", "mainAlign", "primaryAxisAlignItems", "crossAlign", "counterAxisAlignItems",
        "contentAlign", "counterAxisAlignContent", "wrap", "strokesIncluded", "reverseZ", "gridColumns", "gridRows",
        "columnTracks", "gridColumnTracks", "rowTracks", "gridRowTracks"};
    return std::find(std::begin(kKeys), std::end(kKeys), k) != std::end(kKeys);
}

// Shared by the three alignment keys, which differ in enum type and field. The value is checked
// first, so a bad one doesn't create a layout on the frame.
template <class E>
CmdStatus set_enum(std::string_view cmd, Node& n, const Json& v, E AutoLayout::*field, std::string_view msg) {
    auto e = prop_enum<E>(v);
    if (!e) return std::unexpected(prop_bad(cmd, std::string(msg)));
    node_ensure_layout(n).*field = *e;
    return {};
}

// Applies one key to the frame itself. Apart from the mode key, every accepted value goes through
// node_ensure_layout, so setting a gap or padding on a frame without auto layout turns it on with
// the defaults.
CmdStatus apply_frame_layout_key(std::string_view cmd, Node& n, const std::string& key, const Json& v) {
    if (key == "layout" || key == "layoutMode") return apply_layout_mode(cmd, n, v);
    // Reads the value as a number when a branch asks for it and builds the error with the key's
    // own name.
    auto number = [&]() -> std::expected<double, CmdError> {
        auto x = cmd_json_number(v);
        if (!x) return std::unexpected(prop_bad(cmd, fmt::format("`{}` must be a number", key)));
        return *x;
    };
    if (key == "gap" || key == "itemSpacing" || key == "columnGap" || key == "crossGap" || key == "rowGap" ||
        key == "counterAxisSpacing") {
        auto x = number();
        if (!x) return std::unexpected(x.error());
        // columnGap shares the main gap and rowGap the cross gap, whatever the layout mode. Unlike
        // padding, gaps aren't clamped, so negative ones are stored.
        AutoLayout& a = node_ensure_layout(n);
        (key == "gap" || key == "itemSpacing" || key == "columnGap" ? a.gap : a.cross_gap) = *x;
        return {};
    }
    if (key == "padding") {
        auto s = cmd_json_sides(v);
        if (!s) return std::unexpected(prop_bad(cmd, "padding: n or [t,r,b,l]"));
        // Negative sides become 0, so [8, -4, 8, 4] is stored as [8, 0, 8, 4].
        for (double& x : *s) x = std::max(x, 0.0);
        node_ensure_layout(n).padding = *s;
        return {};
    }
    if (key == "paddingTop" || key == "paddingRight" || key == "paddingBottom" || key == "paddingLeft") {
        auto x = number();
        if (!x) return std::unexpected(x.error());
        // The index follows the order of the padding array: top, right, bottom, left.
        const std::size_t side = key == "paddingTop" ? 0 : key == "paddingRight" ? 1 : key == "paddingBottom" ? 2 : 3;
        node_ensure_layout(n).padding[side] = std::max(*x, 0.0);
        return {};
    }
    if (key == "paddingVertical" || key == "paddingHorizontal") {
        // The paired keys are lenient: a value that can't be read as a number gives 0 instead of
        // an error.
        const double x = std::max(cmd_json_number(v).value_or(0.0), 0.0);
        auto& p = node_ensure_layout(n).padding;
        if (key == "paddingVertical") p[0] = p[2] = x;
        else p[1] = p[3] = x;
        return {};
    }
    if (key == "mainAlign" || key == "primaryAxisAlignItems")
        return set_enum(cmd, n, v, &AutoLayout::main_align,
                        "mainAlign: min|center|max|spaceBetween|spaceAround|spaceEvenly");
    if (key == "crossAlign" || key == "counterAxisAlignItems")
        return set_enum(cmd, n, v, &AutoLayout::cross_align, "crossAlign: min|center|max|baseline");
    if (key == "contentAlign" || key == "counterAxisAlignContent")
        return set_enum(cmd, n, v, &AutoLayout::content_align, "contentAlign: auto|spaceBetween");
    if (key == "wrap" || key == "strokesIncluded" || key == "reverseZ") {
        // Only a real true switches these on; any other value, null and text included, switches
        // them off.
        const bool on = v.is_boolean() && v.get<bool>();
        AutoLayout& a = node_ensure_layout(n);
        (key == "wrap" ? a.wrap : key == "strokesIncluded" ? a.strokes_included : a.reverse_z) = on;
        return {};
    }
    if (key == "gridColumns" || key == "gridRows") {
        auto x = number();
        if (!x) return std::unexpected(x.error());
        const std::uint32_t count = cmd_grid_count_clamp(*x);
        AutoLayout& a = node_ensure_layout(n);
        auto& tracks = key == "gridColumns" ? a.column_tracks : a.row_tracks;
        (key == "gridColumns" ? a.grid_columns : a.grid_rows) = count;
        // Lowering the count drops the surplus tracks from the end: gridColumns 2 on three tracks
        // keeps the first two. Raising it leaves the list as it is.
        if (tracks.size() > count) tracks.resize(count);
        return {};
    }
    // Only the four track keys of is_frame_layout_key are left at this point.
    return apply_tracks(cmd, n, key, v);
}

// Every position and size the layout pass can give this frame and its children stays below this
// sum of magnitudes; a key whose value makes it overflow is refused before the pass runs.
CmdStatus check_layout_extent(std::string_view cmd, const Document& doc, const Node& frame, const std::string& key) {
    // Without a layout or without children there is nothing to place, so no sum is needed.
    const auto& a = frame.layout();
    if (!a || frame.children.empty()) return {};
    // Children and tracks together stand in for the number of gaps. Three children in a grid of 2
    // columns and 1 row give 6, so gaps of 10 and 10 add 120 to the sum.
    const double cells = static_cast<double>(frame.children.size()) + a->grid_columns + a->grid_rows;
    double total = std::abs(frame.transform.m[4]) + std::abs(frame.transform.m[5]) + frame.width + frame.height +
                   (std::abs(a->gap) + std::abs(a->cross_gap)) * cells;
    // Magnitudes are added so that a large negative value can't cancel a large positive one and
    // hide an overflow.
    for (double p : a->padding) total += std::abs(p);
    for (NodeId child : frame.children)
        if (const Node* c = doc_node(doc, child))
            total += std::abs(c->width) + std::abs(c->height) + std::abs(c->transform.m[4]) + std::abs(c->transform.m[5]);
    // One sum is enough to test, because an infinite or NaN term makes the whole total not finite.
    return cmd_check_finite(cmd, key, {total});
}

}  // namespace

// Starting point for a frame that gets auto layout without a full description: no main gap, no
// padding, and 10 between wrapped lines or grid rows.
AutoLayout node_default_layout() {
    AutoLayout a;
    a.gap = 0;
    a.cross_gap = 10;
    a.padding = {0, 0, 0, 0};
    return a;
}

// Creates the layout on first use and otherwise returns the existing one. The reference points
// into the node, so it must not be used after the layout is reset.
AutoLayout& node_ensure_layout(Node& n) {
    if (!n.layout()) n.layout_mut() = node_default_layout();
    return *n.layout_mut();
}

// Splits the layout keys in two: those describing the frame's own layout, and those describing its
// place in its parent, which go on to apply_child_layout_key.
std::optional<CmdStatus> apply_layout_key(std::string_view cmd, Document& doc, NodeId id, const Json& props,
                                          const std::string& key, const Json& value) {
    (void)props;
    if (is_frame_layout_key(key)) {
        auto n = prop_node_mut(doc, id);
        if (!n) return std::unexpected(n.error());
        if (auto r = apply_frame_layout_key(cmd, **n, key, value); !r) return r;
        // The extent is read from the node, so this check has to follow the change it judges.
        return check_layout_extent(cmd, doc, **n, key);
    }
    return apply_child_layout_key(cmd, doc, id, key, value);
}

}  // namespace zelto
