/*
 * Gathers the pixels behind a node and turns them into the images of its background blurs and
 * glass. A capture cuts a rectangle out of the layer being painted and carries it outwards through
 * the enclosing layers, combining it with each parent's pixels until the chain ends. The effects
 * then read that capture, which is expected to exceed the result by the margin on every side so
 * that a blur can see past the node's box. What comes back has the margin cut off and no image at
 * all after a failure or a stop.
 */
#include "zelto/render/backdrop.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "zelto/base/saturate.hpp"
#include "zelto/render/blur.hpp"
#include "zelto/render/blur_layer.hpp"
#include "zelto/render/geometry.hpp"
#include "zelto/render/glass.hpp"

namespace zelto {

// Visible glass counts whatever its radius, since it is drawn from the backdrop in any case; other
// effects count only with a backdrop radius above 0.
bool render_node_needs_backdrop(std::span<const Effect> effects) {
    return std::any_of(effects.begin(), effects.end(), [](const Effect& e) {
        return (e.visible && std::holds_alternative<Glass>(e.kind)) || doc_effect_backdrop_radius(e) > 0;
    });
}

// The largest reach wins, not the sum, because each effect starts from the same untouched
// backdrop. A radius of 20 at scale 2 gives 20 * 1.5 * 2 + 3 = 63 pixels: three deviations of
// radius / 2 * scale, and 3 to spare.
std::uint32_t render_backdrop_margin(std::span<const Effect> effects, double scale) {
    double v = 0;
    for (const Effect& e : effects) {
        const double r = doc_effect_backdrop_radius(e);
        const double m = r > 0 ? r * 1.5 * scale + 3 : 0;
        if (!std::isnan(m)) v = std::max(v, m);
    }
    // An infinite reach gives no margin; finite ones are rounded up and stop at 2,048 pixels.
    if (!std::isfinite(v)) return 0;
    return saturating_cast<std::uint32_t>(std::clamp(std::ceil(v), 0.0, 2048.0));
}

std::optional<OutlinePath> render_backdrop_shape(const Document& doc, const Node& node) {
    if (node.is<GroupKind>()) {
        auto deep = render_node_path_deep(doc, node, 0);
        if (!deep || deep->path.empty()) return std::nullopt;
        return OutlinePath{std::move(deep->path), deep->even_odd};
    }
    auto g = render_node_path(doc, node, 0);
    if (!g) return std::nullopt;
    return OutlinePath{std::move(g->path), g->even_odd};
}

// The rectangle may hang over any edge of the source: only the overlap is copied and the rest
// stays as created. With x = -2, width 5 and a source 10 wide, source columns 0 to 2 land in
// columns 2 to 4.
std::optional<Pixmap> render_pixmap_crop(const Pixmap& source, std::int32_t x, std::int32_t y, std::uint32_t width,
                                         std::uint32_t height) {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    // The width limit keeps a row of 4-byte pixels below 2^31 bytes.
    if (width == 0 || height == 0 || width > (1u << 29) - 1 || x == kMin || y == kMin) return std::nullopt;
    auto out = Pixmap::create(width, height);
    if (!out) return std::nullopt;
    const std::int64_t x0 = std::max<std::int64_t>(x, 0), x1 = std::min<std::int64_t>(std::int64_t(x) + width, source.width);
    if (x0 >= x1) return out;
    for (std::uint32_t row = 0; row < height; ++row) {
        const std::int64_t sy = std::int64_t(y) + row;
        if (sy < 0 || sy >= source.height) continue;
        std::memcpy(out->pixel(std::uint32_t(x0 - x), row), source.pixel(std::uint32_t(x0), std::uint32_t(sy)),
                    std::size_t(x1 - x0) * 4);
    }
    return out;
}

namespace {

// A link's mask is given in the pixel grid of the layer it belongs to.
std::uint32_t mask_at(const CoverageMask& m, std::int64_t lx, std::int64_t ly) {
    // Outside the mask coverage is 0, so a masked write leaves the destination as it was there.
    if (lx < 0 || ly < 0 || lx >= m.width || ly >= m.height) return 0;
    const std::size_t i = std::size_t(ly) * m.width + std::size_t(lx);
    return i < m.data.size() ? m.data[i] : 0;
}

}  // namespace

// Replaces pixels, alpha included, instead of blending over them; a mask value between 0 and 255
// mixes old and new. The ranges are in source pixels: with x = -3, a source 20 wide and a
// destination 10 wide, source columns 3 to 12 land in 0 to 9. mask_x and mask_y lead from the
// source to the mask's grid.
void render_write_region(Pixmap& dst, std::int32_t x, std::int32_t y, const Pixmap& src, const CoverageMask* mask,
                         std::int32_t mask_x, std::int32_t mask_y) {
    const std::int64_t c0 = std::max<std::int64_t>(-std::int64_t(x), 0);
    const std::int64_t c1 = std::min<std::int64_t>(std::int64_t(dst.width) - x, src.width);
    const std::int64_t r0 = std::max<std::int64_t>(-std::int64_t(y), 0);
    const std::int64_t r1 = std::min<std::int64_t>(std::int64_t(dst.height) - y, src.height);
    if (c0 >= c1 || r0 >= r1) return;
    for (std::int64_t row = r0; row < r1; ++row) {
        std::uint8_t* d = dst.pixel(std::uint32_t(x + c0), std::uint32_t(y + row));
        const std::uint8_t* s = src.pixel(std::uint32_t(c0), std::uint32_t(row));
        if (!mask) {
            std::memcpy(d, s, std::size_t(c1 - c0) * 4);
            continue;
        }
        for (std::int64_t col = c0; col < c1; ++col, d += 4, s += 4) {
            const std::uint32_t m = mask_at(*mask, col + mask_x, row + mask_y);
            for (int c = 0; c < 4; ++c) d[c] = std::uint8_t((d[c] * (255u - m) + s[c] * m + 127) / 255);
        }
    }
}

std::optional<Pixmap> render_flatten_through_layers(Pixmap image, const BackdropLink* link, std::int32_t x,
                                                     std::int32_t y) {
    // The chain is as deep as the painter's recursion; each step is one enclosing layer.
    if (!link) return image;
    if (!link->target) return std::nullopt;
    // A link's offset places its layer in the parent: column 10 of a layer at 40 is column 50 of
    // the parent, and the next step starts from 50.
    std::int32_t X = 0, Y = 0;
    if (__builtin_add_overflow(x, link->x, &X) || __builtin_add_overflow(y, link->y, &Y)) return std::nullopt;
    auto region = render_pixmap_crop(*link->target, X, Y, image.width, image.height);
    if (!region) return std::nullopt;
    // With the flag set the image takes the place of the parent's pixels inside the mask, and the
    // link's opacity and blend mode play no part. The merged region then goes on outwards as the
    // parent's own image.
    if (link->flag != 0) {
        render_write_region(*region, 0, 0, image, link->mask, x, y);
        return render_flatten_through_layers(std::move(*region), link->parent, X, Y);
    }
    // Otherwise the parent must be flattened first, because the blend mode needs the finished
    // pixels below this layer.
    auto below = render_flatten_through_layers(std::move(*region), link->parent, X, Y);
    if (!below) return std::nullopt;
    if (link->mask) {
        for (std::uint32_t row = 0; row < image.height; ++row) {
            std::uint8_t* p = image.pixel(0, row);
            for (std::uint32_t col = 0; col < image.width; ++col, p += 4) {
                const std::uint32_t m = mask_at(*link->mask, std::int64_t(x) + col, std::int64_t(y) + row);
                if (m == 255) continue;
                for (int c = 0; c < 4; ++c) p[c] = std::uint8_t((p[c] * m + 127) / 255);
            }
        }
    }
    render_draw_pixmap_blend(*below, 0, 0, image, link->opacity, link->blend);
    return below;
}

// x and y are in the target's own grid and may be negative; the same pair starts the walk through
// the chain.
std::optional<Pixmap> render_capture_backdrop(const Pixmap& target, const BackdropLink* chain, std::int32_t x,
                                              std::int32_t y, std::uint32_t width, std::uint32_t height) {
    auto crop = render_pixmap_crop(target, x, y, width, height);
    if (!crop) return std::nullopt;
    return render_flatten_through_layers(std::move(*crop), chain, x, y);
}

namespace {

// A progressive blur counts when either end has a radius, so the larger decides whether it can be
// skipped.
double blur_radius(const Blur& b) {
    auto lim = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 10000.0) : 0.0; };
    const double r = lim(b.radius);
    return b.blur_type == BlurType::progressive ? std::max(r, lim(b.start_radius)) : r;
}

}  // namespace

// L maps the node to the result's pixels.
std::optional<Pixmap> render_backdrop_effects(const Node& node, const OutlinePath& shape, const Pixmap& backdrop,
                                              std::int32_t margin, std::uint32_t width, std::uint32_t height,
                                              const Affine& L, double scale, const std::stop_token* stop) {
    // A negative margin would turn into a huge one in the unsigned cast for glass.
    if (margin < 0) return std::nullopt;
    std::optional<Pixmap> result;
    std::optional<Pixmap> coverage;
    auto add = [&](Pixmap&& img) {
        if (!result) result = std::move(img);
        else render_draw_pixmap_blend(*result, 0, 0, img, 1.0f, BlendMode::normal);
    };
    for (const Effect& e : node.effects()) {
        if (!e.visible) continue;
        if (const auto* b = std::get_if<BackgroundBlur>(&e.kind)) {
            if (!(blur_radius(*b) > 0)) continue;
            // The blur works in place, so each effect takes its own copy and later ones still see
            // the original backdrop.
            Pixmap blurred = backdrop;
            render_blur_effect(blurred, *b, node.width, node.height, Affine::translate(margin, margin) * L, scale, stop);
            if (render_stopped(stop)) return std::nullopt;
            if (width == 0 || width >= (1u << 29) || height == 0) return std::nullopt;
            auto img = render_pixmap_crop(blurred, margin, margin, width, height);
            if (!img) return std::nullopt;
            // The outline's coverage is the same for every blur, so it is drawn once, when first
            // needed.
            if (!coverage) coverage = render_paths_coverage(std::span(&shape, 1), 0, L, width, height);
            if (!coverage) return std::nullopt;
            // Clipping comes after the blur: colours from outside the outline bleed in, yet the
            // edge stays sharp.
            render_mask_multiply(*img, *coverage, false);
            add(std::move(*img));
        } else if (const auto* g = std::get_if<Glass>(&e.kind)) {
            auto img = render_glass_effect(*g, shape, backdrop, std::uint32_t(margin), width, height, L, scale, stop);
            if (!img) return std::nullopt;
            add(std::move(*img));
        }
    }
    return result;
}

}  // namespace zelto
