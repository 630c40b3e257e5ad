/*
 * Checks the blur ladder and the layer blur on a synthetic striped image. Uniform cases are
 * compared byte for byte with the plain Gaussian functions, while progressive blurs are judged by
 * contrast, alpha and change, with tolerances.
 */
#include <gtest/gtest.h>

#include "zelto/render/blur.hpp"
#include "zelto/render/blur_layer.hpp"

namespace zelto {
namespace {

// Opaque vertical stripes three pixels wide: columns 0 to 2 are black, 3 to 5 white, 6 to 8 black
// again. All rows are equal, so a difference between rows after a blur comes from the blur.
Pixmap stripes(std::uint32_t w, std::uint32_t h) {
    Pixmap p = *Pixmap::create(w, h);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint8_t v = (x / 3) % 2 ? 255 : 0;
            std::uint8_t* px = p.pixel(x, y);
            px[0] = px[1] = px[2] = v;
            px[3] = 255;
        }
    return p;
}

TEST(BlurLayer, Ladders) {
    struct Case {
        double a, b;
        std::vector<double> want;
    };
    // From 1 upwards the steps keep a constant ratio: 0 to 20 uses six steps of 20^(1/6), about
    // 1.648, and 2 to 4 uses two of about 1.414. Swapped ends give the same ascending list.
    for (const auto& c : std::vector<Case>{
             {0, 20, {0, 1, 1.648, 2.714, 4.472, 7.368, 12.139, 20}},
             {2, 4, {2, 2.828, 4}},
             {0, 0.5, {0, 0.5}},
             {20, 0, {0, 1, 1.648, 2.714, 4.472, 7.368, 12.139, 20}},
         }) {
        auto got = render_blur_ladder(c.a, c.b);
        // The sizes must agree before the loop, which indexes both lists.
        ASSERT_EQ(got.size(), c.want.size()) << c.a << " " << c.b;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.want[i], 0.001) << i;
    }
}

TEST(BlurLayer, UniformCasesMatchTheGaussian) {
    const Pixmap src = stripes(40, 30);
    Pixmap want = src;
    render_gaussian_blur(want, 10);
    struct Case {
        const char* what;
        Blur blur;
        double scale;
    };
    // All four cases must come out as sigma 10, that is radius times scale over 2: 10 * 2 / 2 and
    // 20 * 1 / 2. When start and end points coincide, the end radius applies.
    for (const auto& c : std::vector<Case>{
             {"uniform radius 10 at scale 2", Blur{.radius = 10}, 2},
             {"progressive, equal radii", Blur{.radius = 20, .blur_type = BlurType::progressive, .start_radius = 20}, 1},
             {"progressive, nearly equal", Blur{.radius = 20, .blur_type = BlurType::progressive, .start_radius = 19.95}, 1},
             {"progressive, start at end", Blur{.radius = 20, .blur_type = BlurType::progressive, .start_radius = 0,
                                                .start = {0.5, 1}, .end = {0.5, 1}}, 1},
         }) {
        Pixmap img = src;
        render_blur_effect(img, c.blur, 40, 30, Affine::identity(), c.scale);
        EXPECT_EQ(img.data, want.data) << c.what;
    }
    // By the same rule radius 30000 would mean sigma 15000; equality with the coarse blur at 500
    // pins the cap.
    Pixmap huge = src, capped = src;
    render_blur_effect(huge, Blur{.radius = 30000}, 40, 30, Affine::identity(), 1);
    render_gaussian_blur_coarse(capped, 500, 0, 0);
    EXPECT_EQ(huge.data, capped.data);
}

TEST(BlurLayer, ProgressiveGoesFromSharpToBlurred) {
    const Pixmap src = stripes(60, 100);
    Pixmap img = src;
    render_blur_effect(img, Blur{.radius = 40, .blur_type = BlurType::progressive, .start_radius = 0}, 60, 100,
                       Affine::identity(), 1);
    // The top row is nearly untouched, the bottom rows are smeared towards grey.
    int top_diff = 0;
    for (std::uint32_t x = 0; x < 60; ++x) top_diff = std::max(top_diff, std::abs(int(img.pixel(x, 0)[0]) - int(src.pixel(x, 0)[0])));
    EXPECT_LE(top_diff, 40);
    int lo = 255, hi = 0;
    // Measures the remaining contrast in row 50, using middle columns to stay clear of the side
    // edges. The unblurred stripes would give 255.
    for (std::uint32_t x = 20; x < 40; ++x) lo = std::min<int>(lo, img.pixel(x, 50)[0]), hi = std::max<int>(hi, img.pixel(x, 50)[0]);
    EXPECT_LT(hi - lo, 80);
    // Alpha stays whole in the middle and never exceeds it anywhere.
    EXPECT_GE(img.pixel(30, 50)[3], 250);
    // Colour is premultiplied, so no channel may exceed its pixel's alpha.
    for (std::size_t i = 0; i < img.data.size(); i += 4)
        for (int c = 0; c < 3; ++c) ASSERT_LE(img.data[i + std::size_t(c)], img.data[i + 3]);
    // A start before the layer still works: rows above the start take the start sigma.
    Pixmap early = src;
    render_blur_effect(early, Blur{.radius = 10, .blur_type = BlurType::progressive, .start_radius = 0, .start = {0.5, -1}},
                       60, 100, Affine::identity(), 1);
    EXPECT_NE(early.data, src.data);
}

}  // namespace
}  // namespace zelto
