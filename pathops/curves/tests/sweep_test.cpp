/*
 * Tests boolean operations on paths, the arrangement of segments with winding numbers beside them,
 * and the overlap regions of several shapes. The main method is sampling: the inputs' windings are
 * taken at grid points away from their edges, the operator or covering rule is applied to them,
 * and the result must wind exactly once where the answer is inside and not at all elsewhere. Other
 * tests use known areas, contour counts and element counts. Random shapes come from generators
 * with fixed seeds, and every draw advances the generator, so adding or removing one changes the
 * shapes that follow.
 */
#include "zelto/curves/sweep.hpp"
#include "zelto/curves/affine.hpp"
#include "zelto/curves/boolean.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "boolean_testing.hpp"

namespace zelto {
namespace {

using namespace testing_booleans;

bool op_holds(PathOp op, bool a, bool b) {
    switch (op) {
        case PathOp::Union: return a || b;
        case PathOp::Intersection: return a && b;
        case PathOp::Difference: return a && !b;
        case PathOp::Exclusion: return a != b;
    }
    return false;
}

// Outers and holes can share one path because holes run the other way: inside a hole, +1 and -1
// add up to 0.
BezPath join(const std::vector<SweepContour>& cs) {
    BezPath p;
    for (const auto& c : cs) p.append(c.path);
    return p;
}

// Random test shapes on a coarse lattice (so that edges are shared, collinear and meet at vertices) mixed with
// circles, stars and self-crossing polygons.
BezPath random_shape(std::mt19937& rng) {
    // A kind of 5 has no case of its own and falls to the default, the polygon of scattered
    // points.
    std::uniform_int_distribution<int> kind(0, 5), lat(0, 8);
    std::uniform_real_distribution<double> u(0, 1);
    switch (kind(rng)) {
        case 0: {
            int x0 = lat(rng), y0 = lat(rng);
            // The halving is integer division, so lat gives 0 to 4 and each side is 10 to 50 long,
            // never zero.
            return rect(x0 * 10, y0 * 10, x0 * 10 + 10 * (1 + lat(rng) / 2), y0 * 10 + 10 * (1 + lat(rng) / 2));
        }
        case 1: return circle({20 + 60 * u(rng), 20 + 60 * u(rng)}, 5 + 30 * u(rng), u(rng) < 0.5);
        case 2: {
            std::vector<Point> pts;
            // Three to eleven lattice points, which may repeat or line up, so edges of zero length
            // and edges that double back occur.
            int n = 3 + lat(rng);
            for (int i = 0; i < n; ++i) pts.push_back({10.0 * lat(rng), 10.0 * lat(rng)});
            return polygon(pts);
        }
        case 3: {
            std::vector<Point> pts;
            int n = 5 + lat(rng);
            Point c{30 + 40 * u(rng), 30 + 40 * u(rng)};
            for (int i = 0; i < 2 * n; ++i) {
                // Even points lie 21 to 35 from the centre and odd ones 6 to 10. The 2n steps of
                // pi / n make one full turn.
                double a = i * std::numbers::pi / n, r = (i % 2 ? 10 : 35) * (0.6 + 0.4 * u(rng));
                pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
            }
            return polygon(pts);
        }
        case 4: {
            // The lower corner is at most 80, so the rectangle always has some area. With a corner
            // past 40, the inner square sticks out of it.
            BezPath p = rect(10.0 * lat(rng), 10.0 * lat(rng), 90, 90);
            p.append(rect(40, 40, 60, 60));  // same direction: nonzero keeps it filled
            return p;
        }
        default: {
            std::vector<Point> pts;
            for (int i = 0; i < 12; ++i) pts.push_back({100 * u(rng), 100 * u(rng)});
            return polygon(pts);
        }
    }
}

// Sample points away from every input edge, with the inputs' winding numbers there.
struct Sample {
    Point q;
    int wa, wb;
};

// The grid covers about -3 to 105 before scaling, and the margin scales with it. The odd offsets
// and steps keep samples off the multiples of ten where lattice edges lie. The windings depend on
// neither operator nor fill rule, so one set of samples serves every combination tried on a pair.
std::vector<Sample> samples(const BezPath& a, const BezPath& b, double scale = 1, double margin = 0.05) {
    auto ra = rings(a), rb = rings(b);
    std::vector<Sample> out;
    for (double y = -3.3; y < 105; y += 2.7) {
        for (double x = -3.1; x < 105; x += 2.9) {
            Point q{x * scale, y * scale};
            // Right beside an edge, rounding or flattening could put a point on either side, so
            // such points say nothing about the operator.
            if (dist_to_rings(ra, q) < margin * scale || dist_to_rings(rb, q) < margin * scale) continue;
            out.push_back({q, winding(ra, q), winding(rb, q)});
        }
    }
    return out;
}

// The result's winding agrees with the operator applied to the inputs' windings at the sample points.
void expect_matches(const std::vector<Sample>& ss, PathOp op, SweepFillRule rule, const std::vector<SweepContour>& out,
                    const std::string& what) {
    auto rr = rings(join(out));
    // The lowest bit also gives the parity of negative windings: -1 & 1 is 1.
    auto inside = [&](int w) { return rule == SweepFillRule::NonZero ? w != 0 : (w & 1) != 0; };
    int bad = 0;
    for (const Sample& s : ss) {
        bool want = op_holds(op, inside(s.wa), inside(s.wb));
        int w = winding(rr, s.q);
        // Output contours never overlap: winding is 0 outside and exactly 1 inside (outers positive).
        if (want != (w != 0) || (w != 0 && w != 1)) ++bad;
    }
    EXPECT_EQ(bad, 0) << what;
}

TEST(SweepBoolean, RandomShapesAgreeWithWindingsAtSamplePoints) {
    std::mt19937 rng(12345);
    for (int iter = 0; iter < 80; ++iter) {
        BezPath a = random_shape(rng), b = random_shape(rng);
        // Every third round gives a two subpaths that may overlap or cancel, so its own windings
        // can go beyond one.
        if (iter % 3 == 0) a.append(random_shape(rng));
        auto ss = samples(a, b);
        for (SweepFillRule rule : {SweepFillRule::NonZero, SweepFillRule::EvenOdd}) {
            for (PathOp op : {PathOp::Union, PathOp::Intersection, PathOp::Difference, PathOp::Exclusion}) {
                auto out = sweep_boolean(a, b, rule, op);
                ASSERT_TRUE(out.has_value()) << out.error();
                expect_matches(ss, op, rule, *out, "iteration " + std::to_string(iter) + " op " +
                                                       std::to_string(int(op)) + " rule " + std::to_string(int(rule)));
            }
        }
    }
}

TEST(SweepBoolean, TinyAndHugeScales) {
    std::mt19937 rng(2024);
    for (double scale : {1e-4, 1e6}) {
        for (int iter = 0; iter < 25; ++iter) {
            BezPath a = random_shape(rng).transformed(Affine::scale(scale, scale));
            BezPath b = random_shape(rng).transformed(Affine::scale(scale, scale));
            // In shape units the margin is 0.15, three times the default; at scale 1e6 that is
            // 150000.
            auto ss = samples(a, b, scale, 0.15);
            for (PathOp op : {PathOp::Union, PathOp::Intersection, PathOp::Difference, PathOp::Exclusion}) {
                auto out = sweep_boolean(a, b, SweepFillRule::NonZero, op);
                ASSERT_TRUE(out.has_value()) << out.error();
                expect_matches(ss, op, SweepFillRule::NonZero, *out,
                               "scale " + std::to_string(scale) + " iteration " + std::to_string(iter));
            }
        }
    }
}

TEST(SweepBoolean, NearlyCoincidentCopies) {
    // Each shape against a copy of itself nudged or turned by a tiny amount, from below the grid step to well above.
    std::mt19937 rng(555);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int iter = 0; iter < 40; ++iter) {
        BezPath a = random_shape(rng);
        // Runs through 1e-9 up to 1e-4, one power of ten per round, then starts over.
        double eps = std::pow(10.0, -9 + iter % 6);
        // The turn is about (50, 50), the middle of the shapes, so that no part of a shape swings
        // much farther than the others.
        Affine nudge = Affine::translate(50, 50) * Affine::rotate(eps * u(rng)) *
                       Affine::translate(-50 + eps * u(rng), -50 + eps * u(rng));
        BezPath b = a.transformed(nudge);
        // The margin of 0.05 is wider than the largest nudge, so both copies wind alike at the
        // samples. Difference and Exclusion must therefore be empty there, and Union and
        // Intersection must both equal the shape.
        auto ss = samples(a, b);
        for (PathOp op : {PathOp::Union, PathOp::Intersection, PathOp::Difference, PathOp::Exclusion}) {
            auto out = sweep_boolean(a, b, SweepFillRule::NonZero, op);
            ASSERT_TRUE(out.has_value()) << out.error();
            expect_matches(ss, op, SweepFillRule::NonZero, *out, "eps " + std::to_string(eps));
        }
    }
}

TEST(SweepBoolean, AreasAddUpForRandomShapes) {
    std::mt19937 rng(777);
    for (int iter = 0; iter < 60; ++iter) {
        BezPath a = random_shape(rng), b = random_shape(rng);
        // Holes wind negatively, so the signed sum of the contours is the net area. The result is
        // dereferenced without a check, which assumes the operation succeeds on these shapes.
        auto area_of = [&](PathOp op) { return area(rings(join(*sweep_boolean(a, b, SweepFillRule::NonZero, op)))); };
        double u = area_of(PathOp::Union), i = area_of(PathOp::Intersection);
        double d = area_of(PathOp::Difference), x = area_of(PathOp::Exclusion);
        // A second run of the same union, compared far more tightly than the rest: equal input
        // must give an equal area.
        double ab = area_of(PathOp::Union);
        double ba = area(rings(join(*sweep_boolean(b, a, SweepFillRule::NonZero, PathOp::Difference))));
        EXPECT_GE(i, -1e-9);
        // The union splits into a without b, b without a, and what they share. The exclusion is
        // the union less the shared part.
        EXPECT_NEAR(u, d + i + ba, 0.05) << iter;
        EXPECT_NEAR(x, u - i, 0.05) << iter;
        EXPECT_NEAR(ab, u, 1e-9);
    }
}

TEST(SweepBoolean, SharedAndCollinearEdges) {
    struct Case {
        BezPath a, b;
        PathOp op;
        double area;
        // Holes count as contours too, so the square with a hole has 2. Its area is 900 - 100 =
        // 800.
        std::size_t contours;
    };
    std::vector<Case> cases = {
        {rect(0, 0, 10, 10), rect(10, 0, 20, 10), PathOp::Union, 200, 1},        // shared edge
        {rect(0, 0, 10, 10), rect(10, 0, 20, 10), PathOp::Intersection, 0, 0},
        {rect(0, 0, 20, 10), rect(10, 0, 30, 10), PathOp::Union, 300, 1},        // collinear overlap
        {rect(0, 0, 20, 10), rect(10, 0, 30, 10), PathOp::Intersection, 100, 1},
        {rect(0, 0, 20, 10), rect(10, 0, 30, 10), PathOp::Exclusion, 200, 2},
        {rect(0, 0, 10, 10), rect(0, 0, 10, 10), PathOp::Union, 100, 1},         // identical
        {rect(0, 0, 10, 10), rect(0, 0, 10, 10), PathOp::Difference, 0, 0},
        {rect(0, 0, 10, 10), rect(0, 0, 10, 10), PathOp::Exclusion, 0, 0},
        {rect(0, 0, 10, 10), rect(10, 10, 20, 20), PathOp::Union, 200, 2},       // corners touch
        {rect(0, 0, 10, 10), rect(5, 10, 8, 20), PathOp::Union, 130, 1},         // T contact on an edge
        {rect(0, 0, 30, 30), rect(10, 10, 20, 20), PathOp::Exclusion, 800, 2},   // hole
        {rect(0, 0, 30, 30), rect(0, 10, 20, 20), PathOp::Difference, 700, 1},   // notch from the side
    };
    // The index k appears in failure messages and is the position in the table above, counted from
    // 0.
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        auto out = sweep_boolean(c.a, c.b, SweepFillRule::NonZero, c.op);
        ASSERT_TRUE(out) << k;
        EXPECT_NEAR(area(rings(join(*out))), c.area, 1e-6) << k;
        EXPECT_EQ(out->size(), c.contours) << k;
    }
}

TEST(SweepBoolean, PolygonOutputHasNoRedundantPoints) {
    // Union of two squares sharing an edge: the six corners once each, the close-path drawing the last side.
    auto out = sweep_boolean(rect(0, 0, 10, 10), rect(10, 0, 20, 10), SweepFillRule::NonZero, PathOp::Union);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), 1u);
    const BezPath& p = (*out)[0].path;
    // The input corners at (10, 0) and (10, 10) stay as points although they now lie on straight
    // sides; only the shared edge disappears.
    EXPECT_EQ(p.size(), 7u);  // move, five lines, close
    EXPECT_EQ(count_kind(p, PathElKind::LineTo), 5u);
    EXPECT_EQ(p.elements().back().kind, PathElKind::ClosePath);
    // The square's sides are cut where the other path's inner edges cross them; the pieces join up again.
    BezPath halves = rect(-5, -5, 10, 25);
    // The two halves meet at x = 10 and together cover the whole square. Their common edge cuts
    // the square's sides at (10, 0) and (10, 20), points that are corners of neither result nor
    // square and must vanish.
    halves.append(rect(10, -5, 25, 25));
    auto same = sweep_boolean(rect(0, 0, 20, 20), halves, SweepFillRule::NonZero, PathOp::Intersection);
    ASSERT_TRUE(same);
    ASSERT_EQ(same->size(), 1u);
    EXPECT_EQ((*same)[0].path.size(), 5u);  // move, three lines, close
    EXPECT_NEAR(area(rings((*same)[0].path)), 400, 1e-9);
}

TEST(SweepBoolean, HoleIsMarkedAndParented) {
    auto out = sweep_boolean(rect(0, 0, 30, 30), rect(10, 10, 20, 20), SweepFillRule::NonZero, PathOp::Difference);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), 2u);
    EXPECT_TRUE((*out)[0].outer);
    // Tests that there is no parent at all. Index 0 is a valid parent, as the hole shows.
    EXPECT_FALSE((*out)[0].parent);
    EXPECT_FALSE((*out)[1].outer);
    EXPECT_EQ((*out)[1].parent, 0u);
    EXPECT_GT(area(rings((*out)[0].path)), 0);
    EXPECT_LT(area(rings((*out)[1].path)), 0);

    // An island inside the hole is an outer contour whose parent is the hole.
    BezPath a = rect(0, 0, 30, 30);
    a.append(rect(12, 12, 18, 18));
    // Under even-odd, a is empty where its inner square doubles it. Between 10 and 20 both inputs
    // are inside, so the exclusion leaves a hole, except from 12 to 18, where only b is inside: an
    // island of 6 * 6 = 36.
    auto ring = sweep_boolean(a, rect(10, 10, 20, 20), SweepFillRule::EvenOdd, PathOp::Exclusion);
    ASSERT_TRUE(ring);
    ASSERT_EQ(ring->size(), 3u);
    // Zero doubles as "not found", which the assertion after the loop turns into a failure.
    std::size_t island = 0;
    for (std::size_t i = 0; i < ring->size(); ++i)
        if ((*ring)[i].outer && (*ring)[i].parent) island = i;
    ASSERT_NE(island, 0u);
    EXPECT_FALSE((*ring)[*(*ring)[island].parent].outer);
    EXPECT_NEAR(area(rings((*ring)[island].path)), 36, 1e-9);
}

TEST(SweepBoolean, CirclesKeepTheirCurves) {
    BezPath a = circle({0, 0}, 50), b = circle({60, 0}, 50);
    auto out = sweep_boolean(a, b, SweepFillRule::NonZero, PathOp::Union);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), 1u);
    const BezPath& p = (*out)[0].path;
    // Bounds instead of exact counts leave room for where the arcs are joined. The circles cross
    // at (30, 40) and (30, -40), and no piece may turn into lines.
    EXPECT_LE(p.size(), 12u);
    EXPECT_GE(count_kind(p, PathElKind::CubicTo), 6u);
    EXPECT_EQ(count_kind(p, PathElKind::LineTo), 0u);
    // Lens of two r = 50 circles 60 apart: the union's area is the two discs less the lens.
    double r = 50, dd = 60, lens = 2 * r * r * std::acos(dd / (2 * r)) - dd / 2 * std::sqrt(4 * r * r - dd * dd);
    // (Four cubic arcs hold slightly more than a true circle.)
    EXPECT_NEAR(area(rings(p, 400)), 2 * std::numbers::pi * r * r - lens, 6);
    // Every output point lies on the input curves, the two crossings on both of them.
    auto fine_a = rings(a, 20000), fine_b = rings(b, 20000);
    // Collects the distinct points lying on both circles. The inputs are flattened so finely that
    // their chords stray from the arcs by less than the 1e-6 allowed below.
    std::vector<Point> on_both;
    for (const PathEl& el : p)
        if (el.end_point()) {
            Point e = *el.end_point();
            double da = dist_to_rings(fine_a, e), db = dist_to_rings(fine_b, e);
            EXPECT_LT(std::min(da, db), 1e-6);
            // A closed contour can come back to its first point, so a point already found is not
            // counted again.
            if (std::max(da, db) < 1e-6 && std::find(on_both.begin(), on_both.end(), e) == on_both.end())
                on_both.push_back(e);
        }
    EXPECT_EQ(on_both.size(), 2u);

    auto same = sweep_boolean(a, a, SweepFillRule::NonZero, PathOp::Union);
    ASSERT_TRUE(same);
    ASSERT_EQ(same->size(), 1u);
    // A circle is four cubics, so a move, four curves and a close make 6: the doubled outline has
    // collapsed into one.
    EXPECT_LE((*same)[0].path.size(), 6u);
}

TEST(SweepBoolean, TangentCircles) {
    BezPath a = circle({0, 0}, 50), b = circle({100, 0}, 50), inner = circle({25, 0}, 25);
    auto u = sweep_boolean(a, b, SweepFillRule::NonZero, PathOp::Union);
    ASSERT_TRUE(u);
    // The radii add up to the distance of 100, so the discs share only (50, 0), and touching at a
    // point doesn't join them.
    EXPECT_EQ(u->size(), 2u);
    auto i = sweep_boolean(a, b, SweepFillRule::NonZero, PathOp::Intersection);
    ASSERT_TRUE(i);
    // Only the area is limited, not the number of contours, so a sliver at the contact point is
    // accepted.
    EXPECT_NEAR(area(rings(join(*i))), 0, 1e-3);
    // Internally tangent: the difference is a crescent, one contour touching itself at most at a point.
    auto d = sweep_boolean(a, inner, SweepFillRule::NonZero, PathOp::Difference);
    ASSERT_TRUE(d);
    // The expected area comes from the same flattening at the same fineness, so the gap between
    // cubic arcs and true circles doesn't count as an error.
    EXPECT_NEAR(area(rings(join(*d), 400)), area(rings(a, 400)) - area(rings(inner, 400)), 0.2);
}

TEST(SweepBoolean, FillRulesOnSelfCrossingFigure) {
    // A pentagram: even-odd leaves the centre empty, nonzero fills it.
    std::vector<Point> pts;
    for (int i = 0; i < 5; ++i) {
        // Each step is 144 degrees, two fifths of a turn, so five steps go round twice and the
        // centre is wound twice.
        double ang = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
        pts.push_back({50 + 40 * std::cos(ang), 50 + 40 * std::sin(ang)});
    }
    BezPath star = polygon(pts);
    auto nz = sweep_boolean(star, BezPath{}, SweepFillRule::NonZero, PathOp::Union);
    auto eo = sweep_boolean(star, BezPath{}, SweepFillRule::EvenOdd, PathOp::Union);
    ASSERT_TRUE(nz && eo);
    EXPECT_EQ(nz->size(), 1u);
    // The five points of the star touch only at corners, so even-odd gives five separate contours.
    EXPECT_EQ(eo->size(), 5u);
    // The input winds twice here, but output contours don't overlap, so the result winds once.
    EXPECT_EQ(winding(rings(join(*nz)), {50, 50}), 1);
    EXPECT_EQ(winding(rings(join(*eo)), {50, 50}), 0);
}

TEST(SweepBoolean, RejectsNonFiniteInput) {
    BezPath bad;
    bad.move_to({0, 0});
    bad.line_to({NAN, 1});
    bad.line_to({1, 1});
    // The NaN is in the first operand here and the infinity in the second one below, so both
    // operands have to be checked.
    EXPECT_FALSE(sweep_boolean(bad, rect(0, 0, 1, 1), SweepFillRule::NonZero, PathOp::Union));
    BezPath inf = rect(0, 0, 1, 1);
    inf.line_to({INFINITY, 0});
    EXPECT_FALSE(sweep_boolean(rect(0, 0, 1, 1), inf, SweepFillRule::NonZero, PathOp::Union));
}

TEST(SweepArrangement, WindingNumbersMatchInputsBesideEverySegment) {
    std::mt19937 rng(99);
    for (int iter = 0; iter < 20; ++iter) {
        std::vector<BezPath> paths;
        for (int k = 0; k < 5; ++k) paths.push_back(random_shape(rng));
        std::vector<SweepInput> inputs;
        // The inputs hold pointers into paths, so they are made only once it has stopped growing,
        // and paths must outlive the build. The ids are 0, 3, 6 and so on, so mistaking an index
        // for an id would show.
        for (std::uint32_t k = 0; k < paths.size(); ++k) inputs.push_back({&paths[k], k * 3});
        auto arr = SweepArrangement::build(inputs, 1e-6);
        ASSERT_TRUE(arr) << arr.error();
        std::vector<std::vector<Ring>> rs;
        for (const auto& p : paths) rs.push_back(rings(p, 512));
        int checked = 0, bad = 0;
        for (const ArrangementSegment& s : arr->segments()) {
            Point v = s.to - s.from;
            double len = length(v);
            if (len < 0.05) continue;
            Point mid = lerp(s.from, s.to, 0.5), n{-v.y / len, v.x / len};  // left normal (x right, y up)
            for (int side = 0; side < 2; ++side) {
                // Probes lie 0.01 to either side of the segment's middle. That is more than the
                // 0.005 checked below, so the segment's own edge doesn't rule them out, but
                // another edge passing nearby does.
                Point q = mid + n * (side == 0 ? 0.01 : -0.01);
                WindingNumbers w = arr->winding(side == 0 ? s.left_class : s.right_class);
                bool near = false;
                for (const auto& r : rs) near = near || dist_to_rings(r, q) < 0.005;
                if (near) continue;
                ++checked;
                for (std::uint32_t k = 0; k < paths.size(); ++k)
                    if (w.of(k * 3) != winding(rs[k], q)) ++bad;
            }
        }
        // Without this, a round in which nearly every probe was skipped would pass with nothing
        // tested.
        EXPECT_GT(checked, 10);
        EXPECT_EQ(bad, 0) << iter;
    }
}

TEST(SweepArrangement, SegmentsMeetOnlyAtEnds) {
    std::mt19937 rng(31);
    for (int iter = 0; iter < 10; ++iter) {
        std::vector<BezPath> paths;
        for (int k = 0; k < 6; ++k) paths.push_back(random_shape(rng));
        std::vector<SweepInput> inputs;
        for (std::uint32_t k = 0; k < paths.size(); ++k) inputs.push_back({&paths[k], k});
        auto arr = SweepArrangement::build(inputs, 1e-6);
        ASSERT_TRUE(arr);
        auto segs = arr->segments();
        int faults = 0;
        for (std::size_t i = 0; i < segs.size(); ++i) {
            for (std::size_t j = i + 1; j < segs.size(); ++j) {
                Point a = segs[i].from, b = segs[i].to, c = segs[j].from, d = segs[j].to;
                // Exact comparison works because segments that meet are expected to share
                // identical end points.
                if (a == c && b == d) ++faults;  // coinciding segments are merged
                double o1 = cross(b - a, c - a), o2 = cross(b - a, d - a);
                double o3 = cross(d - c, a - c), o4 = cross(d - c, b - c);
                // All four signs must be strict, so segments that share an end or merely touch,
                // where a cross product is zero, are not counted.
                if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) ++faults;
            }
        }
        EXPECT_EQ(faults, 0) << iter;
    }
}

TEST(SweepBoolean, ClosedSingleCurveCutByALine) {
    // One cubic leaving and returning to (0, 0): a teardrop. Cutting it keeps both of its ends right.
    BezPath drop;
    drop.move_to({0, 0});
    drop.cubic_to({120, -80}, {120, 80}, {0, 0});
    drop.close_path();
    auto whole = sweep_boolean(drop, BezPath{}, SweepFillRule::NonZero, PathOp::Union);
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->size(), 1u);
    EXPECT_EQ(count_kind((*whole)[0].path, PathElKind::CubicTo), 1u);
    // The drop may run in either direction, but an outer contour always comes out positive, so
    // only the size is compared.
    double full = std::abs(area(rings(drop, 400)));
    EXPECT_NEAR(area(rings((*whole)[0].path, 400)), full, 1e-6);
    auto cut = sweep_boolean(drop, rect(40, -100, 200, 100), SweepFillRule::NonZero, PathOp::Difference);
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->size(), 1u);
    auto ss = samples(drop, rect(40, -100, 200, 100));
    expect_matches(ss, PathOp::Difference, SweepFillRule::NonZero, *cut, "teardrop");
    // Along the curve x = 360t(1 - t), which passes 40 at t of about 0.127 and 0.873. What remains
    // is one piece from each end of the same cubic, joined at (0, 0) and closed by the cutting
    // line.
    EXPECT_EQ(count_kind((*cut)[0].path, PathElKind::CubicTo), 2u);
}

TEST(SweepBoolean, CrowdedCrossingsNearOnePoint) {
    // Thin triangles through the centre: thousands of crossings within a unit of it.
    BezPath star;
    for (int i = 0; i < 120; ++i) {
        // The angles cover half a turn, since each triangle reaches through the centre to the
        // mirrored point q. At angle 0 all three corners have y = 50, so that triangle is flat.
        double a = i * std::numbers::pi / 120;
        Point p{50 + 45 * std::cos(a), 50 + 45 * std::sin(a)}, q{100 - p.x, 100 - p.y};
        star.append(polygon({p, q, {q.x + 0.7, q.y}}));
    }
    BezPath disc = circle({50, 50}, 20);
    auto ss = samples(star, disc);
    // The disc swallows the crowded centre in the union and removes it in the difference. The
    // crossings there must be resolved correctly even though they don't appear in the result.
    for (PathOp op : {PathOp::Union, PathOp::Difference}) {
        auto out = sweep_boolean(star, disc, SweepFillRule::NonZero, op);
        ASSERT_TRUE(out) << out.error();
        expect_matches(ss, op, SweepFillRule::NonZero, *out, "star");
    }
}

TEST(SweepBoolean, QuadraticPiecesStayQuadratic) {
    BezPath lens;
    lens.move_to({0, 50});
    lens.quad_to({50, -50}, {100, 50});
    lens.quad_to({50, 150}, {0, 50});
    lens.close_path();
    auto out = sweep_boolean(lens, rect(50, 0, 150, 100), SweepFillRule::NonZero, PathOp::Difference);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), 1u);
    // The cut at x = 50 goes through the middle of both curves, leaving the left half of each.
    // They must stay quadratic and not be raised to cubics.
    EXPECT_EQ(count_kind((*out)[0].path, PathElKind::QuadTo), 2u);
    EXPECT_EQ(count_kind((*out)[0].path, PathElKind::CubicTo), 0u);
    EXPECT_NEAR(area(rings((*out)[0].path, 400)), area(rings(lens, 400)) / 2, 0.05);
}

TEST(SweepArrangement, ClassZeroIsOutsideAndSelectionByPredicate) {
    BezPath a = rect(0, 0, 10, 10), b = rect(5, 5, 15, 15);
    SweepInput in[] = {{&a, 0}, {&b, 1}};
    auto arr = SweepArrangement::build(in, 1e-6);
    ASSERT_TRUE(arr);
    EXPECT_TRUE(arr->winding(0).entries.empty());
    auto only_b = arr->contours([](const WindingNumbers& w) { return w.of(1) != 0 && w.of(0) == 0; });
    // Of b's 100, the 5 by 5 corner shared with a is left out, which makes 75.
    EXPECT_NEAR(area(rings(join(only_b))), 75, 1e-9);
    // The second argument of build must be a positive number: zero and NaN give no arrangement.
    EXPECT_FALSE(SweepArrangement::build(in, 0));
    EXPECT_FALSE(SweepArrangement::build(in, NAN));
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

using namespace testing_booleans;

// Random rings, discs with holes and islands, under both fill rules: every sample point lies in exactly the one
// region whose covering set is the set of shapes covering the point (none when no shape does).
TEST(SweepRegions, RegionsTileTheArrangementWithTheirHoles) {
    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> u(0, 1);
    for (int iter = 0; iter < 8; ++iter) {
        std::vector<OverlapShape> shapes;
        for (int k = 0; k < 4; ++k) {
            Point c{20 + 60 * u(rng), 20 + 60 * u(rng)};
            double r = 15 + 20 * u(rng);
            BezPath p = u(rng) < 0.5 ? circle(c, r) : rect(c.x - r, c.y - r, c.x + r, c.y + r);
            // At half the radius this circle still contains the island square, whose corners lie
            // about 0.28r from the centre. Under even-odd, hole and island appear whichever way
            // the circle runs.
            p.append(circle(c, r * 0.5, u(rng) < 0.5));  // hole or, under nonzero in the same direction, no hole
            p.append(rect(c.x - r * 0.2, c.y - r * 0.2, c.x + r * 0.2, c.y + r * 0.2));  // island in the hole
            shapes.push_back({p, u(rng) < 0.5});
        }
        auto regions = path_overlap_regions(shapes);
        ASSERT_TRUE(regions);
        std::vector<std::vector<Ring>> in, out;
        for (const auto& s : shapes) in.push_back(rings(s.path));
        for (const auto& r : *regions) out.push_back(rings(r.path));
        int bad = 0, checked = 0;
        for (double y = 0.3; y < 100; y += 2.3) {
            for (double x = 0.7; x < 100; x += 2.9) {
                Point q{x, y};
                bool near = false;
                // Filled in ascending order of shape index, and covering is compared as a whole
                // list, so it must hold the same indices in the same order.
                std::vector<std::uint32_t> want;
                for (std::uint32_t k = 0; k < shapes.size(); ++k) {
                    near = near || dist_to_rings(in[k], q) < 0.05;
                    int w = winding(in[k], q);
                    if (shapes[k].even_odd ? (w & 1) != 0 : w != 0) want.push_back(k);
                }
                if (near) continue;
                ++checked;
                int hits = 0;
                for (std::size_t r = 0; r < out.size(); ++r) {
                    int w = winding(out[r], q);
                    if (w == 0) continue;
                    ++hits;
                    // A region's own holes must cancel its winding, so a point in one gives 0 and
                    // isn't counted as a hit.
                    if (w != 1 || (*regions)[r].covering != want) ++bad;
                }
                // Catches both gaps and overlaps: a covered point needs exactly one region, an
                // uncovered point none.
                if (hits != (want.empty() ? 0 : 1)) ++bad;
            }
        }
        // The grid has 44 rows of 35 points, 1540 in all, so more than half must be far enough
        // from the edges to count.
        EXPECT_GT(checked, 800);
        EXPECT_EQ(bad, 0) << iter;
    }
}

}  // namespace
}  // namespace zelto
