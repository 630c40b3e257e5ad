/*
 * Checks the document's value helpers against fixed results: node ids as text, colors in hex, CSS,
 * HSL and HSV form, blend mode names, and the arithmetic behind gradient, image and pattern
 * paints. Tests build their own inputs and share no state, so their order does not matter. Color
 * parsers go through one helper that first checks for a value and then compares channels with a
 * tolerance, while exact equality is used where results must match to the bit. Many inputs are
 * NaN, infinite, zero or out of range, which pins a defined answer for each of them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "zelto/document/color.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/document/paint.hpp"
#include "numbers.hpp"

namespace zelto {
namespace {

using test::kFloatNaN;

// The fatal check returns from this helper and not from the calling test, so an empty result is
// not dereferenced and a table loop still goes on to its next row.
void expect_color(std::optional<Color> got, Color want, const char* what) {
    ASSERT_TRUE(got.has_value()) << what;
    EXPECT_NEAR(got->r, want.r, 1e-6) << what;
    EXPECT_NEAR(got->g, want.g, 1e-6) << what;
    EXPECT_NEAR(got->b, want.b, 1e-6) << what;
    EXPECT_NEAR(got->a, want.a, 1e-6) << what;
}

TEST(NodeId, ParsesAndPrints) {
    struct Case {
        const char* text;
        std::optional<NodeId> want;
    };
    // Outer blanks are dropped and the number is what follows the last colon, so a:b:17 gives 17.
    // A leading plus is accepted but needs a digit after it. The largest 64-bit value parses; one
    // more is refused instead of wrapping to 0.
    for (auto [text, want] : std::to_array<Case>({{" 42 ", 42},
                                                  {"a:b:17", 17},
                                                  {"+7", 7},
                                                  {"18446744073709551615", UINT64_MAX},
                                                  {"", std::nullopt},
                                                  {"   ", std::nullopt},
                                                  {"-3", std::nullopt},
                                                  {"+", std::nullopt},
                                                  {"1x", std::nullopt},
                                                  {"18446744073709551616", std::nullopt}})) {
        auto got = doc_parse_node_id(text);
        if (want) {
            ASSERT_TRUE(got.has_value()) << text;
            EXPECT_EQ(*got, *want) << text;
        } else {
            EXPECT_FALSE(got.has_value()) << text;
        }
    }
    EXPECT_EQ(doc_parse_node_id("").error(), NodeIdParseError::empty);
    EXPECT_EQ(doc_parse_node_id("-3").error(), NodeIdParseError::invalidDigit);
    EXPECT_EQ(doc_parse_node_id("18446744073709551616").error(), NodeIdParseError::tooLarge);
    // This is 2^32 + 1, so a round trip cut to 32 bits would come back as 1.
    EXPECT_EQ(doc_node_id_text(4294967297ull), "4294967297");
    EXPECT_EQ(*doc_parse_node_id(doc_node_id_text(4294967297ull)), 4294967297ull);
}

TEST(Color, TextForms) {
    // Full alpha leaves the last pair out. Alpha 0.5 gives 127.5, which rounds to 128, or 80 in
    // hex; a NaN alpha is written as 00, not as opaque.
    EXPECT_EQ(doc_color_hex({1, 0, 0, 1}), "#FF0000");
    EXPECT_EQ(doc_color_hex({1, 0, 0, 0.5f}), "#FF000080");
    EXPECT_EQ(doc_color_hex({1, 0, 0, kFloatNaN}), "#FF000000");
    EXPECT_EQ(doc_color_hex6({kFloatNaN, 1, 0.5f, 0}), "00FF80");
    // An alpha this close to 1 counts as opaque and takes the hex form; clearly lower ones switch
    // to rgba() with two decimals.
    EXPECT_EQ(doc_color_css({0, 0, 1, 0.9995f}), "#0000FF");
    EXPECT_EQ(doc_color_css({1, 0, 0, 0.5f}), "rgba(255, 0, 0, 0.50)");
    EXPECT_EQ(doc_color_css({0, 0, 0, 0.25f}), "rgba(0, 0, 0, 0.25)");
    EXPECT_EQ(doc_color_rgba8({1, 0, 0.5f, 1}), 0xFF8000FFu);
    // Byte rule: half away from zero, clamped, non-finite 0.
    EXPECT_EQ(doc_channel_byte(0.5f), 128);
    EXPECT_EQ(doc_channel_byte(-1), 0);
    EXPECT_EQ(doc_channel_byte(7), 255);
    // A clamp alone would turn infinity into 255, so the finite test has to win.
    EXPECT_EQ(doc_channel_byte(INFINITY), 0);
    Color c = doc_color_clamped(2, -1, kFloatNaN, 0.5f);
    EXPECT_EQ(c, (Color{1, 0, 0, 0.5f}));
}

TEST(Color, ParseHex) {
    // The digit count picks the reading: one digit fills all channels, two are a grey byte, four
    // are doubled one by one (1234 becomes 11 22 33 44, or 17, 34, 51, 68), and eight carry alpha.
    // Blanks and repeated # signs in front are skipped.
    expect_color(doc_parse_color_hex("  #f  "), {1, 1, 1, 1}, "#f");
    expect_color(doc_parse_color_hex("80"), {128 / 255.f, 128 / 255.f, 128 / 255.f, 1}, "80");
    expect_color(doc_parse_color_hex("##1234"), {17 / 255.f, 34 / 255.f, 51 / 255.f, 68 / 255.f}, "##1234");
    expect_color(doc_parse_color_hex("#FF000080"), {1, 0, 0, 128 / 255.f}, "8 digits");
    for (const char* bad : {"#12345", "#", "", "#1234567", "#123456789", "#gg0000"})
        EXPECT_FALSE(doc_parse_color_hex(bad)) << bad;
}

TEST(Color, ParseText) {
    struct Case {
        const char* text;
        Color want;
    };
    // Function names and color words ignore case. Channels out of range are clamped (300 becomes
    // 1, -5 becomes 0), hue wraps (480 is 120, green), and an unreadable alpha falls back to 1.
    // Hex digits work without a #.
    for (auto [text, want] : std::to_array<Case>({
             {"RGB(255, 0, 0)", {1, 0, 0, 1}},
             {"rgb(100%, 50%, 0%)", {1, 0.5f, 0, 1}},
             {"rgb(255 0 0 / 50%)", {1, 0, 0, 0.5f}},
             {"rgba(1, 2, 3, x)", {1 / 255.f, 2 / 255.f, 3 / 255.f, 1}},
             {"rgb(300, -5, 0)", {1, 0, 0, 1}},
             {"rgba(0,0,0,0.25)", {0, 0, 0, 0.25f}},
             {"hsl(120, 100%, 50%)", {0, 1, 0, 1}},
             {"hsl(480deg, 100, 50)", {0, 1, 0, 1}},
             {"hsl(0, 0%, 50%)", {0.5f, 0.5f, 0.5f, 1}},
             {"hsla(240, 100%, 50%, 0.5)", {0, 0, 1, 0.5f}},
             {"TransParent", {0, 0, 0, 0}},
             {" Orange ", {1, 165 / 255.f, 0, 1}},
             {"abc", {170 / 255.f, 187 / 255.f, 204 / 255.f, 1}},
             {"#00ff00", {0, 1, 0, 1}},
         }))
        expect_color(doc_parse_color(text), want, text);
    // Unlike alpha, an unreadable red, green, blue or hue rejects the whole text, as do a missing
    // channel and an unclosed bracket.
    for (const char* bad : {"rgb(1, 2)", "rgb(1, 2, 3", "hsl(a, 1, 1)", "dissolve", "", "rgb(1,2,z)"})
        EXPECT_FALSE(doc_parse_color(bad)) << bad;
}

TEST(Color, HsvHsl) {
    EXPECT_EQ(doc_color_from_hsv(0, 1, 1), (Color{1, 0, 0, 1}));
    // Hue wraps downwards too: -120 is 240, blue. A NaN hue or saturation counts as 0, giving red
    // and white in the next two checks.
    EXPECT_EQ(doc_color_from_hsv(-120, 1, 1), (Color{0, 0, 1, 1}));
    EXPECT_EQ(doc_color_from_hsv(kFloatNaN, 1, 1), (Color{1, 0, 0, 1}));
    EXPECT_EQ(doc_color_from_hsv(60, kFloatNaN, 1), (Color{1, 1, 1, 1}));
    EXPECT_EQ(doc_color_from_hsl(0, 1, 0.5f), (Color{1, 0, 0, 1}));
    EXPECT_EQ(doc_color_from_hsl(300, 1, 0.5f), (Color{1, 0, 1, 1}));
    // Floats near 360 lie about 0.00003 apart, so this literal rounds to 360 itself and tests the
    // very end of the hue circle.
    EXPECT_EQ(doc_color_from_hsl(359.99999f, 1, 0.5f).a, 1.0f);
}

TEST(Color, BlendModeNames) {
    // Case, spaces, hyphens and underscores do not count in the match.
    EXPECT_EQ(doc_parse_blend_mode("pass through"), BlendMode::passThrough);
    EXPECT_EQ(doc_parse_blend_mode("Pass-Through"), BlendMode::passThrough);
    EXPECT_EQ(doc_parse_blend_mode("PASS_THROUGH"), BlendMode::passThrough);
    EXPECT_EQ(doc_parse_blend_mode("normal"), BlendMode::normal);
    EXPECT_EQ(doc_parse_blend_mode("Color-Burn"), BlendMode::colorBurn);
    EXPECT_EQ(doc_parse_blend_mode("plus-lighter"), BlendMode::plusLighter);
    EXPECT_EQ(doc_parse_blend_mode("luminosity"), BlendMode::luminosity);
    EXPECT_FALSE(doc_parse_blend_mode("dissolve"));
    EXPECT_FALSE(doc_parse_blend_mode(""));
    EXPECT_EQ(doc_blend_mode_label(BlendMode::softLight), "Soft light");
    // CSS has no pass-through blend mode, so it is written as normal.
    EXPECT_EQ(doc_blend_mode_css(BlendMode::passThrough), "normal");
}

TEST(Paint, LabelsAndStops) {
    EXPECT_EQ(doc_paint_label(doc_solid_paint({1, 0, 0, 1})), "FF0000");
    EXPECT_EQ(doc_paint_label(Paint{Gradient{GradientKind::diamond, {}, {}, {}, {}, {}}}), "Diamond");
    EXPECT_EQ(doc_paint_label(Paint{ImagePaint{}}), "Image");
    EXPECT_EQ(doc_paint_label(Paint{PatternPaint{}}), "Pattern");
    Gradient g;
    auto s = doc_gradient_stops(g);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0], (ColorStop{0, {0, 0, 0, 1}}));
    // Sorting must give NaN a fixed place, since comparing it with < is false both ways and would
    // break the order a sort relies on. Negative NaN goes first and positive NaN last, hence the
    // sign checks below.
    g.stops = {{0.5f, {1, 0, 0, 1}}, {kFloatNaN, {0, 1, 0, 1}}, {-kFloatNaN, {0, 0, 1, 1}}, {0.2f, {1, 1, 1, 1}},
               {0.5f, {0, 0, 0, 1}}};
    s = doc_gradient_stops(g);
    ASSERT_EQ(s.size(), 5u);
    EXPECT_TRUE(std::signbit(s[0].position) && std::isnan(s[0].position));
    EXPECT_EQ(s[1].position, 0.2f);
    EXPECT_EQ(s[2].color, (Color{1, 0, 0, 1}));  // stable among equal positions
    EXPECT_EQ(s[3].color, (Color{0, 0, 0, 1}));
    EXPECT_TRUE(std::isnan(s[4].position) && !std::signbit(s[4].position));
}

TEST(Paint, GradientSampling) {
    Gradient g;
    // With two stops on one position, a sample exactly there takes the earlier stop.
    g.stops = {{0.5f, {1, 0, 0, 1}}, {0.5f, {0, 0, 1, 1}}};
    EXPECT_EQ(doc_gradient_color_at(g, 0.5f), (Color{1, 0, 0, 1}));
    // These stops are about 0.0000005 apart, too close to blend, so a sample between them takes
    // the later color.
    g.stops = {{0.4f, {1, 0, 0, 1}}, {0.4000005f, {0, 0, 1, 1}}};
    EXPECT_EQ(doc_gradient_color_at(g, 0.4000003f), (Color{0, 0, 1, 1}));
    g.stops = {{0, {0, 0, 0, 1}}, {1, {1, 1, 1, 1}}};
    EXPECT_EQ(doc_gradient_color_at(g, 2), (Color{1, 1, 1, 1}));
    EXPECT_EQ(doc_gradient_color_at(g, kFloatNaN), (Color{0, 0, 0, 1}));
    Color mid = doc_gradient_color_at(g, 0.25f);
    EXPECT_FLOAT_EQ(mid.r, 0.25f);
}

TEST(Paint, ImagePresetsAndCrop) {
    for (const char* name : {"Black & white", "black and white", "blackAndWhite"}) {
        auto f = doc_image_filter_preset(name);
        ASSERT_TRUE(f) << name;
        EXPECT_EQ(f->saturation, -1.0f);
    }
    EXPECT_FALSE(doc_image_filter_preset("sepia"));
    EXPECT_TRUE(doc_image_filters_is_neutral(*doc_image_filter_preset("RESET")));
    // Negative zero equals zero by value, so it still counts as neutral.
    EXPECT_TRUE(doc_image_filters_is_neutral(ImageFilters{-0.0f, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(doc_image_filters_is_neutral(ImageFilters{0, 0, 0, 0, 0, 0, 0.1f}));

    ImagePaint p;
    // The 200 x 100 image fills a 100 x 100 box at its own height, so half its width shows: scale
    // 0.5, offset (1 - 0.5) / 2 = 0.25.
    Affine t = doc_image_crop_transform(p, 200, 100, 100, 100);
    EXPECT_DOUBLE_EQ(t.a(), 0.5);
    EXPECT_DOUBLE_EQ(t.d(), 1);
    EXPECT_DOUBLE_EQ(t.e(), 0.25);
    EXPECT_DOUBLE_EQ(t.f(), 0);
    p.rotation = 1;  // odd turns swap the image size
    t = doc_image_crop_transform(p, 200, 100, 100, 100);
    EXPECT_DOUBLE_EQ(t.a(), 1);
    EXPECT_DOUBLE_EQ(t.d(), 0.5);
    p.crop = Affine{{0.5, 0, 0, 0.5, 0.1, 0.1}};
    EXPECT_EQ(doc_image_crop_transform(p, 200, 100, 100, 100), *p.crop);
    p.crop = Affine{{0, 0, 0, 0.5, 0.1, 0.1}};  // degenerate crop falls back to fill
    // The rotation is still 1, so the fallback gives the turned image's full width.
    EXPECT_DOUBLE_EQ(doc_image_crop_transform(p, 200, 100, 100, 100).a(), 1);
}

TEST(Paint, PatternTiling) {
    PatternPaint p;
    // Scale 0 is raised to 0.01, so a 100-wide tile still gets a cell of width 1 and not an empty
    // one.
    p.scale = 0;
    auto t = doc_pattern_tiling(p, 100, 100, 50, 50);
    ASSERT_TRUE(t);
    EXPECT_DOUBLE_EQ(t->scale, 0.01);
    EXPECT_DOUBLE_EQ(t->cell_width, 1);
    p.scale = 1;
    // Negative spacing counts as 0, so the cell stays 10 wide. A hex cell holds two rows: 2 * (20
    // + 3) = 46 high, with the second row shifted by half a cell to (5, 23).
    p.spacing = {-5, 3};
    p.tile = PatternTile::horizontalHex;
    p.align = PatternAlign::center;
    t = doc_pattern_tiling(p, 10, 20, 100, 100);
    ASSERT_TRUE(t);
    EXPECT_DOUBLE_EQ(t->cell_width, 10);
    EXPECT_DOUBLE_EQ(t->cell_height, 46);
    ASSERT_EQ(t->offsets.size(), 3u);
    EXPECT_EQ(t->offsets[1], (Point{5, 23}));
    // Centering uses one tile, not the whole cell: (100 - 10) / 2 = 45 and (100 - 20) / 2 = 40.
    EXPECT_DOUBLE_EQ(t->start_x, 45);
    EXPECT_DOUBLE_EQ(t->start_y, 40);
    EXPECT_FALSE(doc_pattern_tiling(p, 0, 10, 10, 10));
    EXPECT_FALSE(doc_pattern_tiling(p, NAN, 10, 10, 10));
    p.scale = NAN;
    EXPECT_DOUBLE_EQ(doc_pattern_tiling(p, 10, 10, 10, 10)->scale, 1);
}

}  // namespace
}  // namespace zelto
