/*
 * Tests the conversion of paths into polylines with running lengths, and the queries that walk or
 * search those polylines. Conversion has two distinct outcomes besides success with content: no
 * value when coordinates or the point count exceed their limits, and an empty list when no subpath
 * has two distinct points. Positions are expressed as a fraction of total length, so the expected
 * values follow from the running lengths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "zelto/curves/curve_math.hpp"
#include "zelto/curves/polyline.hpp"

namespace zelto {
namespace {

// Starts at the origin and has perimeter 30, with vertices at lengths 0, 10, 15, 25 and 30. The
// expected fractions in the tests below depend on these numbers.
BezPath rect_path() {
    BezPath p;
    p.move_to({0, 0});
    p.line_to({10, 0});
    p.line_to({10, 5});
    p.line_to({0, 5});
    p.close_path();
    return p;
}

TEST(Polyline, ValidityBoundsCoordinates) {
    EXPECT_TRUE(geom_path_is_valid(BezPath{}));
    // The bound is exclusive: 999999999 passes and 1e9 does not, with either sign. Conversion must
    // refuse exactly the paths that the validity check rejects.
    for (auto [v, ok] : std::to_array<std::pair<double, bool>>(
             {{999999999.0, true}, {-999999999.0, true}, {1e9, false}, {-1e9, false}, {NAN, false}, {INFINITY, false}})) {
        BezPath p;
        p.move_to({0, 0});
        p.line_to({2, v});
        EXPECT_EQ(geom_path_is_valid(p), ok) << v;
        EXPECT_EQ(geom_path_to_polylines(p).has_value(), ok) << v;
    }
}

TEST(Polyline, RectangleBecomesOneClosedPolyline) {
    auto pls = geom_path_to_polylines(rect_path());
    ASSERT_TRUE(pls);
    ASSERT_EQ(pls->size(), 1u);
    const Polyline& pl = (*pls)[0];
    EXPECT_EQ(pl.points.size(), 5u);
    EXPECT_EQ(pl.points.back(), (Point{0, 0}));
    EXPECT_TRUE(pl.closed);
    EXPECT_DOUBLE_EQ(pl.length(), 30);
    // There is one running length per point, starting at 0, and the closing point repeats the
    // start so that the last entry is the full perimeter.
    EXPECT_EQ(pl.lengths, (std::vector<double>{0, 10, 15, 25, 30}));
}

TEST(Polyline, SubpathStructureAndDroppedPoints) {
    BezPath p;
    p.move_to({0, 0});
    p.close_path();  // one point: dropped
    p.move_to({1, 1});
    p.move_to({2, 2});  // the first subpath has one point
    p.line_to({2, 2});  // repeats the point: nothing added
    p.line_to({4, 2});
    p.close_path();     // back to the start: 3 points, closed
    p.line_to({2, 5});  // after a close-path, starts at the subpath start
    auto pls = geom_path_to_polylines(p);
    ASSERT_TRUE(pls);
    ASSERT_EQ(pls->size(), 2u);
    EXPECT_EQ((*pls)[0].points, (std::vector<Point>{{2, 2}, {4, 2}, {2, 2}}));
    EXPECT_TRUE((*pls)[0].closed);
    // Drawing after a close-path opens a new polyline at the old start (2, 2), although no move-to
    // precedes it.
    EXPECT_EQ((*pls)[1].points, (std::vector<Point>{{2, 2}, {2, 5}}));

    BezPath only;
    only.move_to({3, 3});
    only.close_path();
    auto none = geom_path_to_polylines(only);
    ASSERT_TRUE(none);
    // Nothing usable is still a success, so callers must test for a value and for emptiness
    // separately.
    EXPECT_TRUE(none->empty());
}

TEST(Polyline, CurvesAreFlattenedCloseToTheirLength) {
    BezPath p;
    p.move_to({0, 0});
    CubicBez c{{0, 0}, {50, 100}, {100, -100}, {150, 0}};
    p.cubic_to(c.p1, c.p2, c.p3);
    auto pls = geom_path_to_polylines(p);
    ASSERT_TRUE(pls);
    ASSERT_EQ(pls->size(), 1u);
    EXPECT_NEAR((*pls)[0].length(), cubic_arclen(c), 0.05);
    EXPECT_GT((*pls)[0].points.size(), 10u);
}

TEST(Polyline, PointLimitRefusesHugeWork) {
    BezPath many;
    many.move_to({0, 0});
    // The first line repeats (0, 0), which leaves the start plus 40000 new points: one more than
    // the limit.
    for (int i = 0; i < 40001; ++i) many.line_to({double(i % 2), double(i)});
    EXPECT_FALSE(geom_path_to_polylines(many));
    // Few elements but curves that need far more than 40000 points.
    BezPath wild;
    wild.move_to({0, 0});
    for (int i = 0; i < 4; ++i) {
        // All coordinates stay below 1e9 in size, so the refusal comes from the point count and
        // not from the validity check.
        wild.cubic_to({9e8, 0}, {9e8, 9e8}, {0, 9e8});
        wild.cubic_to({-9e8, 9e8}, {-9e8, 0}, {0, 0});
    }
    EXPECT_FALSE(geom_path_to_polylines(wild));
    // Exactly at the limit still works.
    BezPath edge;
    edge.move_to({0, 0});
    for (int i = 1; i < 40000; ++i) edge.line_to({double(i), 0});
    EXPECT_TRUE(geom_path_to_polylines(edge));
}

TEST(Polyline, PointAtWalksByArcLength) {
    auto pl = (*geom_path_to_polylines(rect_path()))[0];
    struct Case {
        double t;
        Point point, normal;
    };
    // Fractions are clamped to 0..1 and multiplied by 30: 0.9 gives 27, which is 2 down the left
    // edge from (0, 5), hence (0, 3). The normal is the travel direction (dx, dy) turned to (-dy,
    // dx), so the downward edge gives (1, 0). The end of the path uses its last segment.
    for (const Case& c : std::to_array<Case>({{-3, {0, 0}, {0, 1}},
                                               {7, {0, 0}, {1, 0}},
                                               {0.25, {7.5, 0}, {0, 1}},
                                               {10.0 / 30, {10, 0}, {-1, 0}},  // a vertex starts its segment
                                               {0.5, {10, 5}, {0, -1}},
                                               {0.9, {0, 3}, {1, 0}}})) {
        auto s = geom_polyline_point_at(pl, c.t);
        ASSERT_TRUE(s) << c.t;
        EXPECT_LT(distance(s->point, c.point), 1e-12) << c.t;
        EXPECT_LT(distance(s->normal, c.normal), 1e-12) << c.t;
    }
    EXPECT_FALSE(geom_polyline_point_at(pl, NAN));
    EXPECT_FALSE(geom_polyline_point_at(Polyline{}, 0.5));
    Polyline broken{{{0, 0}, {1, 0}}, {0}, false};  // mismatched lists
    EXPECT_FALSE(geom_polyline_point_at(broken, 0.5));
}

TEST(Polyline, NearestPrefersTheEarlierSegmentOnTies) {
    Polyline pl;
    for (Point p : {Point{0, 0}, Point{10, 0}, Point{10, 10}}) geom_polyline_push(pl, p);
    auto n = geom_polyline_nearest(pl, {5, 3});
    ASSERT_TRUE(n);
    EXPECT_DOUBLE_EQ(n->fraction, 0.25);
    EXPECT_DOUBLE_EQ(n->distance, 3);
    // (13, -3) is 3 from (10, 0) on both segments... the first one wins.
    auto tie = geom_polyline_nearest(pl, {12, -2});
    ASSERT_TRUE(tie);
    EXPECT_DOUBLE_EQ(tie->fraction, 0.5);
    auto mid = geom_polyline_nearest(pl, {20, 5});
    ASSERT_TRUE(mid);
    // The nearest point is (10, 5), reached after 15 of 20 units.
    EXPECT_DOUBLE_EQ(mid->fraction, 0.75);
    EXPECT_DOUBLE_EQ(mid->distance, 10);
    EXPECT_FALSE(geom_polyline_nearest(pl, {NAN, 0}));
    Polyline single;
    geom_polyline_push(single, {1, 1});
    EXPECT_FALSE(geom_polyline_nearest(single, {0, 0}));
}

TEST(Polyline, SplitSubpaths) {
    EXPECT_TRUE(geom_split_subpaths(BezPath{}).empty());
    BezPath p;
    p.line_to({1, 1});  // drawing before any move-to stays in the first group
    p.move_to({2, 2});
    p.move_to({3, 3});
    p.line_to({4, 4});
    p.close_path();
    auto parts = geom_split_subpaths(p);
    // Each move-to opens a group, and a lone move-to is kept here, whereas conversion to polylines
    // drops it.
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], BezPath({PathEl::line_to({1, 1})}));
    EXPECT_EQ(parts[1], BezPath({PathEl::move_to({2, 2})}));
    EXPECT_EQ(parts[2], BezPath({PathEl::move_to({3, 3}), PathEl::line_to({4, 4}), PathEl::close_path()}));
}

}  // namespace
}  // namespace zelto
