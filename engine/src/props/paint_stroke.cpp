/*
 * Turns one stroke-geometry key and its JSON value into a write on a node's `StrokeProps`.
 * `apply_stroke_key` matches the key, reads the value and hands a small lambda to `edit_stroke`,
 * which fetches the node and runs it. Values are checked before the node is fetched, so a refused
 * value leaves the stroke as it was. An answer of nullopt means the key belongs elsewhere, and the
 * caller goes on to the corner keys.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "paint_parts.hpp"
#include "zelto/doc/enum_names.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "zelto/engine/props/brush_values.hpp"
#include "zelto/engine/props/paint_values.hpp"

namespace zelto::paint_keys {

namespace {

constexpr std::string_view kWidthProfileHelp =
    "widthProfile: a preset (uniform|wedge|taper|eye|rounded|pinch), points [[t (0-1 along the path), scale (× "
    "stroke weight)] | [t, left, right] (one-sided: each side's scale, looking along the path), ...] or [{t, scale} "
    "| {t, left, right}], {preset} | {points}, or null (uniform)";
constexpr std::string_view kBrushHelp =
    "brush: a preset (taper|ink|ribbon|bristle: stretched; dots|stars|confetti|leaves: scattered), {preset, "
    "spacing? (× weight), sizeJitter? (0-1), rotationJitter? (0-1), scatter? (0-4 × weight), seed?}, or null (a "
    "plain stroke)";

// The enumeration member whose name equals the word made by `prop_enum_word`.
template <class E>
std::optional<E> enum_word(const Json& v) {
    auto w = prop_enum_word(v);
    if (!w) return std::nullopt;
    // The index is cast straight to the enumerator, so `EnumNames<E>::all` has to list the names
    // in the order of the enumerators' values, counted from 0.
    for (std::size_t i = 0; i < EnumNames<E>::count; ++i)
        if (EnumNames<E>::all[i] == *w) return static_cast<E>(i);
    return std::nullopt;
}

// The slot in `StrokeProps::sides`, in the same top, right, bottom, left order that `strokeSides`
// takes; -1 for another key.
int side_index(std::string_view key) {
    if (key == "strokeTopWeight") return 0;
    if (key == "strokeRightWeight") return 1;
    if (key == "strokeBottomWeight") return 2;
    if (key == "strokeLeftWeight") return 3;
    return -1;
}

// `f` runs before this returns, or not at all when the node is not found, so callers may capture
// locals by reference and move out of them.
template <class F>
[[nodiscard]] CmdStatus edit_stroke(const KeyCtx& c, F&& f) {
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    f((*n)->stroke_mut());
    return {};
}

}  // namespace

std::optional<CmdStatus> apply_stroke_key(const KeyCtx& c, const Json& v) {
    const std::string& k = c.key;
    if (k == "strokeWeight") {
        auto num = cmd_json_number(v);
        if (!num) return std::unexpected(bad(c, "`strokeWeight` must be a number"));
        return edit_stroke(c, [&](StrokeProps& s) { s.weight = std::max(*num, 0.0); });
    }
    if (k == "strokeAlign") {
        auto a = enum_word<StrokeAlign>(v);
        if (!a) return std::unexpected(bad(c, "strokeAlign: inside|center|outside"));
        return edit_stroke(c, [&](StrokeProps& s) { s.align = *a; });
    }
    if (k == "strokeSides") {
        // Null removes the per-side weights, which is not the same as four zeros: the next
        // single-side key then starts again from `weight`.
        if (v.is_null()) return edit_stroke(c, [](StrokeProps& s) { s.sides.reset(); });
        auto sides = cmd_json_sides(v);
        if (!sides) return std::unexpected(bad(c, "strokeSides: [t,r,b,l]"));
        return edit_stroke(c, [&](StrokeProps& s) { s.sides = *sides; });
    }
    if (const int side = side_index(k); side >= 0) {
        auto num = cmd_json_number(v);
        if (!num) return std::unexpected(bad(c, fmt::format("`{}` must be a number", k)));
        return edit_stroke(c, [&](StrokeProps& s) {
            // The first single-side key fills all four sides from `weight`, so the other three
            // keep their look: weight 2 with `strokeTopWeight` 5 gives [5, 2, 2, 2].
            if (!s.sides) s.sides = std::array<double, 4>{s.weight, s.weight, s.weight, s.weight};
            (*s.sides)[static_cast<std::size_t>(side)] = std::max(*num, 0.0);
        });
    }
    if (k == "strokeCap" || k == "startCap" || k == "endCap") {
        auto cap = enum_word<StrokeCap>(v);
        if (!cap) return std::unexpected(bad(c, "unknown stroke cap"));
        return edit_stroke(c, [&](StrokeProps& s) {
            // `strokeCap` passes both tests and sets both ends; `startCap` and `endCap` each fail
            // one and leave the other end alone.
            if (k != "endCap") s.cap_start = *cap;
            if (k != "startCap") s.cap_end = *cap;
        });
    }
    if (k == "strokeJoin") {
        auto j = enum_word<StrokeJoin>(v);
        if (!j) return std::unexpected(bad(c, "strokeJoin: miter|bevel|round"));
        return edit_stroke(c, [&](StrokeProps& s) { s.join = *j; });
    }
    if (k == "miterLimit") {
        // Nothing is refused here: an unreadable value counts as 4, and 0 is raised to 1.
        const double limit = std::clamp(cmd_json_number(v).value_or(4.0), 1.0, 100.0);
        return edit_stroke(c, [&](StrokeProps& s) { s.miter_limit = limit; });
    }
    if (k == "miterAngle") {
        auto num = cmd_json_number(v);
        if (!num) return std::unexpected(bad(c, "`miterAngle` must be degrees"));
        const double a = std::clamp(*num, 1.0, 180.0) * std::numbers::pi / 180.0;
        // Converts the angle to a miter ratio, 1 / sin(a / 2): 60 degrees gives 2, 180 gives 1,
        // and 1 degree gives about 114.6, cut to 100. The lower bound of 1 degree keeps the sine
        // off zero.
        const double limit = std::clamp(1.0 / std::sin(a / 2), 1.0, 100.0);
        return edit_stroke(c, [&](StrokeProps& s) { s.miter_limit = limit; });
    }
    if (k == "dashes") {
        std::vector<double> dashes;
        // A value that is not an array leaves the list empty and so clears the dashes; unreadable
        // elements are skipped.
        if (v.is_array()) {
            dashes.reserve(v.size());
            for (const Json& el : v)
                if (auto d = cmd_json_number(el)) dashes.push_back(*d);
        }
        return edit_stroke(c, [&](StrokeProps& s) { s.dashes = std::move(dashes); });
    }
    if (k == "widthProfile") {
        auto p = cmd_json_width_profile(v);
        if (!p.valid) return std::unexpected(bad(c, std::string(kWidthProfileHelp)));
        return edit_stroke(c, [&](StrokeProps& s) { s.width_profile = std::move(p.profile); });
    }
    if (k == "brush" || k == "strokeBrush") {
        auto b = cmd_json_brush(v);
        if (!b.valid) return std::unexpected(bad(c, std::string(kBrushHelp)));
        return edit_stroke(c, [&](StrokeProps& s) { s.brush = std::move(b.brush); });
    }
    return std::nullopt;
}

}  // namespace zelto::paint_keys
