/*
 * Checks the value rules of text styles: what counts for full equality and what for the look
 * alone, what applying a look copies, and how italic and weight are read from the style name and
 * the variation axes. Case transforms and the short display texts for line height and letter
 * spacing follow. The tests build their styles directly and need no document.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "zelto/document/text_style.hpp"

namespace zelto {
namespace {

TEST(TextStyle, DefaultsAndEquality) {
    TextStyle d;
    EXPECT_EQ(d.font_family, "Inter");
    EXPECT_EQ(d.font_style, "Regular");
    EXPECT_EQ(d.font_size, 12);
    EXPECT_TRUE(std::holds_alternative<LineHeightAuto>(d.line_height));
    EXPECT_EQ(d.letter_spacing, LetterSpacing{LetterSpacingPercent{0}});
    EXPECT_EQ(doc_letter_spacing_text(d.letter_spacing), "0%");

    TextStyle a, b;
    b.style_id = "S:1";
    // A style id breaks equality but not the look. Fills and links don't touch the look either,
    // while a variation axis does.
    EXPECT_FALSE(doc_text_style_eq(a, b));
    EXPECT_TRUE(doc_text_style_same_look(a, b));
    b.fills = std::vector<Paint>{doc_solid_paint({1, 0, 0, 1})};
    b.link = "https://x";
    EXPECT_TRUE(doc_text_style_same_look(a, b));
    b.variations["wght"] = 500;
    EXPECT_FALSE(doc_text_style_same_look(a, b));
    // NaN is unequal to itself, so a style with a NaN font size doesn't even match itself in
    // either comparison.
    a.font_size = b.font_size = NAN;
    EXPECT_FALSE(doc_text_style_eq(a, a));
    EXPECT_FALSE(doc_text_style_same_look(a, a));

    DecorationLook x, y;
    EXPECT_TRUE(doc_decoration_look_eq(x, y));
    y.thickness = LineHeightPixels{1};
    EXPECT_FALSE(doc_decoration_look_eq(x, y));
    // The number is the same but the unit isn't: 1 percent must differ from 1 pixel.
    x.thickness = LineHeightPercent{1};
    EXPECT_FALSE(doc_decoration_look_eq(x, y));
    x.thickness = LineHeightPixels{1};
    // Thickness matches again here, so the color alone has to make the difference.
    x.color = Color{1, 0, 0, 1};
    EXPECT_FALSE(doc_decoration_look_eq(x, y));
}

TEST(TextStyle, ApplyLookKeepsPaintsAndLinks) {
    TextStyle target;
    target.fills = std::vector<Paint>{doc_solid_paint({1, 0, 0, 1})};
    target.link = "https://a";
    TextStyle source;
    source.font_family = "Roboto";
    source.font_size = 30;
    source.fills = std::vector<Paint>{doc_solid_paint({0, 0, 1, 1})};
    source.link = "https://b";
    source.style_id = "S:9";
    // The style id comes from the third argument, so the target ends with S:3 and not with the
    // source's S:9.
    doc_text_style_apply_look(target, source, "S:3");
    EXPECT_EQ(target.font_family, "Roboto");
    EXPECT_EQ(target.font_size, 30);
    EXPECT_EQ(target.fills, (std::vector<Paint>{doc_solid_paint({1, 0, 0, 1})}));
    EXPECT_EQ(target.link, "https://a");
    EXPECT_EQ(target.style_id, "S:3");

    TextStyle u = doc_text_style_unlinked(source);
    EXPECT_FALSE(u.link);
    EXPECT_FALSE(u.style_id);
    EXPECT_TRUE(u.fills);
}

TEST(TextStyle, ItalicAndWeight) {
    TextStyle s;
    s.font_style = "Bold Italic";
    EXPECT_TRUE(doc_text_is_italic(s));
    s.font_style = "Regular";
    // An ital of 0.3 isn't enough by itself; here the slnt of -12 decides. A NaN slnt counts as
    // italic too.
    s.variations = {{"ital", 0.3}, {"slnt", -12}};
    EXPECT_TRUE(doc_text_is_italic(s));
    s.variations = {{"ital", 0.3}};
    EXPECT_FALSE(doc_text_is_italic(s));
    s.variations = {{"slnt", NAN}};
    EXPECT_TRUE(doc_text_is_italic(s));
    // Axis tags are case-sensitive, so ITAL is not the ital axis, and the name Oblique doesn't
    // count as italic.
    s.variations = {{"ITAL", 1}};
    s.font_style = "Oblique";
    EXPECT_FALSE(doc_text_is_italic(s));

    struct W {
        double wght;
        std::uint16_t want;
    };
    auto bold_with_wght = [](double w) {
        TextStyle t;
        t.font_style = "Bold";
        t.variations["wght"] = w;
        return t;
    };
    // The wght axis wins over the name Bold, is rounded, and is held to 1..1000: 549.5 gives 550,
    // -3 gives 1, 5000 gives 1000.
    for (auto [w, want] : std::to_array<W>({{549.5, 550}, {0, 1}, {5000, 1000}, {-3, 1}}))
        EXPECT_EQ(doc_text_style_weight(bold_with_wght(w)), want) << w;
    // A NaN axis gives no usable number, so the weight falls back to the name.
    EXPECT_EQ(doc_text_style_weight(bold_with_wght(NAN)), 700);

    struct N {
        const char* name;
        std::uint16_t want;
    };
    // Compound names must win over the words inside them: Extra Light is 200, not the 300 of
    // Light. A name without a known weight word gives 400.
    for (auto [name, want] : std::to_array<N>({{"Thin Italic", 100},
                                               {"Extra Light", 200},
                                               {"Semi-Bold", 600},
                                               {"ExtraBold", 800},
                                               {"Ultra Black", 900},
                                               {"Bold", 700},
                                               {"Heavy", 900},
                                               {"Book", 400},
                                               {"Medium Light", 300},
                                               {"", 400}}))
        EXPECT_EQ(doc_font_weight_from_style(name), want) << name;
}

TEST(TextStyle, CaseTransforms) {
    // Upper-casing can change the number of characters, so offsets into the source needn't fit the
    // result.
    EXPECT_EQ(doc_text_apply_case(TextCase::upper, "stra\u00dfe", std::nullopt), "STRASSE");
    EXPECT_EQ(doc_text_apply_case(TextCase::lower, "\u039f\u0394\u039f\u03a3", std::nullopt),
              "\u03bf\u03b4\u03bf\u03c2");  // final sigma
    EXPECT_EQ(doc_text_apply_case(TextCase::smallCaps, "Abc", std::nullopt), "Abc");
    struct Case {
        const char* text;
        std::optional<char32_t> prev;
        const char* want;
    };
    // prev is the character just before the text, so a piece cut out of a word isn't capitalized:
    // bc after a stays bc, after a space it becomes Bc. Apostrophes continue a word, a hyphen
    // starts a new one, and the r in 3rd stays small.
    for (auto [text, prev, want] : std::to_array<Case>({
             {"hello world", std::nullopt, "Hello World"},
             {"HELLO", std::nullopt, "HELLO"},
             {"o'neil x-ray", std::nullopt, "O'neil X-Ray"},
             {"don\u2019t", std::nullopt, "Don\u2019t"},
             {"l\u2019\u00e9t\u00e9", std::nullopt, "L\u2019\u00e9t\u00e9"},
             {"bc", U'a', "bc"},
             {"bc", U' ', "Bc"},
             {"bc", U'\'', "bc"},
             {"3rd place", std::nullopt, "3rd Place"},
         }))
        EXPECT_EQ(doc_text_apply_case(TextCase::title, text, prev), want) << text;
}

TEST(TextStyle, DisplayTexts) {
    EXPECT_EQ(doc_line_height_text(LineHeightPixels{24}), "24");
    // Rounded to two decimals at most, without padding zeros: 1.5 stays 1.5.
    EXPECT_EQ(doc_line_height_text(LineHeightPixels{12.3456}), "12.35");
    EXPECT_EQ(doc_line_height_text(LineHeightPixels{1.5}), "1.5");
    EXPECT_EQ(doc_line_height_text(LineHeightPercent{120}), "120%");
    EXPECT_EQ(doc_line_height_text(LineHeightAuto{}), "Auto");
    EXPECT_EQ(doc_letter_spacing_text(LetterSpacingPixels{-0.5}), "-0.5");
}

}  // namespace
}  // namespace zelto
