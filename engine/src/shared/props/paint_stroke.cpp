// The stroke keys of the applier, one function per key: weight, sides, caps, joins, dashes, width
// profile and brush.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "paint_keys.hpp"
#include "paint_parts.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/enum_names.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_messages.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "shared/props/brush_values.hpp"
#include "shared/props/paint_values.hpp"

namespace zelto {

using paint_keys::bad;
using paint_keys::ctx_of;
using paint_keys::KeyCtx;
using paint_keys::node_of;

namespace {

// Sent whole for any width profile that can't be read. The forms it lists are those `read_profile`
// takes, so change the two together.
constexpr std::string_view kWidthProfileHelp =
    "widthProfile: a preset (uniform|wedge|taper|eye|rounded|pinch), points [[t (0-1 along the path), scale (× "
    "stroke weight)] | [t, left, right] (one-sided: each side's scale, looking along the path), ...] or [{t, scale} "
    "| {t, left, right}], {preset} | {points}, or null (uniform)";

// The enumeration member whose name equals the word made by `prop_enum_word`.
template <class E>
std::optional<E> enum_word(const Json& v) {
    auto w = prop_enum_word(v);
    if (!w) return std::nullopt;
    // The index is cast to the enumeration, so the names must stand in the order of its values,
    // counted from 0 without gaps.
    for (std::size_t i = 0; i < EnumNames<E>::count; ++i)
        if (EnumNames<E>::all[i] == *w) return static_cast<E>(i);
    return std::nullopt;
}

// The last step of the stroke keys: finds the node and hands its stroke to `f` for writing.
// Callers read the value first, so with both a bad value and a missing node the value's error is
// the one reported. `f` runs at most once, which lets callers move captured values out inside it.
template <class F>
[[nodiscard]] CmdStatus edit_stroke(const KeyCtx& c, F&& f) {
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    f((*n)->stroke_mut());
    return {};
}

// One side's weight; the first one set turns on individual sides, each at the common weight.
template <std::size_t Side>
[[nodiscard]] CmdStatus side_weight(const PropCall& call) {
    const KeyCtx c = ctx_of(call);
    auto num = cmd_json_number(call.value);
    if (!num) return std::unexpected(cmd_error_not_number(call.cmd, call.key));
    return edit_stroke(c, [&](StrokeProps& s) {
        // With weight 2 and no sides, a top weight of 5 gives {5, 2, 2, 2}; a left weight of 1
        // after that gives {5, 2, 2, 1}, as the sides are already there.
        if (!s.sides) s.sides = std::array<double, 4>{s.weight, s.weight, s.weight, s.weight};
        (*s.sides)[Side] = std::max(*num, 0.0);
    });
}

template <bool Start, bool End>
[[nodiscard]] CmdStatus caps(const PropCall& call) {
    const KeyCtx c = ctx_of(call);
    auto cap = enum_word<StrokeCap>(call.value);
    if (!cap) return std::unexpected(bad(c, "unknown stroke cap"));
    return edit_stroke(c, [&](StrokeProps& s) {
        // The two flags pick the ends to write; an end whose flag is false keeps its cap.
        if (Start) s.cap_start = *cap;
        if (End) s.cap_end = *cap;
    });
}

}  // namespace

CmdStatus prop_apply_stroke_weight(const PropCall& call) {
    const KeyCtx c = ctx_of(call);
    auto num = cmd_json_number(call.value);
    if (!num) return std::unexpected(cmd_error_not_number(call.cmd, "strokeWeight"));
    // Sets the common weight only: sides that were set one by one keep their own values. A
    // negative number becomes 0.
    return edit_stroke(c, [&](StrokeProps& s) { s.weight = std::max(*num, 0.0); });
}

CmdStatus prop_apply_stroke_align(const PropCall& call) {
    const KeyCtx c = ctx_of(call);
    auto a = enum_word<StrokeAlign>(call.value);
    if (!a) return std::unexpected(bad(c, "strokeAlign: inside|center|outside"));
    return edit_stroke(c, [&](StrokeProps& s) { s.align = *a; });
}

CmdStatus prop_apply_stroke_sides(const PropCall& call) {
    const KeyCtx c = ctx_of(call);
    // null drops the weights of the single sides and leaves the common weight untouched.
    if (call.value.is_null()) return edit_stroke(c, [](StrokeProps& s) { s.sides.reset(); });
    auto sides = cmd_json_sides(call.value);
    if (!sides) return std::unexpected(bad(c, "strokeSides: [t,r,b,l]"));
    return edit_stroke(c, [&](StrokeProps& s) { s.sides = *sides; });
}

CmdStatus prop_apply_stroke_top_weight(const PropCall& call) { return side_weight<0>(call); }
CmdStatus prop_apply_stroke_right_weight(const PropCall& call) { return side_weight<1>(call); }
CmdStatus prop_apply_stroke_bottom_weight(const PropCall& call) { return side_weight<2>(call); }
CmdStatus prop_apply_stroke_left_weight(const PropCall& call) { return side_weight<3>(call); }

CmdStatus prop_apply_stroke_cap(const PropCall& call) { return caps<true, true>(call); }
CmdStatus prop_apply_start_cap(const PropCall& call) { return caps<true, false>(call); }
CmdStatus prop_apply_end_cap(const PropCall& call) { return caps<false, true>(call); }

CmdStatus prop_apply_stroke_join(const PropCall& call) {
    const KeyCtx c = ctx_of(call);
    auto j = enum_word<StrokeJoin>(call.value);
    if (!j) return std::unexpected(bad(c, "strokeJoin: miter|bevel|round"));
    return edit_stroke(c, [&](StrokeProps& s) { s.join = *j; });
}

CmdStatus prop_apply_miter_limit(const PropCall& call) {
    // An unreadable value falls back to 4 instead of failing; 0.5 is raised to 1 and 250 cut to
    // 100.
    const double limit = std::clamp(cmd_json_number(call.value).value_or(4.0), 1.0, 100.0);
    return edit_stroke(ctx_of(call), [&](StrokeProps& s) { s.miter_limit = limit; });
}

CmdStatus prop_apply_miter_angle(const PropCall& call) {
    const KeyCtx c = ctx_of(call);
    auto num = cmd_json_number(call.value);
    if (!num) return std::unexpected(bad(c, "`miterAngle` must be degrees"));
    // The lower bound of 1 degree keeps the sine below away from zero, so the division stays
    // finite.
    const double a = std::clamp(*num, 1.0, 180.0) * std::numbers::pi / 180.0;
    // The miter ratio is 1 / sin(angle / 2): 60 degrees gives 2 and 180 gives 1. An angle of 1
    // degree would give about 114.6 and is cut to 100.
    const double limit = std::clamp(1.0 / std::sin(a / 2), 1.0, 100.0);
    return edit_stroke(c, [&](StrokeProps& s) { s.miter_limit = limit; });
}

CmdStatus prop_apply_dashes(const PropCall& call) {
    const Json& v = call.value;
    const KeyCtx c = ctx_of(call);
    // Anything but a list of numbers cleared the dashes with success.
    std::vector<double> dashes;
    // null passes this test and leaves the list empty, which clears the dashes.
    if (!v.is_array() && !v.is_null()) return std::unexpected(bad(c, "`dashes` must be a list of lengths"));
    if (v.is_array()) dashes.reserve(v.size());
    // The conditional makes a temporary, either a copy of the list or an empty array, and the loop
    // keeps it alive until it ends.
    for (const Json& el : v.is_array() ? v : Json::array()) {
        // A null entry is left out, as the design panel sends one for a length that is not finite.
        if (el.is_null()) continue;
        // Booleans are refused before the number reader sees them: [4, null, 2] gives {4, 2}, but
        // [4, true] fails as a whole.
        auto d = el.is_boolean() ? std::nullopt : cmd_json_number(el);
        if (!d) return std::unexpected(bad(c, "`dashes` must be a list of lengths"));
        dashes.push_back(*d);
    }
    // Reached only when the full list was read, so one bad entry leaves the old dashes in place.
    return edit_stroke(c, [&](StrokeProps& s) { s.dashes = std::move(dashes); });
}

CmdStatus prop_apply_width_profile(const PropCall& call) {
    const KeyCtx c = ctx_of(call);
    auto p = cmd_json_width_profile(call.value);
    // `valid` must be tested apart from `profile`: a valid result without a profile is a uniform
    // stroke and clears the old one.
    if (!p.valid) return std::unexpected(bad(c, std::string(kWidthProfileHelp)));
    return edit_stroke(c, [&](StrokeProps& s) { s.width_profile = std::move(p.profile); });
}

CmdStatus prop_apply_brush(const PropCall& call) {
    const KeyCtx c = ctx_of(call);
    auto b = cmd_json_brush(call.value);
    if (!b.valid) return std::unexpected(bad(c, std::string(kBrushHelp)));
    return edit_stroke(c, [&](StrokeProps& s) { s.brush = std::move(b.brush); });
}

}  // namespace zelto
