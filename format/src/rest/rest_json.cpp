#include "zelto/format/rest/rest_json.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"

namespace zelto {

std::string rest_cut_text(std::string_view text) {
    const std::size_t end = utf8_offset(text, kRestTextMax);
    return std::string(text.substr(0, end));
}

const Json* rest_member(const Json& value, std::string_view key) {
    if (!value.is_object()) return nullptr;
    const auto& obj = value.get_ref<const Json::object_t&>();
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &it->second;
}

std::optional<double> rest_get_number(const Json& value, std::string_view key) {
    const Json* m = rest_member(value, key);
    if (!m || !m->is_number()) return std::nullopt;
    const double v = m->get<double>();
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<bool> rest_get_bool(const Json& value, std::string_view key) {
    const Json* m = rest_member(value, key);
    if (!m || !m->is_boolean()) return std::nullopt;
    return m->get<bool>();
}

std::optional<std::string_view> rest_get_text(const Json& value, std::string_view key) {
    const Json* m = rest_member(value, key);
    if (!m || !m->is_string()) return std::nullopt;
    return std::string_view(m->get_ref<const std::string&>());
}

const Json* rest_get_object(const Json& value, std::string_view key) {
    const Json* m = rest_member(value, key);
    return m && m->is_object() ? m : nullptr;
}

std::span<const Json> rest_get_array(const Json& value, std::string_view key, std::size_t cap) {
    const Json* m = rest_member(value, key);
    if (!m || !m->is_array()) return {};
    const auto& arr = m->get_ref<const Json::array_t&>();
    return std::span<const Json>(arr.data(), std::min(arr.size(), cap));
}

double rest_clamp(double v, double lo, double hi) { return std::clamp(v, lo, hi); }

std::optional<Color> rest_read_color(const Json& value) {
    auto r = rest_get_number(value, "r"), g = rest_get_number(value, "g"), b = rest_get_number(value, "b");
    if (!r || !g || !b) return std::nullopt;
    const double a = rest_get_number(value, "a").value_or(1.0);
    return Color{static_cast<float>(std::clamp(*r, 0.0, 1.0)), static_cast<float>(std::clamp(*g, 0.0, 1.0)),
                 static_cast<float>(std::clamp(*b, 0.0, 1.0)), static_cast<float>(std::clamp(a, 0.0, 1.0))};
}

std::optional<Point> rest_read_vector(const Json& value) {
    auto x = rest_get_number(value, "x"), y = rest_get_number(value, "y");
    if (!x || !y) return std::nullopt;
    return Point{*x, *y};
}

std::optional<Affine> rest_read_transform(const Json& value) {
    if (!value.is_array() || value.size() < 2) return std::nullopt;
    double row[2][3];
    for (std::size_t i = 0; i < 2; ++i) {
        const Json& r = value[i];
        if (!r.is_array() || r.size() < 3) return std::nullopt;
        for (std::size_t j = 0; j < 3; ++j) {
            if (!r[j].is_number()) return std::nullopt;
            row[i][j] = r[j].get<double>();
            if (!std::isfinite(row[i][j])) return std::nullopt;
        }
    }
    const double a = row[0][0], c = row[0][1], e = row[0][2], b = row[1][0], d = row[1][1], f = row[1][2];
    constexpr double kLinear = 1e6, kMove = 1e7;
    for (double v : {a, b, c, d})
        if (std::abs(v) > kLinear) return std::nullopt;
    if (std::abs(e) > kMove || std::abs(f) > kMove) return std::nullopt;
    return Affine{{a, b, c, d, e, f}};
}

}  // namespace zelto
