/*
 * Checks how effects and export settings are read from text, turned back into text and limited.
 * Parsers return an empty optional for text they do not accept, and numeric results stay finite
 * when a field holds NaN. Export sizes come as a scale, a width or a height, and the suffix and
 * the suggested next setting both follow from that choice. Print lengths are held in points, with
 * 72 to the inch.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "zelto/document/effect.hpp"
#include "zelto/document/export_setting.hpp"

namespace zelto {
namespace {

// Case does not matter, and spaces, hyphens and underscores are interchangeable. A part of a name
// is not enough: "shadow" alone gives nothing, while "blur" is accepted and means a layer blur.
TEST(Effects, FromName) {
    for (const char* n : {"Drop shadow", "drop-shadow", "DROP_SHADOW"}) {
        auto e = doc_effect_from_name(n);
        ASSERT_TRUE(e) << n;
        ASSERT_TRUE(std::holds_alternative<DropShadow>(e->kind)) << n;
        const auto& s = std::get<DropShadow>(e->kind);
        EXPECT_EQ(s.color, (Color{0, 0, 0, 0.25f}));
        EXPECT_EQ(s.offset, (Point{0, 4}));
        EXPECT_TRUE(e->visible);
    }
    EXPECT_TRUE(std::holds_alternative<LayerBlur>(doc_effect_from_name("blur")->kind));
    EXPECT_TRUE(std::holds_alternative<BackgroundBlur>(doc_effect_from_name("Background blur")->kind));
    EXPECT_TRUE(std::holds_alternative<Glass>(doc_effect_from_name("glass")->kind));
    EXPECT_FALSE(doc_effect_from_name("shadow"));
}

// The radius says how far an effect reaches into what lies behind it. Hidden effects and layer
// blurs give 0.
TEST(Effects, BackdropRadius) {
    Effect bg{BackgroundBlur{}};
    EXPECT_EQ(doc_effect_backdrop_radius(bg), 4);
    bg.visible = false;
    EXPECT_EQ(doc_effect_backdrop_radius(bg), 0);
    BackgroundBlur p;
    p.blur_type = BlurType::progressive;
    p.radius = 4;
    p.start_radius = 30;
    // The start radius of 30 decides here, not the radius of 4, since a progressive blur needs
    // room for its wider end.
    EXPECT_EQ(doc_effect_backdrop_radius(Effect{p}), 30);
    p.blur_type = BlurType::uniform;
    p.radius = 50000;
    // Huge values are cut to 10000. The start radius of 30 is still set but plays no part in a
    // uniform blur.
    EXPECT_EQ(doc_effect_backdrop_radius(Effect{p}), 10000);
    p.radius = NAN;
    EXPECT_EQ(doc_effect_backdrop_radius(Effect{p}), 0);
    EXPECT_DOUBLE_EQ(doc_effect_backdrop_radius(Effect{Glass{}}), 16);
    Glass g;
    g.frost = NAN;
    g.depth = 0;  // clamped to 1
    // Works out to 4 + 0.6 = 4.6, with the depth of 0 raised to 1. The NaN frost must not spread
    // into the sum.
    EXPECT_DOUBLE_EQ(doc_effect_backdrop_radius(Effect{g}), 4 + 0.8 * 1 * 1.125 / 1.5);
    EXPECT_EQ(doc_effect_backdrop_radius(Effect{LayerBlur{}}), 0);
}

// Leading dots and case are ignored, so a file extension can be passed as it is. Spaces are not
// trimmed, unlike in the size parser below.
TEST(Export, Formats) {
    EXPECT_EQ(doc_parse_export_format(".PNG"), ExportFormat::png);
    EXPECT_EQ(doc_parse_export_format("JPEG"), ExportFormat::jpg);
    EXPECT_EQ(doc_parse_export_format("..webp"), ExportFormat::webp);
    EXPECT_FALSE(doc_parse_export_format(" png"));
    EXPECT_FALSE(doc_parse_export_format("gif"));
}

TEST(Export, SizeText) {
    // The double nearest to 1.005 lies slightly below it, so two decimals give 1.00, and the
    // trailing zeros are dropped.
    EXPECT_EQ(doc_export_size_text(ExportScale{1.005}), "1x");
    EXPECT_EQ(doc_export_size_text(ExportWidth{100.256}), "100.26w");
    EXPECT_EQ(doc_export_size_text(ExportScale{1.5}), "1.5x");
    EXPECT_EQ(doc_export_size_text(ExportHeight{64}), "64h");
}

// Leading @ signs and outer spaces are skipped, the unit ignores case, and a bare number is a
// scale. Zero, negative and too large sizes are refused, as are "nan" and "inf", which common
// number readers would accept.
TEST(Export, SizeParsing) {
    struct Case {
        const char* text;
        std::optional<ExportSize> want;
    };
    for (const auto& [text, want] : std::to_array<Case>({
             {"@2x", ExportScale{2}},
             {"2X", ExportScale{2}},
             {"3", ExportScale{3}},
             {" 0.5x ", ExportScale{0.5}},
             {"512w", ExportWidth{512}},
             {"@@64 h", ExportHeight{64}},
             {"0x", std::nullopt},
             {"65x", std::nullopt},
             {"16385h", std::nullopt},
             {"-1w", std::nullopt},
             {"2q", std::nullopt},
             {"@", std::nullopt},
             {"nanx", std::nullopt},
             {"infw", std::nullopt},
         }))
        EXPECT_EQ(doc_parse_export_size(text), want) << text;
}

// A suffix set by hand wins. Otherwise a raster scale other than 1 gives "@3x" and the like, while
// PDF gets none even at scale 2.
TEST(Export, SuffixAndNext) {
    ExportSetting s;
    s.format = ExportFormat::pdf;
    s.size = ExportScale{2};
    EXPECT_EQ(doc_export_suffix(s), "");
    s.format = ExportFormat::png;
    s.size = ExportScale{1};
    EXPECT_EQ(doc_export_suffix(s), "");
    s.format = ExportFormat::webp;
    s.size = ExportScale{3};
    EXPECT_EQ(doc_export_suffix(s), "@3x");
    s.suffix = "-big";
    EXPECT_EQ(doc_export_suffix(s), "-big");

    EXPECT_EQ(doc_next_export_setting(std::nullopt), ExportSetting{});
    ExportSetting last;
    last.size = ExportScale{1};
    ExportSetting next = doc_next_export_setting(last);
    EXPECT_EQ(next.size, ExportSize{ExportScale{2}});
    EXPECT_EQ(next.suffix, "@2x");
    last.size = ExportScale{2.5};
    last.format = ExportFormat::svg;
    // The next scale is the whole part plus one, so 2.5 leads to 3 and 1 to 2. The format goes
    // back to PNG instead of following the last setting.
    next = doc_next_export_setting(last);
    EXPECT_EQ(next.size, ExportSize{ExportScale{3}});
    EXPECT_EQ(next.format, ExportFormat::png);
    last.size = ExportScale{64};
    next = doc_next_export_setting(last);
    // 64 is the largest scale, so the suggestion stays there.
    EXPECT_EQ(next.size, ExportSize{ExportScale{64}});
    EXPECT_EQ(next.suffix, "@64x");
    last.size = ExportWidth{100};
    // A width has no next step, so the default setting comes back.
    EXPECT_EQ(doc_next_export_setting(last), ExportSetting{});
    last.size = ExportScale{NAN};
    EXPECT_EQ(doc_next_export_setting(last).size, ExportSize{ExportScale{1}});
}

// Text uses millimetres when the length comes out as a short decimal and points otherwise: 72 pt
// is 25.4 mm, but 10 pt would be 3.5277... mm.
TEST(Export, PrintLengths) {
    EXPECT_EQ(doc_length_mm_or_pt_text(72), "25.4 mm");
    EXPECT_EQ(doc_length_mm_or_pt_text(10), "10 pt");
    EXPECT_EQ(doc_length_mm_or_pt_text(0), "0 mm");
    // Three millimetres turned into points is not exact in binary, so the check for a short
    // decimal needs some tolerance.
    EXPECT_EQ(doc_length_mm_or_pt_text(72.0 / 25.4 * 3), "3 mm");
    EXPECT_DOUBLE_EQ(*doc_parse_length_pt("3mm"), 8.503937007874017);
    EXPECT_EQ(doc_parse_length_pt("1in"), 72);
    EXPECT_EQ(doc_parse_length_pt("1\""), 72);
    EXPECT_EQ(doc_parse_length_pt(" 12 "), 12);
    // A pixel counts as one point.
    EXPECT_EQ(doc_parse_length_pt("2 PX"), 2);
    EXPECT_DOUBLE_EQ(*doc_parse_length_pt("1cm"), 28.346456692913385);
    EXPECT_FALSE(doc_parse_length_pt("-3pt"));
    EXPECT_FALSE(doc_parse_length_pt("5yd"));
    EXPECT_FALSE(doc_parse_length_pt("pt"));
}

}  // namespace
}  // namespace zelto
