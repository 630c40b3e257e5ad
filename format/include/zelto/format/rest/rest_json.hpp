#pragma once
// Small readers of REST JSON values: a value of another JSON type than asked for counts as absent,
// numbers must be finite, names are cut after 200 characters and arrays after 256 elements.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/curves/affine.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/document/color.hpp"

namespace zelto {

inline constexpr std::size_t kRestTextMax = 200;
inline constexpr std::size_t kRestArrayMax = 256;

// The first 200 characters (Unicode scalar values), never cut inside one.
std::string rest_cut_text(std::string_view text);
// The member under `key` of an object value, or null.
const Json* rest_member(const Json& value, std::string_view key);
std::optional<double> rest_get_number(const Json& value, std::string_view key);
std::optional<bool> rest_get_bool(const Json& value, std::string_view key);
std::optional<std::string_view> rest_get_text(const Json& value, std::string_view key);
// The member's object, or null when it is missing or not an object.
const Json* rest_get_object(const Json& value, std::string_view key);
// At most the first `cap` elements of the member's array; empty when it isn't one.
std::span<const Json> rest_get_array(const Json& value, std::string_view key, std::size_t cap = kRestArrayMax);
// {r, g, b[, a]} with finite numbers, each clamped to 0..1 (a is 1 when absent).
std::optional<Color> rest_read_color(const Json& value);
// {x, y} with finite numbers.
std::optional<Point> rest_read_vector(const Json& value);
// [[a, c, e], [b, d, f]] with |a..d| <= 1e6 and |e|, |f| <= 1e7.
std::optional<Affine> rest_read_transform(const Json& value);
double rest_clamp(double v, double lo, double hi);

}  // namespace zelto
