/*
 * Puts infinite, NaN and out-of-range numbers into paints and effects, runs the clamping functions
 * on them in place and compares the whole value or the affected fields. Fields without a range are
 * included to show that they pass through unchanged.
 */
#include "zelto/document/value_ranges.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zelto {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// The largest finite float, where an infinite image adjustment ends up.
constexpr float kMaxF = std::numeric_limits<float>::max();

TEST(ValueRanges, PaintFields) {
    Gradient g;
    g.stops = {ColorStop{-kInf, Color{}}, ColorStop{kInf, Color{}}, ColorStop{0.25f, Color{}}};
    Paint grad{g};
    grad.opacity = kInf;
    doc_paint_clamp_ranges(grad);
    const auto& stops = std::get<Gradient>(grad.kind).stops;
    // Each stop is clamped to 0..1 where it stands. The stops are not sorted again, so 0.25 stays
    // last, after 1.
    EXPECT_EQ(stops[0].position, 0.0f);
    EXPECT_EQ(stops[1].position, 1.0f);
    EXPECT_EQ(stops[2].position, 0.25f);
    EXPECT_EQ(grad.opacity, 1.0f);

    ImagePaint img;
    img.filters = {kInf, -kInf, 3, -2, 0.5f, std::nanf(""), 0};
    Paint image{img};
    image.opacity = -kInf;
    doc_paint_clamp_ranges(image);
    const ImageFilters& f = std::get<ImagePaint>(image.kind).filters;
    // Adjustments have no range of their own: only the infinities go.
    EXPECT_EQ(f, (ImageFilters{kMaxF, -kMaxF, 3, -2, 0.5f, 0, 0}));
    EXPECT_EQ(image.opacity, 0.0f);

    Paint solid = doc_solid_paint(Color{0.5f, 0.5f, 0, 1});
    solid.opacity = std::nanf("");
    doc_paint_clamp_ranges(solid);
    // A NaN opacity goes back to what a freshly made solid paint has, whereas a NaN filter or
    // radius becomes 0.
    EXPECT_EQ(solid, doc_solid_paint(Color{0.5f, 0.5f, 0, 1}));
}

TEST(ValueRanges, EffectFields) {
    struct Case {
        Effect in;
        Effect out;
    };
    DropShadow big;
    big.radius = 1e9;
    DropShadow big_out = big;
    big_out.radius = kEffectRadiusMax;
    InnerShadow negative;
    negative.radius = -5;
    negative.spread = -5;  // spread takes any value
    InnerShadow negative_out = negative;
    negative_out.radius = 0;
    LayerBlur blur;
    blur.radius = std::nan("");
    blur.start_radius = 2e4;
    // The two radii are clamped independently: the NaN one becomes 0 while the start radius of 2e4
    // comes down to the maximum.
    LayerBlur blur_out = blur;
    blur_out.radius = 0;
    blur_out.start_radius = kEffectRadiusMax;
    Noise noise;
    noise.opacity = kInf;
    Noise noise_out = noise;
    noise_out.opacity = 1;
    Texture texture;
    texture.radius = 1e9;  // not a blur: left alone
    const Case cases[] = {{Effect{big}, Effect{big_out}},
                          {Effect{negative}, Effect{negative_out}},
                          {Effect{blur}, Effect{blur_out}},
                          {Effect{BackgroundBlur{}}, Effect{BackgroundBlur{}}},
                          {Effect{noise}, Effect{noise_out}},
                          {Effect{texture}, Effect{texture}},
                          {Effect{Glass{}}, Effect{Glass{}}}};
    for (const Case& c : cases) {
        Effect e = c.in;
        doc_effect_clamp_ranges(e);
        // The printed index is that of the variant's alternative, which tells which kind of effect
        // failed.
        EXPECT_EQ(e, c.out) << e.kind.index();
    }
}

}  // namespace
}  // namespace zelto
