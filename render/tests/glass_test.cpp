#include <gtest/gtest.h>

#include <cmath>

#include "render_test_doc.hpp"
#include "zelto/render/glass.hpp"

namespace zelto {
namespace {

using test::rgba;

TEST(Glass, DistanceTransform1d) {
    const std::vector<double> f{0, 1e20, 1e20, 1e20, 0, 1e20};
    std::vector<double> d(6, -1), z(7);
    std::vector<std::size_t> v(6);
    render_distance_1d(f, 6, d, v, z);
    EXPECT_EQ(d, (std::vector<double>{0, 1, 4, 1, 0, 1}));
    // Scratch too small: nothing is written.
    std::vector<double> untouched(6, -1), short_z(6);
    render_distance_1d(f, 6, untouched, v, short_z);
    EXPECT_EQ(untouched, std::vector<double>(6, -1));
    std::vector<std::size_t> short_v(5);
    render_distance_1d(f, 6, untouched, short_v, z);
    EXPECT_EQ(untouched, std::vector<double>(6, -1));
}

TEST(Glass, InnerDistanceAndBilinearSample) {
    Pixmap mask = *Pixmap::create(7, 7);
    for (std::uint32_t y = 1; y < 6; ++y)
        for (std::uint32_t x = 1; x < 6; ++x) mask.pixel(x, y)[3] = y == 3 && x == 3 ? 128 : 255;
    const auto U = render_inner_distance(mask);
    ASSERT_EQ(U.size(), 49u);
    EXPECT_FLOAT_EQ(U[3 * 7 + 3], 2.5f);  // three pixels from the outside, measured from the edge
    EXPECT_FLOAT_EQ(U[3 * 7 + 1], 0.5f);
    EXPECT_FLOAT_EQ(U[2 * 7 + 2], std::sqrt(4.0f) - 0.5f);
    EXPECT_FLOAT_EQ(U[0], 0.0f);
    mask.pixel(3, 3)[3] = 127;  // below half coverage counts as outside
    EXPECT_FLOAT_EQ(render_inner_distance(mask)[3 * 7 + 2], 0.5f);

    Pixmap img = *Pixmap::create(2, 1);
    std::fill_n(img.pixel(1, 0), 4, std::uint8_t(255));
    EXPECT_FLOAT_EQ(render_sample_bilinear(img, 1.0f, 0.5f)[0], 127.5f);
    EXPECT_FLOAT_EQ(render_sample_bilinear(img, 1.5f, 0.5f)[3], 255.0f);
    EXPECT_FLOAT_EQ(render_sample_bilinear(img, 0.5f, 0.5f)[3], 0.0f);
    EXPECT_FLOAT_EQ(render_sample_bilinear(img, 2.0f, 0.5f)[3], 127.5f);  // transparent beyond the edge
    EXPECT_FLOAT_EQ(render_sample_bilinear(img, -50.0f, 9.0f)[3], 0.0f);
    EXPECT_FLOAT_EQ(render_sample_bilinear(img, NAN, 0.5f)[3], 0.0f);
}

// Uniform grey backdrop with `margin` pixels around a w x h output.
Pixmap grey_backdrop(std::uint32_t w, std::uint32_t h, std::uint32_t margin) {
    Pixmap p = *Pixmap::create(w + 2 * margin, h + 2 * margin);
    for (std::size_t i = 0; i < p.data.size(); i += 4) {
        std::fill_n(p.data.begin() + std::ptrdiff_t(i), 3, std::uint8_t(128));
        p.data[i + 3] = 255;
    }
    return p;
}

std::uint8_t red(const Pixmap& p, std::uint32_t x, std::uint32_t y) { return p.pixel(x, y)[0]; }

TEST(Glass, HighlightFollowsTheLight) {
    const OutlinePath shape = test::box_outline(0, 0, 100, 100);
    const Pixmap backdrop = grey_backdrop(100, 100, 30);
    Glass g;
    g.refraction = 0;  // uniform backdrop anyway: only the highlight changes pixels
    auto img = render_glass_effect(g, shape, backdrop, 30, 100, 100, {}, 1);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(rgba(*img, 50, 50), "128,128,128,255");  // far from the rim the highlight has faded
    const int corner = red(*img, 1, 1), top = red(*img, 50, 0), bottom = red(*img, 50, 99);
    const int left = red(*img, 0, 50), right = red(*img, 99, 50), far_corner = red(*img, 98, 98);
    EXPECT_GT(corner, top);
    EXPECT_GT(top, bottom);
    EXPECT_GT(bottom, 128);
    EXPECT_NEAR(top, left, 1);
    EXPECT_NEAR(bottom, right, 1);
    EXPECT_LT(far_corner, corner);  // the corner facing away gets half
    EXPECT_GT(far_corner, bottom);
    // Expected rim values: e = exp(-0.5 / 3) at the outermost pixel, 0.125 of the intensity on the
    // top edge (0.7071^6) and half of that on the bottom edge.
    const double e = std::exp(-0.5 / 3);
    EXPECT_NEAR(top, 128 + 127 * e * 0.125 * 0.8, 1.5);
    EXPECT_NEAR(bottom, 128 + 127 * e * 0.0625 * 0.8, 1.5);
    EXPECT_EQ(img->pixel(50, 50)[3], 255);

    // No light: the glass shows the backdrop only.
    g.light_intensity = 0;
    auto dark = render_glass_effect(g, shape, backdrop, 30, 100, 100, {}, 1);
    EXPECT_EQ(red(*dark, 1, 1), 128);
    // Splay widens the highlight: eight pixels in it is brighter.
    g.light_intensity = 1;
    g.splay = 1;
    auto soft = render_glass_effect(g, shape, backdrop, 30, 100, 100, {}, 1);
    g.splay = 0;
    auto sharp = render_glass_effect(g, shape, backdrop, 30, 100, 100, {}, 1);
    EXPECT_GT(red(*soft, 50, 8), red(*sharp, 50, 8));
    // Not finite parameters take their defaults.
    Glass nan_glass;
    nan_glass.refraction = 0;
    nan_glass.light_angle = NAN;
    nan_glass.light_intensity = NAN;
    EXPECT_EQ(render_glass_effect(nan_glass, shape, backdrop, 30, 100, 100, {}, 1)->data, img->data);
}

TEST(Glass, RefractionFrostAndShape) {
    // Backdrop: black left of column 50 (output coordinates), white from it on.
    const std::uint32_t m = 40;
    Pixmap backdrop = grey_backdrop(100, 60, m);
    for (std::uint32_t y = 0; y < backdrop.height; ++y)
        for (std::uint32_t x = 0; x < backdrop.width; ++x)
            std::fill_n(backdrop.pixel(x, y), 3, std::uint8_t(x < 50 + m ? 0 : 255));
    const OutlinePath shape = test::box_outline(10, 0, 90, 60);
    Glass g;
    g.light_intensity = 0;
    g.refraction = 0;
    g.frost = 0;
    auto sharp = render_glass_effect(g, shape, backdrop, m, 100, 60, {}, 1);
    ASSERT_TRUE(sharp.has_value());
    EXPECT_EQ(rgba(*sharp, 49, 30), "0,0,0,255");
    EXPECT_EQ(rgba(*sharp, 50, 30), "255,255,255,255");
    EXPECT_EQ(rgba(*sharp, 5, 30), "0,0,0,0");  // outside the shape
    g.frost = 0.5;                               // deviation 0.25: too small to blur
    EXPECT_EQ(render_glass_effect(g, shape, backdrop, m, 100, 60, {}, 1)->data, sharp->data);
    g.frost = 8;
    auto frosted = render_glass_effect(g, shape, backdrop, m, 100, 60, {}, 1);
    EXPECT_GT(red(*frosted, 49, 30), 40);
    EXPECT_LT(red(*frosted, 50, 30), 215);
    // Refraction near the rim samples from further inside; dispersion splits the channels.
    g.frost = 0;
    g.refraction = 1;
    g.dispersion = 1;
    g.depth = 20;
    Pixmap ramp = backdrop;
    for (std::uint32_t y = 0; y < ramp.height; ++y)
        for (std::uint32_t x = 0; x < ramp.width; ++x) std::fill_n(ramp.pixel(x, y), 3, std::uint8_t(x));
    auto bent = render_glass_effect(g, shape, ramp, m, 100, 60, {}, 1);
    // One pixel inside the left edge: displaced to the right by about 20 * (1 - 1/20)^2.
    const std::uint8_t* px = bent->pixel(11, 30);
    EXPECT_GT(px[1], 11 + m + 10);
    EXPECT_LT(px[0], px[1]);
    EXPECT_GT(px[2], px[1]);
    // Away from the rim nothing moves.
    EXPECT_EQ(bent->pixel(50, 30)[1], 50 + m);

    EXPECT_FALSE(render_glass_effect(g, shape, backdrop, m, 0, 60, {}, 1));
    EXPECT_FALSE(render_glass_effect(g, shape, backdrop, m, 100, 0, {}, 1));
}

}  // namespace
}  // namespace zelto
