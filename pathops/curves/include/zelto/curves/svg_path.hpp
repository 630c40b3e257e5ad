#pragma once
// SVG path data ("d" attribute) reading and writing.
#include <expected>
#include <string>
#include <string_view>

#include "zelto/curves/bez_path.hpp"

namespace zelto {

// Reads path data: every command (M L H V C S Q T A Z, absolute and relative), implicit repetition, numbers
// with exponents and packed arc flags. Arcs become cubics within `arc_tolerance`. A drawing command right after
// a close-path gets an explicit move-to to the subpath start. Errors are a message naming the byte offset.
[[nodiscard]] std::expected<BezPath, std::string> parse_svg_path(std::string_view text, double arc_tolerance = 0.01);

// Writes absolute commands ("M1,2 L3,4 Q… C… Z") with the shortest numbers that read back exactly.
// With `plain_decimals` no number takes an exponent (1e-7 is written 0.0000001). A path that is not
// finite gives an empty text.
std::string path_to_svg(const BezPath& path, bool plain_decimals = false);

}  // namespace zelto
