/*
 * Edits and cleans variable-width profiles: lists of points, each with a position t in 0..1, a
 * scale and a bias that splits the width between two sides. The left side is (1 - bias) * scale
 * and the right (1 + bias) * scale, so an edit to one side is worked out in side widths and
 * converted back. Edits clamp their input and keep a sorted list sorted by t, which moving a point
 * between its neighbours relies on.
 */
#include "zelto/document/width_ops.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "zelto/curves/brush.hpp"
#include "zelto/curves/width_profile.hpp"
#include "zelto/base/ascii.hpp"

namespace zelto {
namespace {

constexpr double kMaxScale = 1000;
// Twice kMaxScale, because scale is half the sum of both sides: a single side of 2000 already
// gives scale 1000.
constexpr double kMaxSide = 2000;
constexpr double kZeroTotal = 1e-12;

struct PresetInfo {
    WidthPreset preset;
    std::string_view name;
    std::string_view label;
};
constexpr std::array<PresetInfo, 6> kPresets{{
    {WidthPreset::uniform, "uniform", "Uniform"},
    {WidthPreset::wedge, "wedge", "Wedge"},
    {WidthPreset::taper, "taper", "Taper both ends"},
    {WidthPreset::eye, "eye", "Eye"},
    {WidthPreset::rounded, "rounded", "Rounded"},
    {WidthPreset::pinch, "pinch", "Pinch"},
}};

bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Lower-case ASCII letters and digits only.
std::string fold(std::string_view text) {
    std::string out;
    for (char c : text)
        if (is_ascii_alnum(c)) out.push_back(ascii_lower(c));
    return out;
}

double positive_or_zero(double v) { return std::isfinite(v) && v > 0 ? v : 0; }

// (scale, bias) of a point whose sides are left and right.
void set_from_sides(WidthPoint& p, double left, double right) {
    // Left 1 and right 3 give total 4, bias 0.5 and scale 2. A total near zero has no meaningful
    // split, so bias is 0. When the scale is capped, the ratio survives but both sides shrink:
    // 1000 and 2000 become about 667 and 1333.
    const double total = left + right;
    p.bias = total > kZeroTotal ? std::clamp((right - left) / total, -1.0, 1.0) : 0.0;
    p.scale = std::min(total / 2, kMaxScale);
}

double clamp_position(double t) { return std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.0; }

std::size_t insert_sorted(std::vector<WidthPoint>& points, WidthPoint p) {
    std::size_t at = 0;
    // A point goes after existing ones with the same t: inserting 0.5 into 0, 0.5, 1 returns index
    // 2.
    for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i].t <= p.t) at = i + 1;
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(at), p);
    return at;
}

}  // namespace

std::string_view doc_width_preset_name(WidthPreset p) {
    for (const auto& info : kPresets)
        if (info.preset == p) return info.name;
    return "uniform";
}

std::string_view doc_width_preset_label(WidthPreset p) {
    for (const auto& info : kPresets)
        if (info.preset == p) return info.label;
    return "Uniform";
}

std::optional<std::vector<WidthPoint>> doc_width_preset(WidthPreset p) {
    // Each pair is a position and a scale; the bias is 0.
    auto pts = [](std::initializer_list<std::pair<double, double>> l) {
        std::vector<WidthPoint> out;
        for (auto [t, s] : l) out.push_back({t, s, 0});
        return out;
    };
    switch (p) {
        case WidthPreset::uniform: return std::nullopt;
        case WidthPreset::wedge: return pts({{0, 1}, {1, 0}});
        case WidthPreset::taper: return pts({{0, 0}, {0.2, 1}, {0.8, 1}, {1, 0}});
        case WidthPreset::eye: return pts({{0, 0}, {0.5, 1}, {1, 0}});
        case WidthPreset::rounded: return pts({{0, 0.3}, {0.05, 0.8}, {0.15, 1}, {0.85, 1}, {0.95, 0.8}, {1, 0.3}});
        case WidthPreset::pinch: return pts({{0, 1}, {0.5, 0.25}, {1, 1}});
    }
    return std::nullopt;
}

std::vector<WidthPoint> doc_width_uniform() { return {{0, 1, 0}, {1, 1, 0}}; }

std::optional<WidthPreset> doc_width_match_preset(std::span<const WidthPoint> points) {
    for (WidthPreset p : {WidthPreset::wedge, WidthPreset::taper, WidthPreset::eye, WidthPreset::rounded,
                          WidthPreset::pinch}) {
        // Uniform is not tried, as it has no points to compare. The four-iterator std::equal also
        // compares lengths, so an extra point prevents a match.
        auto want = doc_width_preset(p);
        if (want && std::equal(points.begin(), points.end(), want->begin(), want->end())) return p;
    }
    return std::nullopt;
}

std::optional<WidthPreset> doc_parse_width_preset(std::string_view text) {
    // Both sides are folded, so case, spaces and punctuation do not matter: TAPER-both-ends
    // matches the label of taper.
    const std::string key = fold(text);
    for (const auto& info : kPresets)
        if (key == fold(info.name) || key == fold(info.label)) return info.preset;
    if (key == "bulge") return WidthPreset::eye;
    return std::nullopt;
}

std::pair<double, double> doc_width_at(std::span<const WidthPoint> points, double t) {
    return width_profile_at(points, t);
}

std::size_t doc_width_insert_point(std::vector<WidthPoint>& points, double t) {
    // Read before the insertion, so that the new point repeats the width the profile already has
    // there, within the scale limit.
    auto [left, right] = doc_width_at(points, t);
    WidthPoint p{clamp_position(t), 0, 0};
    set_from_sides(p, positive_or_zero(left), positive_or_zero(right));
    return insert_sorted(points, p);
}

std::size_t doc_width_add_point(std::vector<WidthPoint>& points, double t, double scale) {
    WidthPoint p{clamp_position(t), std::isfinite(scale) ? std::clamp(scale, 0.0, kMaxScale) : 1.0, 0};
    return insert_sorted(points, p);
}

bool doc_width_set_side(std::vector<WidthPoint>& points, std::size_t index, int side, double width) {
    // False means only that the index does not exist; a width that is not finite leaves the point
    // unchanged and still returns true.
    if (index >= points.size()) return false;
    if (!std::isfinite(width)) return true;
    WidthPoint& p = points[index];
    const double w = std::clamp(width, 0.0, kMaxSide);
    if (side == 1) {
        // The opposite side is first recovered from bias and scale, because changing one side
        // alters both of those.
        set_from_sides(p, positive_or_zero((1 - p.bias) * p.scale), w);
    } else {
        set_from_sides(p, w, positive_or_zero((1 + p.bias) * p.scale));
    }
    return true;
}

bool doc_width_move_point(std::vector<WidthPoint>& points, std::size_t index, bool set_t, double t, bool set_scale,
                          double scale) {
    if (index >= points.size()) return false;
    WidthPoint& p = points[index];
    if (set_t && std::isfinite(t)) {
        double lower = index == 0 ? 0.0 : points[index - 1].t;
        double upper = index + 1 == points.size() ? 1.0 : points[index + 1].t;
        // A neighbour that is not a number leaves that side open rather than storing NaN.
        if (!std::isfinite(lower)) lower = 0;
        if (!std::isfinite(upper)) upper = 1;
        // Held between its neighbours, so order and index stay valid: between 0.2 and 0.8, a t of
        // 0.9 becomes 0.8. The max keeps the bounds in the order std::clamp requires even if the
        // neighbours are not sorted.
        p.t = std::clamp(t, lower, std::max(lower, upper));
    }
    if (set_scale && std::isfinite(scale)) {
        p.scale = std::clamp(scale, 0.0, kMaxScale);
        // Setting the scale makes both sides equal again.
        p.bias = 0;
    }
    return true;
}

int doc_parse_width_side(std::string_view text) {
    if (ascii_iequal(text, "left")) return 0;
    if (ascii_iequal(text, "right")) return 1;
    return 2;
}

double doc_brush_reach(const Brush& brush) {
    // The result lies in 1..10, as jitter adds at most 1 and scatter at most 8. Jitter 0.5 and
    // scatter 1 give 1 + 0.5 + 2 = 3.5.
    double reach = 1;
    if (std::isfinite(brush.size_jitter)) reach += std::clamp(brush.size_jitter, 0.0, 1.0);
    if (std::isfinite(brush.scatter)) reach += 2 * std::clamp(brush.scatter, 0.0, 4.0);
    return reach;
}

Brush doc_brush_sanitized(const Brush& brush) { return brush_normalized(brush); }

std::vector<WidthPoint> doc_width_points_clean(std::span<const WidthPoint> points, std::size_t limit) {
    std::vector<WidthPoint> out;
    for (const WidthPoint& p : points) {
        // The limit counts kept points in input order, before sorting, so skipped points use none
        // of it.
        if (out.size() >= limit) break;
        if (!std::isfinite(p.t) || !std::isfinite(p.scale)) continue;
        out.push_back({std::clamp(p.t, 0.0, 1.0), std::clamp(p.scale, 0.0, 1000.0),
                       std::isfinite(p.bias) ? std::clamp(p.bias, -1.0, 1.0) : 0.0});
    }
    // NaN positions are gone by now; they would break the ordering that std::stable_sort needs.
    // Points that share a t keep their input order.
    std::stable_sort(out.begin(), out.end(), [](const WidthPoint& a, const WidthPoint& b) { return a.t < b.t; });
    return out;
}

}  // namespace zelto
