#pragma once
// The small texts every SVG writer is made of: numbers, transforms, path data, escaped text and
// the clip attribute. None of them ever writes a non-finite number or "-0".
#include <optional>
#include <string>
#include <string_view>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/bez_path.hpp"

namespace zelto {

// Rounded to 0.001 (halves away from zero), the shortest decimal that reads back, no exponent;
// "0" for a non-finite value and for what would be "-0".
std::string svg_num(double v);
void svg_append_num(std::string& out, double v);
// "matrix(a b c d e f)".
std::string svg_matrix(const Affine& m);
// "M0 0L10 0Z": commands and numbers with no separator between elements.
std::string svg_path_data(const BezPath& path);
// &, <, > and the double quote as entities (& first). Characters XML may not hold are dropped and
// bytes that are not UTF-8 become U+FFFD, so the text always parses.
std::string svg_escape(std::string_view text);
// Empty without an id, else ` clip-path="url(#id)"`.
std::string svg_clip_attr(const std::optional<std::string>& clip);

}  // namespace zelto
