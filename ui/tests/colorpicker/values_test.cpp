// The colour value row's rules: typed values in each model against the colour shown, the channels the
// fields show, and the model index kept between openings.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "colorpicker/values.hpp"

namespace zelto {
namespace {

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

void expect_color(const Color& got, const Color& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.r, want.r, tol);
    EXPECT_NEAR(got.g, want.g, tol);
    EXPECT_NEAR(got.b, want.b, tol);
    EXPECT_NEAR(got.a, want.a, tol);
}

TEST(ColorValueModels, IndicesLabelsAndWidths) {
    EXPECT_EQ(color_model_index(7), 4u);  // the picker shows CSS for an index it does not know
    EXPECT_EQ(color_model_index(2), 2u);
    EXPECT_EQ(color_model_of(9), ColorModel::hex);  // the row alone falls back to Hex
    struct Row {
        ColorModel m;
        std::string_view label;
        int fields;
        float width;
        bool opacity;
    };
    const Row rows[] = {{ColorModel::hex, "Hex", 1, 101, true},
                        {ColorModel::rgb, "RGB", 3, 31, true},
                        {ColorModel::hsl, "HSL", 3, 31, true},
                        {ColorModel::hsb, "HSB", 3, 31, true},
                        {ColorModel::css, "CSS", 1, 152, false}};
    for (const Row& r : rows) {
        const ColorModelLayout l = color_model_layout(r.m);
        EXPECT_EQ(l.label, r.label);
        EXPECT_EQ(l.fields, r.fields) << r.label;
        EXPECT_EQ(l.field_width, r.width) << r.label;
        EXPECT_EQ(l.opacity, r.opacity) << r.label;
    }
    EXPECT_EQ(kColorOutsideGamutLabel, "Outside sRGB");
}

TEST(ColorValueModels, HexKeepsTheOpacityUnlessTheTextLowersIt) {
    const Color half{0.2f, 0.4f, 0.6f, 0.5f};
    struct Case {
        std::string_view text;
        std::optional<Color> want;
    };
    const Case cases[] = {
        {"FF0000", Color{1, 0, 0, 0.5f}},
        {"FF000080", Color{1, 0, 0, 128.0f / 255.0f}},
        {"FF0000FF", Color{1, 0, 0, 0.5f}},
        {"#0f0", Color{0, 1, 0, 0.5f}},
        {"xyz", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = color_typed_hex(c.text, half);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.text;
        if (got) expect_color(*got, *c.want);
    }
    // A NaN opacity in the shown colour never reaches the result.
    expect_color(*color_typed_hex("00FF00", {0, 0, 0, kNaNf}), {0, 1, 0, 0});
}

TEST(ColorValueModels, CssTakesAllFourChannels) {
    expect_color(*color_typed_css("rgba(255, 0, 0, 0.25)"), {1, 0, 0, 0.25f});
    expect_color(*color_typed_css("#00ff00"), {0, 1, 0, 1});
    EXPECT_FALSE(color_typed_css("not a colour").has_value());
}

TEST(ColorValueModels, RgbRequantisesTheOtherChannels) {
    const Color c{0.5004f, 0.1f, 0.9f, 0.5f};
    EXPECT_EQ(color_rgb_bytes(c), (std::array<int, 3>{128, 26, 230}));
    const Color typed = color_typed_rgb(c, 1, 255);
    expect_color(typed, {128.0f / 255.0f, 1, 230.0f / 255.0f, 0.5f}, 1e-6f);
    // Out of range and NaN values clamp; a NaN channel of the shown colour shows 0.
    EXPECT_EQ(color_typed_rgb(c, 0, 400).r, 1.0f);
    EXPECT_EQ(color_typed_rgb(c, 0, -3).r, 0.0f);
    EXPECT_EQ(color_typed_rgb(c, 0, std::nan("")).r, 0.0f);
    EXPECT_EQ(color_rgb_bytes({kNaNf, 2, -1, 1}), (std::array<int, 3>{0, 255, 0}));
}

TEST(ColorValueModels, HueSaturationAndLightnessOrBrightness) {
    struct Case {
        Color c;
        float hue, hsl_s, hsl_l, hsb_s, hsb_b;
    };
    const Case cases[] = {
        {{1, 1, 1, 1}, 0, 0, 1, 0, 1},  // white: no hue, no saturation
        {{1, 0, 0, 1}, 0, 1, 0.5f, 1, 1},
        {{0, 1, 0, 1}, 120, 1, 0.5f, 1, 1},
        {{0, 0, 1, 1}, 240, 1, 0.5f, 1, 1},
        {{1, 0, 0.5f, 1}, 330, 1, 0.5f, 1, 1},  // the negative remainder is raised into 0..360
        {{0.5f, 0.25f, 0.25f, 1}, 0, 1.0f / 3.0f, 0.375f, 0.5f, 0.5f},
        {{kNaNf, 0, 0, 1}, 0, 0, 0, 0, 0},  // a NaN channel reads as 0
    };
    for (const Case& k : cases) {
        const ColorHsv hsl = color_hsl_of(k.c), hsb = color_hsb_of(k.c);
        EXPECT_NEAR(hsl.hue, k.hue, 1e-3f);
        EXPECT_NEAR(hsl.saturation, k.hsl_s, 1e-5f);
        EXPECT_NEAR(hsl.value, k.hsl_l, 1e-5f);
        EXPECT_NEAR(hsb.hue, k.hue, 1e-3f);
        EXPECT_NEAR(hsb.saturation, k.hsb_s, 1e-5f);
        EXPECT_NEAR(hsb.value, k.hsb_b, 1e-5f);
    }
}

TEST(ColorValueModels, TypedHueWrapsAndPercentsClamp) {
    const ColorHsv shown{0, 1, 0.5f};  // pure red in HSL
    struct Case {
        int field;
        double value;
        float hue, s, l;
    };
    const Case cases[] = {
        {0, 400, 40, 1, 0.5f},
        {0, -30, 330, 1, 0.5f},
        {0, std::nan(""), 0, 1, 0.5f},
        {1, 150, 0, 1, 0.5f},
        {1, -5, 0, 0, 0.5f},
        {2, 75, 0, 1, 0.75f},
    };
    for (const Case& c : cases) {
        const Color got = color_typed_hsv(ColorModel::hsl, shown, 0.5f, c.field, c.value);
        const ColorHsv back = color_hsl_of(got);
        EXPECT_NEAR(back.hue, c.hue, 0.05f) << c.field << " " << c.value;
        EXPECT_NEAR(back.saturation, c.s, 1e-4f) << c.field << " " << c.value;
        EXPECT_NEAR(back.value, c.l, 1e-4f) << c.field << " " << c.value;
        EXPECT_EQ(got.a, 0.5f);
    }
    // HSB rebuilds through the brightness, keeping the unrounded saturation of the shown colour.
    const Color hsb = color_typed_hsv(ColorModel::hsb, {200, 0.333f, 1}, 1, 2, 50);
    EXPECT_NEAR(color_hsb_of(hsb).saturation, 0.333f, 1e-4f);
    EXPECT_NEAR(color_hsb_of(hsb).value, 0.5f, 1e-5f);
}

TEST(ColorValueModels, OpacityPercentClamps) {
    const Color base{0.1f, 0.2f, 0.3f, 0.5f};
    EXPECT_EQ(color_typed_opacity(base, 150).a, 1.0f);
    EXPECT_EQ(color_typed_opacity(base, -5).a, 0.0f);
    EXPECT_EQ(color_typed_opacity(base, std::nan("")).a, 0.0f);
    expect_color(color_typed_opacity(base, 25), {0.1f, 0.2f, 0.3f, 0.25f});
}

TEST(ColorValueModels, TheGamutNoteShowsForColoursSrgbCannotShow) {
    struct Case {
        ColorProfile profile;
        Color c;
        bool shown;
    };
    for (const auto& [profile, c, shown] : std::to_array<Case>({
             {ColorProfile::displayP3, {1, 0, 0, 1}, true},  // P3's own red lies outside sRGB
             {ColorProfile::displayP3, {0.5f, 0.5f, 0.5f, 1}, false},
             {ColorProfile::srgb, {1, 0, 0, 1}, false},  // never in an sRGB document
         }))
        EXPECT_EQ(color_shows_gamut_note(profile, c), shown) << c.r << " " << static_cast<int>(profile);
    // Names colour spaces: shown as it is, never looked up for translation.
    EXPECT_TRUE(kColorP3Note.starts_with("sRGB screens and files can't show this Display P3 color"));
}

}  // namespace
}  // namespace zelto
