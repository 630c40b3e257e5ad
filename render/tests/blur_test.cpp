/*
 * Checks the blur, spread and mask functions against results found another way: bytes worked out
 * by hand, a plain division loop, or a second run of the same blur under a different setup. Pixels
 * are four bytes each with alpha last, and colour is premultiplied. The blurs, the spread and the
 * mask multiply change their pixmap in place, so a test that compares before and after copies it
 * first, while the single box pass writes to a separate buffer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "zelto/render/blur.hpp"

namespace zelto {
namespace {

Pixmap opaque(std::uint32_t w, std::uint32_t h) {
    Pixmap p = *Pixmap::create(w, h);
    std::fill(p.data.begin(), p.data.end(), 255);
    return p;
}

TEST(Blur, BoxRadiiForDeviations) {
    struct Case {
        double s;
        // Radii of three successive box passes. A radius r averages 2r + 1 pixels, so a deviation
        // of 10 gives windows 19, 19 and 21 pixels wide, and radius 0 is a window of one pixel
        // that changes nothing.
        std::array<std::uint64_t, 3> want;
    };
    // A box of width n has variance (n * n - 1) / 12, and the variances of successive passes add
    // up. For 10 that is 30 + 30 + 36.7 = 96.7, close to the wanted 100.
    for (auto [s, want] : std::to_array<Case>({{0.5, {0, 0, 0}},
                                               {1, {0, 0, 1}},
                                               {2, {1, 1, 2}},
                                               {5, {4, 4, 5}},
                                               {10, {9, 9, 10}},
                                               {50, {49, 49, 50}},
                                               {500, {499, 499, 500}}}))
        EXPECT_EQ(render_blur_box_radii(s), want) << s;
}

TEST(Blur, BoxPassPadsWithTransparency) {
    Pixmap p = *Pixmap::create(5, 1);
    // One opaque pixel in a transparent row: with radius 1 each window that holds it averages 255
    // / 3 = 85, and pixel 0 is out of its reach.
    std::fill_n(p.pixel(2, 0), 4, 255);
    std::vector<std::uint8_t> out(p.data.size());
    render_box_blur_pass(p.data, out, 5, 1, 1);
    EXPECT_EQ(out[1 * 4], 85);
    EXPECT_EQ(out[2 * 4], 85);
    EXPECT_EQ(out[3 * 4 + 3], 85);
    EXPECT_EQ(out[0], 0);
    // The last pixel still divides by 2r + 1 although its window is cut by the row end.
    Pixmap q = opaque(4, 1);
    // The window of pixel 3 would cover pixels 1 to 5, of which 1, 2 and 3 exist, so it gets 255 *
    // 3 / 5 = 153. The buffer is still the 20 bytes of the first pass; only its first 16 matter
    // here.
    render_box_blur_pass(q.data, out, 4, 1, 2);
    EXPECT_EQ(out[3 * 4], 255 * 3 / 5);
}

// The running window's average, divided plainly, for comparison.
std::vector<std::uint8_t> box_pass_by_division(const std::vector<std::uint8_t>& row, std::uint64_t radius) {
    const std::int64_t w = std::int64_t(row.size() / 4), r = std::int64_t(radius);
    std::vector<std::uint8_t> out(row.size());
    for (std::int64_t x = 0; x < w; ++x)
        for (int c = 0; c < 4; ++c) {
            std::uint64_t sum = 0;
            // The window is clamped to the row but the divisor below stays 2r + 1, which is the
            // same as counting the pixels outside as transparent. The division truncates, and the
            // pass under test must agree to the byte.
            for (std::int64_t k = std::max<std::int64_t>(0, x - r); k <= std::min(w - 1, x + r); ++k)
                sum += row[std::size_t(k * 4 + c)];
            out[std::size_t(x * 4 + c)] = std::uint8_t(sum / std::uint64_t(2 * r + 1));
        }
    return out;
}

TEST(Blur, BoxPassAveragesExactlyForNarrowAndWideWindows) {
    // Full bytes make the largest sums; noise the uneven ones. Radius 2048 is the widest window
    // averaged by multiplying, 2049 the first one that divides.
    std::vector<std::uint8_t> full(5000 * 4, 255), noise(5000 * 4);
    // A fixed seed gives the same noise on every run, so a failure can be repeated. The top byte
    // of the state is used because the low bits of such a generator repeat with short periods.
    std::uint32_t state = 12345;
    for (auto& b : noise) b = std::uint8_t((state = state * 1664525u + 1013904223u) >> 24);
    for (const auto* row : {&full, &noise})
        for (std::uint64_t radius : {1u, 2u, 7u, 100u, 2047u, 2048u, 2049u}) {
            std::vector<std::uint8_t> out(row->size());
            // At 5000 pixels the row is longer than the widest window, 2 * 2049 + 1 = 4099, so
            // both cut and complete windows are compared at every radius.
            render_box_blur_pass(*row, out, row->size() / 4, 1, radius);
            EXPECT_EQ(out, box_pass_by_division(*row, radius)) << radius;
        }
}

TEST(Blur, SmallOrInvalidSigmaLeavesImage) {
    Pixmap p = *Pixmap::create(3, 3);
    std::fill_n(p.pixel(1, 1), 4, 255);
    const Pixmap before = p;
    // Negative, zero, NaN and infinite deviations must be harmless no-ops. 0.5 is a valid value
    // but its three radii are all 0, so it changes nothing either.
    for (double s : {0.3, 0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity(), 0.31, 0.5}) {
        render_gaussian_blur(p, s);
        EXPECT_EQ(p.data, before.data) << s;
    }
}

TEST(Blur, TinyImageVanishesAndHugeSigmaIsCapped) {
    Pixmap one = opaque(1, 1);
    // Nearly all of each window lies outside the image and counts as transparent: a window of 19
    // leaves 255 / 19 = 13, and a second one 13 / 19 = 0.
    render_gaussian_blur(one, 10);
    EXPECT_EQ(one.data, std::vector<std::uint8_t>(4, 0));
    Pixmap a = *Pixmap::create(40, 30), b;
    for (std::size_t i = 0; i < a.data.size(); ++i) a.data[i] = std::uint8_t(i * 7);
    b = a;
    render_gaussian_blur(a, 1000);
    // Equal bytes for 1000 and 500 show that a deviation above 500 has no further effect.
    render_gaussian_blur(b, 500);
    EXPECT_EQ(a.data, b.data);
}

// An opaque block with a gradient in red, `side` pixels wide, in the middle of a w x h image.
Pixmap block(std::uint32_t w, std::uint32_t h, std::uint32_t side) {
    // Needs side to be no larger than w or h, since the subtractions below are unsigned. Alpha is
    // 255 in the block, so its colours are valid premultiplied values.
    Pixmap p = *Pixmap::create(w, h);
    for (std::uint32_t y = (h - side) / 2; y < (h + side) / 2; ++y)
        for (std::uint32_t x = (w - side) / 2; x < (w + side) / 2; ++x) {
            std::uint8_t* q = p.pixel(x, y);
            q[0] = std::uint8_t(x * 255 / w), q[1] = 40, q[2] = 200, q[3] = 255;
        }
    return p;
}

TEST(Blur, CoarseBlurMatchesTheFullOneForLargeDeviations) {
    for (double s : {10.0, 33.0, 80.0, 150.0}) {
        // Room for everything the blur spreads out, so that neither result is cut by the edge.
        const auto side = std::uint32_t(4 * s + 20);
        // The block keeps a margin of one side all round. For 10 that is 60 pixels, while the
        // three radii reach only 9 + 9 + 10 = 28.
        Pixmap fine = block(3 * side, 3 * side, side), coarse = fine;
        render_gaussian_blur(fine, s);
        render_gaussian_blur_coarse(coarse, s, 7, -3);
        int worst = 0;
        for (std::size_t i = 0; i < fine.data.size(); ++i)
            worst = std::max(worst, std::abs(int(fine.data[i]) - int(coarse.data[i])));
        // Below a deviation of 32 the coarse blur must give the very same bytes; above it a
        // channel may differ by up to 3.
        EXPECT_LE(worst, s < 32 ? 0 : 3) << s;
        // Rounding must not push a colour channel above its alpha, which would no longer be a
        // valid premultiplied pixel.
        for (std::size_t i = 0; i < coarse.data.size(); i += 4)
            for (int c = 0; c < 3; ++c) ASSERT_LE(coarse.data[i + std::size_t(c)], coarse.data[i + 3]) << s;
    }
}

TEST(Blur, CoarseGridFollowsTheAnchor) {
    // The same content blurred whole and in a piece cut 13 pixels further right and 5 lower, the
    // blur reaching past both: with the anchor moved along, the piece holds the same pixels.
    const Pixmap whole_src = block(300, 200, 40);
    Pixmap whole = whole_src;
    render_gaussian_blur_coarse(whole, 60, 100, 40);
    Pixmap piece = *Pixmap::create(200, 150);
    for (std::uint32_t y = 0; y < 150; ++y) std::copy_n(whole_src.pixel(13, y + 5), 200 * 4, piece.pixel(0, y));
    // Piece pixel (0, 0) is whole pixel (13, 5), so subtracting the same offset from the anchor,
    // giving (87, 35), keeps it at the same spot of the content.
    render_gaussian_blur_coarse(piece, 60, 100 - 13, 40 - 5);
    std::size_t differ = 0;
    for (std::uint32_t y = 0; y < 150; ++y)
        for (std::uint32_t x = 0; x < 200; ++x)
            differ += !std::equal(piece.pixel(x, y), piece.pixel(x, y) + 4, whole.pixel(x + 13, y + 5));
    EXPECT_EQ(differ, 0u);
}

TEST(Blur, AlphaSpreadGrowsAndShrinksSquare) {
    Pixmap p = *Pixmap::create(11, 11);
    // A spread of 3 turns the single pixel at 5 into columns and rows 2 to 8, a square of 7 * 7 =
    // 49 with sharp corners. Green was 0 in the source, so finding 255 there shows that the result
    // is white and does not carry the source colour.
    p.pixel(5, 5)[0] = 255;
    p.pixel(5, 5)[3] = 255;
    render_alpha_spread(p, 3);
    int count = 0;
    for (std::uint32_t y = 0; y < 11; ++y)
        for (std::uint32_t x = 0; x < 11; ++x) {
            bool in = x >= 2 && x <= 8 && y >= 2 && y <= 8;
            EXPECT_EQ(p.pixel(x, y)[3], in ? 255 : 0);
            EXPECT_EQ(p.pixel(x, y)[1], in ? 255 : 0);  // white
            count += in;
        }
    EXPECT_EQ(count, 49);
    Pixmap q = opaque(6, 5);
    // Shrinking eats in from the image edge as well: beyond it counts as transparent, so even a
    // fully opaque image loses its corners.
    render_alpha_spread(q, -1);
    EXPECT_EQ(q.pixel(0, 0)[3], 0);
    EXPECT_EQ(q.pixel(5, 4)[3], 0);
    EXPECT_EQ(q.pixel(2, 2)[3], 255);
    Pixmap c = *Pixmap::create(2, 2);
    // Arbitrary colours show that a spread of 0 leaves the pixels alone and does not repaint them
    // white.
    c.data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const Pixmap before = c;
    render_alpha_spread(c, 0);
    EXPECT_EQ(c.data, before.data);
}

TEST(Blur, MaskMultiply) {
    Pixmap img = *Pixmap::create(2, 1);
    img.data = {200, 100, 50, 200, 10, 20, 30, 40};
    Pixmap mask = opaque(2, 1);
    Pixmap a = img;
    render_mask_multiply(a, mask, false);
    EXPECT_EQ(a.data, img.data);
    // An opaque mask keeps everything, and the same mask inverted removes everything. The first
    // call left a equal to img, so it can be used again here.
    render_mask_multiply(a, mask, true);
    EXPECT_EQ(a.data, std::vector<std::uint8_t>(8, 0));
    // Only the mask's alpha changes, its colour stays 255, so the factor must come from alpha: 200
    // * 128 / 255 rounds to 100.
    mask.data[3] = 128;
    Pixmap b = img;
    render_mask_multiply(b, mask, false);
    EXPECT_EQ(b.data[0], (200 * 128 + 127) / 255);
}

}  // namespace
}  // namespace zelto
