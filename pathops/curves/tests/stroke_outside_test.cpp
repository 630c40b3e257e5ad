#include "zelto/curves/stroke_outside.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "stroke_test_support.hpp"
#include "zelto/curves/boolean.hpp"
#include "zelto/curves/shapes.hpp"

namespace zelto {
namespace stroke_outside_cases {

using namespace stroke_test;

BezPath polygon(std::initializer_list<Point> pts) {
    BezPath p;
    bool first = true;
    for (Point q : pts) {
        if (first) p.move_to(q);
        else p.line_to(q);
        first = false;
    }
    p.close_path();
    return p;
}

StrokeParams grow_by(double distance) {
    StrokeParams sp;
    sp.width = 2 * distance;
    sp.join = LineJoin::Round;
    sp.tolerance = 0.01;
    return sp;
}

// Regions as a boolean gives them (outers, holes, several pieces, concave corners), each grown by
// distances below and far beyond its curves' radii: the grown outline's nonzero inside is the region
// and every point within the distance of it, and no point winds negatively.
TEST(StrokeOutside, CoversTheRegionAndWhatLiesWithinTheDistance) {
    BezPath two_squares = polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    two_squares.append(polygon({{30, 0}, {40, 0}, {40, 10}, {30, 10}}));
    struct Case {
        std::string what;
        BezPath path;
        double distance;
    };
    const std::vector<Case> cases = {
        {"circle far out", geom_ellipse_arc_path(40, 40, 0, 2 * std::numbers::pi, 0), 100},
        {"ellipse near", geom_ellipse_arc_path(60, 20, 0, 2 * std::numbers::pi, 0), 4},
        {"ring, hole shrinks", geom_ellipse_arc_path(40, 40, 0, 2 * std::numbers::pi, 0.5), 4},
        {"ring, hole fills", geom_ellipse_arc_path(40, 40, 0, 2 * std::numbers::pi, 0.5), 25},
        {"concave corner", polygon({{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 40}, {0, 40}}), 12},
        {"pieces apart", two_squares, 4},
        {"pieces merge", two_squares, 15},
    };
    for (const Case& c : cases) {
        const auto region = path_boolean_op(c.path, BezPath(), PathOp::Union);
        ASSERT_TRUE(region) << c.what;
        const BezPath grown = stroke_expand_outside(*region, grow_by(c.distance));
        const auto region_polys = flatten_fine(*region, 128);
        const auto grown_polys = flatten_fine(grown);
        Box b = bounds(region_polys);
        const double m = 1.2 * c.distance;
        b = {b.x0 - m, b.y0 - m, b.x1 + m, b.y1 + m};
        const int n = 90;
        int mismatches = 0, negatives = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const Point q{b.x0 + (b.x1 - b.x0) * (i + 0.5) / n, b.y0 + (b.y1 - b.y0) * (j + 0.5) / n};
                const int w = winding(grown_polys, q);
                if (w < 0) ++negatives;
                const double d = dist_to_polys(q, region_polys, true);
                if (std::abs(d - c.distance) < 0.05) continue;
                const bool inside = winding(region_polys, q) != 0 || d < c.distance;
                if ((w != 0) != inside) ++mismatches;
            }
        EXPECT_EQ(mismatches, 0) << c.what;
        EXPECT_EQ(negatives, 0) << c.what;
    }
}

// A convex curve grown far beyond its radius is one contour around it with about the chords of a
// circle at that tolerance: the inner side, which crossed itself at every chord and cost the merge
// seconds, is not drawn.
TEST(StrokeOutside, AConvexCurveGrownFarIsOneContourAroundIt) {
    const auto region = path_boolean_op(geom_ellipse_arc_path(40, 40, 0, 2 * std::numbers::pi, 0), BezPath(), PathOp::Union);
    ASSERT_TRUE(region);
    for (const double distance : {1000.0, 10'000.0, 999'999.0}) {
        StrokeParams sp = grow_by(distance);
        sp.tolerance = distance * 2.5e-5;
        const BezPath grown = stroke_expand_outside(*region, sp);
        EXPECT_EQ(subpaths(grown), 1) << distance;
        EXPECT_LT(grown.elements().size(), 2000u) << distance;
        const auto polys = flatten_fine(grown);
        EXPECT_GT(signed_area(polys), 0) << distance;
        const Box b = bounds(polys);
        EXPECT_NEAR(b.x0, 20 - (20 + distance), 2 * sp.tolerance) << distance;
        EXPECT_NEAR(b.x1, 20 + (20 + distance), 2 * sp.tolerance) << distance;
        EXPECT_NEAR(b.y1 - b.y0, 2 * (20 + distance), 4 * sp.tolerance) << distance;
    }
}

}  // namespace stroke_outside_cases
}  // namespace zelto
