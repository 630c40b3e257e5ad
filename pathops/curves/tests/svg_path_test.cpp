/*
 * Tests the SVG path reader on fixed texts, arcs, broken input and random characters, then the
 * writer by reading its output back. The expected elements are worked out by hand, and arcs are
 * measured against their circle instead of compared by control points. The writer tests lean on
 * the parser, so a fault in either can fail them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "zelto/curves/path_metrics.hpp"
#include "zelto/curves/svg_path.hpp"

namespace zelto {
namespace {

BezPath parse_ok(std::string_view text) {
    auto p = parse_svg_path(text);
    EXPECT_TRUE(p) << text << ": " << (p ? "" : p.error());
    // After a failed parse the caller compares against an empty path, so the failure is recorded
    // without reading a missing value.
    return p ? *p : BezPath{};
}

TEST(SvgPath, ReadsEveryCommandAbsoluteAndRelative) {
    struct Case {
        const char* text;
        std::vector<PathEl> want;
    };
    using E = PathEl;
    // The expected elements are absolute, with shorthand controls filled in. S mirrors the
    // previous cubic's second control about the current point: (2, 2) about (3, 3) gives (4, 4). T
    // does the same for quadratics: (1, 1) about (2, 0) gives (3, -1). After any other kind of
    // command, the control is the current point itself. Drawing on after Z inserts a move to the
    // subpath's start.
    for (const auto& c : std::to_array<Case>({
             {"M1 2L3 4", {E::move_to({1, 2}), E::line_to({3, 4})}},
             {"m1 2l3 4", {E::move_to({1, 2}), E::line_to({4, 6})}},
             {"M1,2 3,4 5,6", {E::move_to({1, 2}), E::line_to({3, 4}), E::line_to({5, 6})}},
             {"m1 1 2 2", {E::move_to({1, 1}), E::line_to({3, 3})}},
             {"M0 0H5V7h-1v-2", {E::move_to({0, 0}), E::line_to({5, 0}), E::line_to({5, 7}), E::line_to({4, 7}),
                                 E::line_to({4, 5})}},
             {"M0 0C1 1 2 2 3 3S5 5 6 6",
              {E::move_to({0, 0}), E::cubic_to({1, 1}, {2, 2}, {3, 3}), E::cubic_to({4, 4}, {5, 5}, {6, 6})}},
             {"M0 0c1 0 2 1 2 2s0 2 1 2",
              {E::move_to({0, 0}), E::cubic_to({1, 0}, {2, 1}, {2, 2}), E::cubic_to({2, 3}, {2, 4}, {3, 4})}},
             {"M0 0S1 1 2 2", {E::move_to({0, 0}), E::cubic_to({0, 0}, {1, 1}, {2, 2})}},
             {"M0 0Q1 1 2 0T4 0", {E::move_to({0, 0}), E::quad_to({1, 1}, {2, 0}), E::quad_to({3, -1}, {4, 0})}},
             {"M0 0q1 1 2 0t2 0", {E::move_to({0, 0}), E::quad_to({1, 1}, {2, 0}), E::quad_to({3, -1}, {4, 0})}},
             {"M0 0T2 2", {E::move_to({0, 0}), E::quad_to({0, 0}, {2, 2})}},
             {"M0 0L1 0C2 0 2 1 2 2T3 3", {E::move_to({0, 0}), E::line_to({1, 0}), E::cubic_to({2, 0}, {2, 1}, {2, 2}),
                                           E::quad_to({2, 2}, {3, 3})}},
             {"M1 1L2 1ZL3 3", {E::move_to({1, 1}), E::line_to({2, 1}), E::close_path(), E::move_to({1, 1}),
                                E::line_to({3, 3})}},
             {"M1 1zm1 1z", {E::move_to({1, 1}), E::close_path(), E::move_to({2, 2}), E::close_path()}},
             {"M-.5.5L1e1-2E-1", {E::move_to({-0.5, 0.5}), E::line_to({10, -0.2})}},
             {"  M 1 , 2 \n L +3 4  ", {E::move_to({1, 2}), E::line_to({3, 4})}},
             {"M0 0A5 5 0 0 1 0 0", {E::move_to({0, 0})}},          // same end points: nothing drawn
             {"M0 0A0 5 0 0 1 4 0", {E::move_to({0, 0}), E::line_to({4, 0})}},  // zero radius: a line
             {"", {}},
         })) {
        EXPECT_EQ(parse_ok(c.text), BezPath(c.want)) << c.text;
    }
}

TEST(SvgPath, ArcsLandOnTheirCircle) {
    // Packed flags and a relative arc: a half circle of radius 10 around (10, 0), then a quarter back.
    BezPath p = parse_ok("M0 0a10 10 0 0120 0A10,10,0,0,1,10,10");
    // A move and one cubic per arc would make 3 elements, so at least one arc has to be split.
    ASSERT_GT(p.size(), 3u);
    EXPECT_EQ(p.current_point(), (Point{10, 10}));
    p.for_each_segment([&](const PathSeg& s) {
        EXPECT_EQ(s.kind, PathSegKind::Cubic);
        for (int k = 0; k <= 20; ++k) EXPECT_NEAR(distance(s.eval(k / 20.0), {10, 0}), 10, 0.01);
    });
    // sweep-flag 1 goes through positive angles: from (0,0) via (10,-10) on a y-down page.
    auto box = path_bbox(parse_ok("M0 0A10 10 0 0 1 20 0"));
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->y0, -10, 1e-9);
    EXPECT_NEAR(box->y1, 0, 1e-9);
}

TEST(SvgPath, BadInputIsAnErrorNotACrash) {
    // The last text has finite numbers only, but its relative step lands on 2e308, beyond the
    // largest double.
    for (const char* text : {"L1 2", "M1", "M1 2 L", "M1 2 X3 4", "M1 2 Z 3 4", "5 5", "M1 2A1 1 0 2 0 3 3",
                             "M1 2A1 1 0 0", "M1e999 0", "M1 2L3 4,,5 6", "M--1 2", "M1 2C1 2 3", "M.e1 2",
                             "M1e308 0l1e308 0"}) {
        auto p = parse_svg_path(text);
        ASSERT_FALSE(p) << text;
        EXPECT_FALSE(p.error().empty());
    }
    // The position counts characters from zero: M, 1, space, 2, space, then X at 5.
    EXPECT_EQ(parse_svg_path("M1 2 X3 4").error(), "unknown command 'X' at 5");
    // Arcs on vast ellipses stay a handful of cubics each.
    std::string vast = "M0 0";
    // End points alternate between (1, 0) and (0, 0), so no arc is dropped for having equal ends.
    for (int i = 0; i < 500; ++i) vast += i % 2 ? " A1e19 1e19 0 1 1 0 0" : " A1e19 1e19 0 1 1 1 0";
    auto v = parse_svg_path(vast);
    ASSERT_TRUE(v);
    EXPECT_LT(v->size(), 500u * 40);
    // Random soup of path characters must never crash or hang.
    std::mt19937 gen(3);
    const std::string alphabet = "MmLlHhVvCcSsQqTtAaZz0123456789.-+eE ,";
    for (int iter = 0; iter < 3000; ++iter) {
        std::string s;
        // Lengths run from 0 to 39, so the empty text can come up too.
        const auto n = gen() % 40;
        for (std::size_t i = 0; i < n; ++i) s += alphabet[gen() % alphabet.size()];
        (void)parse_svg_path(s);
    }
}

TEST(SvgPath, WrittenTextReadsBackExactly) {
    BezPath p;
    p.move_to({0.1, -2});
    p.line_to({1e-7, 3.141592653589793});
    p.quad_to({-0.0, 5}, {6, 7});
    p.cubic_to({1e20, 2}, {3, 4}, {5, 6});
    p.close_path();
    // A lone move at the end must survive the round trip as well.
    p.move_to({1, 1});
    std::string text = path_to_svg(p);
    EXPECT_EQ(text.substr(0, 20), "M0.1,-2 L1e-07,3.141");
    EXPECT_EQ(parse_ok(text), p);
    // Plain decimals: no exponent anywhere, and still the same numbers.
    const std::string plain = path_to_svg(p, true);
    EXPECT_EQ(plain.find_first_of("eE"), std::string::npos) << plain;
    // The prefix stops partway through the second number; the comparison after it covers the
    // remaining digits.
    EXPECT_EQ(plain.substr(0, 27), "M0.1,-2 L0.0000001,3.141592");
    EXPECT_EQ(parse_ok(plain), p);
    BezPath extremes;
    // The smallest and largest magnitudes a double holds: written plainly, the first needs 323
    // zeros after the point before its 5.
    extremes.move_to({5e-324, -1.7976931348623157e308});
    const std::string wide = path_to_svg(extremes, true);
    EXPECT_EQ(wide.find('e'), std::string::npos);
    EXPECT_EQ(parse_ok(wide), extremes);
    // One number that isn't finite empties the whole text. This comes last because it changes p.
    p.line_to({NAN, 1});
    EXPECT_EQ(path_to_svg(p), "");
}

}  // namespace
}  // namespace zelto
