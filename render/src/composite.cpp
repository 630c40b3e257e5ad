/*
 * Combines RGBA pixmaps with premultiplied alpha, placing a source at a whole-pixel offset and
 * touching only the part that lands on the target. Normal, plus-darker and masked drawing work on
 * the bytes directly through one shared pixel loop, while the other blend modes go through Cairo.
 * Modes that depend on which channel is red are drawn on a swapped copy of the overlap, taken with
 * render_copy_region and put back with render_write_region. Coverage masks are made from a
 * rendered image and looked up by target position.
 */
#include "zelto/render/composite.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cairo_bridge.hpp"
#include "blend_ops.hpp"

namespace zelto {

// Takes target coordinates, not mask ones. Positions outside the mask count as uncovered, so
// masked drawing leaves the target unchanged there.
std::uint8_t CoverageMask::at(std::int64_t tx, std::int64_t ty) const {
    std::int64_t lx = tx - x, ly = ty - y;
    if (lx < 0 || ly < 0 || lx >= width || ly >= height) return 0;
    return data[std::size_t(ly) * width + std::size_t(lx)];
}

namespace {

struct Overlap {
    std::int64_t x0, y0, x1, y1;  // target coordinates
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Computed in 64 bits so that offset plus size cannot overflow. A source 10 wide at x = -3 on a
// target 100 wide gives columns 0 to 7, read from source column 3 on.
Overlap overlap(const Pixmap& target, std::int64_t x, std::int64_t y, const Pixmap& src) {
    return {std::max<std::int64_t>(x, 0), std::max<std::int64_t>(y, 0),
            std::min<std::int64_t>(x + src.width, target.width), std::min<std::int64_t>(y + src.height, target.height)};
}

// Product of two bytes scaled back to a byte, rounded to nearest. A factor of 255 returns the
// other value exactly, so full opacity or coverage changes nothing.
inline std::uint32_t mul255(std::uint32_t a, std::uint32_t b) { return (a * b + 127) / 255; }

// Calls `blend(d, s, tx, ty)` for every pixel of `src` placed at (x, y) that lands on the target:
// `d` and `s` point at the target and source pixels, (tx, ty) is the target position.
template <class Blend>
void for_each_overlap_pixel(Pixmap& target, std::int64_t x, std::int64_t y, const Pixmap& src, Blend blend) {
    const Overlap o = overlap(target, x, y, src);
    if (o.empty()) return;
    for (std::int64_t ty = o.y0; ty < o.y1; ++ty) {
        std::uint8_t* d = target.pixel(std::uint32_t(o.x0), std::uint32_t(ty));
        const std::uint8_t* s = src.pixel(std::uint32_t(o.x0 - x), std::uint32_t(ty - y));
        for (std::int64_t tx = o.x0; tx < o.x1; ++tx, d += 4, s += 4) blend(d, s, tx, ty);
    }
}

}  // namespace

void render_draw_pixmap_blend(Pixmap& target, std::int32_t x, std::int32_t y, const Pixmap& src, float opacity,
                              BlendMode blend) {
    // Written as a negation so that NaN is rejected along with zero and negative opacity.
    if (!(opacity > 0)) return;
    opacity = std::min(opacity, 1.0f);
    if (blend == BlendMode::plusDarker) {
        render_draw_pixmap_plus_darker(target, x, y, src, opacity);
        return;
    }
    Overlap o = overlap(target, x, y, src);
    if (o.empty()) return;
    if (blend == BlendMode::normal || blend == BlendMode::passThrough) {
        const std::uint32_t op = std::uint32_t(std::lround(opacity * 255));
        auto blend_pixel = [op](std::uint8_t* d, const std::uint8_t* s, std::int64_t, std::int64_t) {
            std::uint32_t sa = op == 255 ? s[3] : mul255(s[3], op);
            if (sa == 0) return;
            // An opaque pixel at full opacity hides the target, so the result is the source
            // itself.
            if (sa == 255 && op == 255) {
                std::memcpy(d, s, 4);
                return;
            }
            for (int c = 0; c < 4; ++c) {
                std::uint32_t sc = op == 255 ? s[c] : mul255(s[c], op);
                // Source over, on premultiplied values. Half-transparent red (128, 0, 0, 128) over
                // opaque white gives red 128 + 127 = 255, green 0 + 127 = 127 and alpha 255. The
                // min catches a sum that would pass 255 and wrap in the byte.
                d[c] = std::uint8_t(std::min<std::uint32_t>(255, sc + mul255(d[c], 255 - sa)));
            }
        };
        for_each_overlap_pixel(target, x, y, src, blend_pixel);
        return;
    }
    if (render_blend_needs_bgr(blend)) {
        auto region = render_copy_region(target, std::int32_t(o.x0), std::int32_t(o.y0), std::uint32_t(o.x1 - o.x0),
                                         std::uint32_t(o.y1 - o.y0));
        if (!region) return;
        // The source is const and must keep its channel order, so a copy is swapped.
        Pixmap s2 = src;
        cairo_bridge::swap_red_blue(*region);
        cairo_bridge::swap_red_blue(s2);
        {
            // The inner block matters: the canvas flushes its surface when it is destroyed, and
            // that has to happen before the bytes are swapped back.
            cairo_bridge::Canvas canvas(*region);
            cairo_t* cr = canvas.cr();
            cairo_surface_t* s = cairo_bridge::wrap(s2);
            cairo_set_operator(cr, render_blend_operator(blend));
            // The region starts at the overlap, not at the source's corner, so the offset is 0 or
            // negative: a source at x = -3 is drawn at -3, one at x = 5 at 0.
            cairo_set_source_surface(cr, s, double(x - o.x0), double(y - o.y0));
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint_with_alpha(cr, opacity);
            cairo_surface_destroy(s);
        }
        cairo_bridge::swap_red_blue(*region);
        render_write_region(target, std::int32_t(o.x0), std::int32_t(o.y0), *region, nullptr);
        return;
    }
    cairo_bridge::Canvas canvas(target);
    cairo_t* cr = canvas.cr();
    cairo_surface_t* s = cairo_bridge::wrap_const(src);
    cairo_set_operator(cr, render_blend_operator(blend));
    cairo_set_source_surface(cr, s, x, y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    // Keeps the paint within the overlap. The clip goes away when the canvas restores the Cairo
    // state, so it does not stay on the context that later draws reuse.
    cairo_rectangle(cr, double(o.x0), double(o.y0), double(o.x1 - o.x0), double(o.y1 - o.y0));
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, opacity);
    cairo_surface_destroy(s);
}

void render_draw_pixmap_plus_darker(Pixmap& target, std::int32_t x, std::int32_t y, const Pixmap& src,
                                    float opacity) {
    if (!(opacity > 0)) return;
    opacity = std::min(opacity, 1.0f);
    auto blend_pixel = [opacity](std::uint8_t* d, const std::uint8_t* s, std::int64_t, std::int64_t) {
        float sp[4], dp[4];
        for (int c = 0; c < 4; ++c) {
            // Colour is premultiplied, so opacity scales all four channels alike.
            sp[c] = s[c] / 255.0f * opacity;
            dp[c] = d[c] / 255.0f;
        }
        if (sp[3] <= 0) return;
        float ra = sp[3] + dp[3] - sp[3] * dp[3];
        for (int c = 0; c < 3; ++c) {
            // Subtracts from the combined alpha how far each layer's colour falls short of its own
            // alpha. For opaque layers of 0.75 and 0.5 that is 1 - (0.25 + 0.5) = 0.25. The clamp
            // to `ra` keeps the colour no larger than the alpha, as premultiplied pixels need.
            float rc = std::max(0.0f, ra - ((sp[3] - sp[c]) + (dp[3] - dp[c])));
            d[c] = std::uint8_t(std::lround(std::clamp(rc, 0.0f, ra) * 255));
        }
        d[3] = std::uint8_t(std::lround(std::clamp(ra, 0.0f, 1.0f) * 255));
    };
    for_each_overlap_pixel(target, x, y, src, blend_pixel);
}

void render_draw_pixmap_masked(Pixmap& target, std::int32_t x, std::int32_t y, const Pixmap& src,
                               const CoverageMask& mask) {
    auto blend_pixel = [&mask](std::uint8_t* d, const std::uint8_t* s, std::int64_t tx, std::int64_t ty) {
        std::uint32_t m = mask.at(tx, ty);
        if (m == 0 || s[3] == 0) return;
        // Coverage scales the source's alpha and colour together before source over: an opaque
        // pixel under coverage 128 acts with alpha 128 and leaves 127/255 of the target.
        std::uint32_t sa = mul255(s[3], m);
        for (int c = 0; c < 4; ++c)
            d[c] = std::uint8_t(std::min<std::uint32_t>(255, mul255(s[c], m) + mul255(d[c], 255 - sa)));
    };
    for_each_overlap_pixel(target, x, y, src, blend_pixel);
}

// Replaces pixels instead of blending by source alpha, so a transparent source pixel clears the
// target. With a mask each channel moves towards the source by the mask value: 200 towards 100 at
// 51 gives 180. The mask is indexed with the source's row width and must hold one byte per source
// pixel.
void render_write_region(Pixmap& target, std::int32_t left, std::int32_t top, const Pixmap& src,
                         const std::vector<std::uint8_t>* mask) {
    Overlap o = overlap(target, left, top, src);
    if (o.empty()) return;
    for (std::int64_t ty = o.y0; ty < o.y1; ++ty) {
        std::uint8_t* d = target.pixel(std::uint32_t(o.x0), std::uint32_t(ty));
        std::uint32_t sx = std::uint32_t(o.x0 - left), sy = std::uint32_t(ty - top);
        const std::uint8_t* s = src.pixel(sx, sy);
        if (!mask) {
            std::memcpy(d, s, std::size_t(o.x1 - o.x0) * 4);
            continue;
        }
        const std::uint8_t* m = mask->data() + std::size_t(sy) * src.width + sx;
        for (std::int64_t tx = o.x0; tx < o.x1; ++tx, d += 4, s += 4, ++m)
            for (int c = 0; c < 4; ++c) d[c] = std::uint8_t((d[c] * (255u - *m) + s[c] * std::uint32_t(*m) + 127) / 255);
    }
}

// The result has the requested size even where the region hangs over the target's edge; only the
// overlapping pixels are copied, at their place within the region. With left = -3 and width 10,
// target columns 0 to 6 land in columns 3 to 9.
std::optional<Pixmap> render_copy_region(const Pixmap& target, std::int32_t left, std::int32_t top,
                                         std::uint32_t width, std::uint32_t height) {
    auto out = Pixmap::create(width, height);
    if (!out) return std::nullopt;
    for (std::uint32_t row = 0; row < height; ++row) {
        std::int64_t ty = std::int64_t(top) + row;
        if (ty < 0 || ty >= target.height) continue;
        std::int64_t x0 = std::max<std::int64_t>(left, 0), x1 = std::min<std::int64_t>(std::int64_t(left) + width, target.width);
        if (x0 >= x1) continue;
        std::memcpy(out->pixel(std::uint32_t(x0 - left), row), target.pixel(std::uint32_t(x0), std::uint32_t(ty)),
                    std::size_t(x1 - x0) * 4);
    }
    return out;
}

CoverageMask render_coverage_from(const Pixmap& image, std::int32_t x, std::int32_t y, bool luminance) {
    CoverageMask m{x, y, image.width, image.height, std::vector<std::uint8_t>(std::size_t(image.width) * image.height)};
    for (std::size_t i = 0; i < m.data.size(); ++i) {
        const std::uint8_t* p = &image.data[i * 4];
        if (!luminance) {
            m.data[i] = p[3];
            continue;
        }
        // Stays at the 0 the vector was filled with.
        if (p[3] == 0) continue;
        // Premultiplied luminance equals the straight luminance times alpha.
        double l = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
        // The weights add up to 1, so opaque white gives 255 and opaque red 54.
        m.data[i] = std::uint8_t(std::clamp(std::lround(l), 0l, 255l));
    }
    return m;
}

}  // namespace zelto
