#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "zelto/render/shadow_image.hpp"

namespace zelto {
namespace {

// A 20x20 layer with an opaque white square from (5, 5) to (14, 14).
Pixmap square_layer(std::uint8_t alpha = 255) {
    Pixmap p = *Pixmap::create(20, 20);
    for (std::uint32_t y = 5; y < 15; ++y)
        for (std::uint32_t x = 5; x < 15; ++x) std::fill_n(p.pixel(x, y), 4, alpha);
    return p;
}

std::uint8_t alpha_at(const Pixmap& p, std::uint32_t x, std::uint32_t y) { return p.pixel(x, y)[3]; }

TEST(ShadowImage, ColouriseScalesTheColourByEachPixelsAlpha) {
    // Every alpha value, against the per-pixel rule: each channel times alpha times the colour's
    // alpha, rounded; channels outside 0..1 or not numbers are clamped or taken as 0.
    const auto byte = [](double v) { return std::uint8_t(std::clamp(std::round(v), 0.0, 255.0)); };
    const auto clamp01 = [](float v) { return std::isfinite(v) ? std::clamp(double(v), 0.0, 1.0) : 0.0; };
    for (const Color colour : {Color{1, 0.5f, 0.25f, 0.8f}, Color{0.1f, 0.9f, 0.333f, 1},
                               Color{2, -1, std::nanf(""), 0.5f}}) {
        Pixmap image = *Pixmap::create(256, 1);
        for (std::uint32_t x = 0; x < 256; ++x) std::fill_n(image.pixel(x, 0), 4, std::uint8_t(x));
        render_shadow_colourise(image, colour);
        for (std::uint32_t x = 0; x < 256; ++x) {
            const double m = x / 255.0 * clamp01(colour.a);
            const std::uint8_t* p = image.pixel(x, 0);
            EXPECT_EQ(p[0], byte(clamp01(colour.r) * m * 255)) << x;
            EXPECT_EQ(p[1], byte(clamp01(colour.g) * m * 255)) << x;
            EXPECT_EQ(p[2], byte(clamp01(colour.b) * m * 255)) << x;
            EXPECT_EQ(p[3], byte(m * 255)) << x;
        }
    }
}

TEST(ShadowImage, DropShadowFromLayerPixels) {
    const Pixmap layer = square_layer();
    Shadow s{.color = Color{1, 0, 0, 0.5f}, .offset = {3, 0}, .radius = 0, .spread = 0, .show_behind = true};
    auto behind = render_drop_shadow_from_layer(layer, s, 1, nullptr);
    ASSERT_TRUE(behind.has_value());
    EXPECT_EQ(alpha_at(*behind, 16, 10), 128);
    EXPECT_EQ(behind->pixel(16, 10)[0], 128);
    EXPECT_EQ(behind->pixel(16, 10)[1], 0);
    EXPECT_EQ(alpha_at(*behind, 10, 10), 128);
    EXPECT_EQ(alpha_at(*behind, 6, 10), 0);  // left of the shifted square

    s.show_behind = false;
    auto cut = render_drop_shadow_from_layer(layer, s, 1, nullptr);
    EXPECT_EQ(alpha_at(*cut, 10, 10), 0);
    EXPECT_EQ(alpha_at(*cut, 16, 10), 128);

    // Spread grows the layer's own pixels by whole pixels, scaled.
    s = Shadow{.color = Color{0, 0, 0, 1}, .offset = {0, 0}, .radius = 0, .spread = 1, .show_behind = true};
    auto grown = render_drop_shadow_from_layer(layer, s, 2, nullptr);
    EXPECT_EQ(alpha_at(*grown, 3, 10), 255);
    EXPECT_EQ(alpha_at(*grown, 2, 10), 0);

    // A huge offset lands outside: an empty shadow, not a failure.
    s.offset = {1e9, 0};
    auto far = render_drop_shadow_from_layer(layer, s, 1, nullptr);
    ASSERT_TRUE(far.has_value());
    EXPECT_TRUE(std::all_of(far->data.begin(), far->data.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(ShadowImage, InnerShadowForLayer) {
    const Pixmap layer = square_layer();
    Shadow none{.color = Color{0, 0, 0, 1}, .offset = {0, 0}, .radius = 0, .spread = 0};
    auto empty = render_inner_shadow_for_layer(layer, 1, none);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(std::all_of(empty->data.begin(), empty->data.end(), [](std::uint8_t b) { return b == 0; }));

    Shadow right = none;
    right.offset = {5, 0};
    auto band = render_inner_shadow_for_layer(layer, 1, right);
    ASSERT_TRUE(band.has_value());
    for (std::uint32_t x = 5; x < 15; ++x) EXPECT_EQ(alpha_at(*band, x, 10), x < 10 ? 255 : 0) << x;
    EXPECT_EQ(alpha_at(*band, 2, 10), 0);  // never outside the shape

    Shadow nan_offset = none;
    nan_offset.offset = {std::nan(""), 0};
    EXPECT_FALSE(render_inner_shadow_for_layer(layer, 1, nan_offset).has_value());

    // A positive spread widens the inner band on every side.
    Shadow spread = none;
    spread.spread = 2;
    auto ring = render_inner_shadow_for_layer(layer, 1, spread);
    EXPECT_EQ(alpha_at(*ring, 6, 10), 255);
    EXPECT_EQ(alpha_at(*ring, 10, 10), 0);
}

TEST(ShadowImage, InnerShadowRefusesBadInput) {
    Pixmap shape = square_layer();
    Pixmap mask = *Pixmap::create(24, 24);
    EXPECT_FALSE(render_inner_shadow(mask, -1, shape, 1, Shadow{}).has_value());
    EXPECT_TRUE(render_inner_shadow(mask, 2, shape, 1, Shadow{}).has_value());
    Pixmap tiny = *Pixmap::create(1, 1);
    EXPECT_TRUE(render_inner_shadow(tiny, 5, shape, 1, Shadow{}).has_value());  // mask smaller than the pad
}

}  // namespace
}  // namespace zelto
