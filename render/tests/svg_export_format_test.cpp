/*
 * Checks the exact text of the SVG formatting helpers, from single numbers up to matrices, path
 * data, escaped text and the clip attribute. Most tests compare a call with a literal string, so
 * any change in rounding, spacing or attribute order shows up here. The matrix and path cases rest
 * on the number rules: at most three decimals, no exponent, no "-0", and 0 for NaN or infinity.
 */
#include "zelto/render/svg_export_format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace zelto {
namespace {

TEST(SvgFormat, Numbers) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double v;
        std::string text;
    } cases[] = {
        {0, "0"},
        {2.0, "2"},
        {0.1, "0.1"},
        {1.23456, "1.235"},
        {0.0004, "0"},
        {-0.0004, "0"},  // would be "-0"
        {-0.0, "0"},
        {2.5, "2.5"},
        {1.0005, "1.001"},
        {-1.0005, "-1.001"},  // halves away from zero
        {0.0015, "0.002"},
        {-12.3456, "-12.346"},
        {100, "100"},
        {1e21, "1000000000000000000000"},  // never an exponent
        {-1e21, "-1000000000000000000000"},
        {1e300, "1" + std::string(300, '0')},  // too large to scale by 1000 without care
        {std::nan(""), "0"},
        {inf, "0"},
        {-inf, "0"},
        {123456789.0125, "123456789.013"},
        {0.001, "0.001"},
        {-0.05, "-0.05"},
        {12345.5, "12345.5"},
        {4096, "4096"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(svg_num(c.v), c.text) << c.v;
        // What is written reads back as the rounded value.
        if (std::isfinite(c.v) && std::fabs(c.v) < 1e15) {
            // Half of the last written digit is the largest error rounding can cause: 1.0005 is
            // written 1.001, which is 0.0005 away. The 1e-12 absorbs binary representation error.
            EXPECT_NEAR(std::stod(svg_num(c.v)), c.v, 0.0005 + 1e-12) << c.v;
        }
    }
}

TEST(SvgFormat, MatrixAndPathData) {
    EXPECT_EQ(svg_matrix(Affine::identity()), "matrix(1 0 0 1 0 0)");
    // Each coefficient follows the number rules: -0.0 and 1e-5 both become 0, NaN becomes 0, and
    // 1e21 is written out in full.
    EXPECT_EQ(svg_matrix(Affine{{0.5, -0.0, 1e-5, std::nan(""), -3.25, 1e21}}),
              "matrix(0.5 0 0 0 -3.25 1000000000000000000000)");

    BezPath tri;
    tri.move_to({0, 0});
    tri.line_to({10, 0});
    tri.close_path();
    EXPECT_EQ(svg_path_data(tri), "M0 0L10 0Z");

    BezPath all;
    all.move_to({1.5, -2});
    all.quad_to({3, 4}, {5, 6});
    all.cubic_to({7, 8}, {9, 10}, {11.0004, -0.0001});
    all.close_path();
    // A subpath that starts at a non-finite point is kept and starts at 0 0, so the line after it
    // still has a valid move before it.
    all.move_to({std::nan(""), std::numeric_limits<double>::infinity()});
    all.line_to({2, 2});
    EXPECT_EQ(svg_path_data(all), "M1.5 -2Q3 4 5 6C7 8 9 10 11 0ZM0 0L2 2");
    EXPECT_EQ(svg_path_data(BezPath{}), "");
}

TEST(SvgFormat, EscapeKeepsEveryOutputParseable) {
    // Some literals are split because a hex escape swallows every hex digit after it: "\x01b"
    // would be one character.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"a & <b>", "a &amp; &lt;b&gt;"},
        {"&lt;", "&amp;lt;"},  // the ampersand goes first
        {"say \"hi\" it's", "say &quot;hi&quot; it's"},
        {"tab\tline\ncr\r", "tab\tline\ncr\r"},
        {"caf\xC3\xA9 \xE2\x9C\x93", "caf\xC3\xA9 \xE2\x9C\x93"},  // valid text is unchanged
        {std::string("a\x01" "b\x02\x0B\x0C\x1F" "c") + '\0' + "d", "abcd"},  // forbidden in XML
        {"x\xEF\xBF\xBEy\xEF\xBF\xBFz", "xyz"},                      // U+FFFE, U+FFFF
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},                  // not UTF-8
        {"cut \xE2\x9C", "cut \xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(svg_escape(c.in), c.out) << c.in;
}

TEST(SvgFormat, ClipAttribute) {
    EXPECT_EQ(svg_clip_attr(std::nullopt), "");
    // The leading space belongs to the result, so it can follow a tag name directly.
    EXPECT_EQ(svg_clip_attr(std::string("clip3")), " clip-path=\"url(#clip3)\"");
}

}  // namespace
}  // namespace zelto
