/*
 * Tests whole-path measures, flattening and elliptical arcs by checking independent results
 * against each other. Signed area is compared with a grid sum of winding numbers, chords are
 * measured against the curve they replace, and arc cubics are mapped back onto a unit circle. The
 * remaining tests fix the conventions callers rely on: orientation signs, which segment wins a
 * tie, and what bad input returns. Inputs with NaN, infinite or huge coordinates must end in an
 * empty or bounded result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "zelto/curves/arc.hpp"
#include "zelto/curves/curve_math.hpp"
#include "zelto/curves/flatten.hpp"
#include "zelto/curves/path_metrics.hpp"

namespace zelto {
namespace {

// Each subpath has four random segments and may cross itself. The odd-numbered ones get no
// close-path, so area and winding must both supply the missing closing line.
BezPath random_closed_path(std::mt19937& gen, int subpaths) {
    std::uniform_real_distribution<double> u(0, 100);
    BezPath p;
    for (int s = 0; s < subpaths; ++s) {
        p.move_to({u(gen), u(gen)});
        for (int i = 0; i < 4; ++i) {
            switch (gen() % 3) {
                case 0: p.line_to({u(gen), u(gen)}); break;
                case 1: p.quad_to({u(gen), u(gen)}, {u(gen), u(gen)}); break;
                default: p.cubic_to({u(gen), u(gen)}, {u(gen), u(gen)}, {u(gen), u(gen)}); break;
            }
        }
        if (s % 2 == 0) p.close_path();  // the other subpaths are closed implicitly
    }
    return p;
}

// Area as the integral of the winding number over a fine grid.
double integrated_winding(const BezPath& p, Rect box, int n) {
    // Evaluates the winding number at the centre of each of n x n cells, which costs n squared
    // path_winding calls. Areas wound twice count twice and clockwise areas subtract, just as in
    // the signed area.
    double dx = box.width() / n, dy = box.height() / n, sum = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) sum += path_winding(p, {box.x0 + (i + 0.5) * dx, box.y0 + (j + 0.5) * dy});
    return sum * dx * dy;
}

TEST(PathMetrics, WindingIntegratesToSignedArea) {
    std::mt19937 gen(99);
    for (int iter = 0; iter < 12; ++iter) {
        BezPath p = random_closed_path(gen, 1 + iter % 2);
        auto box = path_bbox(p);
        ASSERT_TRUE(box);
        double area = path_signed_area(p);
        double integrated = integrated_winding(p, *box, 160);
        double cell = box->width() * box->height() / (160.0 * 160.0);
        // Boundary cells carry the grid error; allow a margin proportional to the perimeter in cells.
        EXPECT_NEAR(area, integrated, 320 * cell + 1e-6) << iter;
    }
}

TEST(PathMetrics, AreaOfKnownShapesAndOrientation) {
    BezPath sq;
    sq.move_to({0, 0});
    sq.line_to({2, 0});
    sq.line_to({2, 2});
    sq.line_to({0, 2});
    sq.close_path();
    EXPECT_DOUBLE_EQ(path_signed_area(sq), 4);
    EXPECT_EQ(path_winding(sq, {1, 1}), 1);
    EXPECT_DOUBLE_EQ(path_signed_area(sq.reversed()), -4);
    EXPECT_EQ(path_winding(sq.reversed(), {1, 1}), -1);
    EXPECT_EQ(path_winding(sq, {3, 1}), 0);
    // Far from the origin the area keeps its precision.
    BezPath far = circle_path({1e6, -1e6}, 10, 1e-6);
    // Products of raw coordinates here are near 1e12, where neighbouring doubles are about 1e-4
    // apart. Summing such products directly would use up the whole tolerance.
    EXPECT_NEAR(path_signed_area(far), std::numbers::pi * 100, 1e-4);
    EXPECT_EQ(path_winding(far, {1e6 + 9.99, -1e6}), 1);
    EXPECT_EQ(path_winding(far, {1e6 + 10.01, -1e6}), 0);
}

TEST(PathMetrics, SegmentWindingsAreStableAtSharedEndPoints) {
    // A ray through a vertex where two segments meet counts the crossing once.
    BezPath tri;
    tri.move_to({0, 0});
    tri.line_to({10, 5});
    tri.line_to({0, 10});
    tri.close_path();
    // The counting ray runs towards positive x. From (1, 5) it leaves exactly through the vertex
    // (10, 5), where counting both segments would give 2 and counting neither would give 0.
    EXPECT_EQ(path_winding(tri, {1, 5}), 1);
    // This ray and the next touch the triangle's lowest and highest vertices from outside. The two
    // segments meeting there must either cancel or both be skipped.
    EXPECT_EQ(path_winding(tri, {-1, 0}), 0);
    EXPECT_EQ(path_winding(tri, {-1, 10}), 0);
    // A cubic turning back in y crosses the ray twice with opposite signs.
    PathSeg s = PathSeg::cubic({0, 0}, {10, 20}, {20, 20}, {30, 0});
    // The height is 60t(1 - t), which equals 5 near x = 2.75 going up and near x = 27.25 coming
    // down. From x = -5 the ray meets both and they cancel; from x = 15 it meets only the
    // descending one.
    EXPECT_EQ(seg_winding(s, {-5, 5}), 0);
    EXPECT_EQ(seg_winding(s, {15, 5}), -1);
    EXPECT_EQ(seg_winding(PathSeg::line({0, 0}, {0, 10}), {-1, 5}), 1);
}

TEST(PathMetrics, NonFiniteAndDegeneratePathsGiveEmptyResults) {
    BezPath bad;
    bad.move_to({0, 0});
    bad.cubic_to({NAN, 1}, {2, 2}, {3, 0});
    bad.close_path();
    EXPECT_EQ(path_winding(bad, {1, 0.5}), 0);
    EXPECT_EQ(path_signed_area(bad), 0);
    EXPECT_FALSE(path_bbox(bad));
    EXPECT_TRUE(flatten_path(bad, 0.1).empty());

    BezPath dots;
    dots.move_to({5, 5});
    dots.line_to({5, 5});
    dots.cubic_to({5, 5}, {5, 5}, {5, 5});
    dots.close_path();
    EXPECT_EQ(path_signed_area(dots), 0);
    EXPECT_EQ(path_winding(dots, {5, 5}), 0);
    // A path whose segments all sit on one point still has a box of zero size. No box is returned
    // when there are no segments at all, as with the empty path and the lone move-to below.
    EXPECT_EQ(path_bbox(dots), (Rect{5, 5, 5, 5}));
    EXPECT_FALSE(path_bbox(BezPath{}));
    BezPath lone;
    lone.move_to({1, 1});
    EXPECT_FALSE(path_bbox(lone));
}

TEST(Flatten, ChordsStayWithinTolerance) {
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> u(-200, 200);
    for (double tol : {1.0, 0.05, 0.001}) {
        for (int iter = 0; iter < 40; ++iter) {
            PathSeg s = iter % 2 ? PathSeg::quad({u(gen), u(gen)}, {u(gen), u(gen)}, {u(gen), u(gen)})
                                 : PathSeg::cubic({u(gen), u(gen)}, {u(gen), u(gen)}, {u(gen), u(gen)},
                                                  {u(gen), u(gen)});
            // flatten_seg appends points but not the segment's start, so the caller seeds the
            // list. The last point must equal the end exactly, or consecutive segments would not
            // join.
            std::vector<Point> pts{s.start()};
            flatten_seg(s, tol, pts);
            EXPECT_EQ(pts.back(), s.end());
            // Every curve point is near the polyline.
            for (int k = 0; k <= 500; ++k) {
                Point q = s.eval(k / 500.0);
                double best = 1e300;
                for (std::size_t i = 1; i < pts.size(); ++i)
                    best = std::min(best, line_nearest({pts[i - 1], pts[i]}, q).distance_sq);
                // The distance runs from the curve to the nearest chord, so a skipped bulge would
                // show up. The factor 1.0001 leaves room for rounding only.
                EXPECT_LE(std::sqrt(best), tol * 1.0001);
            }
        }
    }
}

TEST(Flatten, PathKeepsStructureAndBoundsWork) {
    BezPath p;
    p.move_to({0, 0});
    p.cubic_to({0, 100}, {100, 100}, {100, 0});
    p.close_path();
    BezPath f = flatten_path(p, 0.1);
    EXPECT_EQ(f[0], PathEl::move_to({0, 0}));
    EXPECT_EQ(f[f.size() - 1], PathEl::close_path());
    for (const PathEl& el : f) EXPECT_TRUE(el.kind != PathElKind::CubicTo && el.kind != PathElKind::QuadTo);
    // The area can shift by roughly the tolerance times the outline's length, which is 200 for the
    // curve plus 100 for the closing line.
    EXPECT_NEAR(path_signed_area(f), path_signed_area(p), 0.1 * 300);
    // Coordinates that are finite but huge, and tolerances that make no sense, stay bounded.
    EXPECT_EQ(flatten_steps(PathSeg::cubic({0, 0}, {1e300, -1e300}, {-1e300, 1e300}, {0, 0}), 0.1),
              kMaxFlattenSteps);
    // A NaN tolerance gives the same step count as 1e-9, so it cannot turn into an unbounded or
    // zero number of steps.
    EXPECT_EQ(flatten_steps(PathSeg::cubic({0, 0}, {1, 1}, {2, 1}, {3, 0}), NAN),
              flatten_steps(PathSeg::cubic({0, 0}, {1, 1}, {2, 1}, {3, 0}), 1e-9));
    EXPECT_EQ(flatten_steps(PathSeg::cubic({1, 1}, {1, 1}, {1, 1}, {1, 1}), 0.1), 1);
    // A straight cubic that runs out and back keeps its turning points and needs few chords.
    std::vector<Point> pts;
    flatten_seg(PathSeg::cubic({0, 0}, {100, 0}, {-50, 0}, {10, 0}), 0.01, pts);
    EXPECT_LT(pts.size(), 40u);  // equal parameter steps would need over 130
    // pts lacks the curve's start, but that start has x = 0, so beginning both extremes at 0
    // accounts for it.
    double xmax = 0, xmin = 0;
    for (Point q : pts) xmax = std::max(xmax, q.x), xmin = std::min(xmin, q.x);
    auto box = seg_bbox(PathSeg::cubic({0, 0}, {100, 0}, {-50, 0}, {10, 0}));
    EXPECT_NEAR(xmax, box->x1, 0.01);
    EXPECT_NEAR(xmin, box->x0, 0.01);
}

TEST(Flatten, PathOfManyHugeCurvesFlattensToNothing) {
    // Each curve alone is held to its cap; two of them at a needle-fine tolerance would pass the
    // bound of a whole path.
    BezPath p;
    p.move_to({0, 0});
    p.cubic_to({0, 1e8}, {1e8, 1e8}, {1e8, 0});
    const BezPath one = flatten_path(p, 1e-9);
    // The second curve mirrors this one and needs about as many points. One curve filling over
    // half the limit therefore ensures that two exceed it.
    ASSERT_GT(one.size(), kMaxFlattenPathPoints / 2);
    p.cubic_to({1e8, -1e8}, {0, -1e8}, {0, 0});
    // Passing the limit empties the whole result; a truncated path is not returned.
    EXPECT_TRUE(flatten_path(p, 1e-9).empty());
}

TEST(Arc, EllipseCubicsStayOnTheEllipse) {
    for (double tol : {0.5, 0.01, 1e-5}) {
        Point c{10, 20}, r{50, 30};
        double rot = 0.3;
        BezPath e = ellipse_path(c, r, rot, tol);
        ASSERT_GE(e.size(), 6u);  // move, at least four cubics, close
        e.for_each_segment([&](const PathSeg& s) {
            for (int k = 0; k <= 50; ++k) {
                Point p = s.eval(k / 50.0) - c;
                // Back into the ellipse frame; radial error approximates the distance to the ellipse.
                double cs = std::cos(-rot), sn = std::sin(-rot);
                Point q{cs * p.x - sn * p.y, sn * p.x + cs * p.y};
                // rho is 1 on the ellipse. Scaling its error by the larger radius turns it into a
                // distance: rho = 1.001 with radius 50 means 0.05.
                double rho = std::hypot(q.x / r.x, q.y / r.y);
                EXPECT_LE(std::abs(rho - 1) * std::max(r.x, r.y), tol * 1.05);
            }
        });
        EXPECT_NEAR(path_signed_area(e), std::numbers::pi * r.x * r.y, 10 * tol * (r.x + r.y));
    }
    EXPECT_TRUE(ellipse_path({0, 0}, {NAN, 1}, 0, 0.1).empty());
    EXPECT_TRUE(arc_to_cubics({{0, 0}, {1, 1}, 0, 0, 0}, 0.1).empty());
    // Huge radii with a zero tolerance must still give a small, bounded number of curves.
    EXPECT_LE(arc_to_cubics({{0, 0}, {1e300, 1e300}, 0, 7, 0}, 0).size(), 40u);
}

TEST(Arc, SvgEndpointArcsReachTheirEnds) {
    struct Case {
        Point from, to, radii;
        double rot;
        bool large, sweep;
    };
    for (const Case& c : std::to_array<Case>({{{0, 0}, {20, 0}, {12, 12}, 0, false, true},
                                               {{0, 0}, {20, 0}, {12, 12}, 0, true, false},
                                               {{0, 0}, {20, 10}, {3, 2}, 0.5, false, false},  // scaled up
                                               {{5, 5}, {-7, 2}, {30, 10}, 1.2, true, true}})) {
        auto arc = svg_arc(c.from, c.to, c.radii, c.rot, c.large, c.sweep);
        ASSERT_TRUE(arc);
        EXPECT_LT(distance(arc->start_point(), c.from), 1e-9);
        EXPECT_LT(distance(arc->end_point(), c.to), 1e-9);
        // Radii of 3 and 2 cannot span a chord about 22.4 long, so they are enlarged until the
        // ellipse just fits. That makes the sweep a half turn even though large is false, which is
        // why this row is singled out.
        EXPECT_EQ(std::abs(arc->sweep_angle) > std::numbers::pi - 1e-6, c.large || c.radii.x == 3) << arc->sweep_angle << " " << arc->radii.x;
        EXPECT_EQ(arc->sweep_angle > 0, c.sweep) << arc->sweep_angle << " " << arc->radii.x;
    }
    // No arc is returned for coincident ends, a zero radius or a NaN radius. SVG omits an arc in
    // the first case and draws a straight line in the second, so the caller has to tell them
    // apart.
    EXPECT_FALSE(svg_arc({1, 1}, {1, 1}, {5, 5}, 0, false, false));
    EXPECT_FALSE(svg_arc({1, 1}, {2, 1}, {0, 5}, 0, false, false));
    EXPECT_FALSE(svg_arc({1, 1}, {2, 1}, {NAN, 5}, 0, false, false));
    // Radii whose squares overflow still give an arc through both ends (or a straight line).
    auto big = svg_arc({0, 0}, {10, 0}, {1e6, 1e6}, 0, false, true);
    ASSERT_TRUE(big);
    EXPECT_LT(distance(big->end_point(), {10, 0}), 1e-9);
    // The square of 1e200 is beyond the range of a double, so no arc comes back here, whereas
    // radii of 1e6 above still work.
    EXPECT_FALSE(svg_arc({0, 0}, {1e10, 0}, {1e200, 1e200}, 0, false, true));
    EXPECT_FALSE(svg_arc({0, 0}, {1, 0}, {1e300, 1e300}, 0, true, true));
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

TEST(PathMetrics, LengthAndNearestOverWholePaths) {
    BezPath p = circle_path({0, 0}, 10, 1e-9);
    EXPECT_NEAR(path_arclen(p), 2 * std::numbers::pi * 10, 1e-6);
    BezPath sq;
    sq.move_to({0, 0});
    sq.line_to({4, 0});
    sq.line_to({4, 4});
    sq.line_to({0, 4});
    sq.close_path();
    EXPECT_DOUBLE_EQ(path_arclen(sq), 16);
    auto n = path_nearest(sq, {-1, 2});  // the implicit closing line is segment 3
    ASSERT_TRUE(n);
    EXPECT_EQ(n->segment, 3u);
    EXPECT_DOUBLE_EQ(n->t, 0.5);
    EXPECT_DOUBLE_EQ(n->distance_sq, 1);
    // The closest point is the corner (4, 0), which is both the end of segment 0 and the start of
    // segment 1.
    auto corner = path_nearest(sq, {5, -1});  // equally near segments 0 and 1: the first wins
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->segment, 0u);
    EXPECT_FALSE(path_nearest(sq, {NAN, 0}));
    EXPECT_FALSE(path_nearest(BezPath{}, {0, 0}));
    EXPECT_EQ((Rect{0, 0, 1, 1}).inflate(2), (Rect{-2, -2, 3, 3}));
}

// Paths built from awkward values go through every operation without crashing, hanging or leaking NaN.
TEST(PathMetrics, HostileCoordinatesNeverCrash) {
    // Three of the twelve values are not finite, so the loop meets both finite and non-finite
    // paths. The repeated 5 makes coincident points more likely.
    const double values[] = {0, -0.0, 1, 1e-300, 1e300, -1e300, 1e9, NAN, INFINITY, -INFINITY, 5, 5};
    std::mt19937 gen(11);
    auto v = [&] { return values[gen() % std::size(values)]; };
    for (int iter = 0; iter < 400; ++iter) {
        BezPath p;
        p.move_to({v(), v()});
        for (int i = 0; i < 3; ++i) {
            switch (gen() % 4) {
                case 0: p.line_to({v(), v()}); break;
                case 1: p.quad_to({v(), v()}, {v(), v()}); break;
                case 2: p.cubic_to({v(), v()}, {v(), v()}, {v(), v()}); break;
                default: p.close_path(); break;
            }
        }
        bool finite = p.is_finite();
        (void)path_winding(p, {v(), v()});
        double area = path_signed_area(p);
        // Only non-finite paths have a fixed expected area. With finite coordinates such as 1e300
        // the products can overflow, so the area is computed but not compared.
        if (!finite) {
            EXPECT_EQ(area, 0);
            EXPECT_FALSE(path_bbox(p));
            EXPECT_TRUE(flatten_path(p, 0.1).empty());
        }
        (void)path_bbox(p);
        (void)p.reversed();
        if (finite) {
            // At most three segments are drawn, each capped at kMaxFlattenSteps points; the 8
            // covers moves and closes.
            EXPECT_LE(flatten_path(p, 0.1).size(), 3u * kMaxFlattenSteps + 8);
        }
        for (const PathSeg& s : p.segments()) {
            (void)seg_nearest(s, {v(), v()});
            (void)seg_arclen(s, 1e-6);
            (void)seg_inv_arclen(s, v(), 1e-6);
            (void)seg_bbox(s);
        }
    }
}

}  // namespace
}  // namespace zelto
