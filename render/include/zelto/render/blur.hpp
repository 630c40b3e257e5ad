#pragma once
// Pixel operations the effects share: box and Gaussian-like blurs, alpha spread and mask multiplication.
// All work on premultiplied RGBA8 and treat the four channels alike.
#include <array>
#include <cstdint>
#include <span>
#include <stop_token>

#include "zelto/render/pixmap.hpp"

namespace zelto {

// Horizontal box blur of `height` rows of `width` pixels, window 2r+1 with transparent padding.
void render_box_blur_pass(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst, std::uint64_t width,
                          std::uint64_t height, std::uint64_t radius);
// The three box radii approximating a Gaussian of deviation `sigma` (already checked and capped).
std::array<std::uint64_t, 3> render_blur_box_radii(double sigma);
// Three box passes each way; nothing for sigma not above 0.3 or not finite; sigma capped at 500.
// A stop asked for leaves the image unfinished: its caller throws it away.
void render_gaussian_blur(Pixmap& image, double sigma, const std::stop_token* stop = nullptr);
// The same blur for any deviation at about the cost of two passes over the image: from a
// deviation of 32 pixels the image is averaged down onto a grid of cells a sixteenth of the
// deviation wide, blurred there and scaled back up. Cells start at whole-cell steps from the
// pixel (anchor_x, anchor_y), which may lie outside the image: an anchor fixed to the content
// gives pieces of one picture (bands, panned strips) the same grid and so the same pixels.
void render_gaussian_blur_coarse(Pixmap& image, double sigma, std::int64_t anchor_x, std::int64_t anchor_y,
                                 const std::stop_token* stop = nullptr);
// Whether a render's stop has been asked for (no token: never).
inline bool render_stopped(const std::stop_token* stop) { return stop && stop->stop_requested(); }
// How many pixels beyond the image's edge that blur reads on its way: what a larger image would
// need to hold around a piece for the piece to blur alike. 0 for the coarse blurs, which keep
// room of their own.
std::uint64_t render_gaussian_blur_coarse_reach(double sigma);
// Grows (radius > 0) or shrinks (radius < 0) the coverage by a square window and turns it into white.
void render_alpha_spread(Pixmap& image, std::int32_t radius);
// Every pixel scaled by the mask's alpha at the same index (or by its complement).
void render_mask_multiply(Pixmap& image, const Pixmap& mask, bool invert);

}  // namespace zelto
