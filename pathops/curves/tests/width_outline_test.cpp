/*
 * Checks variable-width strokes in stages: the width profile alone, then the dash list, then whole
 * outlines made from a path, a width, stroke properties and width points. The outline tests
 * measure the result through the test support helpers, by area, winding number and subpath count,
 * and compare it with values worked out by hand rather than with stored point lists. Two empty
 * answers are kept apart: a value holding an empty path when there is nothing to draw, and no
 * value when the input is refused. Several tests change one set of stroke properties between
 * calls, so the order of their steps matters.
 */
#include "zelto/curves/width_outline.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "stroke_test_support.hpp"
#include "zelto/curves/dash.hpp"
#include "zelto/curves/width_profile.hpp"

namespace zelto {
namespace {

using namespace stroke_test;

// The line runs along y = 0 from the origin, so x / len is the position in the profile and |y| is
// the distance from the centre line. Expected values in the outline tests rely on both.
BezPath hline(double len) {
    BezPath p;
    p.move_to({0, 0});
    p.line_to({len, 0});
    return p;
}

TEST(WidthProfile, SidesInterpolateWithoutOvershoot) {
    EXPECT_EQ(width_profile_at({}, 0.3), std::make_pair(1.0, 1.0));
    const std::vector<WidthPoint> one{{0.5, 2, 0.5}};
    // A single point holds for the whole path, even at a NaN position. Its bias of 0.5 splits the
    // scale of 2 into 2 × (1 - 0.5) = 1 and 2 × (1 + 0.5) = 3.
    for (double t : {0.0, 0.5, 1.0, double(NAN)}) EXPECT_EQ(width_profile_at(one, t), std::make_pair(1.0, 3.0)) << t;

    // The scales go 0, 1, 0.25, 1, 0, so all three inner points are extremes, where a smooth curve
    // could overshoot.
    const std::vector<WidthPoint> pts{{0, 0, 0}, {0.2, 1, 0}, {0.5, 0.25, 0}, {0.8, 1, 0}, {1, 0, 0}};
    for (const auto& s : pts) {
        auto [l, r] = width_profile_at(pts, s.t);
        EXPECT_DOUBLE_EQ(l, s.scale);
        EXPECT_DOUBLE_EQ(r, s.scale);
    }
    // Between two points the value stays between their values; an interior extreme is flat.
    for (std::size_t i = 0; i + 1 < pts.size(); ++i)
        for (int k = 1; k < 20; ++k) {
            double t = pts[i].t + (pts[i + 1].t - pts[i].t) * k / 20;
            double v = width_profile_at(pts, t).first;
            EXPECT_GE(v, std::min(pts[i].scale, pts[i + 1].scale) - 1e-12) << t;
            EXPECT_LE(v, std::max(pts[i].scale, pts[i + 1].scale) + 1e-12) << t;
        }
    // For a cubic that is flat at both 0.2 and 0.5, the drop after 1e-4 is about 3 × (1e-4 / 0.3)²
    // × 0.75 = 2.5e-7. A straight run would lose 2.5e-4 and fail.
    EXPECT_NEAR(width_profile_at(pts, 0.2 + 1e-4).first, 1, 1e-6);
    // Unsorted points never index out of range and never go negative.
    const std::vector<WidthPoint> messy{{0.9, 1, 0}, {0.1, 3, 0}, {0.5, 0, 0}, {0.95, 2, 0}};
    for (int k = 0; k <= 20; ++k) EXPECT_GE(width_profile_at(messy, k / 20.0).first, 0);
}

TEST(WidthProfile, CleanDropsAndClamps) {
    // A NaN position or an infinite scale drops the point, but a NaN bias only turns into 0.
    // Finite values are clamped instead: position -1 to 0, scale 2000 to 1000, bias 3 to 1.
    const std::vector<WidthPoint> in{{NAN, 1, 0}, {0.5, INFINITY, 0}, {-1, 2000, 3}, {2, -1, NAN}};
    const auto out = width_profile_clean(in);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], (WidthPoint{0, 1000, 1}));
    EXPECT_EQ(out[1], (WidthPoint{1, 0, 0}));
}

TEST(DashPattern, NormalisesTheList) {
    struct Case {
        std::vector<double> in;
        std::optional<std::vector<double>> want;
    };
    // An odd list is repeated so that dashes and gaps pair up. The count is taken after negative
    // and non-finite entries go, so {3, -1, 2} is even by then and is not doubled. A zero entry
    // stays.
    for (const auto& [in, want] : std::vector<Case>{
             {{4}, std::vector<double>{4, 4}},
             {{3, -1, 2}, std::vector<double>{3, 2}},
             {{4, 2, 1}, std::vector<double>{4, 2, 1, 4, 2, 1}},
             {{0.005, 0.004}, std::nullopt},
             {{0, 6}, std::vector<double>{0, 6}},
             {{NAN, INFINITY}, std::nullopt},
             {{}, std::nullopt},
         })
        EXPECT_EQ(path_dash_pattern(in), want) << in.size();
}

TEST(WidthOutline, UniformAndBiasedBands) {
    StrokeProps st;
    auto out = path_width_outline(hline(100), 10, st, std::vector<WidthPoint>{{0.5, 2, 0}});
    ASSERT_TRUE(out);
    auto polys = flatten_fine(*out);
    // Scale 2 on width 10 gives a band 20 wide, so 20 × 100 = 2000 with edges at y = ±10. The sign
    // pins the direction of the outline too.
    EXPECT_NEAR(signed_area(polys), 2000, 1e-6);
    EXPECT_EQ(winding(polys, {50, 9.9}), 1);
    EXPECT_EQ(winding(polys, {50, -9.9}), 1);
    EXPECT_EQ(winding(polys, {50, 10.1}), 0);

    // Bias 1: everything on the side of the normal (+y for a line along +x), twice as wide.
    out = path_width_outline(hline(100), 10, st, std::vector<WidthPoint>{{0, 1, 1}});
    ASSERT_TRUE(out);
    polys = flatten_fine(*out);
    EXPECT_NEAR(signed_area(polys), 1000, 1e-6);
    EXPECT_EQ(winding(polys, {50, 9.9}), 1);
    EXPECT_EQ(winding(polys, {50, -0.1}), 0);
}

TEST(WidthOutline, CapsAndTaper) {
    StrokeProps st;
    st.cap_start = CapStyle::Round;
    st.cap_end = CapStyle::Square;
    auto out = path_width_outline(hline(100), 10, st, {});
    ASSERT_TRUE(out);
    auto polys = flatten_fine(*out);
    // The square cap adds 5 × 10 = 50 and the round one half a disc of radius 5, π × 25 / 2. The
    // tolerance leaves room for flattening the arc.
    EXPECT_NEAR(signed_area(polys), 1000 + 50 + std::numbers::pi * 12.5, 1.0);
    EXPECT_EQ(winding(polys, {-4.5, 0}), 1);
    EXPECT_EQ(winding(polys, {104.5, 4.5}), 1);
    EXPECT_EQ(winding(polys, {105.5, 0}), 0);

    // A wedge: the outline keeps to the profile's half width at every position.
    st.cap_start = st.cap_end = CapStyle::None;
    const std::vector<WidthPoint> wedge{{0, 1, 0}, {1, 0, 0}};
    out = path_width_outline(hline(100), 10, st, wedge);
    ASSERT_TRUE(out);
    for (const Poly& p : flatten_fine(*out))
        for (Point q : p) {
            double hw = 5 * width_profile_at(wedge, std::clamp(q.x / 100, 0.0, 1.0)).first;
            EXPECT_NEAR(std::abs(q.y), hw, 1e-9) << q.x;
        }
    EXPECT_NEAR(signed_area(flatten_fine(*out)), 500, 1);
}

TEST(WidthOutline, ClosedPathIsARingWithJoinsOutside) {
    BezPath r;
    r.move_to({0, 0});
    r.line_to({100, 0});
    r.line_to({100, 50});
    r.line_to({0, 50});
    r.close_path();
    StrokeProps st;
    st.join = LineJoin::Miter;
    auto out = path_width_outline(r, 10, st, std::vector<WidthPoint>{{0, 1, 0}});
    ASSERT_TRUE(out);
    EXPECT_EQ(subpaths(*out), 2);
    Coverage c = coverage(*out, {-10, -10, 110, 60}, 240);
    EXPECT_EQ(c.negative, 0);
    // The half width of 5 goes both ways: 110 × 60 outside less a 90 × 40 hole leaves 3000.
    EXPECT_NEAR(c.area, 110 * 60 - 90 * 40, 40);
    EXPECT_EQ(winding(*out, {50, 25}), 0);
    EXPECT_EQ(winding(*out, {104.5, 54.5}), 1);  // mitred outside corner
    EXPECT_EQ(winding(*out, {-4.5, -4.5}), 1);   // and at the start vertex

    st.join = LineJoin::Miter;
    st.miter_limit = 1.2;  // below sqrt(2): bevelled
    out = path_width_outline(r, 10, st, std::vector<WidthPoint>{{0, 1, 0}});
    // The bevel runs from (105, 50) to (100, 55), along x + y = 155. The probed point adds up to
    // 159, so only a mitre covers it.
    EXPECT_EQ(winding(*out, {104.5, 54.5}), 0);
}

TEST(WidthOutline, UTurnAndZigzagNeverCancel) {
    BezPath p;
    p.move_to({0, 0});
    p.line_to({50, 0});
    // This leg runs straight back over the first, and the next one leaves from the same point, so
    // the bands overlap. Winding may exceed 1 there, hence the checks for non-zero; pieces wound
    // in opposite directions could cancel to 0.
    p.line_to({0, 0.0});
    p.line_to({40, 30});
    p.line_to({0, 25});
    for (LineJoin j : {LineJoin::Miter, LineJoin::Round, LineJoin::Bevel}) {
        StrokeProps st;
        st.join = j;
        auto out = path_width_outline(p, 12, st, std::vector<WidthPoint>{{0, 0.5, 0}, {0.5, 2, 0.3}, {1, 1, 0}});
        ASSERT_TRUE(out);
        Coverage c = coverage(*out, {-30, -30, 80, 60}, 200);
        EXPECT_EQ(c.negative, 0) << int(j);
        EXPECT_NE(winding(*out, {25, 0.5}), 0);
        EXPECT_NE(winding(*out, {20, 15}), 0);
    }
}

TEST(WidthOutline, Dashes) {
    StrokeProps st;
    st.cap_start = st.cap_end = CapStyle::Square;
    // The single entry acts as {10, 10}, which gives dashes starting at 0, 20, 40, 60 and 80. With
    // width 2 a square cap reaches 1 unit beyond its dash, and x + 15 is the middle of a gap.
    st.dashes = {10};
    auto out = path_width_outline(hline(100), 2, st, std::vector<WidthPoint>{{0, 1, 0}});
    ASSERT_TRUE(out);
    EXPECT_EQ(subpaths(*out), 5);
    for (double x : {0.0, 20.0, 40.0, 60.0, 80.0}) {
        EXPECT_EQ(winding(*out, {x + 5, 0}), 1);
        EXPECT_EQ(winding(*out, {x - 0.5, 0}), 1);  // square cap before each dash
        EXPECT_EQ(winding(*out, {x + 15, 0}), 0);
    }
    st.dashes = {0.001, 0.001};  // sum too small: solid
    EXPECT_EQ(subpaths(*path_width_outline(hline(100), 2, st, {})), 1);
    st.dashes = {-5, 5};  // [5, 5]
    EXPECT_EQ(subpaths(*path_width_outline(hline(100), 2, st, {})), 10);
    st.dashes = {0.02, 0.02};  // 2 × 100 / 0.04 = 5000 dashes: still cut
    // The caps are far longer than the gaps, so neighbouring dashes overlap and the subpath count
    // is what shows the cuts: 100 / 0.04 = 2500.
    EXPECT_EQ(subpaths(*path_width_outline(hline(100), 2, st, {})), 2500);
    st.dashes = {0.011, 0.001};  // 2 × 1000 / 0.012 ≥ 20000: solid
    // The longer line matters: over 100 units the estimate would be 2 × 100 / 0.012 ≈ 16667, which
    // is under the limit.
    EXPECT_EQ(subpaths(*path_width_outline(hline(1000), 2, st, {})), 1);
}

TEST(WidthOutline, DegenerateInput) {
    StrokeProps st;
    for (double w : {0.0, -2.0, double(NAN), double(INFINITY)}) {
        auto out = path_width_outline(hline(10), w, st, {});
        ASSERT_TRUE(out);
        EXPECT_TRUE(out->empty());
    }
    BezPath bad;
    bad.move_to({0, 0});
    bad.line_to({1e9, 0});
    EXPECT_FALSE(path_width_outline(bad, 1, st, {}));
    // One subpath needs 129 samples; 400 of them exceed the budget of 40000.
    BezPath many;
    // At 129 samples each, 310 subpaths would still fit (39990). If either number changes, the
    // total here must stay above the budget.
    for (int i = 0; i < 400; ++i) {
        many.move_to({0, i * 3.0});
        many.line_to({10, i * 3.0});
    }
    EXPECT_FALSE(path_width_outline(many, 1, st, {}));
    // A piece whose points coincide draws a dot only with a round start cap.
    BezPath dot;
    dot.move_to({5, 5});
    dot.line_to({5, 5});
    auto out = path_width_outline(dot, 4, st, {});
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->empty());  // dropped by sampling: no length
}

}  // namespace
}  // namespace zelto
