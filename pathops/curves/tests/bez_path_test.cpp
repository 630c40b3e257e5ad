/*
 * Checks that a path's element list and its derived segments agree, including closing lines,
 * drawing after a close and rebuilding a path from segments. Hand-worked paths cover the element
 * rules. Random lines, quads and cubics then check subdivision, degree raising, reversal and
 * derivatives against direct evaluation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "zelto/curves/bez_path.hpp"

namespace zelto {
namespace {

TEST(BezPath, SegmentsIncludeImplicitClosingLine) {
    BezPath p;
    p.move_to({0, 0});
    p.line_to({10, 0});
    p.quad_to({10, 10}, {0, 10});
    p.close_path();
    p.move_to({20, 20});
    p.cubic_to({30, 20}, {30, 30}, {20, 20});
    p.close_path();  // already at the start: no extra segment
    auto segs = p.segments();
    ASSERT_EQ(segs.size(), 4u);
    EXPECT_EQ(segs[0], PathSeg::line({0, 0}, {10, 0}));
    EXPECT_EQ(segs[1], PathSeg::quad({10, 0}, {10, 10}, {0, 10}));
    EXPECT_EQ(segs[2], PathSeg::line({0, 10}, {0, 0}));
    EXPECT_EQ(segs[3], PathSeg::cubic({20, 20}, {30, 20}, {30, 30}, {20, 20}));
    EXPECT_EQ(p.current_point(), (Point{20, 20}));
}

TEST(BezPath, ElementsCompareOnlyThePointsInUse) {
    // The second and third points are leftovers that a line-to does not use, so they must not
    // affect equality.
    EXPECT_EQ((PathEl{PathElKind::LineTo, {Point{1, 2}, Point{9, 9}, Point{}}}), PathEl::line_to({1, 2}));
    EXPECT_EQ((PathEl{PathElKind::ClosePath, {Point{1, 2}, Point{}, Point{}}}), PathEl::close_path());
    EXPECT_NE(PathEl::line_to({1, 2}), PathEl::move_to({1, 2}));
    EXPECT_NE(PathEl::quad_to({1, 2}, {3, 4}), PathEl::quad_to({1, 2}, {3, 5}));
}

TEST(BezPath, DrawingAfterCloseStartsFromSubpathStart) {
    BezPath p;
    p.line_to({5, 0});  // no move-to: starts at the origin
    p.move_to({1, 1});
    p.line_to({2, 1});
    p.close_path();
    p.line_to({1, 5});
    auto segs = p.segments();
    ASSERT_EQ(segs.size(), 4u);
    EXPECT_EQ(segs[0], PathSeg::line({0, 0}, {5, 0}));
    EXPECT_EQ(segs[3], PathSeg::line({1, 1}, {1, 5}));
    // A path with no elements has no current point, although drawing on it would start at the
    // origin.
    EXPECT_FALSE(BezPath{}.current_point());
}

TEST(BezPath, PushSegRebuildsTheSameSegments) {
    BezPath p;
    p.move_to({0, 0});
    p.line_to({1, 0});
    p.cubic_to({2, 0}, {2, 1}, {1, 1});
    p.move_to({5, 5});
    p.quad_to({6, 5}, {6, 6});
    BezPath q;
    // Equality of the elements means push_seg may add a move-to only where a segment does not
    // start at the current point: once at the start and once at (5, 5). Both subpaths are open, so
    // no closing line comes back as an explicit line-to.
    for (const auto& s : p.segments()) q.push_seg(s);
    EXPECT_EQ(q, p);
}

TEST(BezPath, TransformMapsEveryPointAndFiniteCheck) {
    BezPath p;
    p.move_to({1, 2});
    p.cubic_to({3, 4}, {5, 6}, {7, 8});
    p.close_path();
    BezPath t = p.transformed(Affine::translate(1, 1) * Affine::scale(2, 2));
    // The scale acts before the shift, so (3, 4) becomes (6, 8) and then (7, 9).
    EXPECT_EQ(t[1], PathEl::cubic_to({7, 9}, {11, 13}, {15, 17}));
    EXPECT_EQ(t[2], PathEl::close_path());
    EXPECT_TRUE(t.is_finite());
    p.line_to({NAN, 0});
    EXPECT_FALSE(p.is_finite());
}

TEST(PathSeg, SubsegmentsLieOnTheCurve) {
    // The fixed seed makes the same curves come up on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-100, 100), t01(0, 1);
    for (int iter = 0; iter < 200; ++iter) {
        PathSeg segs[3] = {PathSeg::line({u(rng), u(rng)}, {u(rng), u(rng)}),
                           PathSeg::quad({u(rng), u(rng)}, {u(rng), u(rng)}, {u(rng), u(rng)}),
                           PathSeg::cubic({u(rng), u(rng)}, {u(rng), u(rng)}, {u(rng), u(rng)}, {u(rng), u(rng)})};
        for (const PathSeg& s : segs) {
            // The bounds are not sorted, so a can exceed b; the subsegment must then run
            // backwards, as a + (b - a) * v does.
            double a = t01(rng), b = t01(rng), v = t01(rng);
            PathSeg sub = s.subsegment(a, b);
            EXPECT_LT(distance(sub.eval(v), s.eval(a + (b - a) * v)), 1e-9);
            EXPECT_LT(distance(s.to_cubic().eval(v), s.eval(v)), 1e-9);
            EXPECT_LT(distance(s.reversed().eval(v), s.eval(1 - v)), 1e-9);
            // Derivative against a central difference.
            double h = 1e-6;
            // Near the ends v + h or v - h can fall just outside 0..1, so eval has to continue the
            // polynomial there instead of clamping.
            Point fd = (s.eval(v + h) - s.eval(v - h)) * (1 / (2 * h));
            EXPECT_LT(distance(fd, s.deriv(v)), 1e-4);
        }
    }
}

}  // namespace
}  // namespace zelto
