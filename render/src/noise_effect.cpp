/*
 * Applies grain and displacement effects to a rendered layer, both driven by a grid of cells fixed
 * in layer space. Each pixel centre is mapped back through the inverse layer transform to a cell,
 * and the cell's indices are hashed with a seed, so pixels of one cell share one random value and
 * the same seed repeats the same pattern. Noise uses that value to pick cells and colours for a
 * separate image blended onto the layer, while texture uses it to choose where each pixel is
 * fetched from. Unusable sizes, transforms or buffers leave the layer as it was.
 */
#include "zelto/render/noise_effect.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "zelto/base/saturate.hpp"
#include "zelto/render/composite.hpp"

namespace zelto {

namespace {

// Keeps the result between 0.02 and 2000, so cell_map never divides by zero. A size of 3 gives a
// side of 6; a non-finite size gives 1 without doubling.
double cell_side(double v) {
    if (!std::isfinite(v)) return 1.0;
    return std::clamp(v, 0.01, 1000.0) * 2.0;
}

float unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

std::uint8_t to_byte(float v) { return saturating_cast<std::uint8_t>(std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Flooring sends -0.3 to cell -1; truncation would put it in cell 0 and make that cell twice as
// wide. NaN is settled before the integer cast.
std::int64_t cell_index(double v) {
    const double f = std::floor(v);
    return std::isnan(f) ? 0 : saturating_cast<std::int64_t>(f);
}

// Pixel centre to cell, through the inverse transform already divided by the cell sizes.
struct CellMap {
    Affine m;
    bool ok = false;
    std::pair<std::int64_t, std::int64_t> at(std::uint32_t x, std::uint32_t y) const {
        const Point p = m.apply(Point{x + 0.5, y + 0.5});
        return {cell_index(p.x), cell_index(p.y)};
    }
};

CellMap cell_map(const Affine& layer_to_pixel, double size, std::optional<double> size_y) {
    CellMap cm;
    auto inv = layer_to_pixel.inverse();
    if (!inv) return cm;
    const double cw = cell_side(size), ch = cell_side(size_y.value_or(size));
    const auto& i = inv->m;
    // Even entries produce x and odd ones y, so this scales after the inverse. With size 2 the
    // side is 4, and layer x 10 becomes 2.5, which is cell 2.
    cm.m = Affine{{i[0] / cw, i[1] / ch, i[2] / cw, i[3] / ch, i[4] / cw, i[5] / ch}};
    cm.ok = std::all_of(cm.m.m.begin(), cm.m.m.end(), [](double v) { return std::isfinite(v); });
    return cm;
}

}  // namespace

std::uint64_t render_cell_hash(std::int64_t j, std::int64_t k, std::uint64_t s) {
    std::uint64_t v = (std::uint64_t(j) * 0x9E3779B97F4A7C15ull) ^ (std::uint64_t(k) * 0xC2B2AE3D27D4EB4Full) ^ s;
    v ^= v >> 33;
    v *= 0xFF51AFD7ED558CCDull;
    v ^= v >> 33;
    v *= 0xC4CEB9FE1A85EC53ull;
    v ^= v >> 33;
    return v;
}

std::uint64_t render_noise_seed_value(std::uint32_t seed) { return std::uint64_t(seed) * 0x165667B19E3779F9ull; }
// The seed is altered before the multiplication so that noise and texture with equal seeds don't
// share a pattern.
std::uint64_t render_texture_seed_value(std::uint32_t seed) {
    return std::uint64_t(seed ^ 0x7E57u) * 0x165667B19E3779F9ull;
}

std::optional<Pixmap> render_noise_image(const Pixmap& layer, const Noise& noise, const Affine& layer_to_pixel,
                                         std::uint32_t seed) {
    if (!std::isfinite(noise.density)) return std::nullopt;
    const double density = std::clamp(noise.density, 0.0, 1.0);
    // The width limit keeps a row of four-byte pixels below 2^31 bytes.
    if (density == 0 || layer.width > 0x1FFFFFFF) return std::nullopt;
    if (layer.data.size() < std::size_t(layer.width) * layer.height * 4) return std::nullopt;
    const CellMap cm = cell_map(layer_to_pixel, noise.size, noise.size_y);
    if (!cm.ok) return std::nullopt;
    auto out = Pixmap::create(layer.width, layer.height);
    if (!out) return std::nullopt;
    const Color c1{unit(noise.color.r), unit(noise.color.g), unit(noise.color.b), unit(noise.color.a)};
    const Color c2{unit(noise.secondary.r), unit(noise.secondary.g), unit(noise.secondary.b), unit(noise.secondary.a)};
    const float opacity = unit(noise.opacity);
    const std::uint64_t s = render_noise_seed_value(seed);
    for (std::uint32_t y = 0; y < layer.height; ++y) {
        for (std::uint32_t x = 0; x < layer.width; ++x) {
            const float cover = layer.pixel(x, y)[3] / 255.0f;
            if (cover <= 0) continue;
            const auto [j, k] = cm.at(x, y);
            const std::uint64_t h = render_cell_hash(j, k, s);
            // The low 16 bits give a value from 0 to 65535/65536, so density 1 keeps every cell
            // and 0.25 keeps those below 16384. The colour choices below use other bits, so they
            // don't depend on this test.
            if (double(h & 0xFFFF) / 65536.0 >= density) continue;
            float r, g, b, a;
            switch (noise.mode) {
                case NoiseMode::mono: r = c1.r, g = c1.g, b = c1.b, a = c1.a; break;
                case NoiseMode::duo: {
                    const Color& c = (h >> 63) == 0 ? c1 : c2;
                    r = c.r, g = c.g, b = c.b, a = c.a;
                    break;
                }
                // Three separate 16-bit fields give the channels. Only this case uses the noise
                // opacity; the others take alpha from their colour.
                default:
                    r = float((h >> 16) & 0xFFFF) / 65536.0f;
                    g = float((h >> 32) & 0xFFFF) / 65536.0f;
                    b = float(h >> 48) / 65536.0f;
                    a = opacity;
            }
            const float alpha = cover * a;
            std::uint8_t* p = out->pixel(x, y);
            // Channels are premultiplied: red 1 at alpha 0.5 stores 128 in both red and alpha.
            p[0] = to_byte(r * alpha), p[1] = to_byte(g * alpha), p[2] = to_byte(b * alpha), p[3] = to_byte(alpha);
        }
    }
    return out;
}

void render_noise_effect(Pixmap& layer, const Noise& noise, const Affine& layer_to_pixel, std::uint32_t seed) {
    if (auto grain = render_noise_image(layer, noise, layer_to_pixel, seed))
        render_draw_pixmap_blend(layer, 0, 0, *grain, 1.0f, noise.blend);
}

void render_texture_effect(Pixmap& layer, const Texture& texture, const Affine& layer_to_pixel, double scale,
                           std::uint32_t seed) {
    const double r = texture.radius * scale;
    if (!std::isfinite(r) || r < 0.5) return;
    if (layer.data.size() < std::size_t(layer.width) * layer.height * 4) return;
    const CellMap cm = cell_map(layer_to_pixel, texture.size, texture.size_y);
    if (!cm.ok) return;
    // Pixels are fetched from a copy, since the loop overwrites the layer and would otherwise read
    // ones already displaced.
    const std::vector<std::uint8_t> src = layer.data;
    const float reach = float(std::min(r, 2048.0));
    const std::uint64_t s = render_texture_seed_value(seed);
    for (std::uint32_t y = 0; y < layer.height; ++y) {
        for (std::uint32_t x = 0; x < layer.width; ++x) {
            const auto [j, k] = cm.at(x, y);
            const std::uint32_t v = std::uint32_t(render_cell_hash(j, k, s));
            const float angle = float(v & 0xFFFF) / 65536.0f * 2.0f * std::numbers::pi_v<float>;
            // The square root spreads offsets evenly over the disc's area instead of crowding its
            // centre: a fraction of 0.25 lands at half the reach.
            const float dist = std::sqrt(float(v >> 16) / 65536.0f) * reach;
            const float sx = float(x) + 0.5f + std::cos(angle) * dist;
            const float sy = float(y) + 0.5f + std::sin(angle) * dist;
            std::uint8_t px[4] = {0, 0, 0, 0};
            if (sx >= 0 && sy >= 0 && sx < float(layer.width) && sy < float(layer.height)) {
                // For very large widths the float bound above can round up, so the index is
                // limited again.
                const std::uint32_t tx = std::min(layer.width - 1, std::uint32_t(sx));
                const std::uint32_t ty = std::min(layer.height - 1, std::uint32_t(sy));
                std::copy_n(src.data() + (std::size_t(ty) * layer.width + tx) * 4, 4, px);
            }
            if (texture.clip_to_shape) {
                const unsigned a = src[(std::size_t(y) * layer.width + x) * 4 + 3];
                // Scaling all four premultiplied channels by the original alpha keeps the result
                // inside the shape. Adding 127 rounds to nearest: 200 at alpha 128 becomes 100.
                for (auto& c : px) c = std::uint8_t((c * a + 127) / 255);
            }
            std::copy_n(px, 4, layer.pixel(x, y));
        }
    }
}

}  // namespace zelto
