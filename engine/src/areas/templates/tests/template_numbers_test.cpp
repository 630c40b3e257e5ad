/*
 * Checks the number formatting and geometry that templates use to write SVG paths and charts,
 * without building a document. The expected strings are exact, down to the last binary digit of a
 * product, so changing the order of a multiplication can fail a test even when the drawing looks
 * the same. Two formats are covered: the shortest form that still identifies the double, and a
 * fixed single decimal for charts. The later tests use these in path, variable, bar and gradient
 * helpers.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "areas/templates/template_blocks.hpp"
#include "areas/templates/template_icon_set.hpp"
#include "areas/templates/template_numbers.hpp"
#include "areas/templates/template_values.hpp"

namespace zelto {
namespace {

TEST(TemplateNumbers, PathNumbersAreShortestWithoutExponentOrPoint) {
    // Products are written as expressions because their rounding error is part of the result: 0.56
    // * 200 is not exactly 112 in binary and has to print as 112.00000000000001. Very large and
    // very small values are spelled out without an exponent. Negative zero and NaN both become
    // "0", so the path text still parses.
    const std::pair<double, std::string_view> cases[] = {
        {124, "124"},
        {0.56 * 200, "112.00000000000001"},
        {0.58 * 360, "208.79999999999998"},
        {0.58 * 200, "115.99999999999999"},
        {-3.5, "-3.5"},
        {-0.0, "0"},
        {1e21, "1000000000000000000000"},
        {1e-7, "0.0000001"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
    };
    for (const auto& [v, want] : cases) EXPECT_EQ(tpl_svg_number(v), want) << want;
}

TEST(TemplateNumbers, ChartNumbersHaveOneDecimalRoundedFromTheBinaryValue) {
    // Rounding looks at the stored double, not the decimal as typed. 0.25 is exact, so it is a
    // true tie and goes to the even digit, 0.2; 0.45 is stored slightly above and becomes 0.5. A
    // small negative that rounds to zero loses its sign.
    const std::pair<double, std::string_view> cases[] = {
        {800.0 / 11, "72.7"}, {1600.0 / 11, "145.5"}, {220, "220.0"},
        {0.25, "0.2"},   // an exact tie goes to the even digit
        {2.25, "2.2"},   {0.35, "0.3"},  // 0.35 is a little below in binary
        {0.45, "0.5"},   {2.35, "2.4"},  {0.05, "0.1"},
        {-0.04, "0.0"},  {-1.25, "-1.2"},
    };
    for (const auto& [v, want] : cases) EXPECT_EQ(tpl_one_decimal(v), want) << want;
}

TEST(TemplateValues, LineChartPaths) {
    const std::vector<double> three = {0, 0.5, 0.75};
    // Points step right by 800 / 11, and y is measured down from the top, so a value of 0.75 on a
    // height of 220 lands at 220 - 165 = 55.
    EXPECT_EQ(tpl_line_chart_path(three, 0, 800.0 / 11, 220), "M0.0 220.0 L72.7 110.0 L145.5 55.0");
    EXPECT_EQ(tpl_line_chart_path({}, 0, 10, 100), "");
    const std::vector<double> one = {1};
    EXPECT_EQ(tpl_line_chart_path(one, 0, 10, 100), "M0.0 0.0");
    // Not clamped; a later first index starts with a line.
    const std::vector<double> out = {1.5, -0.5};
    // Starting at index 2 with a step of 10 gives x = 20 and 30. The values 1.5 and -0.5 give y =
    // -50 and 150, outside the chart. The leading space lets the piece be appended to an earlier
    // path.
    EXPECT_EQ(tpl_line_chart_path(out, 2, 10, 100), " L20.0 -50.0 L30.0 150.0");
}

TEST(TemplateValues, VariableRowsFromColourAndNumberTables) {
    const ColorVariableRow colours[] = {{"Surface", "#FFFFFF", "#121816"}};
    const auto c = tpl_color_variable_rows(colours);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].name, "Surface");
    EXPECT_EQ(c[0].type, "color");
    EXPECT_EQ(c[0].values, (std::vector<Json>{"#FFFFFF", "#121816"}));
    // A number that JSON cannot hold becomes null, but its row is kept, so rows still match the
    // table by position.
    const NumberVariableRow numbers[] = {{"Radius/M", 12}, {"Bad", std::numeric_limits<double>::infinity()}};
    const auto n = tpl_number_variable_rows(numbers);
    ASSERT_EQ(n.size(), 2u);
    EXPECT_EQ(n[0].values, std::vector<Json>{12.0});
    EXPECT_EQ(n[1].values, std::vector<Json>{nullptr});
    EXPECT_TRUE(tpl_color_variable_rows({}).empty());
}

TEST(TemplateBlocks, RidgeAndGridPathsKeepEveryProductsShortestForm) {
    // The six values are heights as shares of 200, from left to right: 0.62 gives y = 124, 0.4
    // gives 80. The path then closes along the bottom edge.
    const double far[6] = {0.62, 0.4, 0.56, 0.32, 0.58, 0.46};
    EXPECT_EQ(tpl_ridge_path(360, 200, far),
              "M0 124 L72 80 L136.8 112.00000000000001 L208.79999999999998 64 L288 115.99999999999999 L360 92 V200 H0 Z");
    // The end of the range is not included. Lines lie 20 apart, so 1 to 24 runs from 20 to 23 * 20
    // = 460 and leaves both edges of the square without a line. A range of 3 to 3 is empty.
    const std::string grid = tpl_grid_lines_path(480, 1, 24);
    EXPECT_TRUE(grid.starts_with("M20 0 V480 M0 20 H480 M40 0 V480 M0 40 H480 ")) << grid;
    EXPECT_TRUE(grid.ends_with("M460 0 V480 M0 460 H480")) << grid;
    EXPECT_EQ(grid.find("M0 0 V480"), std::string::npos);
    EXPECT_EQ(grid.find("M480 0"), std::string::npos);
    EXPECT_EQ(tpl_grid_lines_path(480, 3, 3), "");
}

TEST(TemplateBlocks, BarGeometry) {
    struct Case {
        double width;
        std::size_t rows;
        double slot, bar;
        Json radius;
    };
    // Computed in binary64, which the written figures round: 8.4, not 8.400000000000001.
    const Case cases[] = {
        {230, 7, 230.0 / 7, 0.56 * (230.0 / 7), 3.0},
        {900, 10, 90, 0.56 * 90, 8.0},
        {230, 0, 230, 0.56 * 230, 21.0},
    };
    for (const Case& c : cases) {
        const BarGeometry g = tpl_bar_geometry(c.width, c.rows);
        EXPECT_EQ(g.slot, c.slot);
        EXPECT_EQ(g.bar, c.bar);
        EXPECT_EQ(g.radius, c.radius);
    }
    const BarGeometry g = tpl_bar_geometry(230, 7);
    EXPECT_EQ(tpl_svg_number(g.slot), "32.857142857142854");
    EXPECT_EQ(tpl_svg_number(g.bar), "18.4");
    // The space left in a slot is split evenly on both sides of the bar: (32.857 - 18.4) / 2 is
    // about 7.229.
    EXPECT_EQ(tpl_svg_number((g.slot - g.bar) * 0.5), "7.228571428571428");
    EXPECT_EQ(tpl_svg_number(170 - 0.96 * 170), "6.800000000000011");
    EXPECT_EQ(tpl_svg_number(tpl_bar_geometry(900, 10).bar), "50.400000000000006");
}

TEST(TemplateBlocks, GradientStops) {
    EXPECT_EQ(tpl_gradient_stop(0, "#FFFFFF"), (Json{{"position", 0.0}, {"color", {{"r", 1.0}, {"g", 1.0}, {"b", 1.0}, {"a", 1.0}}}}));
    // Text that is not a colour gives opaque black instead of an error.
    EXPECT_EQ(tpl_gradient_stop(1, "not a colour")["color"], (Json{{"r", 0.0}, {"g", 0.0}, {"b", 0.0}, {"a", 1.0}}));
}

}  // namespace
}  // namespace zelto
