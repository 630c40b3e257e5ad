#pragma once
// Exposure, contrast, saturation, warmth, tint and tone adjustments of decoded pictures.
#include <cstdint>
#include <span>

#include "zelto/document/paint.hpp"

namespace zelto {

// True when any of the seven values differs from 0 (NaN counts as different).
bool render_image_filters_active(const ImageFilters& filters);

// Adjusts premultiplied RGBA8 pixels in place; alpha and a trailing partial pixel stay as they are.
void render_apply_image_filters(std::span<std::uint8_t> pixels, const ImageFilters& filters);

}  // namespace zelto
