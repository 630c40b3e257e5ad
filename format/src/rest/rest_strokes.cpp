/*
 * Turns the stroke, corner and export fields of a node's JSON into document values. The stroke and
 * corner readers write into the values passed in, and later fields refine earlier ones, so their
 * order matters: the weight comes before the sides that fall back to it, and the shared cap before
 * the start and end caps. The export reader builds a fresh list and touches nothing else. Lengths
 * are held to 0..1,000,000.
 */
#include "rest/rest_strokes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "rest/rest_json.hpp"

namespace zelto {

namespace {

constexpr double kMaxLength = 1e6;
constexpr std::size_t kMaxWidthPoints = 64;

std::optional<double> number_of(FlatValue v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    return std::isfinite(d) ? std::optional(d) : std::nullopt;
}

// Needs `s.weight` already updated, since a side that is missing or not a number takes it. With a
// weight of 2, {"top": 5} gives 5, 2, 2, 2 in the order top, right, bottom, left. A value that is
// not an object sets all four sides to the weight.
void read_sides(FlatValue json, StrokeProps& s) {
    FlatValue sides = rest_member(json, "individualStrokeWeights");
    if (!sides) return;
    auto side = [&](std::string_view k) { return rest_clamp(rest_get_number(*sides, k).value_or(s.weight), 0, kMaxLength); };
    if (!sides->is_object()) {
        s.sides = std::array<double, 4>{s.weight, s.weight, s.weight, s.weight};
        return;
    }
    s.sides = std::array<double, 4>{side("top"), side("right"), side("bottom"), side("left")};
}

// A present key replaces the old dashes, and entries that aren't finite numbers are dropped. A
// pattern without a positive length, such as [0, 0], ends up empty, while [4, 0] is kept as it is.
void read_dashes(FlatValue json, StrokeProps& s) {
    FlatValue dashes = rest_member(json, "strokeDashes");
    if (!dashes) return;
    s.dashes.clear();
    for (FlatValue d : rest_get_array(json, "strokeDashes"))
        if (auto v = number_of(d)) s.dashes.push_back(rest_clamp(*v, 0, kMaxLength));
    if (std::none_of(s.dashes.begin(), s.dashes.end(), [](double d) { return d > 0; })) s.dashes.clear();
}

// Each entry is [t, scale] or [t, scale, bias]. Malformed entries are skipped, and when none is
// left the profile already in `s` stays.
void read_width_profile(FlatValue json, StrokeProps& s) {
    std::vector<WidthPoint> points;
    for (FlatValue e : rest_get_array(json, "strokeWidthProfile", kMaxWidthPoints)) {
        if (!e.is_array() || e.size() < 2 || !e[0].is_number() || !e[1].is_number()) continue;
        const double t = e[0].get<double>(), scale = e[1].get<double>();
        if (!std::isfinite(t) || !std::isfinite(scale)) continue;
        // The bias is optional: when it is absent, not a number or not finite it counts as 0, and
        // the point is still kept.
        double bias = e.size() >= 3 && e[2].is_number() ? e[2].get<double>() : 0;
        if (!std::isfinite(bias)) bias = 0;
        points.push_back({rest_clamp(t, 0, 1), rest_clamp(scale, 0, 1000), rest_clamp(bias, -1, 1)});
    }
    if (points.empty()) return;
    // The sort is stable so that points sharing a `t`, which make a sudden step in width, keep the
    // order they were listed in.
    std::stable_sort(points.begin(), points.end(), [](const WidthPoint& a, const WidthPoint& b) { return a.t < b.t; });
    s.width_profile = WidthProfile{std::move(points)};
}

}  // namespace

// An unknown name gives None. A cap key with an unfamiliar value therefore clears the cap, unlike
// alignment and join, where an unfamiliar value keeps the current setting.
StrokeCap rest_parse_stroke_cap(std::string_view name) {
    if (name == "ROUND") return StrokeCap::Round;
    if (name == "SQUARE") return StrokeCap::Square;
    if (name == "LINE_ARROW") return StrokeCap::LineArrow;
    if (name == "TRIANGLE_ARROW" || name == "TRIANGLE_FILLED") return StrokeCap::TriangleArrow;
    if (name == "CIRCLE_FILLED") return StrokeCap::CircleFilled;
    if (name == "DIAMOND_FILLED") return StrokeCap::DiamondFilled;
    return StrokeCap::None;
}

void rest_read_stroke_props(FlatValue json, StrokeProps& s) {
    if (!json.is_object()) return;
    if (auto w = rest_get_number(json, "strokeWeight")) s.weight = rest_clamp(*w, 0, kMaxLength);
    read_sides(json, s);
    const auto align = rest_get_text(json, "strokeAlign");
    if (align == "INSIDE") s.align = StrokeAlign::Inside;
    if (align == "CENTER") s.align = StrokeAlign::Center;
    if (align == "OUTSIDE") s.align = StrokeAlign::Outside;
    if (auto cap = rest_get_text(json, "strokeCap")) s.cap_start = s.cap_end = rest_parse_stroke_cap(*cap);
    if (auto cap = rest_get_text(json, "strokeCapStart")) s.cap_start = rest_parse_stroke_cap(*cap);
    if (auto cap = rest_get_text(json, "strokeCapEnd")) s.cap_end = rest_parse_stroke_cap(*cap);
    const auto join = rest_get_text(json, "strokeJoin");
    if (join == "MITER") s.join = StrokeJoin::Miter;
    if (join == "BEVEL") s.join = StrokeJoin::Bevel;
    if (join == "ROUND") s.join = StrokeJoin::Round;
    read_dashes(json, s);
    read_width_profile(json, s);
    // The limit is the miter length over the stroke width, 1 / sin(angle / 2): 60 degrees gives 1
    // / sin(30°) = 2. The range test keeps the sine above zero, and very sharp angles stop at 100
    // (1 degree would give about 115).
    if (auto angle = rest_get_number(json, "strokeMiterAngle"); angle && *angle > 0 && *angle < 180)
        s.miter_limit = rest_clamp(1 / std::sin(*angle * std::numbers::pi / 180 / 2), 1, 100);
}

void rest_read_corners(FlatValue json, Corners& corners) {
    if (!json.is_object()) return;
    if (auto r = rest_get_number(json, "cornerRadius")) corners.radii.fill(rest_clamp(*r, 0, kMaxLength));
    std::vector<double> radii;
    for (FlatValue e : rest_get_array(json, "rectangleCornerRadii"))
        if (auto v = number_of(e)) radii.push_back(rest_clamp(*v, 0, kMaxLength));
    // Overrides the single radius above only when exactly four numbers were read; otherwise that
    // radius, or the earlier corners, stand.
    if (radii.size() == 4) std::copy(radii.begin(), radii.end(), corners.radii.begin());
    if (auto sm = rest_get_number(json, "cornerSmoothing")) corners.smoothing = rest_clamp(*sm, 0, 1);
}

std::vector<ExportSetting> rest_read_export_settings(FlatValue json) {
    std::vector<ExportSetting> out;
    for (FlatValue e : rest_get_array(json, "exportSettings")) {
        ExportSetting s;
        if (FlatValue c = rest_get_object(e, "constraint"); c && !c->empty()) {
            auto v = rest_get_number(*c, "value");
            // A missing, zero or negative amount becomes 1. A type other than WIDTH or HEIGHT, or
            // none at all, is taken as a scale and capped at 64 below.
            const double amount = v && *v > 0 ? std::min(*v, kMaxLength) : 1;
            const auto type = rest_get_text(*c, "type");
            if (type == "WIDTH") {
                s.size = ExportWidth{amount};
            } else if (type == "HEIGHT") {
                s.size = ExportHeight{amount};
            } else {
                s.size = ExportScale{std::min(amount, 64.0)};
            }
        }
        if (auto suffix = rest_get_text(e, "suffix")) s.suffix = rest_cut_text(*suffix);
        // An unknown format falls back to png, while a missing one leaves the setting's own
        // default.
        if (auto f = rest_get_text(e, "format")) s.format = doc_parse_export_format(*f).value_or(ExportFormat::png);
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace zelto
