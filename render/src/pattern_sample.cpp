#include "pattern_sample.hpp"

#include <algorithm>
#include <cmath>

namespace zelto {
namespace {

// Texel positions are snapped to 1/256 of a texel; weights are whole multiples of that.
constexpr int kFracBits = 8;
constexpr std::int64_t kOne = 1 << kFracBits;
// Far beyond any image side, yet safe to scale to fixed point.
constexpr double kCoordLimit = 1e12;

// The picture averaged over blocks of `block` x `block` texels (fewer at the right and bottom
// edges), so that a pattern drawn much smaller than its pixmap doesn't alias.
std::optional<Pixmap> block_average(const Pixmap& src, std::uint32_t block) {
    const std::uint32_t w = (src.width + block - 1) / block, h = (src.height + block - 1) / block;
    auto out = Pixmap::create(w, h);
    if (!out) return std::nullopt;
    std::vector<std::uint64_t> row(std::size_t(w) * 4);
    for (std::uint32_t by = 0; by < h; ++by) {
        std::fill(row.begin(), row.end(), 0);
        const std::uint32_t y1 = std::min(src.height, (by + 1) * block);
        for (std::uint32_t y = by * block; y < y1; ++y) {
            const std::uint8_t* p = src.pixel(0, y);
            for (std::uint32_t x = 0; x < src.width; ++x, p += 4) {
                std::uint64_t* s = &row[std::size_t(x / block) * 4];
                s[0] += p[0], s[1] += p[1], s[2] += p[2], s[3] += p[3];
            }
        }
        const std::uint32_t rows = y1 - by * block;
        for (std::uint32_t bx = 0; bx < w; ++bx) {
            const std::uint64_t n = std::uint64_t(std::min(src.width, (bx + 1) * block) - bx * block) * rows;
            std::uint8_t* q = out->pixel(bx, by);
            for (int c = 0; c < 4; ++c) q[c] = std::uint8_t((row[std::size_t(bx) * 4 + c] + n / 2) / n);
        }
    }
    return out;
}

// Index of a texel column or row under the spread mode.
std::uint32_t texel(std::int64_t i, std::uint32_t n, SpreadMode spread) {
    if (spread == SpreadMode::repeat) {
        std::int64_t m = i % std::int64_t(n);
        return std::uint32_t(m < 0 ? m + n : m);
    }
    return std::uint32_t(std::clamp<std::int64_t>(i, 0, std::int64_t(n) - 1));
}

// Whole texel and fraction (in 1/256) left of a position, with texel centres at i + 0.5.
struct Tap {
    std::int64_t i;
    std::uint32_t f;
};
Tap tap(double u) {
    const double c = std::clamp(u, -kCoordLimit, kCoordLimit);
    const std::int64_t s = std::llround(c * kOne) - kOne / 2;
    const std::int64_t i = s >= 0 ? s / kOne : -((-s + kOne - 1) / kOne);
    return {i, std::uint32_t(s - i * kOne)};
}

// Premultiplied bilinear sums of one position, in units of 1/65536.
struct Bilinear {
    const Pixmap& src;
    SpreadMode spread;
    void add(double u, double v, std::uint32_t (&sum)[4]) const {
        const Tap tu = tap(u), tv = tap(v);
        const std::uint32_t c0 = texel(tu.i, src.width, spread), c1 = texel(tu.i + 1, src.width, spread);
        const std::uint32_t r0 = texel(tv.i, src.height, spread), r1 = texel(tv.i + 1, src.height, spread);
        const std::uint8_t *p00 = src.pixel(c0, r0), *p10 = src.pixel(c1, r0);
        const std::uint8_t *p01 = src.pixel(c0, r1), *p11 = src.pixel(c1, r1);
        const std::uint32_t fu = tu.f, fv = tv.f, gu = kOne - fu, gv = kOne - fv;
        const std::uint32_t w00 = gu * gv, w10 = fu * gv, w01 = gu * fv, w11 = fu * fv;
        for (int c = 0; c < 4; ++c) sum[c] += p00[c] * w00 + p10[c] * w10 + p01[c] * w01 + p11[c] * w11;
    }
};

constexpr int kMaxTaps = 4;  // per axis

}  // namespace

std::optional<Pixmap> render_sample_pattern(const PatternShader& shader, const Affine& to_pixels, std::int32_t x0,
                                            std::int32_t y0, std::uint32_t w, std::uint32_t h) {
    if (!shader.pixmap || shader.pixmap->width == 0 || shader.pixmap->height == 0) return std::nullopt;
    auto inv = (to_pixels * shader.transform).inverse();
    if (!inv || !inv->is_finite()) return std::nullopt;
    auto out = Pixmap::create(w, h);
    if (!out) return std::nullopt;

    // Texels per device pixel. It depends on the linear part only, which every band shares.
    const Pixmap* src = shader.pixmap.get();
    const double k = std::max(std::hypot(inv->a(), inv->b()), std::hypot(inv->c(), inv->d()));
    std::optional<Pixmap> averaged;
    double sx = 1, sy = 1;
    int taps = 1;
    if (shader.quality == FilterQuality::bicubic && k >= 1.5) {
        // Drawn smaller than the picture: several taps spread over each pixel. A padded picture
        // is first averaged over blocks of texels about as wide as the taps lie apart; a
        // repeating one can't be (its period needn't divide into blocks), so it takes more taps.
        taps = shader.spread == SpreadMode::pad ? 2 : std::clamp(int(std::ceil(k)), 2, kMaxTaps);
        const double apart = k / taps;
        if (shader.spread == SpreadMode::pad && apart >= 2) {
            const auto block = std::uint32_t(1) << std::min(int(std::floor(std::log2(apart))), 14);
            averaged = block_average(*src, block);
            if (!averaged) return std::nullopt;
            sx = double(averaged->width) / src->width;
            sy = double(averaged->height) / src->height;
            src = &*averaged;
        }
    }
    const Affine m = Affine::scale(sx, sy) * *inv;
    const Bilinear sampler{*src, shader.spread};
    const std::uint32_t count = std::uint32_t(taps * taps);
    const std::uint64_t half = std::uint64_t(count) << (2 * kFracBits - 1);
    for (std::uint32_t y = 0; y < h; ++y) {
        std::uint8_t* q = out->pixel(0, y);
        for (std::uint32_t x = 0; x < w; ++x, q += 4) {
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < taps; ++j) {
                const double py = double(y0) + y + (j + 0.5) / taps;
                for (int i = 0; i < taps; ++i) {
                    const double px = double(x0) + x + (i + 0.5) / taps;
                    const double u = m.a() * px + m.c() * py + m.e(), v = m.b() * px + m.d() * py + m.f();
                    if (std::isnan(u) || std::isnan(v)) continue;
                    sampler.add(u, v, sum);
                }
            }
            for (int c = 0; c < 4; ++c)
                q[c] = std::uint8_t((sum[c] + half) / (std::uint64_t(count) << (2 * kFracBits)));
        }
    }
    return out;
}

}  // namespace zelto
