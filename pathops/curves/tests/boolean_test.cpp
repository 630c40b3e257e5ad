/*
 * Checks the path boolean operations by measuring their results: paths are flattened into rings,
 * then signed area, winding at sample points and contour counts are compared with hand-worked
 * values or with a slower route to the same answer. The pairwise operation is tested first and
 * then serves as the reference for the many-operand and partial versions. The overlap tests check
 * which shapes cover each region, the order of the regions and the limits on input and output.
 */
#include "zelto/curves/boolean.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "boolean_testing.hpp"

namespace zelto {
namespace {

using namespace testing_booleans;

// Counts contours by their move-tos, so a hole adds one just as an outline does.
std::size_t subpaths(const BezPath& p) { return count_kind(p, PathElKind::MoveTo); }

TEST(PathCloseOpenSubpaths, EverySubpathEndsClosed) {
    BezPath p;
    p.move_to({0, 0});
    p.line_to({1, 0});
    // It still gets its own close, so the degenerate subpath is kept as a move-to and close pair.
    p.move_to({5, 5});  // lone move-to after an open subpath
    p.move_to({2, 2});
    p.line_to({3, 2});
    p.close_path();
    p.move_to({7, 7});
    BezPath want;
    want.move_to({0, 0});
    want.line_to({1, 0});
    want.close_path();
    want.move_to({5, 5});
    want.close_path();
    want.move_to({2, 2});
    want.line_to({3, 2});
    want.close_path();
    want.move_to({7, 7});
    want.close_path();
    EXPECT_EQ(path_close_open_subpaths(p), want);
    EXPECT_EQ(path_close_open_subpaths(BezPath{}), BezPath{});
}

TEST(PathBooleanOp, EmptyInputs) {
    BezPath sq = rect(0, 0, 10, 10);
    for (PathOp op : {PathOp::Union, PathOp::Intersection, PathOp::Difference, PathOp::Exclusion}) {
        auto r = path_boolean_op(BezPath{}, BezPath{}, op);
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->empty());
        auto minus = path_boolean_op(BezPath{}, sq, PathOp::Difference);
        ASSERT_TRUE(minus);
        EXPECT_TRUE(minus->empty());
        // With nothing as the second operand, union, difference and exclusion all return the
        // square of area 100, and only intersection empties it.
        auto with_empty = path_boolean_op(sq, BezPath{}, op);
        ASSERT_TRUE(with_empty);
        EXPECT_NEAR(area(rings(*with_empty)), op == PathOp::Intersection ? 0 : 100, 1e-9) << int(op);
        EXPECT_EQ(subpaths(*with_empty), op == PathOp::Intersection ? 0u : 1u);
    }
}

TEST(PathBooleanOp, InvalidCoordinatesGiveNothing) {
    BezPath sq = rect(0, 0, 10, 10);
    for (double bad : {1e9, -1e9, double(NAN), double(INFINITY)}) {
        BezPath p = rect(0, 0, 5, 5);
        // The bad point is added after the rectangle is closed, so it belongs to a further open
        // subpath, and that alone must make the whole operation fail.
        p.line_to({bad, 3});
        EXPECT_FALSE(path_boolean_op(p, sq, PathOp::Union)) << bad;
        EXPECT_FALSE(path_boolean_op(sq, p, PathOp::Intersection)) << bad;
        // An empty second operand must not bypass the coordinate check.
        EXPECT_FALSE(path_boolean_op(p, BezPath{}, PathOp::Union)) << bad;
    }
    // One unit below the refused 1e9 is still accepted. The small square lies inside, so the area
    // is 999999999 * 10, and the exact comparison demands that the corners come back unrounded.
    BezPath big = rect(0, 0, 999'999'999, 10);
    auto r = path_boolean_op(big, sq, PathOp::Union);
    ASSERT_TRUE(r);
    EXPECT_EQ(area(rings(*r)), 9'999'999'990.0);
}

TEST(PathBooleanOp, OpenTriangleCountsAsClosed) {
    BezPath open;
    open.move_to({0, 0});
    open.line_to({10, 0});
    open.line_to({0, 10});
    // The square's corner (5, 5) lies exactly on the triangle's slanted edge, so the union adds
    // nothing to the triangle's area of 50. The missing third edge has to be supplied for this to
    // hold.
    auto r = path_boolean_op(open, rect(0, 0, 5, 5), PathOp::Union);
    ASSERT_TRUE(r);
    EXPECT_NEAR(std::abs(area(rings(*r))), 50, 1e-9);
    EXPECT_EQ(subpaths(*r), 1u);
}

TEST(PathBooleanOp, OverlappingAndNestedSquares) {
    BezPath a = rect(0, 0, 20, 20), b = rect(10, 10, 30, 30);
    struct Case {
        PathOp op;
        double area;
        std::size_t contours;
        Point in, out;
    };
    // Each square has area 400 and they share 100, giving 400 + 400 - 100 = 700 for the union and
    // 300 for the difference. Exclusion leaves two L shapes that touch only at (20, 10) and (10,
    // 20), and these must stay two contours.
    for (const Case& c : std::to_array<Case>({
             {PathOp::Union, 700, 1, {25, 25}, {25, 5}},
             {PathOp::Intersection, 100, 1, {15, 15}, {5, 5}},
             {PathOp::Difference, 300, 1, {5, 5}, {15, 15}},
             {PathOp::Exclusion, 600, 2, {25, 25}, {15, 15}},
         })) {
        auto r = path_boolean_op(a, b, c.op);
        ASSERT_TRUE(r);
        auto rs = rings(*r);
        EXPECT_NEAR(area(rs), c.area, 1e-9) << int(c.op);
        EXPECT_EQ(subpaths(*r), c.contours) << int(c.op);
        EXPECT_NE(winding(rs, c.in), 0) << int(c.op);
        EXPECT_EQ(winding(rs, c.out), 0) << int(c.op);
    }
    // The hole must run against the outline: only then does the signed area come to 900 - 100 and
    // the winding at the centre cancel to 0.
    auto ring = path_boolean_op(rect(0, 0, 30, 30), rect(10, 10, 20, 20), PathOp::Exclusion);
    ASSERT_TRUE(ring);
    EXPECT_EQ(subpaths(*ring), 2u);
    EXPECT_NEAR(area(rings(*ring)), 800, 1e-9);
    EXPECT_EQ(winding(rings(*ring), {15, 15}), 0);
}

TEST(PathBooleanOp, FigureEightComesBackAsItsNonzeroInterior) {
    // The edges cross at (5, 5), making two triangles of area 25 whose signed areas cancel in the
    // input. A result that merely copied the path would measure 0 instead of 50.
    BezPath bow = polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}});  // lobes wind +1 and -1
    auto r = path_boolean_op(bow, BezPath{}, PathOp::Union);
    ASSERT_TRUE(r);
    EXPECT_EQ(subpaths(*r), 2u);
    auto rs = rings(*r);
    EXPECT_NEAR(area(rs), 50, 1e-9);  // both lobes, each now positive
    EXPECT_EQ(winding(rs, {2, 5}), 1);
    EXPECT_EQ(winding(rs, {8, 5}), 1);
    // This point is in the notch below the crossing, between the lobes.
    EXPECT_EQ(winding(rs, {5, 2}), 0);
}

TEST(PathBooleanFold, SingleNoPathsAndSubtractChain) {
    auto none = path_boolean_fold({}, PathOp::Union);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    // A single path is still resolved to its nonzero interior: two overlapping squares become one
    // 15 by 10 outline, even though the operation asked for is intersection.
    BezPath overlapping = rect(0, 0, 10, 10);
    overlapping.append(rect(5, 0, 15, 10));
    auto one = path_boolean_fold(std::span(&overlapping, 1), PathOp::Intersection);
    ASSERT_TRUE(one);
    EXPECT_EQ(subpaths(*one), 1u);
    EXPECT_NEAR(area(rings(*one)), 150, 1e-9);

    // Taking two 5 by 10 strips out of 300 leaves 200, in pieces spanning x from 0 to 5, 10 to 20
    // and 25 to 30. The sample points are the middles of these pieces.
    std::vector<BezPath> three = {rect(0, 0, 30, 10), rect(5, 0, 10, 10), rect(20, 0, 25, 10)};
    auto diff = path_boolean_fold(three, PathOp::Difference);
    ASSERT_TRUE(diff);
    EXPECT_NEAR(area(rings(*diff)), 200, 1e-9);
    EXPECT_EQ(subpaths(*diff), 3u);
    for (double x : {2.5, 15.0, 27.5}) EXPECT_EQ(winding(rings(*diff), {x, 5}), 1) << x;

    // The bad path sits in the middle, so good paths on both sides of it do not rescue the fold.
    std::vector<BezPath> with_bad = {rect(0, 0, 1, 1), rect(0, 0, NAN, 1), rect(0, 0, 2, 2)};
    EXPECT_FALSE(path_boolean_fold(with_bad, PathOp::Union));
}

// Many operands of one operation at once cover exactly what the step-by-step fold covers, whatever
// the direction the operands run in and with holes among them.
TEST(PathBooleanMany, MatchesTheStepByStepFold) {
    std::vector<BezPath> shapes;
    // Six circles of radius 10 stand 14 apart in three columns and two rows, so neighbours
    // overlap, and the middle column runs backwards. The integer division i / 3 picks the row
    // before the multiplication by 14.0.
    for (int i = 0; i < 6; ++i) shapes.push_back(circle({i % 3 * 14.0, i / 3 * 14.0}, 10, i % 3 == 1));
    BezPath ring = circle({20, 14}, 12);
    ring.append(circle({20, 14}, 5, true));
    shapes.push_back(ring);
    for (PathOp op : {PathOp::Union, PathOp::Exclusion, PathOp::Difference, PathOp::Intersection}) {
        std::optional<BezPath> fold = shapes[0];
        // Under intersection the fold becomes empty, since the circles at (0, 0) and (28, 14) are
        // more than two radii apart. The area tolerance below then rests on its floor of 1e-4.
        for (std::size_t i = 1; fold && i < shapes.size(); ++i) fold = path_boolean_op(*fold, shapes[i], op);
        const auto many = path_boolean_many(shapes[0], std::span(shapes).subspan(1), op);
        ASSERT_TRUE(fold && many) << int(op);
        // Curves are refitted by each sweep, so areas agree to the fitting's accuracy.
        EXPECT_NEAR(area(rings(*many)), area(rings(*fold)), 1e-4 * (1 + std::abs(area(rings(*fold))))) << int(op);
        const auto got = rings(*many), want = rings(*fold);
        // Only covered or not covered is compared, so the two routes may split the same area into
        // different contours.
        for (double x = -9; x < 38; x += 1.7)
            for (double y = -9; y < 38; y += 1.3)
                EXPECT_EQ(winding(got, {x, y}) != 0, winding(want, {x, y}) != 0)
                    << int(op) << " at " << x << "," << y;
    }
    std::vector<BezPath> bad = {rect(0, 0, 1, 1), rect(0, 0, NAN, 1), rect(0, 0, 2, 2)};
    for (PathOp op : {PathOp::Union, PathOp::Intersection})
        EXPECT_FALSE(path_boolean_many(rect(0, 0, 3, 3), bad, op));
}

// A result built on only the part of an earlier result near the operand covers what the full sweep
// covers: contours far from the operand (one ring's hole among them) are kept, or dropped by an
// intersection, and a nearby operand that reaches every contour gives the full sweep's very path.
TEST(PathBooleanOnto, CoversWhatTheFullSweepCovers) {
    std::vector<BezPath> shapes;
    // A four by four grid with centres 9 apart and radius 6 makes neighbours overlap. It ends at x
    // = 33, well short of the ring, which starts at x = 48.
    for (int i = 0; i < 16; ++i) shapes.push_back(circle({i % 4 * 9.0, i / 4 * 9.0}, 6, i % 2 == 1));
    BezPath ring = circle({60, 10}, 12);
    ring.append(circle({62, 12}, 4, true));
    shapes.push_back(ring);
    struct Case {
        const char* name;
        BezPath operand;
        bool reaches_all;
    };
    // The first operand retraces the last grid circle, so edges coincide. The second crosses the
    // ring's left edge at x = 48 but stops at 50, before the hole begins at 58. The third touches
    // no contour at all, and the last encloses them all.
    const Case cases[] = {
        {"corner circle", circle({27, 27}, 6), false},
        {"ring's edge, not its hole", rect(46, -4, 50, 24), false},
        {"inside the hole", circle({62, 12}, 1.5), false},
        {"over everything", rect(-10, -10, 80, 40), true},
    };
    for (PathOp op : {PathOp::Union, PathOp::Exclusion, PathOp::Difference, PathOp::Intersection}) {
        const auto before = path_boolean_many(shapes[0], std::span(shapes).subspan(1), PathOp::Exclusion);
        ASSERT_TRUE(before);
        for (const Case& c : cases) {
            const auto full = path_boolean_op(*before, c.operand, op);
            const auto part = path_boolean_onto(*before, c.operand, op);
            ASSERT_TRUE(full && part) << c.name << " " << int(op);
            // Element by element equality is asked only here; for the local operands, contour
            // order and fitted curves may differ.
            if (c.reaches_all) {
                EXPECT_EQ(*part, *full) << c.name << " " << int(op);
            }
            const auto got = rings(*part), want = rings(*full);
            // The swept part is flattened and refitted on its own, so areas agree to the fitting's accuracy.
            EXPECT_NEAR(area(got), area(want), 1e-4 * (1 + std::abs(area(want)))) << c.name << " " << int(op);
            // The partial result's winding must itself be 0 or 1. A contour that was both kept and
            // swept again would count 2 and fail here, where a plain nonzero test would let it
            // pass.
            for (double x = -7; x < 75; x += 1.7)
                for (double y = -7; y < 35; y += 1.3)
                    EXPECT_EQ(winding(got, {x, y}), winding(want, {x, y}) != 0 ? 1 : 0)
                        << c.name << " " << int(op) << " at " << x << "," << y;
        }
    }
    std::vector<BezPath> bad = {rect(0, 0, NAN, 1)};
    EXPECT_FALSE(path_boolean_onto(rect(0, 0, 3, 3), bad[0], PathOp::Union));
}

// Keeps the order of the regions and of the indices inside each set, so comparing the output
// checks both.
std::vector<std::vector<std::uint32_t>> sets(const std::vector<OverlapRegion>& rs) {
    std::vector<std::vector<std::uint32_t>> out;
    for (const auto& r : rs) out.push_back(r.covering);
    return out;
}

TEST(PathOverlapRegions, TwoCirclesGiveThreeRegionsInOrder) {
    // Centres 60 apart with radius 50 leave a lens from x = 10 to x = 50, so the sample points
    // -30, 30 and 90 fall in the first circle only, in both, and in the second only.
    std::vector<OverlapShape> shapes = {{circle({0, 0}, 50), false}, {circle({60, 0}, 50), false}};
    auto r = path_overlap_regions(shapes);
    ASSERT_TRUE(r);
    using V = std::vector<std::uint32_t>;
    EXPECT_EQ(sets(*r), (std::vector<V>{{0}, {0, 1}, {1}}));
    // The regions tile the union and each lies where its covering set says.
    auto ra = rings(shapes[0].path), rb = rings(shapes[1].path);
    // Summing the regions and comparing with the union's area exposes any part that is counted
    // twice or lost.
    double total = 0;
    for (const auto& reg : *r) {
        auto rr = rings(reg.path);
        total += area(rr);
        // Curved edges have to come back as cubics, not as the chords used to compute them.
        EXPECT_GT(count_kind(reg.path, PathElKind::CubicTo), 0u);
    }
    EXPECT_NEAR(total, area(rings(*path_boolean_op(shapes[0].path, shapes[1].path, PathOp::Union))), 1e-6);
    EXPECT_NE(winding(rings((*r)[0].path), {-30, 0}), 0);
    EXPECT_NE(winding(rings((*r)[1].path), {30, 0}), 0);
    EXPECT_NE(winding(rings((*r)[2].path), {90, 0}), 0);
}

TEST(PathOverlapRegions, FillRuleFlagOnConcentricSquares) {
    // Both squares run the same way, so the middle has winding 2. Even-odd leaves it out, giving
    // 900 - 100 = 800 and a hole, while nonzero fills it and the inner edges disappear.
    BezPath two = rect(0, 0, 30, 30);
    two.append(rect(10, 10, 20, 20));  // same direction
    std::vector<OverlapShape> eo = {{two, true}};
    auto r = path_overlap_regions(eo);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 1u);
    EXPECT_EQ((*r)[0].covering, std::vector<std::uint32_t>{0});
    EXPECT_EQ(subpaths((*r)[0].path), 2u);  // outer then its hole
    EXPECT_NEAR(area(rings((*r)[0].path)), 800, 1e-9);

    std::vector<OverlapShape> nz = {{two, false}};
    r = path_overlap_regions(nz);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 1u);
    EXPECT_EQ(subpaths((*r)[0].path), 1u);
    EXPECT_NEAR(area(rings((*r)[0].path)), 900, 1e-9);
}

TEST(PathOverlapRegions, CoveringSetsAreOrderedLexicographically) {
    std::vector<OverlapShape> shapes = {
        {rect(0, 0, 30, 10), false}, {rect(10, 0, 50, 10), false}, {rect(20, 0, 60, 10), false}};
    auto r = path_overlap_regions(shapes);
    ASSERT_TRUE(r);
    using V = std::vector<std::uint32_t>;
    // The edges at x = 0, 10, 20, 30, 50 and 60 cut the strip into five parts. No part has shape 1
    // alone, because shape 2 starts before shape 0 ends.
    EXPECT_EQ(sets(*r), (std::vector<V>{{0}, {0, 1}, {0, 1, 2}, {1, 2}, {2}}));
    std::vector<double> widths;
    for (const auto& reg : *r) widths.push_back(area(rings(reg.path)) / 10);
    EXPECT_EQ(widths, (std::vector<double>{10, 10, 10, 20, 10}));
}

TEST(PathOverlapRegions, Limits) {
    // Reading the value directly relies on no shapes being a success with no regions, not a
    // failure.
    EXPECT_EQ(path_overlap_regions({})->size(), 0u);
    std::vector<OverlapShape> empties(3);
    EXPECT_EQ(path_overlap_regions(empties)->size(), 0u);

    std::vector<OverlapShape> many(300, OverlapShape{rect(0, 0, 1, 1), false});
    EXPECT_FALSE(path_overlap_regions(many));
    // 256 shapes are the most accepted here; the 300 above are refused outright, not cut down to
    // the limit.
    many.resize(256);
    auto ok = path_overlap_regions(many);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ok->size(), 1u);
    EXPECT_EQ((*ok)[0].covering.size(), 256u);

    // Stacked identical circles share every edge: one region covered by all of them.
    std::vector<OverlapShape> stacked(256, OverlapShape{circle({50, 50}, 40), false});
    auto one_region = path_overlap_regions(stacked);
    ASSERT_TRUE(one_region);
    ASSERT_EQ(one_region->size(), 1u);
    EXPECT_EQ((*one_region)[0].covering.size(), 256u);
    // Six elements are just enough for a move-to, four quarter arcs and a close, so the shared
    // edges must not be split into extra pieces.
    EXPECT_LE((*one_region)[0].path.size(), 6u);

    std::vector<OverlapShape> bad = {{rect(0, 0, 1, 1), false}, {rect(0, 0, 1e9, 1), false}};
    EXPECT_FALSE(path_overlap_regions(bad));

    // 5000 separate squares in one shape: the first 4096 regions come back.
    BezPath grid;
    // Squares 2 wide on a pitch of 3 leave gaps of 1, so none merge and each is its own region.
    // There are 100 in a row and 50 rows.
    for (int i = 0; i < 5000; ++i) grid.append(rect(i % 100 * 3, i / 100 * 3, i % 100 * 3 + 2, i / 100 * 3 + 2));
    std::vector<OverlapShape> one = {{grid, false}};
    auto capped = path_overlap_regions(one);
    ASSERT_TRUE(capped);
    // Too many regions shorten the result without failing it, unlike too many shapes.
    EXPECT_EQ(capped->size(), kOverlapMaxRegions);
}

}  // namespace
}  // namespace zelto
