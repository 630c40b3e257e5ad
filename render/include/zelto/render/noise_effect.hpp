#pragma once
// Grain (noise) and scatter (texture) effects, fixed to the layer by a hash of the layer-space cell.
#include <cstdint>
#include <optional>

#include "zelto/curves/affine.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/render/pixmap.hpp"

namespace zelto {

// MurmurHash3's 64-bit finaliser over the cell and seed value.
std::uint64_t render_cell_hash(std::int64_t j, std::int64_t k, std::uint64_t seed_value);
std::uint64_t render_noise_seed_value(std::uint32_t seed);
std::uint64_t render_texture_seed_value(std::uint32_t seed);

// The grain image over the layer's coverage; none when the density or the cell mapping is unusable.
std::optional<Pixmap> render_noise_image(const Pixmap& layer, const Noise& noise, const Affine& layer_to_pixel,
                                         std::uint32_t seed);

// The grain composited onto the layer with the noise's blend mode.
void render_noise_effect(Pixmap& layer, const Noise& noise, const Affine& layer_to_pixel, std::uint32_t seed);

// Scatters the layer's pixels by a per-cell offset of up to radius * scale pixels.
void render_texture_effect(Pixmap& layer, const Texture& texture, const Affine& layer_to_pixel, double scale,
                           std::uint32_t seed);

}  // namespace zelto
