#pragma once
// Layer and background blurs: uniform, or progressive along a line from a start to an end strength.
#include <cstdint>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/doc/effect.hpp"
#include "zelto/render/pixmap.hpp"

namespace zelto {

// Radius r in document units blurs with deviation r / 2 * scale pixels.
void render_blur_effect(Pixmap& image, const Blur& blur, double layer_width, double layer_height,
                        const Affine& layer_to_pixel, double scale);

// Deviations and points in pixels.
void render_progressive_blur(Pixmap& image, double start_sigma, double end_sigma, double start_x, double start_y,
                             double end_x, double end_y);

// The increasing deviations (at most 8) the progressive blur blends between.
std::vector<double> render_blur_ladder(double a, double b);

}  // namespace zelto
