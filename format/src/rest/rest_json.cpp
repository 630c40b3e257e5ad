/*
 * Converts loosely typed JSON values into checked numbers, text, colors, points and transforms. A
 * missing member, a wrong type or a non-finite number gives an empty result, so callers choose
 * their own fallback. Colors are clamped into range, while transforms beyond the limits are
 * refused.
 */
#include "rest/rest_json.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/base/utf8.hpp"

namespace zelto {

std::string rest_cut_text(std::string_view text) {
    const std::size_t end = utf8_offset(text, kRestTextMax);
    return std::string(text.substr(0, end));
}

std::optional<double> rest_number_of(FlatValue m) {
    if (!m.is_number()) return std::nullopt;
    const double v = m.get<double>();
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// Anything but an array gives an empty range. The result refers to the value's own tree and holds
// at most cap members.
FlatRange rest_get_array(FlatValue value, std::string_view key, std::size_t cap) {
    FlatValue m = rest_member(value, key);
    if (!m.is_array()) return {};
    const FlatRange all = m.members();
    return FlatRange(*m.tree(), all.front().ref(), std::min(all.size(), cap));
}

double rest_clamp(double v, double lo, double hi) { return std::clamp(v, lo, hi); }

// Copies the text, so the result doesn't depend on the JSON staying alive.
std::optional<std::string> rest_get_owned_text(FlatValue value, std::string_view key) {
    if (auto t = rest_get_text(value, key)) return std::string(*t);
    return std::nullopt;
}

// Clamps each channel to 0 to 1, so 1.2 becomes 1.
Color rest_color_of(double r, double g, double b, double a) {
    return Color{static_cast<float>(std::clamp(r, 0.0, 1.0)), static_cast<float>(std::clamp(g, 0.0, 1.0)),
                 static_cast<float>(std::clamp(b, 0.0, 1.0)), static_cast<float>(std::clamp(a, 0.0, 1.0))};
}

std::optional<Color> rest_read_color(FlatValue value) {
    auto r = rest_get_number(value, "r"), g = rest_get_number(value, "g"), b = rest_get_number(value, "b");
    if (!r || !g || !b) return std::nullopt;
    // A color without alpha is opaque.
    return rest_color_of(*r, *g, *b, rest_get_number(value, "a").value_or(1.0));
}

std::optional<Point> rest_read_vector(FlatValue value) {
    auto x = rest_get_number(value, "x"), y = rest_get_number(value, "y");
    if (!x || !y) return std::nullopt;
    return Point{*x, *y};
}

// Reads two rows of three numbers; further rows or columns are ignored.
std::optional<Affine> rest_read_transform(FlatValue value) {
    if (!value.is_array() || value.size() < 2) return std::nullopt;
    double row[2][3];
    std::size_t i = 0;
    for (FlatValue r : value.members()) {
        if (i == 2) break;
        if (!r.is_array() || r.size() < 3) return std::nullopt;
        std::size_t j = 0;
        for (FlatValue x : r.members()) {
            if (j == 3) break;
            if (!x.is_number()) return std::nullopt;
            row[i][j] = x.get<double>();
            if (!std::isfinite(row[i][j])) return std::nullopt;
            ++j;
        }
        ++i;
    }
    // JSON has rows, Affine columns: [[1, 0, 30], [0, 1, 40]] becomes 1, 0, 0, 1, 30, 40.
    return rest_affine_of(row[0][0], row[1][0], row[0][1], row[1][1], row[0][2], row[1][2]);
}

std::optional<Affine> rest_affine_of(double a, double b, double c, double d, double e, double f) {
    // Needed before the limits, because NaN compares false and would pass them.
    for (double v : {a, b, c, d, e, f})
        if (!std::isfinite(v)) return std::nullopt;
    constexpr double kLinear = 1e6, kMove = 1e7;
    for (double v : {a, b, c, d})
        if (std::abs(v) > kLinear) return std::nullopt;
    if (std::abs(e) > kMove || std::abs(f) > kMove) return std::nullopt;
    return Affine{{a, b, c, d, e, f}};
}

}  // namespace zelto
