// The shape builder region under a point and the polylines of a flattened path.
#include <gtest/gtest.h>

#include <cmath>

#include "areas/tools/shape_builder/builder_hit.hpp"

namespace zelto {
namespace {

BezPath square(double x0, double y0, double x1, double y1) {
    BezPath p;
    p.move_to({x0, y0});
    p.line_to({x1, y0});
    p.line_to({x1, y1});
    p.line_to({x0, y1});
    p.close_path();
    return p;
}

TEST(ShapeBuilderHit, FirstRegionWhoseBoundsAndOutlineHoldThePoint) {
    // Region 0: a ring (outer square with a hole, wound the other way); region 1: the hole's area;
    // region 2: a square overlapping region 1.
    BezPath ring = square(0, 0, 100, 100);
    BezPath hole;
    hole.move_to({25, 25});
    hole.line_to({25, 75});
    hole.line_to({75, 75});
    hole.line_to({75, 25});
    hole.close_path();
    for (const PathEl& el : hole.elements()) ring.elements_mut().push_back(el);
    const std::vector<ShapeBuilderRegion> regions = {
        {ring, {0, 0, 100, 100}},
        {square(25, 25, 75, 75), {25, 25, 75, 75}},
        {square(50, 50, 90, 90), {50, 50, 90, 90}},
    };
    const struct {
        double x, y;
        std::optional<std::size_t> want;
    } cases[] = {
        {10, 10, 0},         {0, 0, 0},          // the left and top edges belong to the bounds
        {100, 50, {}},       {50, 100, {}},      // the right and bottom edges do not
        {30, 30, 1},                              // inside the ring's bounds, in its hole: the next region
        {60, 60, 1},                              // held by two: the lower index
        {80, 80, 0},         {120, 10, {}},
        {NAN, 10, {}},       {10, INFINITY, {}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(shape_builder_region_at(regions, k.x, k.y), k.want) << k.x << "," << k.y;
    EXPECT_FALSE(shape_builder_region_at({}, 1, 1));
}

TEST(PolylineCollect, MovesStartLinesExtendClosesAddNothing) {
    using Lines = std::vector<std::vector<Point>>;
    Lines lines;
    polyline_collect(lines, PathEl::line_to({5, 5}));  // before any move-to: dropped
    EXPECT_TRUE(lines.empty());
    const BezPath sq = square(0, 0, 10, 10);
    for (const PathEl& el : sq.elements()) polyline_collect(lines, el);
    polyline_collect(lines, PathEl::move_to({20, 0}));
    polyline_collect(lines, PathEl::line_to({30, 0}));
    EXPECT_EQ(lines, (Lines{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{20, 0}, {30, 0}}}));
}

}  // namespace
}  // namespace zelto
