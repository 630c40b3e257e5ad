#pragma once
// Pixel operations the effects share: box and Gaussian-like blurs, alpha spread and mask multiplication.
// All work on premultiplied RGBA8 and treat the four channels alike.
#include <array>
#include <cstdint>
#include <span>

#include "zelto/render/pixmap.hpp"

namespace zelto {

// Horizontal box blur of `height` rows of `width` pixels, window 2r+1 with transparent padding.
void render_box_blur_pass(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst, std::uint64_t width,
                          std::uint64_t height, std::uint64_t radius);
// The three box radii approximating a Gaussian of deviation `sigma` (already checked and capped).
std::array<std::uint64_t, 3> render_blur_box_radii(double sigma);
// Three box passes each way; nothing for sigma not above 0.3 or not finite; sigma capped at 500.
void render_gaussian_blur(Pixmap& image, double sigma);
// Grows (radius > 0) or shrinks (radius < 0) the coverage by a square window and turns it into white.
void render_alpha_spread(Pixmap& image, std::int32_t radius);
// Every pixel scaled by the mask's alpha at the same index (or by its complement).
void render_mask_multiply(Pixmap& image, const Pixmap& mask, bool invert);

}  // namespace zelto
