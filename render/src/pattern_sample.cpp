#include "pattern_sample.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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

// The two texels along one axis a position blends, and the weight of the second in 1/256; texel
// centres lie at i + 0.5. The position is snapped to the 1/256 grid first.
struct Taps {
    std::uint32_t a, b, f;
};
// floor() of a value within ±2^62, without a library call.
std::int64_t floor_int(double x) {
    const auto t = static_cast<std::int64_t>(x);
    return t - (x < double(t));
}

Taps taps(double u, std::uint32_t n, SpreadMode spread) {
    u = std::isnan(u) ? 0.0 : std::clamp(u, -kCoordLimit, kCoordLimit);
    if (spread == SpreadMode::repeat) {
        // Into one period first: what a far position's rounding may shift lands on the same
        // texels, and the index needs no division.
        const double period = n;
        u = std::clamp(u - period * double(floor_int(u / period)), 0.0, period);
    }
    const std::int64_t v = floor_int(u * kOne - kOne / 2 + 0.5);
    const std::int64_t i = v >> kFracBits;
    const auto f = std::uint32_t(v & (kOne - 1));
    const std::int64_t last = std::int64_t(n) - 1;
    if (spread == SpreadMode::repeat) {
        const auto a = std::uint32_t(i < 0 ? i + n : i > last ? i - n : i);
        return {a, a == last ? 0 : a + 1, f};
    }
    return {std::uint32_t(std::clamp<std::int64_t>(i, 0, last)), std::uint32_t(std::clamp<std::int64_t>(i + 1, 0, last)),
            f};
}

// Premultiplied bilinear sums of one position, in units of 1/65536.
struct Bilinear {
    const Pixmap& src;
    SpreadMode spread;
    Taps column(double u) const { return taps(u, src.width, spread); }
    Taps row(double v) const { return taps(v, src.height, spread); }
    void add(const Taps& tu, const Taps& tv, std::uint32_t (&sum)[4]) const {
        const std::uint8_t *p00 = src.pixel(tu.a, tv.a), *p10 = src.pixel(tu.b, tv.a);
        const std::uint8_t *p01 = src.pixel(tu.a, tv.b), *p11 = src.pixel(tu.b, tv.b);
        const std::uint32_t fu = tu.f, fv = tv.f, gu = kOne - fu, gv = kOne - fv;
        const std::uint32_t w00 = gu * gv, w10 = fu * gv, w01 = gu * fv, w11 = fu * fv;
        for (int c = 0; c < 4; ++c) sum[c] += p00[c] * w00 + p10[c] * w10 + p01[c] * w01 + p11[c] * w11;
    }
};

constexpr int kMaxTaps = 4;  // per axis; a power of two, so that averaging the taps is a shift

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
    int n_taps = 1;  // per axis: 1, 2 or 4
    if (shader.quality == FilterQuality::bicubic && k >= 1.5) {
        // Drawn smaller than the picture: several taps spread over each pixel. A padded picture
        // is first averaged over blocks of texels about as wide as the taps lie apart; a
        // repeating one can't be (its period needn't divide into blocks), so it takes more taps.
        n_taps = shader.spread == SpreadMode::pad || k <= 2 ? 2 : kMaxTaps;
        const double apart = k / n_taps;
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
    const int shift = 2 * kFracBits + (n_taps == 1 ? 0 : n_taps == 2 ? 2 : 4);
    const std::uint32_t half = 1u << (shift - 1);
    auto centre = [&](std::int32_t origin, std::uint32_t i, int tap) { return double(origin) + i + (tap + 0.5) / n_taps; };
    auto store = [&](std::uint8_t* q, const std::uint32_t (&sum)[4]) {
        for (int c = 0; c < 4; ++c) q[c] = std::uint8_t((sum[c] + half) >> shift);
    };
    if (m.b() == 0 && m.c() == 0) {
        // Not turned: a column's texels are the same on every row. The sums are those of the
        // general case below (the terms dropped are zeros).
        std::vector<Taps> cols(std::size_t(w) * n_taps);
        for (std::uint32_t x = 0; x < w; ++x)
            for (int i = 0; i < n_taps; ++i) cols[std::size_t(x) * n_taps + i] = sampler.column(m.a() * centre(x0, x, i) + m.e());
        std::vector<Taps> rows(static_cast<std::size_t>(n_taps));
        for (std::uint32_t y = 0; y < h; ++y) {
            for (int j = 0; j < n_taps; ++j) rows[std::size_t(j)] = sampler.row(m.d() * centre(y0, y, j) + m.f());
            std::uint8_t* q = out->pixel(0, y);
            if (n_taps == 1) {
                for (std::uint32_t x = 0; x < w; ++x, q += 4) {
                    std::uint32_t sum[4] = {0, 0, 0, 0};
                    sampler.add(cols[x], rows[0], sum);
                    store(q, sum);
                }
                continue;
            }
            for (std::uint32_t x = 0; x < w; ++x, q += 4) {
                std::uint32_t sum[4] = {0, 0, 0, 0};
                for (const Taps& tv : rows)
                    for (int i = 0; i < n_taps; ++i) sampler.add(cols[std::size_t(x) * n_taps + i], tv, sum);
                store(q, sum);
            }
        }
        return out;
    }
    for (std::uint32_t y = 0; y < h; ++y) {
        std::uint8_t* q = out->pixel(0, y);
        for (std::uint32_t x = 0; x < w; ++x, q += 4) {
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < n_taps; ++j) {
                const double py = centre(y0, y, j);
                for (int i = 0; i < n_taps; ++i) {
                    const double px = centre(x0, x, i);
                    sampler.add(sampler.column(m.a() * px + m.c() * py + m.e()),
                                sampler.row(m.b() * px + m.d() * py + m.f()), sum);
                }
            }
            store(q, sum);
        }
    }
    return out;
}

}  // namespace zelto
