/*
 * Builds drop and inner shadows as pixmaps, working from the alpha of a coverage mask or of the
 * layer's own pixels. Both kinds follow the same path: make a mask, blur it, cut it against the
 * shape and replace its colour with the shadow's. Where an outline is available, spread is applied
 * to the geometry; otherwise the pixels are grown or shrunk by whole steps. Inner shadows use a
 * padded, inverted mask, so that the area outside the shape can bleed inwards. A missing result
 * means that no shadow image could be made.
 */
#include "zelto/render/shadow_image.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "zelto/base/saturate.hpp"
#include "zelto/render/blur.hpp"
#include "zelto/render/composite.hpp"

namespace zelto {

namespace {

constexpr double kOffsetLimit = 100000;

// Clamping comes before the cast, so a huge offset becomes 100000 pixels at most, and NaN or
// infinity becomes no offset.
std::int32_t limited_round(double v) {
    if (!std::isfinite(v)) return 0;
    return saturating_cast<std::int32_t>(std::clamp(std::round(v), -kOffsetLimit, kOffsetLimit));
}

float channel(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

std::uint8_t byte_of(double v) { return saturating_cast<std::uint8_t>(std::clamp(std::round(v), 0.0, 255.0)); }

// Turns a reach in pixels into a margin: 10.2 rounds up to 11 and gives 13. The result lies
// between 2 and 2050, and a reach that is not finite gives 2.
std::int32_t shadow_pad(double reach) {
    if (!std::isfinite(reach)) return 2;
    return saturating_cast<std::int32_t>(std::clamp(std::ceil(reach), 0.0, 2048.0)) + 2;
}

}  // namespace

// Writes premultiplied colour. With full red at half opacity, a pixel of alpha 128 gets m = 128 /
// 255 * 0.5, about 0.251, so its red and alpha both become 64. The pixel's earlier colour is
// ignored.
void render_shadow_colourise(Pixmap& image, const Color& color) {
    const double r = channel(color.r), g = channel(color.g), b = channel(color.b), a = channel(color.a);
    // Each output byte depends only on the pixel's alpha: one table of the 256 answers.
    std::array<std::array<std::uint8_t, 4>, 256> table;
    for (std::size_t alpha = 0; alpha < 256; ++alpha) {
        const double m = static_cast<double>(alpha) / 255.0 * a;
        table[alpha] = {byte_of(r * m * 255), byte_of(g * m * 255), byte_of(b * m * 255), byte_of(m * 255)};
    }
    // The alpha byte picks the table row before the copy overwrites it.
    for (std::size_t i = 0; i + 3 < image.data.size(); i += 4)
        std::memcpy(&image.data[i], table[image.data[i + 3]].data(), 4);
}

namespace {

// Blurred, coloured and (unless shown behind) cut away by the knockout or the layer itself.
void finish_drop_shadow(Pixmap& out, const Pixmap& layer, const Shadow& shadow, double scale, const Pixmap* knockout) {
    // The blur has to run before colouring and cutting: cutting first would let the blur smear
    // shadow back under the layer.
    render_gaussian_blur(out, scale * shadow.radius * 0.5);
    render_shadow_colourise(out, shadow.color);
    if (!shadow.show_behind) {
        // A knockout whose byte count differs from the output's is passed over, and the layer does
        // the cutting instead.
        const Pixmap& cut = knockout && knockout->data.size() == out.data.size() ? *knockout : layer;
        render_mask_multiply(out, cut, true);
    }
}

}  // namespace

// Works from pixels alone: grows a copy of the layer by the spread, draws it at the offset and
// finishes it. Offset and spread are rounded to whole pixels, and the result has the layer's size.
std::optional<Pixmap> render_drop_shadow_from_layer(const Pixmap& layer, const Shadow& shadow, double scale,
                                                    const Pixmap* knockout) {
    auto out = Pixmap::create(layer.width, layer.height);
    if (!out || layer.data.size() != out->data.size()) return std::nullopt;
    const double spread = std::isfinite(shadow.spread) ? shadow.spread : 0.0;
    Pixmap grown = layer;
    // A spread of 0.2 at scale 2 is 0.4 pixels, rounds to 0 and leaves the copy as it is.
    if (const std::int32_t px = limited_round(spread * scale); px != 0) render_alpha_spread(grown, px);
    render_draw_pixmap_blend(*out, limited_round(shadow.offset.x * scale), limited_round(shadow.offset.y * scale),
                             grown, 1.0f, BlendMode::normal);
    finish_drop_shadow(*out, layer, shadow, scale, knockout);
    return out;
}

// Prefers to draw the spread from the outline, and falls back to the layer's pixels when there is
// no outline, no spread or no finite offset.
std::optional<Pixmap> render_drop_shadow(const ShadowSource& source, const Shadow& shadow) {
    if (!source.layer) return std::nullopt;
    const Pixmap& layer = *source.layer;
    const double s = source.scale;
    const double dx = shadow.offset.x * s, dy = shadow.offset.y * s;
    const double p = std::isfinite(shadow.spread) ? shadow.spread : 0.0;
    const Pixmap* knockout = source.knockout ? &*source.knockout : nullptr;
    if (!source.spread_outline || !std::isfinite(dx) || !std::isfinite(dy) || p == 0)
        return render_drop_shadow_from_layer(layer, shadow, s, knockout);
    // The offset is already in pixels and is added to the translation unrounded, so fractions of a
    // pixel survive here, unlike on the pixel route.
    Affine t = source.layer_transform;
    t.m[4] += dx;
    t.m[5] += dy;
    auto out = render_paths_coverage(*source.spread_outline, p, t, layer.width, layer.height);
    if (!out) return std::nullopt;
    finish_drop_shadow(*out, layer, shadow, s, knockout);
    return out;
}

// Draws the outline twice: once shrunk by the spread, moved by the offset and set in a margin, and
// once plainly as the shape that limits the shadow. render_inner_shadow then inverts the first and
// cuts it with the second.
std::optional<Pixmap> render_inner_shadow_for_path(const OutlinePath& path, std::uint32_t width,
                                                   std::uint32_t height, const Affine& layer_transform, double scale,
                                                   const Shadow& shadow) {
    const double dx = shadow.offset.x * scale, dy = shadow.offset.y * scale;
    if (!std::isfinite(dx) || !std::isfinite(dy)) return std::nullopt;
    const double p = std::isfinite(shadow.spread) ? shadow.spread : 0.0;
    // The margin covers the offset, the spread and three times the blur value. For offset (3, 4),
    // spread 1, radius 10 and scale 2 this is 8 + 8 + 30 = 46, which gives a pad of 48.
    const std::int32_t pad = shadow_pad(std::max(std::abs(dx), std::abs(dy)) + std::abs(p) * scale * 4 +
                                        std::abs(shadow.radius) * 0.5 * scale * 3);
    Affine shifted = layer_transform;
    shifted.m[4] += dx + pad;
    shifted.m[5] += dy + pad;
    const std::span<const OutlinePath> one(&path, 1);
    // The sums are made in 64 bits, so the side limit is tested before anything is narrowed to 32
    // bits.
    const std::uint64_t mw = std::uint64_t(width) + 2 * std::uint64_t(pad), mh = std::uint64_t(height) + 2 * std::uint64_t(pad);
    if (mw > kMaxPixmapSide || mh > kMaxPixmapSide) return std::nullopt;
    auto mask = render_paths_coverage(one, -p, shifted, std::uint32_t(mw), std::uint32_t(mh));
    if (!mask) return std::nullopt;
    auto shape = render_paths_coverage(one, 0, layer_transform, width, height);
    if (!shape) return std::nullopt;
    return render_inner_shadow(std::move(*mask), pad, *shape, scale, shadow);
}

// Expects a mask whose pixel (pad, pad) lies over the shape's pixel (0, 0). The mask is taken by
// value because it is inverted and blurred in place.
std::optional<Pixmap> render_inner_shadow(Pixmap mask, std::int32_t pad, const Pixmap& shape, double scale,
                                          const Shadow& shadow) {
    if (pad < 0 || shape.width == 0 || shape.height == 0) return std::nullopt;
    if (mask.data.size() != std::size_t(mask.width) * mask.height * 4) return std::nullopt;
    // Inverting makes the outside solid: alpha 255 inside the shape becomes 0, and the empty
    // margin becomes 255. It has to happen before the blur, which carries the outside over the
    // edge.
    for (std::size_t i = 0; i + 3 < mask.data.size(); i += 4)
        std::fill_n(mask.data.begin() + std::ptrdiff_t(i), 4, std::uint8_t(255 - mask.data[i + 3]));
    render_gaussian_blur(mask, scale * shadow.radius * 0.5);
    auto out = Pixmap::create(shape.width, shape.height);
    if (!out || shape.data.size() != out->data.size()) return std::nullopt;
    const std::uint32_t p = std::uint32_t(pad);
    // Copies the part of the mask that lies over the shape, dropping the margin. Rows and columns
    // the mask does not reach are left as they were created.
    for (std::uint32_t y = 0; y < shape.height; ++y) {
        if (std::uint64_t(y) + p >= mask.height) break;
        const std::uint32_t w = std::uint32_t(std::min<std::uint64_t>(shape.width, mask.width > p ? mask.width - p : 0));
        if (w) std::copy_n(mask.pixel(p, y + p), std::size_t(w) * 4, out->pixel(0, y));
    }
    // Keeps the shadow inside the shape. This is the opposite flag to the one that cuts a drop
    // shadow away from its layer.
    render_mask_multiply(*out, shape, false);
    render_shadow_colourise(*out, shadow.color);
    return out;
}

// Pixel version for a layer without an outline: the layer is its own mask and also the shape that
// limits the shadow.
std::optional<Pixmap> render_inner_shadow_for_layer(const Pixmap& layer, double scale, const Shadow& shadow) {
    const double dx = shadow.offset.x * scale, dy = shadow.offset.y * scale;
    if (!std::isfinite(dx) || !std::isfinite(dy)) return std::nullopt;
    const double c = std::isfinite(shadow.spread * scale) ? shadow.spread * scale : 0.0;
    const std::int32_t pad =
        shadow_pad(std::max(std::abs(dx), std::abs(dy)) + std::abs(c) + std::abs(shadow.radius) * 0.5 * scale * 3);
    auto mask = Pixmap::create(std::uint32_t(std::uint64_t(layer.width) + 2 * std::uint64_t(pad)),
                               std::uint32_t(std::uint64_t(layer.height) + 2 * std::uint64_t(pad)));
    if (!mask) return std::nullopt;
    // Adding pad to the offset puts the layer inside the margin, where render_inner_shadow expects
    // it.
    render_draw_pixmap_blend(*mask, pad + limited_round(dx), pad + limited_round(dy), layer, 1.0f, BlendMode::normal);
    // The sign is flipped because a positive spread shrinks the hole and so thickens the shadow
    // along the edge.
    if (const std::int32_t s = limited_round(c); s != 0) render_alpha_spread(*mask, -s);
    return render_inner_shadow(std::move(*mask), pad, layer, scale, shadow);
}

}  // namespace zelto
