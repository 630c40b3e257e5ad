/*
 * Checks colour profile handling from names and matrices up to whole pixel buffers. A converter is
 * optional and its absence means no change, so the tests either build one from a pair of profiles
 * or pass std::nullopt. Single colours are checked against fixed numbers; the pixel tests then use
 * single-colour or one-pixel conversion as their reference. Pixels are four bytes, with the colour
 * channels premultiplied by alpha.
 */
#include "zelto/document/color_profile.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <array>
#include <cmath>
#include <limits>

#include "numbers.hpp"

namespace zelto {
namespace {

using test::kFloatNaN;

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(ColorProfileTest, ParsesProfileNames) {
    struct Case {
        const char* text;
        std::optional<ColorProfile> want;
    };
    // Case, spaces, hyphens and underscores do not matter, but other characters do: a trailing
    // full stop or a non-ASCII letter makes the name unknown.
    for (auto [text, want] : std::to_array<Case>({
             {"sRGB", ColorProfile::srgb},
             {"SRGB", ColorProfile::srgb},
             {"s-r_g b", ColorProfile::srgb},
             {"Display P3", ColorProfile::displayP3},
             {"Display-P3", ColorProfile::displayP3},
             {"display_p3", ColorProfile::displayP3},
             {"displayP3", ColorProfile::displayP3},
             {"P3", ColorProfile::displayP3},
             {"Adobe RGB", std::nullopt},
             {"", std::nullopt},
             {"p3.", std::nullopt},
             {"sRGB\xC3\xA9", std::nullopt},
         }))
        EXPECT_EQ(doc_parse_color_profile(text), want) << text;
}

TEST(ColorProfileTest, SrgbMatrixMatchesKnownValues) {
    const ColorMatrix m = doc_profile_rgb_to_xyz(ColorProfile::srgb);
    const ColorMatrix want{0.4124, 0.3576, 0.1805, 0.2126, 0.7152, 0.0722, 0.0193, 0.1192, 0.9505};
    for (size_t i = 0; i < 9; ++i) EXPECT_NEAR(m[i], want[i], 1e-4) << i;
    // Each profile maps white to the D65 white point.
    for (ColorProfile p : {ColorProfile::srgb, ColorProfile::displayP3}) {
        // White is (1, 1, 1), so each row sum is one XYZ coordinate of white. With the rounded
        // sRGB numbers above, the first row gives 0.4124 + 0.3576 + 0.1805 = 0.9505. The middle
        // row is luminance, which is 1 for white.
        const ColorMatrix x = doc_profile_rgb_to_xyz(p);
        EXPECT_NEAR(x[0] + x[1] + x[2], 0.9504559270516716, 1e-12);
        EXPECT_NEAR(x[3] + x[4] + x[5], 1.0, 1e-12);
        EXPECT_NEAR(x[6] + x[7] + x[8], 1.0890577507598784, 1e-12);
    }
}

TEST(ColorProfileTest, ConverterIsAbsentForTheSameProfile) {
    EXPECT_FALSE(doc_color_profile_converter(ColorProfile::srgb, ColorProfile::srgb));
    EXPECT_FALSE(doc_color_profile_converter(ColorProfile::displayP3, ColorProfile::displayP3));
    // Without a converter the colour passes through as it is, neither clamped nor freed of NaN,
    // unlike in ConversionClampsBadInput. NaN never equals itself, hence isnan below.
    const Color odd{2.0f, -1.0f, kFloatNaN, 5.0f};
    const Color same = doc_convert_color(std::nullopt, odd);
    EXPECT_EQ(same.r, 2.0f);
    EXPECT_EQ(same.g, -1.0f);
    EXPECT_TRUE(std::isnan(same.b));
    EXPECT_EQ(same.a, 5.0f);
    EXPECT_FALSE(doc_color_out_of_gamut(std::nullopt, Color{1, 0, 0, 1}));
}

TEST(ColorProfileTest, ConvertsSrgbRedToDisplayP3AndBack) {
    const auto to_p3 = doc_color_profile_converter(ColorProfile::srgb, ColorProfile::displayP3);
    const auto to_srgb = doc_color_profile_converter(ColorProfile::displayP3, ColorProfile::srgb);
    // sRGB red lies inside Display P3, so no channel is clamped and the way back recovers it
    // within the tolerance.
    const Color p3 = doc_convert_color(to_p3, Color{1, 0, 0, 1});
    EXPECT_NEAR(p3.r, 0.9175, 1e-4);
    EXPECT_NEAR(p3.g, 0.2003, 1e-4);
    EXPECT_NEAR(p3.b, 0.1386, 1e-4);
    EXPECT_EQ(p3.a, 1.0f);
    const Color back = doc_convert_color(to_srgb, p3);
    EXPECT_NEAR(back.r, 1.0, 1e-4);
    EXPECT_NEAR(back.g, 0.0, 1e-4);
    EXPECT_NEAR(back.b, 0.0, 1e-4);
    // P3 red lies outside sRGB: channels clamp to 0 and 1.
    const Color clamped = doc_convert_color(to_srgb, Color{1, 0, 0, 1});
    EXPECT_EQ(clamped.r, 1.0f);
    EXPECT_EQ(clamped.g, 0.0f);
    EXPECT_EQ(clamped.b, 0.0f);
}

TEST(ColorProfileTest, ConversionClampsBadInput) {
    const auto conv = doc_color_profile_converter(ColorProfile::srgb, ColorProfile::displayP3);
    // NaN, infinity and a negative value must each end up within 0..1. For alpha, NaN becomes 0
    // and 7 becomes 1.
    const Color c = doc_convert_color(conv, Color{kFloatNaN, kInf, -3.0f, kFloatNaN});
    for (float v : {c.r, c.g, c.b, c.a}) {
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
    EXPECT_EQ(c.a, 0.0f);
    EXPECT_EQ(doc_convert_color(conv, Color{0, 0, 0, 7.0f}).a, 1.0f);
    EXPECT_FALSE(doc_color_out_of_gamut(conv, Color{kFloatNaN, kInf, -kInf, 1}));
}

TEST(ColorProfileTest, GamutTest) {
    const auto to_srgb = doc_color_profile_converter(ColorProfile::displayP3, ColorProfile::srgb);
    const auto to_p3 = doc_color_profile_converter(ColorProfile::srgb, ColorProfile::displayP3);
    EXPECT_TRUE(doc_color_out_of_gamut(to_srgb, Color{1, 0, 0, 1}));
    EXPECT_TRUE(doc_color_out_of_gamut(to_srgb, Color{0, 1, 0, 1}));
    // Both profiles share the same white, so greys keep equal channels. White and black sit at the
    // ends of the range, where a small rounding error must not count as out of gamut.
    EXPECT_FALSE(doc_color_out_of_gamut(to_srgb, Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_FALSE(doc_color_out_of_gamut(to_srgb, Color{1, 1, 1, 1}));
    EXPECT_FALSE(doc_color_out_of_gamut(to_srgb, Color{0, 0, 0, 1}));
    // Every sRGB colour fits in P3.
    EXPECT_FALSE(doc_color_out_of_gamut(to_p3, Color{1, 0, 0, 1}));
    EXPECT_FALSE(doc_color_out_of_gamut(to_p3, Color{0, 1, 0, 1}));
}

TEST(ColorProfileTest, PixelConversionKeepsTransparentAndTrailingBytes) {
    const auto to_p3 = doc_color_profile_converter(ColorProfile::srgb, ColorProfile::displayP3);
    std::array<std::uint8_t, 15> px{
        255, 0, 0, 255,    // opaque red
        10, 20, 30, 0,     // transparent: untouched
        128, 0, 0, 128,    // half-transparent red, premultiplied
        1, 2, 3,           // trailing partial pixel
    };
    doc_color_convert_pixels(to_p3, px);
    const Color want = doc_convert_color(to_p3, Color{1, 0, 0, 1});
    EXPECT_EQ(px[0], 234);  // 0.9175 * 255
    EXPECT_NEAR(px[1], want.g * 255, 1.0);
    EXPECT_NEAR(px[2], want.b * 255, 1.0);
    EXPECT_EQ(px[3], 255);
    // The colour bytes under alpha 0 are kept, not converted or cleared. The extra parentheses
    // stop the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::array<std::uint8_t, 4>{px[4], px[5], px[6], px[7]}), (std::array<std::uint8_t, 4>{10, 20, 30, 0}));
    // Red 128 at alpha 128 is full red once alpha is divided out, so the result is about 0.9175 *
    // 128 = 117.
    EXPECT_NEAR(px[8], want.r * 128, 1.0);
    EXPECT_EQ(px[11], 128);
    EXPECT_EQ(px[12], 1);
    EXPECT_EQ(px[13], 2);
    EXPECT_EQ(px[14], 3);

    std::array<std::uint8_t, 4> untouched{255, 0, 0, 255};
    doc_color_convert_pixels(std::nullopt, untouched);
    EXPECT_EQ(untouched, (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
}

TEST(ColorProfileTest, PixelConversionMatchesColourConversion) {
    const auto to_srgb = doc_color_profile_converter(ColorProfile::displayP3, ColorProfile::srgb);
    for (int v = 0; v < 256; v += 15) {
        // Opaque, so premultiplication plays no part here. For example, v = 30 gives (30, 225,
        // 15).
        std::array<std::uint8_t, 4> px{std::uint8_t(v), std::uint8_t(255 - v), std::uint8_t(v / 2), 255};
        // Taken before the next call, which overwrites px in place.
        const Color c = doc_convert_color(
            to_srgb, Color{px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, 1.0f});
        doc_color_convert_pixels(to_srgb, px);
        EXPECT_NEAR(px[0], c.r * 255, 1.0) << v;
        EXPECT_NEAR(px[1], c.g * 255, 1.0) << v;
        EXPECT_NEAR(px[2], c.b * 255, 1.0) << v;
    }
}

TEST(ColorProfileTest, GamutMask) {
    const auto to_srgb = doc_color_profile_converter(ColorProfile::displayP3, ColorProfile::srgb);
    const std::array<std::uint8_t, 18> px{
        255, 0, 0, 255,      // P3 red: outside sRGB
        128, 128, 128, 255,  // grey: inside
        255, 0, 0, 0,        // transparent: 0
        0, 128, 0, 128,      // premultiplied P3 green: outside
        9, 9,                // trailing bytes ignored
    };
    // One mask byte per whole pixel: 18 bytes give four entries, and the last two bytes give none.
    // Without a converter the mask keeps that size but holds only zeros.
    EXPECT_EQ(doc_gamut_mask(to_srgb, px), (std::vector<std::uint8_t>{1, 0, 0, 1}));
    EXPECT_EQ(doc_gamut_mask(std::nullopt, px), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_TRUE(doc_gamut_mask(to_srgb, std::span<const std::uint8_t>{}).empty());
}

}  // namespace
// A large buffer is converted in pieces on several threads, four pixels at a time, remembering the
// last colour: each pixel must come out as it does converted alone, runs, transparent pixels and
// piece edges included.
TEST(ColorProfileTest, LargeBufferConvertsAsEachPixelAlone) {
    const auto to_srgb = doc_color_profile_converter(ColorProfile::displayP3, ColorProfile::srgb);
    // The fixed seed gives the same pixels on each run, so a failure can be repeated.
    std::mt19937 rng(5);
    std::vector<std::uint8_t> px;
    while (px.size() < 4 * 200000) {
        // About a quarter of the colours get a random alpha, which may be 0; the others are
        // opaque.
        const std::uint8_t a = rng() % 4 == 0 ? static_cast<std::uint8_t>(rng() % 256) : 255;
        // Now and then a channel above its alpha, which premultiplied bytes should never hold.
        const unsigned top = rng() % 8 == 0 ? 256u : a + 1u;
        // With top at a + 1 the channels stay within 0..a, so alpha 0 leaves only zeros.
        // Initialisers in braces run left to right, which keeps the order of the rng calls fixed.
        std::array<std::uint8_t, 4> c{static_cast<std::uint8_t>(rng() % top), static_cast<std::uint8_t>(rng() % top),
                                      static_cast<std::uint8_t>(rng() % top), a};
        // Runs of one to five equal pixels start at varying offsets, so some cross from one group
        // of four into the next.
        for (auto run = 1 + rng() % 5; run > 0; --run) px.insert(px.end(), c.begin(), c.end());
    }
    // Converted in a copy, because px must keep the source bytes for the one-pixel conversions
    // below.
    std::vector<std::uint8_t> whole = px;
    doc_color_convert_pixels(to_srgb, whole);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        std::array<std::uint8_t, 4> one{px[i], px[i + 1], px[i + 2], px[i + 3]};
        doc_color_convert_pixels(to_srgb, one);
        // Exact equality, with none of the one-step tolerance used above. ASSERT stops at the
        // first mismatch instead of reporting each one, and i / 4 is the index of the pixel.
        ASSERT_EQ(one, (std::array<std::uint8_t, 4>{whole[i], whole[i + 1], whole[i + 2], whole[i + 3]})) << i / 4;
    }
}

}  // namespace zelto
