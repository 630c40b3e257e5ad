/*
 * Checks grain noise and texture scattering on small layers whose coverage is known beforehand.
 * Noise tests either count the pixels with non-zero alpha or compare two renders byte for byte, so
 * they don't depend on where single grains fall. The texture test marks a row or a block of pixels
 * and checks how far the marks travel. render_noise_image returns a separate optional image, while
 * the two effect functions change the pixmap they are given.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "zelto/render/noise_effect.hpp"

namespace zelto {
namespace {

// Writes alpha into all four channels, which is premultiplied white: 128 gives 128, 128, 128, 128.
Pixmap covered(std::uint32_t w, std::uint32_t h, std::uint8_t alpha = 255) {
    Pixmap p = *Pixmap::create(w, h);
    for (std::size_t i = 0; i < p.data.size(); i += 4) p.data[i] = p.data[i + 1] = p.data[i + 2] = p.data[i + 3] = alpha;
    return p;
}

// Steps over the alpha bytes, so it counts painted pixels and not noise cells.
std::size_t grains(const Pixmap& p) {
    std::size_t n = 0;
    for (std::size_t i = 3; i < p.data.size(); i += 4) n += p.data[i] != 0;
    return n;
}

TEST(NoiseEffect, DensityDecidesCoverage) {
    Pixmap layer = covered(16, 16);
    Noise full{.size = 1, .size_y = std::nullopt, .density = 1, .color = Color{1, 0, 0, 1}};
    auto all = render_noise_image(layer, full, Affine::identity(), 7);
    ASSERT_TRUE(all.has_value());
    // At density 1 all 16 * 16 pixels are painted.
    EXPECT_EQ(grains(*all), 256u);
    EXPECT_EQ(all->pixel(3, 3)[0], 255);
    // Zero, NaN and negative densities all mean no noise: no image is returned, and the effect
    // leaves the layer's bytes alone.
    for (double d : {0.0, std::nan(""), -1.0}) {
        Noise none = full;
        none.density = d;
        EXPECT_FALSE(render_noise_image(layer, none, Affine::identity(), 7).has_value()) << d;
        Pixmap copy = layer;
        render_noise_effect(copy, none, Affine::identity(), 7);
        EXPECT_EQ(copy.data, layer.data);
    }
    // Uncovered pixels never get grain.
    Pixmap empty = *Pixmap::create(8, 8);
    // A transparent layer still yields an image, just one without grain, unlike a density of zero.
    EXPECT_EQ(grains(*render_noise_image(empty, full, Affine::identity(), 7)), 0u);
    // A zero scale can't be inverted, and no image comes back.
    EXPECT_FALSE(render_noise_image(layer, full, Affine::scale(0, 1), 7).has_value());
}

TEST(NoiseEffect, PatternFollowsSeedAndLayer) {
    Pixmap layer = covered(64, 64);
    Noise half{.size = 0.5, .size_y = std::nullopt, .density = 0.5, .color = Color{0, 0, 0, 1}};
    auto a = render_noise_image(layer, half, Affine::identity(), 1);
    auto again = render_noise_image(layer, half, Affine::identity(), 1);
    auto other = render_noise_image(layer, half, Affine::identity(), 2);
    EXPECT_EQ(a->data, again->data);
    EXPECT_NE(a->data, other->data);
    // The bounds are 1024 and 3072 of 4096 pixels, wide enough around the half that density 0.5
    // suggests to allow for random variation.
    EXPECT_GT(grains(*a), 64u * 64 / 4);
    EXPECT_LT(grains(*a), 64u * 64 * 3 / 4);
    // A band rendered apart (layer moved 10 pixels up) sees the same grains on the same layer points.
    Pixmap band = covered(64, 32);
    // Moving the layer up by 32 puts its row 32 on band row 0, hence y + 32 in the full render.
    auto lower = render_noise_image(band, half, Affine::translate(0, -32), 1);
    for (std::uint32_t y = 0; y < 32; ++y)
        for (std::uint32_t x = 0; x < 64; ++x) ASSERT_EQ(lower->pixel(x, y)[3], a->pixel(x, y + 32)[3]);
}

TEST(NoiseEffect, CellSizesAreClamped) {
    Pixmap layer = covered(32, 32);
    Noise tiny{.size = -3, .size_y = std::nullopt, .density = 0.5, .color = Color{0, 0, 0, 1}};
    Noise smallest = tiny;
    // A negative size must behave like 0.01, and below 2000 must behave like 1000. size_y stays
    // unset throughout.
    smallest.size = 0.01;
    EXPECT_EQ(render_noise_image(layer, tiny, Affine::identity(), 3)->data,
              render_noise_image(layer, smallest, Affine::identity(), 3)->data);
    Noise huge = tiny;
    huge.size = 2000;
    Noise biggest = tiny;
    biggest.size = 1000;
    biggest.density = 1;
    huge.density = 1;
    auto img = render_noise_image(layer, huge, Affine::identity(), 3);
    EXPECT_EQ(img->data, render_noise_image(layer, biggest, Affine::identity(), 3)->data);
}

TEST(NoiseEffect, DuoGrainsTakeOneColourAndMultiUsesOpacity) {
    Pixmap layer = covered(32, 32);
    Noise duo{.mode = NoiseMode::duo, .size = 0.5, .size_y = std::nullopt, .density = 1, .color = Color{1, 0, 0, 1}, .secondary = Color{0, 0, 1, 1}};
    auto img = render_noise_image(layer, duo, Affine::identity(), 9);
    std::set<std::uint32_t> colours;
    // Alpha is dropped from the key, so an unpainted pixel would show up as 0x000000 and break the
    // two-colour set below.
    for (std::size_t i = 0; i < img->data.size(); i += 4)
        colours.insert(std::uint32_t(img->data[i]) << 16 | img->data[i + 1] << 8 | img->data[i + 2]);
    // Equality demands that both colours occur and that no pixel blends them.
    EXPECT_EQ(colours, (std::set<std::uint32_t>{0xFF0000, 0x0000FF}));
    Noise multi{.mode = NoiseMode::multi, .size = 0.5, .size_y = std::nullopt, .density = 1, .opacity = 0.5f};
    // The layer's alpha of 128 times the opacity of 0.5 gives 64.
    auto m = render_noise_image(covered(4, 4, 128), multi, Affine::identity(), 9);
    EXPECT_EQ(m->pixel(1, 1)[3], 64);  // half opacity over half coverage
}

TEST(TextureEffect, RadiusEdgesAndClipping) {
    Pixmap layer = covered(20, 20);
    // Row 5 gets red 0 while the other rows keep 255, so a red of 0 later tells that a pixel came
    // from that row.
    for (std::uint32_t x = 0; x < 20; ++x) layer.pixel(x, 5)[0] = 0;
    Pixmap same = layer;
    render_texture_effect(same, Texture{.size = 1, .size_y = std::nullopt, .radius = 0.2}, Affine::identity(), 1, 4);
    EXPECT_EQ(same.data, layer.data);

    // Radius 1: every pixel comes from at most one pixel away.
    Pixmap moved = layer;
    render_texture_effect(moved, Texture{.size = 1, .size_y = std::nullopt, .radius = 1}, Affine::identity(), 1, 4);
    // The two-pixel margin keeps out pixels that could be fetched from beyond the layer, where red
    // could be 0 for another reason.
    for (std::uint32_t y = 2; y < 18; ++y)
        for (std::uint32_t x = 2; x < 18; ++x)
            if (moved.pixel(x, y)[0] == 0) {
                EXPECT_LE(std::abs(int(y) - 5), 1) << x << "," << y;
            }

    // Large scatter near the top-left edge leaves some pixels transparent; clipping keeps the outside empty.
    Pixmap edge = *Pixmap::create(20, 20);
    for (std::uint32_t y = 0; y < 10; ++y)
        for (std::uint32_t x = 0; x < 10; ++x) std::fill_n(edge.pixel(x, y), 4, 255);
    // Copied before the unclipped run below changes edge in place, so both runs start from the
    // same 10 by 10 block.
    Pixmap clipped = edge;
    render_texture_effect(edge, Texture{.size = 0.5, .size_y = std::nullopt, .radius = 6}, Affine::identity(), 1, 11);
    EXPECT_LT(grains(edge), 100u + 100u);
    render_texture_effect(clipped, Texture{.size = 0.5, .size_y = std::nullopt, .radius = 6, .clip_to_shape = true}, Affine::identity(), 1, 11);
    for (std::uint32_t y = 0; y < 20; ++y)
        for (std::uint32_t x = 0; x < 20; ++x)
            if (x >= 10 || y >= 10) {
                EXPECT_EQ(clipped.pixel(x, y)[3], 0) << x << "," << y;
            }
    // Without this, a clip that erased everything would pass the loop above.
    EXPECT_GT(grains(clipped), 0u);
}

}  // namespace
}  // namespace zelto
