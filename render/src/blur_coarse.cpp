#include <algorithm>
#include <cmath>
#include <vector>

#include "zelto/render/blur.hpp"

namespace zelto {
namespace {

constexpr double kCoarseFrom = 32;    // deviations below this blur at full resolution
constexpr double kCellsPerSigma = 16;  // the coarse deviation: 16 to 32 cells
constexpr double kSigmaCap = 500;
constexpr std::uint32_t kWeightOne = 256;

std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Where the cells of one axis begin (at or before pixel 0) and how many cover n pixels.
struct Cells {
    std::int64_t start = 0;
    std::uint32_t count = 0;
};
Cells cells(std::int64_t anchor, std::uint32_t n, std::int64_t f) {
    const std::int64_t start = (anchor % f + f) % f;
    Cells c;
    c.start = start == 0 ? 0 : start - f;
    c.count = std::uint32_t((std::int64_t(n) - c.start + f - 1) / f);
    return c;
}

// Bilinear taps of pixel i between cell centres: the cell at or left of the centre of i (may be
// -1) and the weight of the next cell, in 1/256. Exact integer arithmetic.
struct Taps {
    std::int64_t cell;
    std::uint32_t next;
};
Taps taps(std::int64_t i, const Cells& c, std::int64_t f) {
    const std::int64_t num = 2 * (i - c.start) + 1 - f;  // (centre of i - centre of cell 0) * 2
    const std::int64_t cell = floor_div(num, 2 * f);
    const std::int64_t rem = num - cell * 2 * f;  // 0 .. 2f - 1
    return {cell, std::uint32_t((rem * kWeightOne + f) / (2 * f))};
}

}  // namespace

std::uint64_t render_gaussian_blur_coarse_reach(double sigma) {
    if (!std::isfinite(sigma) || !(sigma > 0.3) || sigma >= kCoarseFrom) return 0;
    const auto r = render_blur_box_radii(sigma);
    return r[0] + r[1] + r[2];
}

void render_gaussian_blur_coarse(Pixmap& image, double sigma, std::int64_t anchor_x, std::int64_t anchor_y,
                                 const std::stop_token* stop) {
    if (!std::isfinite(sigma) || !(sigma > 0.3)) return;
    const double s = std::min(sigma, kSigmaCap);
    if (s < kCoarseFrom) {
        render_gaussian_blur(image, s, stop);
        return;
    }
    const std::uint32_t w = image.width, h = image.height;
    if (w == 0 || h == 0 || image.data.size() < std::size_t(w) * h * 4) return;
    const auto f = std::int64_t(std::floor(s / kCellsPerSigma));
    const Cells cx = cells(anchor_x, w, f), cy = cells(anchor_y, h, f);
    // Averaging over a cell and spreading back over two add a variance of f² / 4 pixels².
    const double fd = double(f);
    const double coarse_sigma = std::sqrt(s * s - fd * fd / 4) / fd;
    // The coarse image has room around the grid for all the blur spreads out, so what lies near
    // the image's edge doesn't depend on where the image happens to end.
    const auto radii = render_blur_box_radii(coarse_sigma);
    const auto pad = std::uint32_t(radii[0] + radii[1] + radii[2] + 1);
    auto low = Pixmap::create(cx.count + 2 * pad, cy.count + 2 * pad);
    if (!low) return;

    // Average down; pixels of a cell beyond the image count as transparent.
    const std::uint64_t area = std::uint64_t(f * f);
    std::vector<std::uint64_t> sums(std::size_t(cx.count) * 4);
    for (std::uint32_t j = 0; j < cy.count; ++j) {
        std::fill(sums.begin(), sums.end(), 0);
        const std::int64_t y0 = std::max<std::int64_t>(cy.start + j * f, 0);
        const std::int64_t y1 = std::min<std::int64_t>(cy.start + (j + 1) * f, h);
        for (std::int64_t y = y0; y < y1; ++y) {
            const std::uint8_t* p = image.pixel(0, std::uint32_t(y));
            for (std::uint32_t i = 0; i < cx.count; ++i) {
                const std::int64_t x0 = std::max<std::int64_t>(cx.start + i * f, 0);
                const std::int64_t x1 = std::min<std::int64_t>(cx.start + (i + 1) * f, w);
                std::uint64_t* t = &sums[std::size_t(i) * 4];
                for (std::int64_t x = x0; x < x1; ++x, p += 4) t[0] += p[0], t[1] += p[1], t[2] += p[2], t[3] += p[3];
            }
        }
        std::uint8_t* q = low->pixel(pad, pad + j);
        for (std::size_t i = 0; i < sums.size(); ++i) q[i] = std::uint8_t((sums[i] + area / 2) / area);
    }
    render_gaussian_blur(*low, coarse_sigma, stop);
    if (render_stopped(stop)) return;

    // Back up, bilinearly between cell centres (the cells either side lie in the border).
    std::vector<Taps> col(w);
    for (std::uint32_t x = 0; x < w; ++x) col[x] = taps(x, cx, f);
    std::vector<std::uint32_t> row(std::size_t(low->width) * 4);
    constexpr std::uint32_t kHalf = kWeightOne * kWeightOne / 2;
    for (std::uint32_t y = 0; y < h; ++y) {
        const Taps ty = taps(y, cy, f);
        const std::uint8_t* r0 = low->pixel(0, std::uint32_t(std::int64_t(pad) + ty.cell));
        const std::uint8_t* r1 = r0 + low->stride();
        for (std::size_t i = 0; i < row.size(); ++i) row[i] = r0[i] * (kWeightOne - ty.next) + r1[i] * ty.next;
        std::uint8_t* p = image.pixel(0, y);
        for (std::uint32_t x = 0; x < w; ++x, p += 4) {
            const std::uint32_t* a = &row[std::size_t(std::int64_t(pad) + col[x].cell) * 4];
            const std::uint32_t wb = col[x].next, wa = kWeightOne - wb;
            for (int c = 0; c < 4; ++c) p[c] = std::uint8_t((a[c] * wa + a[c + 4] * wb + kHalf) >> 16);
        }
    }
}

}  // namespace zelto
