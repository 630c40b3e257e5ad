/*
 * Checks that simplifying a path removes segments while staying within the requested accuracy.
 * Inputs are finely cut circles, splines and arcs as well as sampled polylines; results are
 * measured against their source by nearest-point distance and, in several cases, limited in
 * segment count. Other assertions require corners, straight sides, end points and closing elements
 * to survive, and define what degenerate input gives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "zelto/curves/arc.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/curves/simplify.hpp"

namespace zelto {
namespace {

// Largest distance from points sampled on `a` to the path `b`.
double one_way(const BezPath& a, const BezPath& b) {
    double worst = 0;
    a.for_each_segment([&](const PathSeg& s) {
        for (int k = 0; k <= 40; ++k) {
            // If there is no nearest point, infinity makes the caller's bound fail instead of
            // letting an empty result pass.
            auto n = path_nearest(b, s.eval(k / 40.0));
            worst = std::max(worst, n ? std::sqrt(n->distance_sq) : INFINITY);
        }
    });
    return worst;
}

void expect_within(const BezPath& src, const BezPath& got, double acc) {
    // Both directions are needed: source to result finds parts that were dropped, and result to
    // source finds bulges that the source does not have.
    EXPECT_LE(one_way(src, got), acc * 1.02);
    EXPECT_LE(one_way(got, src), acc * 1.02);
}

std::size_t drawn(const BezPath& p) { return p.segments().size(); }

TEST(Simplify, RefitsFinelySplitCurves) {
    BezPath circle = circle_path({50, 50}, 40, 1e-7);  // many small cubics
    ASSERT_GT(drawn(circle), 20u);
    for (double acc : {1.0, 0.1, 0.01}) {
        BezPath s = simplify_path(circle, {acc, 0.001});
        // Tighter accuracy may cost more pieces: up to 16 at 0.01, but 8 at 0.1 and 1.
        EXPECT_LE(drawn(s), acc < 0.05 ? 16u : 8u) << acc;
        expect_within(circle, s, acc);
        EXPECT_EQ(s[s.size() - 1], PathEl::close_path());
        // Moving the whole outline by acc changes the area by about acc times the circumference,
        // 2π · 40 ≈ 251, so an accuracy of 0.1 allows about 25.
        EXPECT_NEAR(path_signed_area(s), path_signed_area(circle), acc * 2 * std::numbers::pi * 40);
    }
}

TEST(Simplify, SmoothRandomSplinesStayWithinAccuracy) {
    // The seed fixes the generator's output, but the standard leaves the distribution's algorithm
    // open, so the knots may differ between standard libraries. The assertions hold for any knots
    // and must stay that way.
    std::mt19937 gen(21);
    std::uniform_real_distribution<double> u(0, 200);
    for (int iter = 0; iter < 10; ++iter) {
        // A G1 spline: each joint's handles are mirrored, then every piece is cut into four.
        std::vector<Point> knots;
        for (int i = 0; i < 6; ++i) knots.push_back({u(gen), u(gen)});
        BezPath src;
        src.move_to(knots[0]);
        for (std::size_t i = 0; i + 1 < knots.size(); ++i) {
            // At either end the missing neighbour is replaced by the end knot itself. Elsewhere
            // both handles at a knot use a sixth of the difference between its two neighbours,
            // which gives them equal length and opposite directions.
            Point prev = knots[i > 0 ? i - 1 : 0], next2 = knots[std::min(i + 2, knots.size() - 1)];
            Point c1 = knots[i] + (knots[i + 1] - prev) * (1.0 / 6), c2 = knots[i + 1] - (next2 - knots[i]) * (1.0 / 6);
            CubicBez piece{knots[i], c1, c2, knots[i + 1]};
            for (int k = 0; k < 4; ++k) {
                // Cutting does not change the shape: the 5 curves become 20 cubics with smooth
                // joints, and none of those joints is a corner.
                CubicBez part = piece.subsegment(k / 4.0, (k + 1) / 4.0);
                src.cubic_to(part.p1, part.p2, part.p3);
            }
        }
        BezPath s = simplify_path(src, {0.25, 0.001});
        expect_within(src, s, 0.25);
        EXPECT_EQ(s[0], src[0]);
        EXPECT_EQ(s.current_point(), src.current_point());
    }
}

TEST(Simplify, StraightRunsAndCornersSurvive) {
    BezPath wobble;
    wobble.move_to({0, 0});
    // The height alternates between 1e-5 and 0. Step 100 is even, so the run ends exactly on (100,
    // 0) and a single line can replace it.
    for (int i = 1; i <= 100; ++i) wobble.line_to({double(i), (i % 2) * 1e-5});
    BezPath s = simplify_path(wobble, {0.5, 0.001});
    EXPECT_EQ(s, BezPath({PathEl::move_to({0, 0}), PathEl::line_to({100, 0})}));

    BezPath rect;
    rect.move_to({0, 0});
    rect.line_to({10, 0});
    rect.line_to({10, 5});
    rect.line_to({0, 5});
    rect.close_path();
    BezPath r = simplify_path(rect);
    EXPECT_EQ(r.segments(), rect.segments());
    EXPECT_DOUBLE_EQ(path_signed_area(r), 50);

    // Two smooth arcs meeting at a sharp corner: the corner point stays a vertex.
    BezPath v;
    v.move_to({0, 0});
    // This arc goes from (0, 0) to (10, 10) and arrives heading along +x. The next one leaves for
    // (20, 20) heading along +y, which makes a right-angle turn at (10, 10).
    for (const CubicBez& c : arc_to_cubics({{10, 0}, {10, 10}, std::numbers::pi, -std::numbers::pi / 2, 0}, 1e-6))
        v.cubic_to(c.p1, c.p2, c.p3);
    for (const CubicBez& c : arc_to_cubics({{20, 10}, {10, 10}, std::numbers::pi, -std::numbers::pi / 2, 0}, 1e-6))
        v.cubic_to(c.p1, c.p2, c.p3);
    BezPath sv = simplify_path(v, {0.05, 0.001});
    bool corner_kept = false;
    for (const PathEl& el : sv)
        if (auto e = el.end_point()) corner_kept |= distance(*e, {10, 10}) < 1e-9;
    EXPECT_TRUE(corner_kept);
    expect_within(v, sv, 0.05);
}

// Largest distance from each given point to the path.
double farthest_sample(const std::vector<Point>& pts, const BezPath& p) {
    double worst = 0;
    for (Point q : pts) {
        auto n = path_nearest(p, q);
        worst = std::max(worst, n ? std::sqrt(n->distance_sq) : INFINITY);
    }
    return worst;
}

BezPath polyline(const std::vector<Point>& pts, bool closed = false) {
    BezPath p;
    p.move_to(pts[0]);
    for (std::size_t i = 1; i < pts.size(); ++i) p.line_to(pts[i]);
    if (closed) p.close_path();
    return p;
}

// Samples of a curve joined by straight lines (a pencil stroke, a traced outline) are fitted as the
// curve: every join turns, but none is a corner. Real corners of sampled outlines stay.
TEST(Simplify, SampledCurvesFitWithFewSegments) {
    struct Case {
        const char* what;
        std::vector<Point> pts;
        bool closed;
        double acc;
        std::size_t most;  // segments at most
    };
    std::vector<Point> arc, sine, ring, square;
    for (int i = 0; i < 120; ++i) {
        // Dividing by 119 puts the last of the 120 samples at the very end of the arc. The ring
        // below divides by 200, its full count, so the start is not repeated and the closing line
        // fills the last gap.
        const double a = 1.5 * std::numbers::pi * i / 119;
        arc.push_back({100 + 50 * std::cos(a), 100 + 50 * std::sin(a)});
    }
    for (int i = 0; i < 100; ++i) sine.push_back({3.0 * i, 40 * std::sin(2 * std::numbers::pi * i / 50.0)});
    for (int i = 0; i < 200; ++i) {
        const double a = 2 * std::numbers::pi * i / 200;
        ring.push_back({30 * std::cos(a), 30 * std::sin(a)});
    }
    for (int side = 0; side < 4; ++side)
        for (int i = 0; i < 25; ++i) {
            const double t = 4.0 * i;
            // Each side starts on a corner and stops at t = 96, so no corner is sampled twice.
            // Side 1, for example, runs from (100, 0) to (100, 96).
            const Point corners[] = {{t, 0}, {100, t}, {100 - t, 100}, {0, 100 - t}};
            square.push_back(corners[side]);
        }
    for (const Case& c : {
             Case{"three-quarter circle of 120 samples", arc, false, 0.5, 8},
             Case{"two sine periods of 100 samples", sine, false, 2, 12},
             Case{"closed circle of 200 samples", ring, true, 0.5, 8},
             Case{"square sampled every 4 units", square, true, 0.5, 4},
         }) {
        const BezPath src = polyline(c.pts, c.closed);
        const BezPath s = simplify_path(src, {c.acc, 0.001});
        EXPECT_LE(drawn(s), c.most) << c.what;
        // The lower bound keeps a collapsed result from passing just because it has few segments.
        EXPECT_GE(drawn(s), c.closed ? 2u : 1u) << c.what;
        EXPECT_LE(farthest_sample(c.pts, s), c.acc * 1.02) << c.what;
        expect_within(src, s, c.acc);
        EXPECT_EQ(s[0], src[0]) << c.what;
        // The unbraced else belongs to this if, because gtest's assertion macros expand to a
        // complete if/else of their own.
        if (c.closed) EXPECT_EQ(s[s.size() - 1], PathEl::close_path()) << c.what;
        else EXPECT_EQ(s.current_point(), src.current_point()) << c.what;
    }
    // The square's corners stay vertices and its sides straight lines.
    const BezPath sq = simplify_path(polyline(square, true), {0.5, 0.001});
    // (0, 0) is left out because it is the start of the path, which the loop above compares
    // exactly.
    for (Point corner : {Point{100, 0}, Point{100, 100}, Point{0, 100}}) {
        bool kept = false;
        for (const PathEl& el : sq)
            if (auto e = el.end_point()) kept |= distance(*e, corner) < 1e-9;
        EXPECT_TRUE(kept) << corner.x << "," << corner.y;
    }
    for (const PathEl& el : sq) EXPECT_NE(el.kind, PathElKind::CubicTo);
}

TEST(Simplify, DegenerateInput) {
    BezPath bad;
    bad.move_to({0, 0});
    bad.line_to({NAN, 1});
    EXPECT_TRUE(simplify_path(bad).empty());
    EXPECT_TRUE(simplify_path(BezPath{}).empty());
    BezPath dots;
    dots.move_to({1, 1});
    dots.cubic_to({1, 1}, {1, 1}, {1, 1});
    dots.line_to({1, 1});
    dots.close_path();
    // A subpath without extent keeps its move and close and loses the pieces that go nowhere,
    // whereas a single NaN coordinate above discards the path.
    EXPECT_EQ(simplify_path(dots), BezPath({PathEl::move_to({1, 1}), PathEl::close_path()}));
    // Silly options fall back to sane ones.
    BezPath c = circle_path({0, 0}, 5, 1e-6);
    expect_within(c, simplify_path(c, {NAN, NAN}), 1e-3);
}

}  // namespace
}  // namespace zelto
