// The Typography section's pure rules: the typed-entry parsers and list labels, the variable
// axes' rounding and labels, and the font picker's rows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fixtures/numbers.hpp"
#include "zelto/ui/panels/right/design/typography.hpp"

namespace zelto::shell {
namespace {

using zelto::test::kNaN;

// Feeds literal inputs to the Typography section's pure functions and compares the results, with
// no fixture or drawn frame behind them. The two entry parsers return optional Json, which the
// helper here turns into its dumped text, or "rejected" when there is none. The dump keeps the
// unit visible: a pixel value prints as a bare number such as 24.0, a percentage as a quoted
// string such as "150%". The axis and font picker tests build small faces and family lists by hand
// and check the edges: mixed, empty, malformed and past-the-end input.
std::string shown(const std::optional<Json>& j) { return j ? j->dump() : "rejected"; }

// The current value decides how a relative or bare entry is read. "+10%" on 120 % gives 130 %, but
// on 24 px there is no percentage to add to, so it gives 10 % alone. "*2%" on pixels has nothing
// to multiply and is rejected. A leading minus is a plain negative number, not a subtraction: "-3"
// on 24 px is held to 0 and does not become 21.
TEST(TypographyParse, LineHeightEntries) {
    struct Case {
        std::string_view text;
        std::optional<LineHeight> current;  // none: mixed
        std::string_view result;
    };
    // One value of each unit. A bare number takes the percent unit over a percentage ("1.5" gives
    // 1.5 %) and is pixels over auto ("24" gives 24.0).
    const LineHeight px24 = LineHeightPixels{24}, pct120 = LineHeightPercent{120}, autoh = LineHeightAuto{};
    const Case cases[] = {
        {"", px24, R"("auto")"},
        {"  AUTO ", pct120, R"("auto")"},
        {"24", autoh, "24.0"},
        {"150%", autoh, R"("150%")"},
        {"+10%", pct120, R"("130%")"},
        {"+10%", px24, R"("10%")"},
        {"*2%", px24, "rejected"},
        {"*2%", pct120, R"("240%")"},
        {"-5px", pct120, "0.0"},
        {"33.333%", std::nullopt, R"("33.33%")"},
        {"1.5", pct120, R"("1.5%")"},
        {"/0", px24, "rejected"},
        {"/2", px24, "12.0"},
        {"+6", px24, "30.0"},
        {"+6", std::nullopt, "6.0"},
        {"*2", std::nullopt, "rejected"},
        {"12.345px", px24, "12.345"},
        {"-3", px24, "0.0"},
        {"px", px24, "rejected"},
        {"abc", px24, "rejected"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(typography_parse_line_height(c.text, c.current)), c.result) << "entry '" << c.text << "'";
}

// Unlike line height, letter spacing may be negative ("-4" stays -4.0) and a blank entry is
// rejected, as there is no auto to fall back to.
TEST(TypographyParse, LetterSpacingEntries) {
    struct Case {
        std::string_view text;
        std::optional<LetterSpacing> current;
        std::string_view result;
    };
    // With mixed values a bare "+1" becomes 1 %, where the line height parser reads "+6" as 6
    // pixels. Percentages round to two decimals while pixels keep their digits: 1.234 becomes 1.23
    // % over 5 % but stays 1.234 over 2 px.
    const LetterSpacing px2 = LetterSpacingPixels{2}, pct5 = LetterSpacingPercent{5};
    const Case cases[] = {
        {"-2%", px2, R"("-2%")"},
        {"3px", pct5, "3.0"},
        {"1.234", px2, "1.234"},
        {"1.234", pct5, R"("1.23%")"},
        {"+1", px2, "3.0"},
        {"+1", std::nullopt, R"("1%")"},
        {"+1", pct5, R"("6%")"},
        {"*2", std::nullopt, "rejected"},
        {"*2%", px2, "rejected"},
        {"-4", px2, "-4.0"},
        {"", px2, "rejected"},
        {"%", px2, "rejected"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(typography_parse_letter_spacing(c.text, c.current)), c.result) << "entry '" << c.text << "'";
}

TEST(TypographyParse, ParagraphSpacingEntriesSizesAndLabels) {
    struct Case {
        std::string_view text;
        std::optional<double> common;
        std::optional<double> result;
    };
    // Results are held between 0 and 10000. Without a common value "+4" counts from 0 and gives 4,
    // while "*2" and "/2" have no value to scale and give nothing. "-5" over 6 is the number -5
    // held to 0, not 6 - 5 = 1.
    const Case cases[] = {
        {"12", 4.0, 12},           {"+4", std::nullopt, 4},   {"*2", std::nullopt, std::nullopt},
        {"/2", std::nullopt, {}},  {"+4", 6.0, 10},           {"*2", 6.0, 12},
        {"/0", 6.0, std::nullopt}, {"-5", 6.0, 0},            {"20000", 6.0, 10000},
        {"x", 6.0, std::nullopt},  {"/4", 6.0, 1.5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(typography_paragraph_spacing_entry(c.text, c.common), c.result) << c.text;

    // Font sizes are held to 1 to 5000. Negative infinity still orders below 1 and so lands on the
    // lower end; NaN has no order and yields no size.
    EXPECT_EQ(typography_font_size(6000), 5000);
    EXPECT_EQ(typography_font_size(0), 1);
    EXPECT_EQ(typography_font_size(-std::numeric_limits<double>::infinity()), 1);
    EXPECT_EQ(typography_font_size(kNaN), std::nullopt) << "a size that is no number never reaches a style";
    EXPECT_EQ(typography_percent_text(-3), "0%");
    EXPECT_EQ(typography_percent_text(12.005), "12.01%");

    // An unticked label starts with three spaces in place of the tick and its space, so that the
    // names line up roughly.
    EXPECT_EQ(typography_list_label("Bold", true), "\u2713 Bold");
    EXPECT_EQ(typography_list_label("Bold Italic", false), "   Bold Italic");
    EXPECT_EQ(kTypographySizePresets.size(), 15u);
    EXPECT_EQ(kTypographySizePresets.front(), 10);
    EXPECT_EQ(kTypographySizePresets.back(), 128);
}

TEST(TypographyAxes, RoundingClampingAndCommonValues) {
    FontAxis wght{"wght", "Weight", 100, 400, 900, false};
    FontAxis opsz{"opsz", "Optical size", 0, 6, 12, false};
    // The wide weight axis (100 to 900) rounds to whole numbers, the narrow one (0 to 12) to
    // tenths.
    EXPECT_EQ(ty_axis_round(wght, 456.6), 457);
    EXPECT_EQ(ty_axis_round(opsz, 6.66), 6.7);
    // A pointer position on the track maps linearly onto the axis: halfway along 0 to 100 is 100 +
    // 0.5 * 800 = 500. A position left of the track is held to the minimum.
    EXPECT_EQ(ty_axis_slider_value(wght, 50, 0, 100), 500);
    EXPECT_EQ(ty_axis_slider_value(wght, -20, 0, 100), 100);
    EXPECT_EQ(ty_axis_slider_value(opsz, 25, 0, 100), 3);
    // A malformed axis (min above max) holds values between its ends and never stops the program.
    FontAxis bad{"bad ", "Bad", 900, 400, 100, false};
    EXPECT_EQ(ty_axis_clamp(bad, 50), 100);
    EXPECT_EQ(ty_axis_clamp(bad, 1000), 900);
    EXPECT_EQ(ty_axis_clamp(bad, 500), 500);
    // A track of no width must not let a division by zero reach the axis value.
    EXPECT_TRUE(std::isfinite(ty_axis_slider_value(bad, 30, 0, 0)));

    using V = std::optional<std::vector<double>>;
    // Values match within a small tolerance: 400 and 400 + 1e-10 count as one value and the first
    // is returned, while 10 and 11 on the second axis do not.
    const V same[] = {std::vector<double>{400, 10}, std::vector<double>{400 + 1e-10, 11}};
    EXPECT_EQ(ty_axis_common(same, 0), 400);
    EXPECT_EQ(ty_axis_common(same, 1), std::nullopt);
    EXPECT_EQ(ty_axis_common(same, 2), std::nullopt) << "past the values";
    // One layer without axis values is enough to leave no common value.
    const V other_face[] = {std::vector<double>{400}, std::nullopt};
    EXPECT_EQ(ty_axis_common(other_face, 0), std::nullopt);
}

TEST(TypographyAxes, InstanceLabel) {
    FontFace face;
    face.family = "Var";
    face.axes = {FontAxis{"wght", "Weight", 100, 400, 900, false}};
    // The label needs both the stored style name and the variations: an explicit weight of 650
    // fits none of these instances and reads "Custom" although the style still says "Bold".
    // Differing labels, or no styles, read "Mixed".
    face.instances = {{"Regular", {400}}, {"Bold", {700}}, {"Semi Bold", {600}}};
    TextStyle bold;
    bold.font_style = "Bold";
    const TextStyle one[] = {bold};
    EXPECT_EQ(ty_instance_label(face, one), "Bold");
    TextStyle folded;
    folded.font_style = "semi-bold";
    const TextStyle f[] = {folded};
    EXPECT_EQ(ty_instance_label(face, f), "semi-bold") << "matched after folding, shown as stored";
    TextStyle custom = bold;
    custom.variations["wght"] = 650;
    const TextStyle c[] = {custom};
    EXPECT_EQ(ty_instance_label(face, c), "Custom");
    const TextStyle mixed[] = {bold, custom};
    EXPECT_EQ(ty_instance_label(face, mixed), "Mixed");
    EXPECT_EQ(ty_instance_label(face, {}), "Mixed");
}

TEST(FontPicker, MatchingRowsAndRecentFamilies) {
    const std::vector<std::string> db = {"Arial", "Arial Black", "Arial Narrow", "Helvetica", "Zapf"};
    // The query is trimmed and lower-cased. U+3000, the ideographic space, counts as white space,
    // which a plain ASCII trim would leave in place.
    const std::string q = font_picker_query("  ARIAL \u3000");
    EXPECT_EQ(q, "arial");
    const auto m = font_picker_matches(db, q);
    EXPECT_EQ(m, (std::vector<std::string>{"Arial", "Arial Black", "Arial Narrow"}));
    EXPECT_TRUE(font_picker_matches(db, "nothing").empty());
    EXPECT_EQ(font_picker_matches(db, "").size(), db.size());

    const std::vector<std::string> recent = {"helvetica", "Gone", "Arial"};
    const auto rows = font_picker_rows(db, font_picker_matches(db, ""), "", recent);
    // Two headers, two recent families and the five of the database make nine rows. "helvetica" is
    // found regardless of case; "Gone" is dropped.
    ASSERT_EQ(rows.size(), 2 + 2 + db.size()) << "a family the database lost is not shown";
    EXPECT_EQ(rows[0], (FontPickerRow{true, "Recent"}));
    EXPECT_EQ(rows[1], (FontPickerRow{false, "helvetica"})) << "spelled as stored";
    EXPECT_EQ(rows[2], (FontPickerRow{false, "Arial"}));
    EXPECT_EQ(rows[3], (FontPickerRow{true, "All fonts"}));
    EXPECT_EQ(rows[4], (FontPickerRow{false, "Arial"}));
    EXPECT_EQ(font_picker_rows(db, m, q, recent).size(), 3u) << "no headers while searching";
    // Without recent families the headers go too, leaving just the three matches.
    EXPECT_EQ(font_picker_rows(db, m, "", {}).size(), 3u);
}

}  // namespace
}  // namespace zelto::shell
