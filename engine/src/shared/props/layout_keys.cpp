// The auto-layout keys of a frame: mode, gaps, padding, alignment, switches and grid tracks.
#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "zelto/base/ascii.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_messages.hpp"
#include "shared/props/grid_track_values.hpp"
#include "shared/props/layout_props.hpp"
#include "shared/props/paint_values.hpp"
#include "shared/props/prop_values.hpp"

#include "layout_keys.hpp"

namespace zelto {

namespace {

// Track counts and lists kept to what the grid layout resolves (1..1000 per axis).
void clamp_grid(AutoLayout& a) {
    // A decoded layout object can carry any counts, so 0 is raised to 1 and too large a count is
    // cut to kMaxGridTracks. Counts and lists are limited separately; a list shorter than its
    // count is left that way.
    a.grid_columns = std::clamp<std::uint32_t>(a.grid_columns, 1, kMaxGridTracks);
    a.grid_rows = std::clamp<std::uint32_t>(a.grid_rows, 1, kMaxGridTracks);
    if (a.column_tracks.size() > kMaxGridTracks) a.column_tracks.resize(kMaxGridTracks);
    if (a.row_tracks.size() > kMaxGridTracks) a.row_tracks.resize(kMaxGridTracks);
}

// Accepts null, a mode word or a whole layout object. The kind check comes first, so even clearing
// the layout is refused on a layer that isn't frame-like.
[[nodiscard]] CmdStatus apply_layout_mode(std::string_view cmd, Node& n, const Json& v) {
    if (!doc_kind_is_frame_like(n.kind)) return std::unexpected(prop_bad(cmd, "auto layout needs a frame"));
    if (v.is_null()) {
        // Drops the whole record with its gaps, padding and tracks. A later layout key then starts
        // from the defaults and not from the old values.
        n.layout_mut().reset();
        return {};
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (ascii_iequal(s, "none")) {
            n.layout_mut().reset();
            return {};
        }
        std::optional<LayoutMode> mode;
        if (ascii_iequal(s, "row") || ascii_iequal(s, "horizontal")) mode = LayoutMode::horizontal;
        else if (ascii_iequal(s, "column") || ascii_iequal(s, "vertical")) mode = LayoutMode::vertical;
        else if (ascii_iequal(s, "grid")) mode = LayoutMode::grid;
        if (!mode) return std::unexpected(prop_bad(cmd, "layout: none|horizontal|vertical|grid"));
        // Changes the mode alone when a layout exists: going from row to grid keeps its gaps,
        // padding and tracks.
        node_ensure_layout(n).mode = *mode;
        return {};
    }
    if (v.is_object()) {
        // The object replaces the layout as a whole and isn't merged into the old one. It is
        // decoded and clamped in a local first, so a failed decode leaves the frame's layout as it
        // was.
        auto r = json_de_auto_layout_e(json_keys_camel_to_snake(v));
        if (!r) return std::unexpected(cmd_error_undecodable(cmd, "layout", r.error().text));
        clamp_grid(*r);
        n.layout_mut() = std::move(*r);
        return {};
    }
    return std::unexpected(prop_bad(cmd, "layout: none|horizontal|vertical|grid|{...}"));
}

// Replaces one axis's track list and sets that axis's count to match. The array test comes first
// to give a value of the wrong shape its own error, apart from the one for an unreadable element.
[[nodiscard]] CmdStatus apply_tracks(std::string_view cmd, Node& n, const std::string& key, const Json& v, bool columns) {
    if (!v.is_array()) return std::unexpected(cmd_error_not_tracks(cmd, key));
    auto tracks = cmd_json_grid_tracks(v);  // cut to kMaxGridTracks
    if (!tracks) {
        return std::unexpected(
            prop_bad(cmd, R"(tracks: [px | "120px" | "1fr" | "auto" (hug) | {sizing: fixed|hug|fill, value}])"));
    }
    // An empty list still gives a count of 1, since an axis never has 0 cells; a list of three
    // gives 3.
    const auto count = static_cast<std::uint32_t>(std::max<std::size_t>(tracks->size(), 1));
    AutoLayout& a = node_ensure_layout(n);
    if (columns) {
        a.column_tracks = std::move(*tracks);
        a.grid_columns = count;
    } else {
        a.row_tracks = std::move(*tracks);
        a.grid_rows = count;
    }
    return {};
}

// The member pointer picks which enum field to write and also fixes the enum type to read. Reading
// comes before node_ensure_layout, so a bad word doesn't create a layout on a frame that had none.
template <class E>
[[nodiscard]] CmdStatus set_enum(std::string_view cmd, Node& n, const Json& v, E AutoLayout::*field, std::string_view msg) {
    auto e = prop_enum<E>(v);
    if (!e) return std::unexpected(prop_bad(cmd, std::string(msg)));
    node_ensure_layout(n).*field = *e;
    return {};
}

[[nodiscard]] std::expected<double, CmdError> number_of(const PropCall& c) {
    auto x = cmd_json_number(c.value);
    if (!x) return std::unexpected(cmd_error_not_number(c.cmd, c.key));
    return *x;
}

// Every position and size the layout pass can give this frame and its children stays below this
// sum of magnitudes; a key whose value makes it overflow is refused before the pass runs.
[[nodiscard]] CmdStatus check_layout_extent(std::string_view cmd, const Document& doc, const Node& frame, const std::string& key) {
    const auto& a = frame.layout();
    // Without a layout or children there is nothing to place, so any value passes.
    if (!a || frame.children.empty()) return {};
    // Counts more gaps than the layout can use, which keeps the sum an upper bound. Three children
    // in a 2 × 2 grid give 7, so a gap and cross gap of 10 each add 140.
    const double cells = static_cast<double>(frame.children.size()) + a->grid_columns + a->grid_rows;
    double total = std::abs(frame.transform.m[4]) + std::abs(frame.transform.m[5]) + frame.width + frame.height +
                   (std::abs(a->gap) + std::abs(a->cross_gap)) * cells;
    for (double p : a->padding) total += std::abs(p);
    // The children's own sizes and offsets join the sum, so a large child counts even when the key
    // itself holds a small number. Ids that no longer resolve are skipped.
    for (NodeId child : frame.children)
        if (const Node* c = doc_node(doc, child))
            total += std::abs(c->width) + std::abs(c->height) + std::abs(c->transform.m[4]) + std::abs(c->transform.m[5]);
    // One infinite or NaN term, or an overflow while adding, makes the total not finite, so a
    // single check covers all the terms.
    return cmd_check_finite(cmd, key, {total});
}

}  // namespace

// Sets only the gaps and padding; the mode and the grid counts keep the initial values of
// AutoLayout.
AutoLayout node_default_layout() {
    AutoLayout a;
    a.gap = 0;
    a.cross_gap = 10;
    a.padding = {0, 0, 0, 0};
    return a;
}

// Gives a reference into the node's optional layout, so it must not be used after the layout is
// reset. An existing layout is returned untouched.
AutoLayout& node_ensure_layout(Node& n) {
    if (!n.layout()) n.layout_mut() = node_default_layout();
    return *n.layout_mut();
}

namespace {

// The body of one frame key, given the frame taken for writing.
using FrameKeyBody = CmdStatus (*)(const PropCall& c, Node& frame);

// The shared path of the frame keys: take the node for writing, run the body, then check the
// extent. The check comes last because it adds up the frame as the body left it, with the new
// value in place. A body's error returns at once and skips the check.
template <FrameKeyBody F>
[[nodiscard]] CmdStatus frame_key(const PropCall& c) {
    auto n = prop_node_mut(c.doc, c.id);
    if (!n) return std::unexpected(n.error());
    if (auto r = F(c, **n); !r) return r;
    return check_layout_extent(c.cmd, c.doc, **n, c.key);
}

[[nodiscard]] CmdStatus body_layout(const PropCall& c, Node& n) { return apply_layout_mode(c.cmd, n, c.value); }

// Gaps are stored without a clamp, so a negative one is kept. This is why the extent check takes
// their absolute values.
template <double AutoLayout::*Field>
[[nodiscard]] CmdStatus body_gap(const PropCall& c, Node& n) {
    auto x = number_of(c);
    if (!x) return std::unexpected(x.error());
    node_ensure_layout(n).*Field = *x;
    return {};
}

[[nodiscard]] CmdStatus body_padding(const PropCall& c, Node& n) {
    auto s = cmd_json_sides(c.value);
    if (!s) return std::unexpected(prop_bad(c.cmd, "padding: n or [t,r,b,l]"));
    // Negative padding becomes 0 side by side: [-5, 10, 0, 4] is stored as [0, 10, 0, 4].
    for (double& x : *s) x = std::max(x, 0.0);
    node_ensure_layout(n).padding = *s;
    return {};
}

// Side is the index in the top, right, bottom, left order, 0 to 3. The other three sides keep
// their values.
template <std::size_t Side>
[[nodiscard]] CmdStatus body_padding_side(const PropCall& c, Node& n) {
    auto x = number_of(c);
    if (!x) return std::unexpected(x.error());
    node_ensure_layout(n).padding[Side] = std::max(*x, 0.0);
    return {};
}

// paddingVertical (top and bottom) and paddingHorizontal (right and left); an unreadable value is
// refused as the single sides' keys refuse it, never taken for 0.
template <std::size_t First, std::size_t Second>
[[nodiscard]] CmdStatus body_padding_pair(const PropCall& c, Node& n) {
    auto x = number_of(c);
    if (!x) return std::unexpected(x.error());
    auto& p = node_ensure_layout(n).padding;
    p[First] = p[Second] = std::max(*x, 0.0);
    return {};
}

[[nodiscard]] CmdStatus body_main_align(const PropCall& c, Node& n) {
    return set_enum(c.cmd, n, c.value, &AutoLayout::main_align,
                    "mainAlign: min|center|max|spaceBetween|spaceAround|spaceEvenly");
}
[[nodiscard]] CmdStatus body_cross_align(const PropCall& c, Node& n) {
    return set_enum(c.cmd, n, c.value, &AutoLayout::cross_align, "crossAlign: min|center|max|baseline");
}
[[nodiscard]] CmdStatus body_content_align(const PropCall& c, Node& n) {
    return set_enum(c.cmd, n, c.value, &AutoLayout::content_align, "contentAlign: auto|spaceBetween");
}

// Switches where anything but JSON true means off.
template <bool AutoLayout::*Field>
[[nodiscard]] CmdStatus body_switch(const PropCall& c, Node& n) {
    // Anything but a boolean was taken as off, with success.
    if (!c.value.is_boolean() && !c.value.is_null())
        return std::unexpected(CmdError::invalid_params(std::string(c.cmd), fmt::format("`{}` must be a boolean", c.key)));
    // Null passes the check above and is stored as false. The is_boolean test must stay in front,
    // because get<bool> throws on a null value.
    node_ensure_layout(n).*Field = c.value.is_boolean() && c.value.get<bool>();
    return {};
}

// Lowering the count trims the list: five tracks with a new count of 3 lose the last two. Raising
// it leaves the list alone, so it may hold fewer tracks than the count.
template <bool Columns>
[[nodiscard]] CmdStatus body_grid_count(const PropCall& c, Node& n) {
    auto x = number_of(c);
    if (!x) return std::unexpected(x.error());
    const std::uint32_t count = cmd_grid_count_clamp(*x);
    AutoLayout& a = node_ensure_layout(n);
    auto& tracks = Columns ? a.column_tracks : a.row_tracks;
    (Columns ? a.grid_columns : a.grid_rows) = count;
    if (tracks.size() > count) tracks.resize(count);
    return {};
}

template <bool Columns>
[[nodiscard]] CmdStatus body_tracks(const PropCall& c, Node& n) {
    return apply_tracks(c.cmd, n, c.key, c.value, Columns);
}

}  // namespace

// The body is a template argument, so each key gets its own frame_key instance and the property
// table can hold plain functions.
CmdStatus prop_apply_layout(const PropCall& c) { return frame_key<body_layout>(c); }
CmdStatus prop_apply_gap(const PropCall& c) { return frame_key<body_gap<&AutoLayout::gap>>(c); }
CmdStatus prop_apply_cross_gap(const PropCall& c) { return frame_key<body_gap<&AutoLayout::cross_gap>>(c); }
CmdStatus prop_apply_padding(const PropCall& c) { return frame_key<body_padding>(c); }
CmdStatus prop_apply_padding_top(const PropCall& c) { return frame_key<body_padding_side<0>>(c); }
CmdStatus prop_apply_padding_right(const PropCall& c) { return frame_key<body_padding_side<1>>(c); }
CmdStatus prop_apply_padding_bottom(const PropCall& c) { return frame_key<body_padding_side<2>>(c); }
CmdStatus prop_apply_padding_left(const PropCall& c) { return frame_key<body_padding_side<3>>(c); }
// Indexes 0 and 2 are top and bottom; 1 and 3 on the next line are right and left.
CmdStatus prop_apply_padding_vertical(const PropCall& c) { return frame_key<body_padding_pair<0, 2>>(c); }
CmdStatus prop_apply_padding_horizontal(const PropCall& c) { return frame_key<body_padding_pair<1, 3>>(c); }
CmdStatus prop_apply_main_align(const PropCall& c) { return frame_key<body_main_align>(c); }
CmdStatus prop_apply_cross_align(const PropCall& c) { return frame_key<body_cross_align>(c); }
CmdStatus prop_apply_content_align(const PropCall& c) { return frame_key<body_content_align>(c); }
CmdStatus prop_apply_wrap(const PropCall& c) { return frame_key<body_switch<&AutoLayout::wrap>>(c); }
CmdStatus prop_apply_strokes_included(const PropCall& c) {
    return frame_key<body_switch<&AutoLayout::strokes_included>>(c);
}
CmdStatus prop_apply_reverse_z(const PropCall& c) { return frame_key<body_switch<&AutoLayout::reverse_z>>(c); }
// True selects the column count or list, false the row one.
CmdStatus prop_apply_grid_columns(const PropCall& c) { return frame_key<body_grid_count<true>>(c); }
CmdStatus prop_apply_grid_rows(const PropCall& c) { return frame_key<body_grid_count<false>>(c); }
CmdStatus prop_apply_column_tracks(const PropCall& c) { return frame_key<body_tracks<true>>(c); }
CmdStatus prop_apply_row_tracks(const PropCall& c) { return frame_key<body_tracks<false>>(c); }

}  // namespace zelto
