#pragma once
// ICC v4.3 display profiles that raster exports embed to describe the document's colour profile.
#include <cstdint>
#include <string_view>
#include <vector>

#include "zelto/document/color.hpp"

namespace zelto {

// The complete profile: 584 bytes for sRGB, 596 for Display P3.
std::vector<std::uint8_t> build_icc_profile(ColorProfile profile);

// "XYZ " tag: 20 bytes.
std::vector<std::uint8_t> write_icc_xyz_tag(double x, double y, double z);

// "mluc" tag with one en-US record holding the text as UTF-16 big-endian.
std::vector<std::uint8_t> write_icc_mluc_tag(std::string_view text);

}  // namespace zelto
