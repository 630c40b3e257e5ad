/*
 * Renders a pane of glass over a backdrop: blurred, refracted and colour-split content with a lit
 * rim, cut to an outline's shape. The outline becomes a padded coverage mask, the mask becomes a
 * field of distances inward from the edge, and the smoothed gradient of that field tells each
 * pixel which way to look into the backdrop. The distances come from a one-dimensional transform
 * run over columns and then rows. Colours stay premultiplied throughout, and sampling outside an
 * image yields transparent black.
 */
#include "zelto/render/glass.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "zelto/base/saturate.hpp"
#include "zelto/render/blur.hpp"

namespace zelto {

// Sets d[q] to the smallest value, over all p, of the squared (q - p) plus f[p]. It keeps the
// lower envelope of the parabolas rooted at each p, which takes linear time: v holds the roots in
// order and z the borders between them, hence the n + 1 entries z needs. For f = {0, 1e20, 1e20}
// the result is {0, 1, 4}.
void render_distance_1d(std::span<const double> f, std::size_t n, std::span<double> d, std::span<std::size_t> v,
                        std::span<double> z) {
    if (n == 0 || f.size() < n || z.size() <= n || d.size() < n || v.size() < n) return;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Where the parabolas of q and p cross. Callers pass q greater than p, so the divisor is
    // positive.
    auto cut = [&](std::size_t q, std::size_t p) {
        const double dq = double(q), dp = double(p);
        return ((f[q] + dq * dq) - (f[p] + dp * dp)) / (2 * dq - 2 * dp);
    };
    std::size_t k = 0;
    v[0] = 0;
    z[0] = -kInf;
    z[1] = kInf;
    for (std::size_t q = 1; q < n; ++q) {
        double s = cut(q, v[k]);
        // A crossing at or before the last border means the new parabola hides the last one
        // entirely, so that one is popped and the next one down is tried.
        while (k > 0 && s <= z[k]) {
            --k;
            s = cut(q, v[k]);
        }
        // z[0] is minus infinity, so this needs a crossing at minus infinity; the new parabola
        // then replaces the only one kept.
        if (k == 0 && s <= z[0]) {
            v[0] = q;
            z[1] = kInf;
        } else {
            ++k;
            v[k] = q;
            z[k] = s;
            z[k + 1] = kInf;
        }
    }
    // Positions are read in rising order, so k only moves forward, and the infinite last border
    // stops the inner loop.
    k = 0;
    for (std::size_t q = 0; q < n; ++q) {
        while (z[k + 1] < double(q)) ++k;
        const double dq = double(q) - double(v[k]);
        d[q] = dq * dq + f[v[k]];
    }
}

// Gives each inside pixel its distance in pixels to the shape's edge and each outside pixel 0. An
// unusable mask gives an empty vector, which the caller detects by its size.
std::vector<float> render_inner_distance(const Pixmap& mask) {
    const std::size_t w = mask.width, h = mask.height;
    if (w == 0 || h == 0 || mask.data.size() < w * h * 4) return {};
    std::vector<double> grid(w * h);
    // Inside means at least half alpha. 1e20 means no outside pixel found yet; it is finite so
    // that the crossings never subtract one infinity from another.
    for (std::size_t i = 0; i < w * h; ++i) grid[i] = mask.data[i * 4 + 3] >= 128 ? 1e20 : 0.0;
    const std::size_t n = std::max(w, h);
    std::vector<double> f(n), d(n), z(n + 1);
    std::vector<std::size_t> v(n);
    for (std::size_t x = 0; x < w; ++x) {
        for (std::size_t y = 0; y < h; ++y) f[y] = grid[y * w + x];
        render_distance_1d(f, h, d, v, z);
        for (std::size_t y = 0; y < h; ++y) grid[y * w + x] = d[y];
    }
    // The row pass adds squared horizontal offsets to the column results: an outside pixel 3 down
    // and 4 across gives 9 + 16 = 25, a distance of 5.
    for (std::size_t y = 0; y < h; ++y) {
        std::copy_n(grid.begin() + std::ptrdiff_t(y * w), w, f.begin());
        render_distance_1d(f, w, d, v, z);
        std::copy_n(d.begin(), w, grid.begin() + std::ptrdiff_t(y * w));
    }
    std::vector<float> out(w * h, 0.0f);
    // Distances run between pixel centres, but the edge lies about half a pixel nearer, so an
    // inside pixel directly beside an outside one gets 1 - 0.5 = 0.5.
    for (std::size_t i = 0; i < w * h; ++i)
        if (grid[i] > 0) out[i] = std::max(float(std::sqrt(grid[i])) - 0.5f, 0.0f);
    return out;
}

namespace {

// The four pixels from (x0, y0) to (x0 + 1, y0 + 1) blended by the fractions; pixels outside the
// image count as transparent black.
std::array<float, 4> bilinear_from(const Pixmap& image, std::int64_t x0, std::int64_t y0, float fx, float fy) {
    auto fetch = [&](std::int64_t px, std::int64_t py, int c) -> float {
        if (px < 0 || py < 0 || px >= image.width || py >= image.height) return 0.0f;
        return image.pixel(std::uint32_t(px), std::uint32_t(py))[c];
    };
    std::array<float, 4> out{0, 0, 0, 0};
    for (int c = 0; c < 4; ++c) {
        const float p00 = fetch(x0, y0, c), p10 = fetch(x0 + 1, y0, c);
        const float p01 = fetch(x0, y0 + 1, c), p11 = fetch(x0 + 1, y0 + 1, c);
        const float top = p00 + (p10 - p00) * fx, bottom = p01 + (p11 - p01) * fx;
        out[std::size_t(c)] = top + (bottom - top) * fy;
    }
    return out;
}

}  // namespace

// Pixel centres lie at half coordinates: x = 2.5 reads column 2 unblended, and x = 3 mixes columns
// 2 and 3 equally.
std::array<float, 4> render_sample_bilinear(const Pixmap& image, float x, float y) {
    x -= 0.5f;
    y -= 0.5f;
    const float fx0 = std::floor(x), fy0 = std::floor(y);
    const float fx = x - fx0, fy = y - fy0;
    if (!std::isfinite(fx0) || !std::isfinite(fy0)) return {0, 0, 0, 0};
    return bilinear_from(image, saturating_cast<std::int64_t>(fx0), saturating_cast<std::int64_t>(fy0), fx, fy);
}

namespace {

double sane(double v, double fallback, double lo, double hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }

// Box average over [i - r, i + r] with zeros outside, summed window by window (not as a running
// sum) so every value depends only on its neighbourhood, whatever the field's extent.
void box_pass(const std::vector<float>& in, std::vector<float>& out, std::size_t w, std::size_t h, std::size_t r,
              bool horizontal) {
    // The divisor is the full window even where the window is clipped, because the missing samples
    // count as zeros.
    const float k = 1.0f / float(2 * r + 1);
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x) {
            float sum = 0;
            const std::size_t i = horizontal ? x : y, len = horizontal ? w : h;
            const std::size_t lo = i >= r ? i - r : 0, hi = std::min(len - 1, i + r);
            for (std::size_t j = lo; j <= hi; ++j) sum += horizontal ? in[y * w + j] : in[j * w + x];
            out[y * w + x] = sum * k;
        }
}

// Each round goes from field to tmp and back, so the result ends in field. Two rounds let a value
// reach 2r pixels along each axis.
void smooth(std::vector<float>& field, std::size_t w, std::size_t h, std::size_t r) {
    std::vector<float> tmp(field.size());
    for (int round = 0; round < 2; ++round) {
        box_pass(field, tmp, w, h, r, true);
        box_pass(tmp, field, w, h, r, false);
    }
}

// The bilinear sample at pixel (ix, iy)'s centre moved by (ox, oy). The fraction comes from the
// offset alone, so a layer placed at another whole-pixel origin (a band of a large render)
// samples exactly the same values.
std::array<float, 4> sample_moved(const Pixmap& image, std::int64_t ix, std::int64_t iy, float ox, float oy) {
    const float flx = std::floor(ox), fly = std::floor(oy);
    if (!std::isfinite(flx) || !std::isfinite(fly)) return {0, 0, 0, 0};
    const float fx = ox - flx, fy = oy - fly;
    const std::int64_t x0 = ix + saturating_cast<std::int64_t>(flx), y0 = iy + saturating_cast<std::int64_t>(fly);
    return bilinear_from(image, x0, y0, fx, fy);
}

std::uint8_t to_byte(float v) {
    return saturating_round<std::uint8_t>(v);  // half away from zero; NaN and below zero give 0
}

}  // namespace

std::optional<Pixmap> render_glass_effect(const Glass& glass, const OutlinePath& outline, const Pixmap& backdrop,
                                          std::uint32_t margin, std::uint32_t w, std::uint32_t h,
                                          const Affine& layer_transform, double scale,
                                          const std::stop_token* stop) {
    if (w == 0 || h == 0 || w > 0x1FFFFFFF) return std::nullopt;
    const double angle = sane(glass.light_angle, -45, -3600, 3600) * std::numbers::pi / 180;
    const double intensity = sane(glass.light_intensity, 0.8, 0, 1);
    const double refraction = sane(glass.refraction, 0.8, 0, 1);
    const double depth = sane(glass.depth, 20, 1, 1000);
    const double g = sane(glass.dispersion, 0.5, 0, 1) * 0.25;
    const double frost = sane(glass.frost, 4, 0, 1000);
    const double splay = sane(glass.splay, 0, 0, 1);
    double depth_px = depth * scale;
    depth_px = std::isfinite(depth_px) ? std::clamp(depth_px, 1.0, 1024.0) : 1.0;
    // The padding lets the mask see the outline beyond the layer, so the layer's own border is not
    // mistaken for a glass edge.
    const std::uint32_t pad = saturating_cast<std::uint32_t>(std::ceil(depth_px)) + 2;
    const std::uint64_t mw64 = std::uint64_t(w) + 2 * pad, mh64 = std::uint64_t(h) + 2 * pad;
    if (mw64 > kMaxPixmapSide || mh64 > kMaxPixmapSide) return std::nullopt;
    const std::size_t mw = std::size_t(mw64), mh = std::size_t(mh64);
    const auto mask = render_paths_coverage(std::span(&outline, 1), 0,
                                            Affine::translate(double(pad), double(pad)) * layer_transform,
                                            std::uint32_t(mw), std::uint32_t(mh));
    if (!mask) return std::nullopt;
    auto out = Pixmap::create(w, h);
    if (!out) return std::nullopt;

    const std::vector<float> U = render_inner_distance(*mask);
    if (U.size() != mw * mh) return std::nullopt;
    std::vector<float> gx(mw * mh, 0.0f), gy(mw * mh, 0.0f);
    // Central differences point towards growing distance, which is inward. The outermost pixels
    // lack a neighbour and keep 0.
    for (std::size_t y = 1; y + 1 < mh; ++y)
        for (std::size_t x = 1; x + 1 < mw; ++x) {
            gx[y * mw + x] = (U[y * mw + x + 1] - U[y * mw + x - 1]) / 2;
            gy[y * mw + x] = (U[(y + 1) * mw + x] - U[(y - 1) * mw + x]) / 2;
        }
    // The smoothing radius follows the depth within 1 to 8 pixels: a depth of 20 gives 2, and a
    // depth of 200 gives 8.
    const auto D = saturating_cast<std::size_t>(std::clamp(0.1 * depth_px, 1.0, 8.0));
    smooth(gx, mw, mh, D);
    smooth(gy, mw, mh, D);

    if (render_stopped(stop)) return std::nullopt;
    Pixmap frosted = backdrop;
    render_gaussian_blur(frosted, frost / 2 * scale, stop);

    const float sin_a = float(std::sin(angle)), cos_a = float(std::cos(angle));
    const float dpx = float(depth_px), refr = float(refraction), gf = float(g), light = float(intensity);
    // Splay widens the rim light and softens its angle: at depth 20, splay 0 gives a falloff of 3
    // pixels and power 6, splay 1 gives 10 pixels and power 1.
    const float falloff = std::max(float((0.35 * splay + 0.15) * depth_px), 1.0f);
    const float power = float(6 - 5 * splay);
    for (std::uint32_t y = 0; y < h; ++y) {
        if (render_stopped(stop)) return std::nullopt;
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::size_t m = (std::size_t(y) + pad) * mw + x + pad;
            const float S = float(mask->data[m * 4 + 3]) / 255.0f;
            if (S <= 0) continue;
            const float u = U[m];
            // k falls from 1 at the edge to 0 at the full depth, so the middle is not displaced.
            // With refraction 0.8, depth 20 and u = 10, k is 0.5 and the shift is 0.8 * 20 * 0.25
            // = 4 pixels.
            const float k = 1 - std::min(u / dpx, 1.0f);
            const float disp = refr * dpx * k * k;
            float nx = 0, ny = 0;
            const float len = std::sqrt(gx[m] * gx[m] + gy[m] * gy[m]);
            // Where the field is flat the normal stays zero, which gives neither shift nor
            // highlight.
            if (len > 0.0001f) nx = gx[m] / len, ny = gy[m] / len;
            // The backdrop extends margin pixels beyond the layer at the left and top, so layer
            // coordinates are moved by that much.
            const std::int64_t bx = std::int64_t(x) + margin, by = std::int64_t(y) + margin;
            // Red, green and blue are read at slightly different shifts: with gf = 0.125 and a
            // shift of 4 they use 3.5, 4 and 4.5 pixels.
            const auto s1 = sample_moved(frosted, bx, by, (1 - gf) * disp * nx, (1 - gf) * disp * ny);
            const auto s2 = sample_moved(frosted, bx, by, disp * nx, disp * ny);
            const auto s3 = sample_moved(frosted, bx, by, (1 + gf) * disp * nx, (1 + gf) * disp * ny);
            // The three samples can differ in alpha; taking the largest and capping each colour by
            // it keeps the pixel validly premultiplied.
            const float A = std::max({s1[3], s2[3], s3[3]});
            const float value[4] = {std::min(s1[0], A), std::min(s2[1], A), std::min(s3[2], A), A};
            const float e = std::exp(-u / falloff);
            // The normal points inward, so a negative dot marks an edge facing the light. At -45
            // degrees that is the top left, which gets full strength, while the opposite edge gets
            // half.
            const float dot = nx * sin_a - ny * cos_a;
            const float hl = std::clamp(
                e * (std::pow(std::max(-dot, 0.0f), power) + 0.5f * std::pow(std::max(dot, 0.0f), power)) * light,
                0.0f, 1.0f);
            std::uint8_t* o = out->pixel(x, y);
            // The highlight blends all four channels towards opaque white before coverage scales
            // them, so it also raises alpha.
            for (int c = 0; c < 4; ++c) o[c] = to_byte(S * (255 * hl + (1 - hl) * value[c]));
        }
    }
    return out;
}

}  // namespace zelto
