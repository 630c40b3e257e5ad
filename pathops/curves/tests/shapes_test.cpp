/*
 * Pins down the numbers that the shape builders and transform helpers return, for ordinary and for
 * unusable arguments. Many cases build a path and then measure it by signed area, bounding box or
 * winding, while others compare single elements, so a change in element order can fail as well as
 * a change in geometry. expect_smooth adds a tangent check for closed outlines. The y axis points
 * down, so a positive signed area means clockwise on screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "zelto/curves/path_metrics.hpp"
#include "zelto/curves/polyline.hpp"
#include "zelto/curves/shapes.hpp"

namespace zelto {
namespace {

// Consecutive drawn segments meet without a kink (zero-length pieces are skipped).
void expect_smooth(const BezPath& path) {
    // Meant for closed outlines, since the last segment is also compared with the first. Collapsed
    // pieces go first because they have no usable direction.
    std::vector<PathSeg> segs;
    path.for_each_segment([&](const PathSeg& s) {
        if (distance(s.start(), s.end()) > 1e-9) segs.push_back(s);
    });
    for (std::size_t i = 0; i < segs.size(); ++i) {
        const PathSeg& a = segs[i];
        const PathSeg& b = segs[(i + 1) % segs.size()];
        Point ta = a.deriv(1), tb = b.deriv(0);
        // A handle that sits on its end point makes the derivative vanish, and dividing by its
        // length would give NaN, so the chord supplies the direction.
        if (length(ta) < 1e-9) ta = a.end() - a.start();
        if (length(tb) < 1e-9) tb = b.end() - b.start();
        // This quotient is the sine of the turn, which is also near zero for a full reversal; the
        // dot product below rules that out.
        EXPECT_LT(std::abs(cross(ta, tb)) / (length(ta) * length(tb)), 1e-6) << i;
        EXPECT_GT(dot(ta, tb), 0) << i;
    }
}

TEST(Shapes, StarPointsClampCountAndRatio) {
    // A count of 0 is raised to 3 tips and 500 is cut to 120. Each tip brings one inner vertex,
    // hence 6 and 240.
    EXPECT_EQ(geom_star_points(10, 10, 0, 0.5).size(), 6u);
    EXPECT_EQ(geom_star_points(10, 10, 500, 0.5).size(), 240u);
    auto pts = geom_star_points(100, 50, 5, 0.5);
    EXPECT_NEAR(pts[0].x, 50, 1e-12);
    EXPECT_NEAR(pts[0].y, 0, 1e-12);
    EXPECT_NEAR(pts[5].y, 25 + 25 * 0.5, 1e-12);  // odd vertex straight below the centre
    // All three ratios end at a floor of 0.001: with radius 50 the inner vertex lies 0.05 from the
    // centre.
    for (double ratio : {0.0, std::nan(""), -1.0}) {
        auto s = geom_star_points(100, 100, 4, ratio);
        EXPECT_NEAR(distance(s[1], {50, 50}), 0.05, 1e-9) << ratio;
    }
    for (Point p : geom_star_points(100, 100, 7, 2.5)) EXPECT_NEAR(distance(p, {50, 50}), 50, 1e-9);
    auto nan_box = geom_star_points(NAN, 10, 3, 0.5);
    EXPECT_EQ(nan_box[0].x, 0);
}

TEST(Shapes, RoundedPolygon) {
    const Point one[] = {{1, 1}};
    // One point gives an empty path, while two give a closed line without any rounding.
    EXPECT_TRUE(geom_rounded_polygon_path(one, 5).empty());
    const Point two[] = {{0, 0}, {10, 0}};
    EXPECT_EQ(geom_rounded_polygon_path(two, 5),
              BezPath({PathEl::move_to({0, 0}), PathEl::line_to({10, 0}), PathEl::close_path()}));

    const Point square[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    BezPath sharp = geom_rounded_polygon_path(square, NAN);
    EXPECT_DOUBLE_EQ(path_signed_area(sharp), 10000);

    BezPath r10 = geom_rounded_polygon_path(square, 10);
    EXPECT_EQ(r10[0].kind, PathElKind::MoveTo);
    // The path starts where the rounding of the first vertex begins, 10 back along the edge that
    // comes in from (0, 100).
    EXPECT_LT(distance(r10[0].p[0], {0, 10}), 1e-9);
    // Each corner loses a 10 by 10 square less a quarter disc, 100 - 25π ≈ 21.5, which leaves
    // about 9914.2.
    EXPECT_NEAR(path_signed_area(r10), 10000 - (4 - std::numbers::pi) * 100, 0.5);
    expect_smooth(r10);
    // Corner arcs stay on the circle of radius 10 inside each corner.
    r10.for_each_segment([&](const PathSeg& s) {
        if (s.kind != PathSegKind::Cubic) return;
        // An end below 50 puts the corner on the left or top side. The arc from (90, 0) to (100,
        // 10) therefore gets the centre (90, 10).
        Point c{s.start().x < 50 || s.end().x < 50 ? 10.0 : 90.0, s.start().y < 50 || s.end().y < 50 ? 10.0 : 90.0};
        for (int k = 0; k <= 10; ++k) EXPECT_NEAR(distance(s.eval(k / 10.0), c), 10, 0.03);
    });

    // A radius beyond the edges stops at the edge midpoints: the result is nearly a circle.
    BezPath big = geom_rounded_polygon_path(square, 500);
    EXPECT_EQ(big[0], PathEl::move_to({0, 50}));
    EXPECT_NEAR(path_signed_area(big), std::numbers::pi * 2500, 10);

    // Repeated and collinear points stay sharp: a cubic that sits on the vertex.
    const Point odd[] = {{0, 0}, {50, 0}, {100, 0}, {100, 100}, {100, 100}, {0, 100}};
    BezPath o = geom_rounded_polygon_path(odd, 10);
    // Vertex k takes elements 2k and 2k + 1. So 2 and 3 belong to the collinear (50, 0), while 6
    // and 9 belong to the first and second copy of (100, 100).
    EXPECT_EQ(o[2], PathEl::line_to({50, 0}));
    EXPECT_EQ(o[3], PathEl::cubic_to({50, 0}, {50, 0}, {50, 0}));
    EXPECT_EQ(o[6], PathEl::line_to({100, 100}));
    EXPECT_EQ(o[9], PathEl::cubic_to({100, 100}, {100, 100}, {100, 100}));
}

TEST(Shapes, CornerSmoothingParameters) {
    EXPECT_EQ(geom_corner_smoothing(0, 0.5, 10), CornerSmoothing{});
    EXPECT_EQ(geom_corner_smoothing(NAN, 0.5, 10), CornerSmoothing{});
    EXPECT_EQ(geom_corner_smoothing(-3, 0.5, 10), CornerSmoothing{});
    // Without smoothing the corner is a plain arc that takes up exactly r of the edge.
    CornerSmoothing circ = geom_corner_smoothing(10, 0, 50);
    EXPECT_NEAR(circ.r, 10, 1e-12);
    EXPECT_NEAR(circ.p, 10, 1e-12);
    EXPECT_NEAR(circ.a + circ.b + circ.c + circ.d, 0, 1e-12);
    // Smoothing 1 with budget 15 < 2·r shrinks to budget/r − 1 = 0.5.
    CornerSmoothing cut = geom_corner_smoothing(10, 1, 15);
    EXPECT_EQ(cut, geom_corner_smoothing(10, 0.5, 15));
    EXPECT_NEAR(cut.p, 15, 1e-12);
    // Full smoothing: the transition ends on the circle.
    CornerSmoothing full = geom_corner_smoothing(10, 1, 100);
    EXPECT_NEAR(full.p, 20, 1e-12);
    EXPECT_NEAR(full.a, 2 * full.b, 1e-12);
    // Going a + b + c along the edge from the start of the corner leaves this distance to the
    // vertex, and the curve has sunk by d. The circle's centre is r from both edges, so this point
    // must be r away from it.
    double along = full.p - full.a - full.b - full.c;
    EXPECT_NEAR(std::hypot(full.r - along, full.r - full.d), full.r, 1e-9);
}

TEST(Shapes, RoundedRectangle) {
    // The radius of 50 is cut to half the shorter side, 20.
    BezPath capped = geom_rounded_rect_path(100, 40, {50, 50, 50, 50}, 0);
    EXPECT_EQ(capped[0], PathEl::move_to({20, 0}));
    EXPECT_NEAR(path_signed_area(capped), 4000 - (4 - std::numbers::pi) * 400, 0.5);
    expect_smooth(capped);
    auto box = path_bbox(capped);
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->x0, 0, 1e-9);
    EXPECT_NEAR(box->y1, 40, 1e-9);

    // Radii run clockwise from the top left, so only the top right and bottom left corners are
    // round here.
    BezPath mixed = geom_rounded_rect_path(100, 40, {0, 10, 0, 10}, 0);
    EXPECT_EQ(mixed[0], PathEl::move_to({0, 0}));
    EXPECT_EQ(mixed[1], PathEl::line_to({90, 0}));
    bool sharp_br = false;
    for (const PathEl& el : mixed) sharp_br |= el == PathEl::line_to({100, 40});
    EXPECT_TRUE(sharp_br);

    for (double s : {0.3, 0.6, 1.0}) {
        BezPath smooth = geom_rounded_rect_path(200, 120, {30, 10, 60, 0}, s);
        // The kink check needs four round corners: the zero radius in `smooth` leaves a real
        // corner that would fail it.
        expect_smooth(geom_rounded_rect_path(200, 120, {30, 30, 30, 30}, s));
        auto b = path_bbox(smooth);
        ASSERT_TRUE(b);
        EXPECT_NEAR(b->x0, 0, 1e-6);
        EXPECT_NEAR(b->y0, 0, 1e-6);
        EXPECT_NEAR(b->x1, 200, 1e-6);
        EXPECT_NEAR(b->y1, 120, 1e-6);
        // More smoothing removes more of the corners than circular ones of the same radius.
        EXPECT_LT(path_signed_area(smooth), path_signed_area(geom_rounded_rect_path(200, 120, {30, 10, 60, 0}, 0)));
        // The budget of 60 is half the shorter side. At s = 1 the corner of radius 30 takes up all
        // of it, so the path starts at x = 60.
        EXPECT_EQ(smooth[0], PathEl::move_to({geom_corner_smoothing(30, s, 60).p, 0}));
    }

    // One zero side forces the radii to 0 but still gives a closed path. The result is empty only
    // when both sides are zero or, like NaN and -4, count as zero.
    EXPECT_EQ(geom_rounded_rect_path(0, 5, {3, 3, 3, 3}, 0),
              BezPath({PathEl::move_to({0, 0}), PathEl::line_to({0, 0}), PathEl::line_to({0, 5}),
                       PathEl::line_to({0, 5}), PathEl::close_path()}));
    EXPECT_TRUE(geom_rounded_rect_path(0, 0, {3, 3, 3, 3}, 0).empty());
    EXPECT_TRUE(geom_rounded_rect_path(NAN, -4, {3, 3, 3, 3}, 0).empty());
    // A move, three lines and a close make 5 elements: the infinite radius becomes 0 like the NaN
    // one, not the largest that fits.
    EXPECT_EQ(geom_rounded_rect_path(10, 10, {NAN, -1, INFINITY, 0}, NAN).size(), 5u);
}

TEST(Shapes, EllipseArcsPiesAndRings) {
    BezPath whole = geom_ellipse_arc_path(100, 60, 1, 7, 0);
    EXPECT_NEAR(path_signed_area(whole), std::numbers::pi * 50 * 30, 1);
    EXPECT_EQ(geom_split_subpaths(whole).size(), 1u);

    BezPath ring = geom_ellipse_arc_path(100, 60, 0, 2 * std::numbers::pi, 0.5);
    // The hole is scaled by 0.5 on both axes and so removes a quarter of the area.
    EXPECT_NEAR(path_signed_area(ring), std::numbers::pi * 50 * 30 * 0.75, 1);
    EXPECT_EQ(path_winding(ring, {50, 30}), 0);
    EXPECT_EQ(path_winding(ring, {95, 30}), 1);

    // Angles grow clockwise on screen, so a negative sweep from the right covers the upper half, y
    // from 0 to 30.
    BezPath half = geom_ellipse_arc_path(100, 60, 0, -std::numbers::pi, 0.5);
    EXPECT_NEAR(path_signed_area(half), -std::numbers::pi * 50 * 30 * 0.75 / 2, 1);  // counter-clockwise on screen
    auto hb = path_bbox(half);
    ASSERT_TRUE(hb);
    EXPECT_NEAR(hb->y0, 0, 1e-6);
    EXPECT_NEAR(hb->y1, 30, 1e-6);

    BezPath pie = geom_ellipse_arc_path(100, 100, 0, std::numbers::pi / 2, 0);
    EXPECT_EQ(pie[0], PathEl::move_to({100, 50}));
    EXPECT_EQ(pie[pie.size() - 2], PathEl::line_to({50, 50}));
    EXPECT_NEAR(path_signed_area(pie), std::numbers::pi * 2500 / 4, 0.5);

    BezPath junk = geom_ellipse_arc_path(NAN, -5, NAN, NAN, NAN);
    EXPECT_TRUE(junk.is_finite());
}

TEST(Shapes, TransformHelpers) {
    Affine rot = Affine::rotate(std::numbers::pi / 4);
    Rect r{0, 0, 10, 10};
    Rect b = geom_affine_rect_bbox(rot, r);
    EXPECT_NEAR(b.x0, -10 / std::sqrt(2), 1e-9);
    EXPECT_NEAR(b.x1, 10 / std::sqrt(2), 1e-9);
    EXPECT_NEAR(b.y1, 20 / std::sqrt(2), 1e-9);
    // A NaN in the transform only poisons the coordinate it feeds.
    Rect n = geom_affine_rect_bbox(Affine{{1, 0, 0, NAN, 0, 0}}, Rect{0, 0, 5, 7});
    EXPECT_EQ(n.x0, 0);
    EXPECT_EQ(n.x1, 5);
    EXPECT_TRUE(std::isnan(n.y1));
    const Point pts[] = {{7, 3}, {-2, 5}};
    // The NaN offset spoils both x values, which the fold passes over: x stays 0 to 1 while y
    // grows to 5.
    EXPECT_EQ(geom_bbox_fold_affine_points(Affine{{1, 0, 0, 1, NAN, 0}}, pts, Rect{0, 0, 1, 1}), (Rect{0, 0, 1, 5}));

    Affine about = geom_affine_rotate_about(Affine::identity(), {10, 10}, 90);
    Point p = about.apply({20, 10});
    EXPECT_NEAR(p.x, 10, 1e-12);
    EXPECT_NEAR(p.y, 0, 1e-12);  // counter-clockwise on a y-down screen
    // The rotation comes after the given transform: the origin moves to (5, 0), then turns to (-5,
    // 0). The angle is in degrees, unlike that of Affine::rotate.
    Affine after = geom_affine_rotate_about(Affine::translate(5, 0), {0, 0}, 180);
    Point q = after.apply({0, 0});
    EXPECT_NEAR(q.x, -5, 1e-12);

    // A quarter turn swaps the two scales and drops the sign, so (2, -3) gives (3, 2). An all-zero
    // matrix hands the scales back unchanged, signs included.
    auto [kx, ky] = geom_scale_under_transform(0, 1, -1, 0, 2, -3);
    EXPECT_DOUBLE_EQ(kx, 3);
    EXPECT_DOUBLE_EQ(ky, 2);
    auto [dx, dy] = geom_scale_under_transform(0, 0, 0, 0, -2, -3);
    EXPECT_EQ(dx, -2);
    EXPECT_EQ(dy, -3);
}

}  // namespace
}  // namespace zelto
