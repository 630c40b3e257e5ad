#pragma once
// The glass effect: the backdrop seen through a slab of glass shaped like the layer — frosted,
// refracted near the rim with slightly different displacement per colour channel, and lit along
// the rim from the light angle.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/render/outline_coverage.hpp"
#include "zelto/render/pixmap.hpp"

namespace zelto {

// The glass image of width x height, transparent outside the outline; the backdrop extends
// `margin` pixels beyond the output on every side. None once a stop is asked for.
std::optional<Pixmap> render_glass_effect(const Glass& glass, const OutlinePath& outline, const Pixmap& backdrop,
                                          std::uint32_t margin, std::uint32_t width, std::uint32_t height,
                                          const Affine& layer_transform, double scale,
                                          const std::stop_token* stop = nullptr);

// Euclidean distance of every inside pixel (alpha >= 128) to the nearest outside pixel, measured
// from the shape's edge; 0 outside.
std::vector<float> render_inner_distance(const Pixmap& mask);

// Squared distance transform of n samples by the lower envelope of parabolas. Does nothing unless
// d and v hold n values and z holds n + 1.
void render_distance_1d(std::span<const double> f, std::size_t n, std::span<double> d, std::span<std::size_t> v,
                        std::span<double> z);

// Bilinear sample at pixel coordinates (pixel centres at +0.5), premultiplied, 0..255 per channel;
// transparent black outside the image.
std::array<float, 4> render_sample_bilinear(const Pixmap& image, float x, float y);

}  // namespace zelto
