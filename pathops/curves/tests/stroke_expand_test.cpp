/*
 * Checks expanded strokes mainly by what they cover rather than by their exact elements. The cases
 * build a centre line, expand it with a chosen width, joins, caps and dashes, and compare area,
 * winding numbers and subpath counts with values worked out by hand. Winding must not go negative,
 * since a negative loop could cancel a positive one under the nonzero rule and leave a hole in the
 * stroke. For extreme sizes and seeded random paths only general properties are asserted, such as
 * bounded output and a covered centre line.
 */
#include "zelto/curves/stroke_expand.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "stroke_test_support.hpp"

namespace zelto {
namespace {

using namespace stroke_test;

BezPath line(Point a, Point b) {
    BezPath p;
    p.move_to(a);
    p.line_to(b);
    return p;
}

// Counting moves works as a count of pieces because each outline starts with its own MoveTo. An
// open solid stroke gives 1 and a closed ring gives 2, its outer and inner edge.
int subpath_count(const BezPath& p) {
    int n = 0;
    for (const PathEl& el : p)
        if (el.kind == PathElKind::MoveTo) ++n;
    return n;
}

// For round joins and caps the stroke is exactly the set of points within half the width of
// the centre line: compare the nonzero interior with that on a grid, away from the boundary.
void expect_round_stroke_is_neighbourhood(const BezPath& centre, double width, const char* what) {
    StrokeParams sp;
    sp.width = width;
    sp.join = LineJoin::Round;
    sp.start_cap = sp.end_cap = LineCap::Round;
    BezPath out = stroke_expand(centre, sp);
    auto outline = flatten_fine(out);
    auto line_polys = flatten_fine(centre, 256);
    Box b = bounds(outline);
    const int n = 120;
    int mismatches = 0, negatives = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Samples sit at cell centres, 120 by 120 over the outline's bounds, so none falls
            // exactly on the edge of the box.
            Point q{b.x0 + (b.x1 - b.x0) * (i + 0.5) / n, b.y0 + (b.y1 - b.y0) * (j + 0.5) / n};
            double d = dist_to_polys(q, line_polys, false);
            int w = winding(outline, q);
            // Negative winding is counted before the boundary band is skipped, so it is caught
            // right up to the edge of the stroke.
            if (w < 0) ++negatives;
            // Within 0.06 of the true boundary the approximated curves may put a sample on either
            // side, so it says nothing about the stroke.
            if (std::abs(d - width / 2) < 0.06) continue;
            if ((w != 0) != (d < width / 2)) ++mismatches;
        }
    EXPECT_EQ(mismatches, 0) << what;
    EXPECT_EQ(negatives, 0) << what;
    // Every outline vertex lies within the tolerance of the offset distance, or inside.
    for (const Poly& p : outline)
        for (Point q : p) EXPECT_LE(dist_to_polys(q, line_polys, false), width / 2 + 0.06) << what;
}

TEST(StrokeExpand, CapsOnAStraightLine) {
    struct Case {
        LineCap start, end;
        double area;
    };
    // The body is 100 by 10, area 1000. A square cap adds 5 by 10 = 50, and a round one adds half
    // a disc of radius 5, about 39.3.
    for (auto [start, end, area] : std::to_array<Case>({
             {LineCap::Butt, LineCap::Butt, 1000},
             {LineCap::Square, LineCap::Square, 1100},
             {LineCap::Round, LineCap::Round, 1000 + std::numbers::pi * 25},
             {LineCap::Square, LineCap::Round, 1050 + std::numbers::pi * 12.5},
         })) {
        StrokeParams sp;
        sp.width = 10;
        sp.start_cap = start;
        sp.end_cap = end;
        BezPath out = stroke_expand(line({0, 0}, {100, 0}), sp);
        auto polys = flatten_fine(out);
        // Round caps are chords within the tolerance of the circle.
        EXPECT_NEAR(signed_area(polys), area, 1.6) << int(start) << int(end);
        EXPECT_EQ(winding(polys, {50, 4.9}), 1);
        EXPECT_EQ(winding(polys, {50, 5.1}), 0);
        // The point lies 4 before the start, within the 5 that a square or round cap reaches and
        // beyond a butt end.
        EXPECT_EQ(winding(polys, {-4, 0}), start == LineCap::Butt ? 0 : 1);
        // This point tells square from round: it is sqrt(4² + 4.5²) ≈ 6.02 from the end, outside
        // the radius of 5 but inside the square cap.
        EXPECT_EQ(winding(polys, {104, 4.5}), end == LineCap::Square ? 1 : 0);
    }
}

TEST(StrokeExpand, JoinsAtARightAngle) {
    BezPath p;
    p.move_to({0, 0});
    p.line_to({100, 0});
    p.line_to({100, 100});
    struct Case {
        LineJoin join;
        double limit;
        double area;
    };
    // The two legs cover 1000 each and share a 5 by 5 square, which leaves 1975. A miter adds 25,
    // a bevel 12.5 and a round join a quarter disc of about 19.6.
    for (auto [join, limit, area] : std::to_array<Case>({
             {LineJoin::Miter, 4, 2000},
             {LineJoin::Miter, 1.2, 1987.5},  // sqrt(2) exceeds the limit: bevel
             {LineJoin::Bevel, 4, 1987.5},
             {LineJoin::Round, 4, 1975 + std::numbers::pi * 25 / 4},
         })) {
        StrokeParams sp;
        sp.width = 10;
        sp.join = join;
        sp.miter_limit = limit;
        BezPath out = stroke_expand(p, sp);
        Coverage c = coverage(out, {-10, -10, 110, 110}, 600);
        EXPECT_NEAR(c.area, area, 4) << int(join) << " " << limit;
        EXPECT_EQ(c.negative, 0);
        // Only the miter reaches (104, -4): it is about 5.66 from the corner, outside the round
        // join, and well past the bevel's edge from (100, -5) to (105, 0).
        EXPECT_EQ(winding(out, {104, -4}), join == LineJoin::Miter && limit > 1.5 ? 1 : 0);
    }
}

TEST(StrokeExpand, ClosedRectangleIsARing) {
    BezPath p;
    p.move_to({0, 0});
    p.line_to({100, 0});
    p.line_to({100, 50});
    p.line_to({0, 50});
    p.close_path();
    StrokeParams sp;
    sp.width = 10;
    BezPath out = stroke_expand(p, sp);
    EXPECT_EQ(subpath_count(out), 2);
    auto polys = flatten_fine(out);
    // The signed areas of the two edges add up to the ring only if they run in opposite
    // directions: 6600 - 3600 = 3000.
    EXPECT_NEAR(signed_area(polys), 110 * 60 - 90 * 40, 1e-6);
    EXPECT_EQ(winding(polys, {50, 25}), 0);
    EXPECT_EQ(winding(polys, {50, 0}), 1);
    EXPECT_EQ(winding(polys, {-4.9, -4.9}), 1);  // mitred corner at the start vertex too
    EXPECT_EQ(winding(polys, {-5.1, 25}), 0);
}

TEST(StrokeExpand, RoundStrokesCoverExactlyTheNeighbourhood) {
    {
        BezPath p;  // a cubic with a loop
        p.move_to({0, 0});
        p.cubic_to({100, 100}, {-30, 100}, {70, 0});
        expect_round_stroke_is_neighbourhood(p, 12, "loop");
    }
    {
        BezPath p;  // a cusp
        p.move_to({0, 0});
        // The derivative is zero at t = 0.5, at the point (50, 45), so there is no tangent there
        // to take an offset direction from.
        p.cubic_to({100, 60}, {0, 60}, {100, 0});
        expect_round_stroke_is_neighbourhood(p, 8, "cusp");
    }
    {
        BezPath p;  // tight turns narrower than the stroke
        p.move_to({0, 0});
        p.line_to({60, 0});
        p.line_to({0, 3});
        p.line_to({60, 6});
        p.quad_to({70, 30}, {20, 20});
        expect_round_stroke_is_neighbourhood(p, 20, "zigzag");
    }
    {
        // The radius is 10 and half the width is 15, so the inner offset passes through the centre
        // and turns inside out. The whole disc must still be covered, without a hole or negative
        // winding.
        BezPath p;  // a small circle much thinner than the stroke
        p.move_to({10, 0});
        p.cubic_to({10, 5.5}, {5.5, 10}, {0, 10});
        p.cubic_to({-5.5, 10}, {-10, 5.5}, {-10, 0});
        p.cubic_to({-10, -5.5}, {-5.5, -10}, {0, -10});
        p.cubic_to({5.5, -10}, {10, -5.5}, {10, 0});
        p.close_path();
        expect_round_stroke_is_neighbourhood(p, 30, "small circle");
    }
}

TEST(StrokeExpand, SharpJoinsNeverCancel) {
    // Acute zigzag with miters and bevels: every covered sample winds positively.
    BezPath p;
    p.move_to({0, 0});
    for (int i = 1; i < 8; ++i) p.line_to({i * 10.0, i % 2 ? 40.0 : 0.0});
    p.line_to({0, 20});
    for (LineJoin j : {LineJoin::Miter, LineJoin::Bevel}) {
        StrokeParams sp;
        sp.width = 9;
        sp.join = j;
        // The zigzag's tips have a miter ratio of about 4.1, so a limit of 10 keeps their long
        // miters instead of falling back to bevels.
        sp.miter_limit = 10;
        BezPath out = stroke_expand(p, sp);
        Coverage c = coverage(out, {-40, -40, 120, 80}, 200);
        EXPECT_EQ(c.negative, 0);
        EXPECT_GT(c.area, 0);
        // The centre line itself is always covered.
        for (double t = 0.05; t < 1; t += 0.1) {
            // These two points run along the first segment, (0, 0) to (10, 40), and the last, (70,
            // 40) to (0, 20), which crosses the zigzag.
            EXPECT_NE(winding(out, {10 * t, 40 * t}), 0);
            EXPECT_NE(winding(out, {70 * (1 - t), 20 * t + 40 * (1 - t)}), 0);
        }
    }
}

TEST(StrokeExpand, DashesWithOffset) {
    StrokeParams sp;
    sp.width = 10;
    // A single entry serves as both dash and gap, so the period is 20 and five dashes of 10 cover
    // half the line.
    sp.dashes = {10};
    BezPath out = stroke_expand(line({0, 0}, {100, 0}), sp);
    EXPECT_EQ(subpath_count(out), 5);
    EXPECT_NEAR(signed_area(flatten_fine(out)), 500, 1e-6);
    EXPECT_EQ(winding(out, {5, 0}), 1);
    EXPECT_EQ(winding(out, {15, 0}), 0);

    sp.dash_offset = 5;  // [0,5], [15,25], ..., [95,100]
    out = stroke_expand(line({0, 0}, {100, 0}), sp);
    // The two half dashes at the ends and four full ones still add up to a length of 50, so the
    // area stays 500 while the count rises to 6.
    EXPECT_EQ(subpath_count(out), 6);
    EXPECT_NEAR(signed_area(flatten_fine(out)), 500, 1e-6);
    EXPECT_EQ(winding(out, {2, 0}), 1);
    EXPECT_EQ(winding(out, {10, 0}), 0);
    EXPECT_EQ(winding(out, {20, 0}), 1);

    sp.dash_offset = -5;  // same as 15: [0,5] off, [5,15] on
    out = stroke_expand(line({0, 0}, {100, 0}), sp);
    EXPECT_EQ(winding(out, {2, 0}), 0);
    EXPECT_EQ(winding(out, {10, 0}), 1);
}

TEST(StrokeExpand, DashRunningThroughTheStartOfAClosedPathIsJoined) {
    BezPath sq;
    sq.move_to({0, 0});
    sq.line_to({100, 0});
    sq.line_to({100, 100});
    sq.line_to({0, 100});
    sq.close_path();
    StrokeParams sp;
    sp.width = 10;
    sp.dashes = {30, 20};
    sp.dash_offset = 10;  // the dash from 390 runs on to 20
    BezPath out = stroke_expand(sq, sp);
    EXPECT_EQ(winding(out, {-4, -4}), 1);  // mitred, not two butt ends
    // This point is on the closing side, 395 along the path, and so lies in the part of the dash
    // before the start vertex.
    EXPECT_EQ(winding(out, {0, 5}), 1);
    EXPECT_EQ(winding(out, {15, 0}), 1);
    EXPECT_EQ(winding(out, {25, 0}), 0);
    // The perimeter of 400 holds 8 periods of 50. Without joining, the dash from 390 to 420 would
    // be cut at the start vertex and the count would be 9.
    EXPECT_EQ(subpath_count(out), 8);

    sp.dashes = {1000, 10};  // one dash covers the whole ring
    out = stroke_expand(sq, sp);
    // The dash outlasts the ring, so the result must be a closed outline with two edges, not an
    // open strip whose butt ends meet at the start.
    EXPECT_EQ(subpath_count(out), 2);
    EXPECT_EQ(winding(out, {50, 50}), 0);
    EXPECT_EQ(winding(out, {-4, -4}), 1);
}

TEST(StrokeExpand, ZeroLengthDashesAndSubpathsDrawDots) {
    StrokeParams sp;
    sp.width = 4;
    sp.dashes = {0, 6};
    sp.start_cap = sp.end_cap = LineCap::Round;
    BezPath out = stroke_expand(line({0, 0}, {30, 0}), sp);
    // at 0, 6, 12, 18 and 24; the one that would start exactly at the end is not drawn
    EXPECT_EQ(subpath_count(out), 5);
    // Each dot has radius 2, so 1.5 beyond its centre is covered, while x = 3 lies midway between
    // two dots and stays empty.
    for (double x : {0.0, 6.0, 12.0, 24.0}) EXPECT_EQ(winding(out, {x + 1.5, 0}), 1) << x;
    EXPECT_EQ(winding(out, {3, 0}), 0);

    sp.start_cap = sp.end_cap = LineCap::Butt;
    // A butt cap adds nothing to a dash without length, so nothing is drawn at all.
    EXPECT_TRUE(stroke_expand(line({0, 0}, {30, 0}), sp).empty());

    sp.dashes.clear();
    // Only the start cap changes here and the end cap stays Butt, so the dot's shape follows the
    // start cap: a 4 by 4 square, then a disc of radius 2.
    sp.start_cap = LineCap::Square;
    out = stroke_expand(line({5, 5}, {5, 5}), sp);
    EXPECT_NEAR(signed_area(flatten_fine(out)), 16, 1e-9);
    sp.start_cap = LineCap::Round;
    out = stroke_expand(line({5, 5}, {5, 5}), sp);
    EXPECT_NEAR(signed_area(flatten_fine(out)), std::numbers::pi * 4, 0.05);
    BezPath lone;
    lone.move_to({1, 1});
    // A lone move draws nothing even with a round cap, unlike the zero-length line above.
    EXPECT_TRUE(stroke_expand(lone, sp).empty());
}

TEST(StrokeExpand, RejectsUnusableInput) {
    StrokeParams sp;
    for (double w : {0.0, -1.0, std::nan(""), double(INFINITY)}) {
        sp.width = w;
        EXPECT_TRUE(stroke_expand(line({0, 0}, {10, 0}), sp).empty()) << w;
    }
    sp.width = 1;
    EXPECT_TRUE(stroke_expand(line({0, 0}, {NAN, 0}), sp).empty());
    // Unusable dash patterns stroke solid.
    for (auto dashes : {std::vector<double>{-1, 2}, {0, 0}, {NAN}}) {
        // A negative entry, a pattern that adds up to zero and a NaN each lead to the undashed
        // stroke, one subpath, rather than to an empty result.
        sp.dashes = dashes;
        EXPECT_EQ(subpath_count(stroke_expand(line({0, 0}, {10, 0}), sp)), 1);
    }
}

TEST(StrokeExpand, HugeWidthsStayBounded) {
    // Many round corners and curves under an enormous width: coarser, but bounded output.
    BezPath p;
    p.move_to({0, 0});
    for (int i = 0; i < 10000; ++i) {
        p.line_to({i * 1.0, (i % 2) * 1.0});
        p.cubic_to({i + 0.3, 5}, {i + 0.6, -5}, {i + 1.0, 0});
    }
    StrokeParams sp;
    sp.width = 1e8;
    sp.join = LineJoin::Round;
    sp.start_cap = sp.end_cap = LineCap::Round;
    BezPath out = stroke_expand(p, sp);
    EXPECT_FALSE(out.empty());
    // The path has 20,000 segments, so the bound allows about 200 output elements for each. At a
    // fixed tolerance, round joins with a radius of 5e7 would need far more.
    EXPECT_LT(out.size(), 4'000'000u);
}

TEST(StrokeExpand, TooManyDashesStrokeSolid) {
    StrokeParams sp;
    sp.width = 1;
    // A period of 0.002 over a length of 1e7 would make 5 billion dashes; the solid stroke avoids
    // building them.
    sp.dashes = {0.001, 0.001};
    BezPath out = stroke_expand(line({0, 0}, {1e7, 0}), sp);
    EXPECT_EQ(subpath_count(out), 1);
}

TEST(StrokeExpand, CircleCoversItsDisc) {
    BezPath c = stroke_circle_path({3, 4}, 10, 0.05);
    auto polys = flatten_fine(c);
    // An edge that is off by the tolerance all the way round changes the area by the circumference
    // times 0.05, about 3.14.
    EXPECT_NEAR(signed_area(polys), std::numbers::pi * 100, 2 * std::numbers::pi * 10 * 0.05);
    for (const Poly& p : polys)
        for (Point q : p) EXPECT_NEAR(distance(q, {3, 4}), 10, 0.05);
    EXPECT_EQ(c[0], PathEl::move_to({13, 4}));
    // The tolerance is an absolute distance, not a share of the radius, so a circle 1000 times
    // larger has to meet the same 0.05.
    BezPath big = stroke_circle_path({0, 0}, 1e4, 0.05);
    for (const Poly& p : flatten_fine(big))
        for (Point q : p) EXPECT_NEAR(length(q), 1e4, 0.05);
}

// Radii so large that the segment count overflows an int (or its estimate is infinite) take the most segments.
TEST(StrokeExpand, HugeCircleTakesTheMostSegments) {
    struct Case { double radius, tolerance; };
    for (auto [radius, tolerance] : std::to_array<Case>({{1e300, 0.05}, {1e308, 1e-300}, {1e60, 1e-9}})) {
        BezPath c = stroke_circle_path({0, 0}, radius, tolerance);
        // The most segments is 1024; the other 2 elements include the opening move checked below.
        EXPECT_EQ(c.elements().size(), 1024u + 2) << radius;
        EXPECT_EQ(c[0], PathEl::move_to({radius, 0})) << radius;
    }
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

// Seeded random paths of lines, quadratics and cubics: a solid stroke always covers its centre
// line and never winds negatively, whatever the join, caps and width.
TEST(StrokeExpand, RandomPathsCoverTheirCentreLine) {
    std::uint64_t state = 12345;
    auto rnd = [&] {
        // Unsigned arithmetic wraps modulo 2^64, which the generator relies on. The top 53 bits,
        // scaled by 2^-53, give a double in [0, 1) without rounding, and the number stream is the
        // same on every platform.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) * 0x1.0p-53;
    };
    for (int trial = 0; trial < 40; ++trial) {
        BezPath p;
        p.move_to({rnd() * 100, rnd() * 100});
        const int n = 2 + static_cast<int>(rnd() * 6);
        for (int i = 0; i < n; ++i) {
            const double k = rnd();
            // C++ leaves open the order in which function arguments are evaluated, so compilers
            // may hand these points to quad_to and cubic_to in a different order and test
            // different paths from the same seed.
            auto pt = [&] { return Point{rnd() * 100, rnd() * 100}; };
            if (k < 0.4) p.line_to(pt());
            else if (k < 0.6) p.quad_to(pt(), pt());
            else p.cubic_to(pt(), pt(), pt());
        }
        if (rnd() < 0.3) p.close_path();
        StrokeParams sp;
        sp.width = 1 + rnd() * 25;
        // Truncating a value in [0, 3) gives 0, 1 or 2, so the casts here and below rely on the
        // enums numbering their three values from 0. A value added to either enum would not be
        // drawn until the factor grows.
        sp.join = static_cast<LineJoin>(static_cast<int>(rnd() * 3));
        sp.start_cap = static_cast<LineCap>(static_cast<int>(rnd() * 3));
        sp.end_cap = static_cast<LineCap>(static_cast<int>(rnd() * 3));
        sp.miter_limit = 1 + rnd() * 10;
        BezPath out = stroke_expand(p, sp);
        auto polys = flatten_fine(out);
        auto centre = flatten_fine(p, 64);
        for (const Poly& c : centre)
            for (std::size_t i = 0; i + 1 < c.size(); ++i)
                for (double f : {0.25, 0.5, 0.75}) {
                    // Samples at a quarter, half and three quarters lie inside each chord of the
                    // flattened centre line, away from its vertices.
                    Point q = lerp(c[i], c[i + 1], f);
                    EXPECT_GT(winding(polys, q), 0) << "trial " << trial << " at " << q.x << "," << q.y;
                }
        Box b = bounds(polys);
        const int g = 60;
        // A coarse 60 by 60 grid over the outline's bounds looks for negative winding away from
        // the centre line too, where overlapping joins and offsets could cancel.
        int negative = 0;
        for (int i = 0; i < g; ++i)
            for (int j = 0; j < g; ++j)
                negative += winding(polys, {b.x0 + (b.x1 - b.x0) * (i + 0.5) / g, b.y0 + (b.y1 - b.y0) * (j + 0.5) / g}) < 0;
        EXPECT_EQ(negative, 0) << "trial " << trial;
    }
}

}  // namespace
}  // namespace zelto
