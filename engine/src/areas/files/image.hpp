#pragma once
// The image area: placing raster images and the image adjustment rows.
#include <span>

#include "zelto/engine/catalogue.hpp"

namespace zelto {

// The image area's rows in catalogue order.
std::span<const CommandSpec> image_rows();

}  // namespace zelto
