#pragma once
// Layer and background blurs: uniform, or progressive along a line from a start to an end strength.
#include <cstdint>
#include <stop_token>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/render/pixmap.hpp"

namespace zelto {

// Radius r in document units blurs with deviation r / 2 * scale pixels. Large blurs are worked
// on a coarser grid tied to the layer's origin (`layer_to_pixel`'s translation).
void render_blur_effect(Pixmap& image, const Blur& blur, double layer_width, double layer_height,
                        const Affine& layer_to_pixel, double scale, const std::stop_token* stop = nullptr);

// Pixels beyond the layer's edge the blur reads (render_gaussian_blur_coarse_reach of the
// deviations it uses).
std::uint64_t render_blur_effect_reach(const Blur& blur, double scale);

// Deviations and points in pixels; the anchor of the coarse grid as in render_gaussian_blur_coarse.
void render_progressive_blur(Pixmap& image, double start_sigma, double end_sigma, double start_x, double start_y,
                             double end_x, double end_y, std::int64_t anchor_x = 0, std::int64_t anchor_y = 0,
                             const std::stop_token* stop = nullptr);

// The increasing deviations (at most 8) the progressive blur blends between.
std::vector<double> render_blur_ladder(double a, double b);

}  // namespace zelto
