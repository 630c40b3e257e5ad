/*
 * Turns a JSON object or array into a width point at position `t`. Two side widths are folded into
 * a mean width and a bias between the sides, while a single width gets a bias of 0. Required
 * values that are missing or not numbers give no point.
 */
#include "shared/props/width_points.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <system_error>
#include <variant>

#include "zelto/base/json.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/routines/comment_frame.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto {

namespace {

// Left 1 and right 3 give width 2 and bias 0.5. Negative sides count as 0, and a sum near zero
// keeps bias 0 and avoids the division.
WidthPoint from_sides(double t, double left, double right) {
    double l = std::max(left, 0.0), r = std::max(right, 0.0);
    WidthPoint p{t, (l + r) / 2, 0};
    if (l + r > 1e-12) p.bias = std::clamp((r - l) / (l + r), -1.0, 1.0);
    return p;
}

std::optional<double> number_at(const Json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end()) return std::nullopt;
    return cmd_json_number(*it);
}

}  // namespace

std::optional<WidthPoint> cmd_width_point(const Json& v) {
    if (v.is_object()) {
        auto t = number_at(v, "t");
        if (!t) return std::nullopt;
        auto left = number_at(v, "left"), right = number_at(v, "right");
        if (left && right) return from_sides(*t, *left, *right);
        // A `scale` that isn't a number refuses the point; `width` is not tried instead.
        if (v.contains("scale")) {
            auto s = number_at(v, "scale");
            if (!s) return std::nullopt;
            return WidthPoint{*t, *s, 0};
        }
        auto w = number_at(v, "width");
        if (!w) return std::nullopt;
        return WidthPoint{*t, *w, 0};
    }
    if (v.is_array()) {
        if (v.size() < 2) return std::nullopt;
        auto t = cmd_json_number(v[0]), s = cmd_json_number(v[1]);
        if (!t || !s) return std::nullopt;
        if (v.size() >= 3) {
            // With a numeric third element the second is the left side; otherwise it is the whole
            // width.
            if (auto third = cmd_json_number(v[2])) return from_sides(*t, *s, *third);
        }
        return WidthPoint{*t, *s, 0};
    }
    return std::nullopt;
}

}  // namespace zelto
