#pragma once
// Small readers of REST JSON values: a value of another JSON type than asked for counts as absent,
// numbers must be finite, names are cut after 200 characters and arrays after 256 elements.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zelto/format/flat_value.hpp"
#include "zelto/curves/affine.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/document/color.hpp"

namespace zelto {

inline constexpr std::size_t kRestTextMax = 200;
inline constexpr std::size_t kRestArrayMax = 256;
// The largest length, gap or offset read: larger ones are clamped to it.
inline constexpr double kRestLengthMax = 1e6;

// The first 200 characters (Unicode scalar values), never cut inside one.
std::string rest_cut_text(std::string_view text);
// The member under `key` of an object value, or null. These are inline so a constant key's hash is
// folded where it is asked for: a layer is asked for a hundred keys, most of them absent.
inline FlatValue rest_member(FlatValue value, std::string_view key) {
    if (!value.is_object()) return {};
    return value.find(key);
}
// A finite number, or none.
std::optional<double> rest_number_of(FlatValue member);
inline std::optional<double> rest_get_number(FlatValue value, std::string_view key) {
    return rest_number_of(rest_member(value, key));
}
inline std::optional<bool> rest_get_bool(FlatValue value, std::string_view key) {
    const FlatValue m = rest_member(value, key);
    if (!m.is_boolean()) return std::nullopt;
    return m.get<bool>();
}
inline std::optional<std::string_view> rest_get_text(FlatValue value, std::string_view key) {
    const FlatValue m = rest_member(value, key);
    if (!m.is_string()) return std::nullopt;
    return m.text();
}
// The same as a text of its own, for a record that outlives the tree.
std::optional<std::string> rest_get_owned_text(FlatValue value, std::string_view key);
// The member's object, or null when it is missing or not an object.
inline FlatValue rest_get_object(FlatValue value, std::string_view key) {
    const FlatValue m = rest_member(value, key);
    return m.is_object() ? m : FlatValue();
}
// At most the first `cap` elements of the member's array; empty when it isn't one.
FlatRange rest_get_array(FlatValue value, std::string_view key, std::size_t cap = kRestArrayMax);
// At most the first 256 elements of a list read from elsewhere, as arrays are read.
template <class T>
std::span<const T> rest_capped(std::span<const T> list) {
    return list.first(std::min(list.size(), kRestArrayMax));
}
// {r, g, b[, a]} with finite numbers, each clamped to 0..1 (a is 1 when absent).
std::optional<Color> rest_read_color(FlatValue value);
Color rest_color_of(double r, double g, double b, double a);
// {x, y} with finite numbers.
std::optional<Point> rest_read_vector(FlatValue value);
// [[a, c, e], [b, d, f]] with |a..d| <= 1e6 and |e|, |f| <= 1e7.
std::optional<Affine> rest_read_transform(FlatValue value);
// The same bounds on the coefficients as numbers, each finite.
std::optional<Affine> rest_affine_of(double a, double b, double c, double d, double e, double f);
double rest_clamp(double v, double lo, double hi);

}  // namespace zelto
