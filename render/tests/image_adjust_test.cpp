/*
 * Checks the in-place colour filters on premultiplied RGBA bytes. Small literal pixels go through
 * one wrapper, or a raw buffer goes straight to the filter call, and the results are compared with
 * exact bytes, or with bounds and orderings where only the direction matters.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "zelto/render/image_adjust.hpp"

namespace zelto {
namespace {

std::array<std::uint8_t, 4> adjust(std::array<std::uint8_t, 4> px, ImageFilters f) {
    render_apply_image_filters(px, f);
    return px;
}

TEST(ImageAdjust, CoefficientsOnKnownPixels) {
    struct Case {
        const char* what;
        std::array<std::uint8_t, 4> in;
        ImageFilters f;
        std::array<std::uint8_t, 4> want;
    };
    // Full temperature or tint moves a channel by 38, about 0.15 * 255: blue falls from 255 to
    // 217, green rises from 100 to 138. Red in the white pixel is already at the ceiling and stays
    // there.
    for (const auto& c : std::to_array<Case>({
             {"exposure 1 on mid grey", {128, 128, 128, 255}, {.exposure = 1}, {255, 255, 255, 255}},
             {"exposure 3 acts as 1", {128, 128, 128, 255}, {.exposure = 3}, {255, 255, 255, 255}},
             {"contrast -1 gives mid grey", {10, 200, 90, 255}, {.contrast = -1}, {128, 128, 128, 255}},
             {"temperature 1 on white", {255, 255, 255, 255}, {.temperature = 1}, {255, 255, 217, 255}},
             {"tint 1 raises green only", {100, 100, 100, 255}, {.tint = 1}, {100, 138, 100, 255}},
             {"transparent pixel untouched", {0, 0, 0, 0}, {.exposure = 1}, {0, 0, 0, 0}},
             {"all zero keeps opaque pixel", {12, 34, 56, 255}, {}, {12, 34, 56, 255}},
         })) {
        EXPECT_EQ(adjust(c.in, c.f), c.want) << c.what;
    }
}

TEST(ImageAdjust, SaturationMinusOneGivesLuma) {
    auto px = adjust({255, 0, 0, 255}, {.saturation = -1});
    EXPECT_EQ(px[0], px[1]);
    EXPECT_EQ(px[1], px[2]);
    EXPECT_EQ(px[0], 54);  // round(0.2126 * 255)
}

TEST(ImageAdjust, AlphaKeptAndColourBoundedByAlpha) {
    // Colour is premultiplied, so with alpha 128 a colour byte above 128 would mean more than full
    // intensity. The ninth byte belongs to no whole pixel and must come back unchanged.
    std::vector<std::uint8_t> px = {128, 128, 128, 128, 1, 2, 3, 4, 99};  // trailing partial pixel
    render_apply_image_filters(px, {.exposure = 1, .highlights = 1});
    EXPECT_EQ(px[3], 128);
    for (int c = 0; c < 3; ++c) EXPECT_LE(px[std::size_t(c)], 128);
    EXPECT_EQ(px[7], 4);
    EXPECT_EQ(px[8], 99);
}

TEST(ImageAdjust, HighlightsAndShadowsActOnTheirEnds) {
    auto bright = adjust({230, 230, 230, 255}, {.highlights = 1});
    auto dark = adjust({20, 20, 20, 255}, {.highlights = 1});
    EXPECT_GT(bright[0] - 230, dark[0] - 20);
    auto lifted = adjust({20, 20, 20, 255}, {.shadows = 1});
    EXPECT_GT(lifted[0], 60);
    auto darker = adjust({20, 20, 20, 255}, {.shadows = -1});
    EXPECT_EQ(darker[0], 0);
}

TEST(ImageAdjust, ActiveCountsNaN) {
    EXPECT_FALSE(render_image_filters_active({}));
    EXPECT_TRUE(render_image_filters_active({.shadows = 0.001f}));
    // Ordered comparisons with NaN are false, so a check like abs(x) > 0 would miss this one.
    EXPECT_TRUE(render_image_filters_active({.tint = std::nanf("")}));
}

}  // namespace
}  // namespace zelto
