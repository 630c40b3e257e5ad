/*
 * Blurs, grows, shrinks and masks images in place, one byte per channel. A Gaussian is
 * approximated by three box averages along the rows, then the image is transposed so that the same
 * row pass can serve the columns, and transposed back. The pixels are written only at the end, so
 * a stopped blur leaves the image as it was.
 */
#include "zelto/render/blur.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace zelto {

// A running sum makes the cost independent of the radius. Pixels beyond the row's ends count as 0
// while the divisor stays the full window, so edges fade out. The source and destination must not
// overlap, as pixels already passed are read again when they leave the window.
void render_box_blur_pass(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst, std::uint64_t width,
                          std::uint64_t height, std::uint64_t radius) {
    std::size_t need = std::size_t(width) * height * 4;
    if (src.size() < need || dst.size() < need) return;
    if (radius == 0) {
        std::copy_n(src.begin(), need, dst.begin());
        return;
    }
    const std::uint64_t div = 2 * radius + 1;
    // Division by the window as a multiply: with m = ceil(2^32 / div), (sum * m) >> 32 equals
    // sum / div while sum * (m * div - 2^32) < 2^32. Sums stay below 255 * div < 2^20 and the excess
    // is below div, so windows up to 4,097 pixels qualify; wider ones divide.
    const bool by_multiply = div <= 4097;
    const std::uint64_t m = by_multiply ? ((std::uint64_t{1} << 32) + div - 1) / div : 0;
    const auto average = [&](std::uint64_t sum) {
        return std::uint8_t(by_multiply ? (sum * m) >> 32 : sum / div);
    };
    for (std::uint64_t y = 0; y < height; ++y) {
        const std::uint8_t* s = src.data() + y * width * 4;
        std::uint8_t* d = dst.data() + y * width * 4;
        std::uint64_t sum[4] = {0, 0, 0, 0};
        // The first window holds only its right half: with radius 2, pixels 0 to 2. Each step then
        // adds pixel x + 3 and drops x - 2.
        for (std::uint64_t i = 0; i <= std::min(width - 1, radius); ++i)
            for (int c = 0; c < 4; ++c) sum[c] += s[i * 4 + c];
        for (std::uint64_t x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) d[x * 4 + c] = average(sum[c]);
            if (x + radius + 1 < width)
                for (int c = 0; c < 4; ++c) sum[c] += s[(x + radius + 1) * 4 + c];
            if (x >= radius)
                for (int c = 0; c < 4; ++c) {
                    const std::uint64_t v = s[(x - radius) * 4 + c];
                    sum[c] = sum[c] >= v ? sum[c] - v : 0;
                }
        }
    }
}

// Picks three odd widths, so that each window has a centre pixel, whose combined spread comes
// close to the deviation s. For s = 10 the ideal width is sqrt(401), about 20, so the choice is 19
// or 21; m rounds to 2, giving two passes of 19 and one of 21, or radii 9, 9 and 10.
std::array<std::uint64_t, 3> render_blur_box_radii(double s) {
    double w = std::floor(std::sqrt(12 * s * s / 3 + 1));
    double lo = (std::fmod(w, 2.0) == 1.0) ? w : w - 1;
    double up = lo + 2;
    double m = std::round((12 * s * s - 3 * lo * lo - 12 * lo - 9) / (-4 * lo - 4));
    std::array<std::uint64_t, 3> r{};
    for (int i = 0; i < 3; ++i) {
        double size = m > i ? lo : up;
        r[i] = size < 2 ? 0 : std::uint64_t((size - 1) / 2);
    }
    return r;
}

namespace {

// The destination must already have the source's size; its rows are h pixels long.
void transpose(const std::vector<std::uint8_t>& src, std::vector<std::uint8_t>& dst, std::size_t w, std::size_t h) {
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x)
            std::copy_n(&src[(y * w + x) * 4], 4, &dst[(x * h + y) * 4]);
}

}  // namespace

void render_gaussian_blur(Pixmap& image, double sigma, const std::stop_token* stop) {
    if (!std::isfinite(sigma) || !(sigma > 0.3)) return;
    double s = std::min(sigma, 500.0);
    auto r = render_blur_box_radii(s);
    // Small deviations can round to no blur at all: 0.5 gives radii 0, 0, 0.
    if (r[0] == 0 && r[1] == 0 && r[2] == 0) return;
    std::size_t w = image.width, h = image.height;
    std::vector<std::uint8_t> a(image.data), b(a.size());
    // A large image takes long under one pass each way: a stop is looked for between passes.
    render_box_blur_pass(a, b, w, h, r[0]);
    render_box_blur_pass(b, a, w, h, r[1]);
    if (render_stopped(stop)) return;
    render_box_blur_pass(a, b, w, h, r[2]);
    transpose(b, a, w, h);
    if (render_stopped(stop)) return;
    // Width and height trade places from here on, until the last transpose restores them.
    render_box_blur_pass(a, b, h, w, r[0]);
    render_box_blur_pass(b, a, h, w, r[1]);
    if (render_stopped(stop)) return;
    render_box_blur_pass(a, b, h, w, r[2]);
    transpose(b, image.data, h, w);
}

// A positive radius takes the largest alpha in a square window, a negative one the smallest. Doing
// rows and then columns gives the same result as the whole square. Colour is lost: all four
// channels end up holding the new alpha.
void render_alpha_spread(Pixmap& image, std::int32_t radius) {
    if (radius == 0) return;
    const bool grow = radius > 0;
    // Widened before the absolute value, since the lowest 32-bit integer has no positive
    // counterpart.
    const std::int64_t r = std::min<std::int64_t>(std::llabs(std::int64_t(radius)), 400);
    const std::int64_t w = image.width, h = image.height;
    std::vector<std::uint8_t> a(std::size_t(w * h)), b(a.size()), c(a.size());
    for (std::int64_t i = 0; i < w * h; ++i) a[i] = image.data[std::size_t(i) * 4 + 3];
    auto window = [&](const std::vector<std::uint8_t>& in, std::int64_t base, std::int64_t step, std::int64_t i,
                      std::int64_t len) -> std::uint8_t {
        if (grow) {
            std::uint8_t m = 0;
            for (std::int64_t k = std::max<std::int64_t>(0, i - r); k <= std::min(len - 1, i + r); ++k)
                m = std::max(m, in[std::size_t(base + k * step)]);
            return m;
        }
        // Shrinking treats the outside as transparent: with r = 2 and a length of 10, pixels 0, 1,
        // 8 and 9 become 0.
        if (i < r || i + r >= len) return 0;
        std::uint8_t m = 255;
        for (std::int64_t k = i - r; k <= i + r; ++k) m = std::min(m, in[std::size_t(base + k * step)]);
        return m;
    };
    for (std::int64_t y = 0; y < h; ++y)
        for (std::int64_t x = 0; x < w; ++x) b[std::size_t(y * w + x)] = window(a, y * w, 1, x, w);
    for (std::int64_t x = 0; x < w; ++x)
        for (std::int64_t y = 0; y < h; ++y) c[std::size_t(y * w + x)] = window(b, x, w, y, h);
    for (std::int64_t i = 0; i < w * h; ++i) std::fill_n(&image.data[std::size_t(i) * 4], 4, c[std::size_t(i)]);
}

// Only the mask's alpha is read, and pixels are paired by index, so both images need the same
// width. Pixels beyond the shorter one stay unchanged.
void render_mask_multiply(Pixmap& image, const Pixmap& mask, bool invert) {
    std::size_t n = std::min(image.data.size() / 4, mask.data.size() / 4);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t m = mask.data[i * 4 + 3];
        if (invert) m = 255 - m;
        for (int c = 0; c < 4; ++c) image.data[i * 4 + c] = std::uint8_t((image.data[i * 4 + c] * m + 127) / 255);
    }
}

}  // namespace zelto
