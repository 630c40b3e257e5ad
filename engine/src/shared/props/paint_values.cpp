/*
 * Turns JSON values into side lists, fractions and width profiles without touching a document.
 * `read_profile` resolves preset names and nested objects by recursion, and both presets and point
 * lists end in `from_points`, so they get the same cleaning. Unreadable input comes back as an
 * empty optional or as `valid` false, and the caller words the error.
 */
#include "shared/props/paint_values.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "zelto/base/json.hpp"
#include "zelto/document/width_ops.hpp"
#include "zelto/engine/args.hpp"
#include "shared/props/width_points.hpp"

namespace zelto {

namespace {

// t is a position along the path: a percentage text means its fraction there too.
Json with_fraction_t(const Json& point) {
    if (point.is_array() && !point.empty() && point[0].is_string()) {
        Json copy = point;
        // ["50%", 2] becomes [0.5, 2]. Text that can't be read stays as it is, for
        // `cmd_width_point` to judge.
        if (auto t = cmd_json_fraction(point[0])) copy[0] = *t;
        return copy;
    }
    if (point.is_object()) {
        auto it = point.find("t");
        if (it != point.end() && it->is_string()) {
            Json copy = point;
            if (auto t = cmd_json_fraction(*it)) copy["t"] = *t;
            return copy;
        }
    }
    return point;
}

WidthProfileValue from_points(std::vector<WidthPoint> points) {
    // Non-finite t or scale drop the point; the rest is clamped to its range.
    points = doc_width_points_clean(points, points.size());
    // Having no points left is a valid result, a uniform stroke, not an error.
    if (points.empty()) return {true, std::nullopt};
    return {true, WidthProfile{std::move(points)}};
}

WidthProfileValue read_profile(const Json& v, int depth) {
    if (v.is_null()) return {true, std::nullopt};
    if (v.is_string()) {
        auto preset = doc_parse_width_preset(v.get_ref<const std::string&>());
        if (!preset) return {};
        auto points = doc_width_preset(*preset);
        if (!points) return {true, std::nullopt};
        return from_points(std::move(*points));
    }
    // Objects may nest four deep, at depths 0 to 3; a fifth is invalid, which also bounds the
    // recursion. When both keys are present, `points` wins over `preset`.
    if (v.is_object()) {
        // {points: {preset}} and the like nest; a few levels are plenty.
        if (depth >= 4) return {};
        if (auto it = v.find("points"); it != v.end()) return read_profile(*it, depth + 1);
        if (auto it = v.find("preset"); it != v.end()) return read_profile(*it, depth + 1);
        return {};
    }
    if (v.is_array()) {
        std::vector<WidthPoint> points;
        // The cap only limits the memory taken up front; a longer list still grows the vector.
        points.reserve(std::min<std::size_t>(v.size(), 4096));
        for (const Json& el : v) {
            auto p = cmd_width_point(with_fraction_t(el));
            // One unreadable point refuses the whole list, unlike a non-finite one, which the
            // cleaning drops.
            if (!p) return {};
            points.push_back(*p);
        }
        return from_points(std::move(points));
    }
    return {};
}

}  // namespace

std::optional<std::array<double, 4>> cmd_json_sides(const Json& v) {
    if (!v.is_array()) {
        auto n = cmd_json_number(v);
        if (!n) return std::nullopt;
        return std::array<double, 4>{*n, *n, *n, *n};
    }
    // Lists of 0 or 3 numbers have no reading as sides and are refused.
    if (v.size() != 1 && v.size() != 2 && v.size() != 4) return std::nullopt;
    std::array<double, 4> got{};
    for (std::size_t i = 0; i < v.size(); ++i) {
        auto n = cmd_json_number(v[i]);
        if (!n) return std::nullopt;
        got[i] = *n;
    }
    if (v.size() == 1) return std::array<double, 4>{got[0], got[0], got[0], got[0]};
    if (v.size() == 2) return std::array<double, 4>{got[0], got[1], got[0], got[1]};
    return got;
}

std::optional<double> cmd_json_fraction(const Json& v) {
    if (v.is_string() && v.get_ref<const std::string&>().ends_with('%')) {
        auto n = cmd_percent_text(v.get_ref<const std::string&>());
        if (!n) return std::nullopt;
        // "150%" gives 1.5; keeping within 0 to 1 is left to the caller.
        return *n / 100.0;
    }
    return cmd_json_number(v);
}

std::optional<double> cmd_json_key_fraction(const Json& v) {
    if (v.is_null()) return 0.0;
    if (v.is_boolean()) return std::nullopt;
    return cmd_json_fraction(v);
}

WidthProfileValue cmd_json_width_profile(const Json& v) { return read_profile(v, 0); }

}  // namespace zelto
