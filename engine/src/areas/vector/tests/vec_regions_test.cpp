// Filled regions of vector edit mode: the one under the pointer and the stripes marking them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "engine_test_support.hpp"
#include "vector_chain.hpp"
#include "vector_fixture.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/vector/edit_args.hpp"
#include "zelto/engine/vector/regions.hpp"
#include "zelto/engine/vector/vertex_select.hpp"
#include "zelto/engine/engine_context.hpp"

namespace zelto {
namespace {

struct VecRegions : test::PageFixture {
    NodeId filled(VectorNetwork net) {
        return test::add_node(doc_mut(tab()), VectorKind{std::move(net)}, "Path", 0, 0, 100, 100);
    }
    EngineCaches& caches() { return *engine_context(e).caches(); }
};

VectorNetwork filled_square(double size) {
    VectorNetwork n = test::vector_square(0, 0, size);
    n.regions.push_back(Region{{{0, 1, 2, 3}}, WindingRule::nonZero});
    return n;
}

// A closed ring of `count` curved segments around (300, 300), its radius waving `waves` times.
VectorNetwork wavy_ring(std::uint64_t count, double radius, double wave, double waves) {
    VectorNetwork n;
    for (std::uint64_t i = 0; i < count; ++i) {
        const double a = 2 * 3.141592653589793 * static_cast<double>(i) / static_cast<double>(count);
        Vertex v;
        v.x = 300 + (radius + wave * std::sin(waves * a)) * std::cos(a);
        v.y = 300 + (radius + wave * std::sin(waves * a)) * std::sin(a);
        n.vertices.push_back(v);
        n.segments.push_back(Segment{i, (i + 1) % count, {2, 1}, {-2, -1}});
    }
    return n;
}

// Kept stripes are cut in another frame than the reference ones: the same pieces, to rounding.
void expect_same_stripes(const std::vector<LineSeg>& got, const std::vector<LineSeg>& want) {
    ASSERT_EQ(got.size(), want.size()) << testing::PrintToString(got) << "\n" << testing::PrintToString(want);
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_LT(distance(got[i].p0, want[i].p0), 1e-6) << i;
        EXPECT_LT(distance(got[i].p1, want[i].p1), 1e-6) << i;
    }
}

// The distances between neighbouring stripes, measured across them.
std::vector<double> stripe_gaps(const std::vector<LineSeg>& pieces) {
    std::vector<double> across;
    for (const LineSeg& l : pieces) across.push_back(std::round(dot((l.p0 + l.p1) * 0.5, Point{0.70710678, 0.70710678}) * 1e6) / 1e6);
    std::sort(across.begin(), across.end());
    across.erase(std::unique(across.begin(), across.end()), across.end());
    std::vector<double> gaps;
    for (std::size_t i = 1; i < across.size(); ++i) gaps.push_back(across[i] - across[i - 1]);
    return gaps;
}

TEST_F(VecRegions, TheRegionUnderThePointer) {
    VectorNetwork n = filled_square(100);
    n.regions.push_back(n.regions[0]);  // a second region over the same area
    const NodeId v = filled(n);
    struct Case {
        Point press;
        double zoom;
        std::optional<std::uint64_t> want;
    };
    for (const Case& c : std::to_array<Case>({
             {{0, 0}, 1, std::nullopt},  // on a point
             {{50, 50}, 1, 1},           // the later region answers
             {{3, 50}, 1, 1},            // 3 pixels from the path
             {{1.5, 50}, 1, std::nullopt},
             {{1.5, 50}, 4, 1},  // at zoom 4 the path's reach is half a unit
             {{150, 50}, 1, std::nullopt},
             {{50, 50}, 0, std::nullopt},
         }))
        EXPECT_EQ(vec_region_at_point(doc(), test::session_on(v), c.press.x, c.press.y, c.zoom), c.want)
            << c.press.x << " " << c.press.y << " zoom " << c.zoom;
    // Rounded corners: inside the sharp corner but outside the round one is no region.
    edit(v).as_mut<VectorKind>()->network.vertices[0].radius = 20;
    EXPECT_EQ(vec_region_at_point(doc(), test::session_on(v), 5, 5, 1), std::nullopt);
    EXPECT_EQ(vec_region_at_point(doc(), test::session_on(v), 20, 20, 1), 1u);
    // A layer whose fills are hidden shows no region.
    std::vector<Paint> fills = node(v).fills();
    for (Paint& p : fills) p.visible = false;
    edit(v).set_fills(fills);
    EXPECT_EQ(vec_region_at_point(doc(), test::session_on(v), 50, 50, 1), std::nullopt);
}

// The path's reach follows a bulging edge, far from its ends: near its top there is no region.
TEST_F(VecRegions, NearABulgingEdgeThereIsNoRegion) {
    VectorNetwork n = test::vector_chain({{0, 0}, {100, 0}}, {{0, 1}, {1, 0}});
    n.segments[0].ta = {0, -80};
    n.segments[0].tb = {0, -80};  // the curve's top is at y = -60
    n.regions.push_back(Region{{{0, 1}}, WindingRule::nonZero});
    const NodeId v = filled(n);
    struct Case {
        Point press;
        std::optional<std::uint64_t> want;
    };
    for (const Case& c : std::to_array<Case>({{{50, -30}, 0}, {{50, -56}, 0}, {{50, -59}, std::nullopt},
                                              {{50, -61}, std::nullopt}, {{50, -70}, std::nullopt}}))
        EXPECT_EQ(vec_region_at_point(doc(), test::session_on(v), c.press.x, c.press.y, 1), c.want) << c.press.y;
}

TEST_F(VecRegions, StripesKeepTheirSpacingNearEightPixels) {
    const NodeId v = filled(filled_square(100));
    for (auto [zoom, spacing] : std::to_array<std::pair<double, double>>({{1, 8}, {3, 6}, {0.7, 11.2}})) {
        const auto pieces = vec_region_hatching(caches(), doc(), test::session_on(v), {0, 0}, std::nullopt, Affine::scale(zoom, zoom));
        ASSERT_FALSE(pieces.empty()) << zoom;
        for (double g : stripe_gaps(pieces)) EXPECT_NEAR(g, spacing, 1e-5) << zoom;
        for (const LineSeg& l : pieces)
            for (Point p : {l.p0, l.p1}) {
                EXPECT_GE(p.x, -1e-6);
                EXPECT_LE(p.x, 100 * zoom + 1e-6);
            }
    }
    // A clip that misses the region, an empty list, a singular view: no stripes.
    EXPECT_TRUE(vec_region_hatching(caches(), doc(), test::session_on(v), {0}, Rect{200, 200, 300, 300}, Affine{}).empty());
    EXPECT_TRUE(vec_region_hatching(caches(), doc(), test::session_on(v), {}, std::nullopt, Affine{}).empty());
    EXPECT_TRUE(vec_region_hatching(caches(), doc(), test::session_on(v), {0, 9}, std::nullopt, Affine::scale(0, 1)).empty());
}

TEST_F(VecRegions, StripesStopAtAHoleOnlyByTheEvenOddRule) {
    VectorNetwork n = test::vector_square(0, 0, 100);
    test::vector_append(n, test::vector_square(30, 30, 40));  // runs the same way as the outside
    for (auto [rule, crosses] : std::to_array<std::pair<WindingRule, bool>>(
             {{WindingRule::evenOdd, false}, {WindingRule::nonZero, true}})) {
        n.regions = {Region{{{0, 1, 2, 3}, {4, 5, 6, 7}}, rule}};
        const NodeId v = filled(n);
        bool inside_hole = false;
        for (const LineSeg& l : vec_region_hatching(caches(), doc(), test::session_on(v), {0}, std::nullopt, Affine{})) {
            const Point mid = (l.p0 + l.p1) * 0.5;
            if (mid.x > 31 && mid.x < 69 && mid.y > 31 && mid.y < 69) inside_hole = true;
        }
        EXPECT_EQ(inside_hole, crosses);
    }
}

// Each stripe clipped only against the edges spanning its place gives what clipping it against the
// whole outline gives.
TEST_F(VecRegions, StripesByNearEdgesMatchThePlainOnes) {
    const std::uint64_t count = 240;
    VectorNetwork n = wavy_ring(count, 200, 30, 12);
    test::vector_append(n, test::vector_square(250, 250, 100));
    Region r{{{}, {count, count + 1, count + 2, count + 3}}, WindingRule::evenOdd};
    for (std::uint64_t i = 0; i < count; ++i) r.loops[0].push_back(i);
    n.regions.push_back(r);
    const NodeId v = filled(n);
    for (const Affine& view : {Affine{}, Affine::scale(3.3, 3.3), test::turned(30, 40, -20), Affine::scale(0.4, 0.4)}) {
        for (const std::optional<Rect>& clip : {std::optional<Rect>{}, std::optional<Rect>{Rect{100, 100, 400, 380}}}) {
            SCOPED_TRACE(testing::Message() << "view " << view.a() << " " << view.b() << " clip " << clip.has_value());
            const auto fast = vec_region_hatching(caches(), doc(), test::session_on(v), {0}, clip, view);
            if (!clip) {
                EXPECT_FALSE(fast.empty());
            }
            expect_same_stripes(fast, vec_region_hatching_plain(doc(), test::session_on(v), {0}, clip, view));
        }
    }
}

// The stripes kept from frame to frame follow every change of the network (points, rounding,
// winding, regions) and of the view, and come back right when an earlier state returns.
TEST_F(VecRegions, KeptStripesFollowEditsOfTheNetwork) {
    VectorNetwork first = filled_square(100);
    test::vector_append(first, test::vector_square(30, 30, 40));
    first.regions[0].loops.push_back({4, 5, 6, 7});
    first.regions.push_back(Region{{{4, 5, 6, 7}}, WindingRule::nonZero});
    const NodeId v = filled(first);
    auto edit = [&](auto&& change) { change(**vec_network_mut(doc_mut(tab()), v)); };
    const std::vector<std::function<void(VectorNetwork&)>> edits{
        [](VectorNetwork& n) { n.vertices[2].x += 25; },
        [](VectorNetwork& n) { n.regions[0].winding = WindingRule::evenOdd; },
        [](VectorNetwork& n) { n.vertices[0].radius = 20; },
        [](VectorNetwork& n) { std::swap(n.regions[0], n.regions[1]); },
        [&](VectorNetwork& n) { n = first; },
    };
    for (const auto& change : edits) {
        edit(change);
        for (const Affine& view : {Affine::scale(2, 2), Affine::scale(2, 2), Affine::translate(7, 3) * Affine::scale(2, 2)})
            for (const std::vector<std::uint64_t>& regions : {std::vector<std::uint64_t>{0}, {1, 0}, {5, 1}}) {
                const auto kept = vec_region_hatching(caches(), doc(), test::session_on(v), regions, std::nullopt, view);
                EXPECT_FALSE(kept.empty());
                expect_same_stripes(kept, vec_region_hatching_plain(doc(), test::session_on(v), regions, std::nullopt, view));
            }
    }
}

// Panning a pixel a frame moves the kept stripes; past the window they were cut over, a zoom, or a
// turn, they are cut again; every frame gives what cutting afresh gives, within the clip.
TEST_F(VecRegions, KeptStripesFollowThePanAndTheZoom) {
    const std::uint64_t count = 180;
    VectorNetwork n = wavy_ring(count, 250, 25, 9);
    n.regions.push_back(Region{{{}}, WindingRule::nonZero});
    for (std::uint64_t i = 0; i < count; ++i) n.regions[0].loops[0].push_back(i);
    const NodeId ring = filled(n);
    // Past the cap the clip lies deep inside the region, which a square around the ring's centre shows
    // as the ring does: the reference would flatten the ring's outline, 100,000 pixels across, each frame.
    const NodeId square = filled(filled_square(600));
    struct Case {
        const char* name;
        NodeId v;
        double zoom;
        double turn;
        std::optional<Rect> clip;
    };
    for (const Case& c : std::to_array<Case>({{"whole", ring, 2, 0, std::nullopt},
                                              {"clipped", ring, 3, 0, Rect{0, 0, 320, 200}},
                                              {"turned and clipped", ring, 1.5, 0.4, Rect{50, 20, 400, 300}},
                                              {"zoomed past the cap", square, 400, 0, Rect{0, 0, 640, 480}}})) {
        bool drawn = false;
        for (int frame = 0; frame < 700; frame += 7) {
            const Affine view = Affine::translate(-300.0 * c.zoom + frame, -300.0 * c.zoom + frame * 0.5) *
                                Affine::rotate(c.turn) * Affine::scale(c.zoom, c.zoom);
            const auto kept = vec_region_hatching(caches(), doc(), test::session_on(c.v), {0}, c.clip, view);
            const auto plain = vec_region_hatching_plain(doc(), test::session_on(c.v), {0}, c.clip, view);
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(frame);
            expect_same_stripes(kept, plain);
            drawn = drawn || !kept.empty();
            if (c.clip) {
                for (const LineSeg& l : kept)
                    for (Point p : {l.p0, l.p1}) EXPECT_TRUE(c.clip->inflate(1e-9).contains(p));
            }
        }
        EXPECT_TRUE(drawn) << c.name;
    }
}

TEST(VecHatch, LinesAndClipping) {
    // A box 100,000 spacings tall makes no lines; a small one a line per spacing across it.
    EXPECT_TRUE(vec_hatch_lines(Rect{0, 0, 10, 800000}, {0, 0}, {1, -1}, 8).empty());
    const auto lines = vec_hatch_lines(Rect{0, 0, 80, 80}, {0, 0}, {1, -1}, 8);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().index, 0);
    EXPECT_EQ(lines.back().index, static_cast<std::int64_t>(lines.size()) - 1);
    EXPECT_TRUE(vec_hatch_lines(Rect{0, 0, 80, 80}, {0, 0}, {1, -1}, 0).empty());
    // Counted from an origin far beyond any 64-bit count: a bounded number of lines, whose numbers
    // stop at the ends of the range.
    for (const double far : {1e300, -1e300, 1e17}) {
        const auto counted = vec_hatch_lines(Rect{0, 0, 10, 10}, {far, 0}, {1, -1}, 8);
        EXPECT_LE(counted.size(), 20001u);
        if (far == 1e17) continue;
        for (const HatchLine& l : counted)
            EXPECT_TRUE(l.index == std::numeric_limits<std::int64_t>::min() || l.index == std::numeric_limits<std::int64_t>::max());
    }
    EXPECT_TRUE(vec_hatch_lines(Rect{0, 0, 80, 80}, {0, 0}, {0, 0}, 8).empty());

    const std::vector<std::vector<Point>> square{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
    const auto pieces = vec_clip_line_to_polygons(square, false, {-5, 5}, {15, 5});
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].p0, (Point{0, 5}));
    EXPECT_EQ(pieces[0].p1, (Point{10, 5}));
    // Starting inside: the piece starts at the line's start.
    const auto from_inside = vec_clip_line_to_polygons(square, true, {5, 5}, {15, 5});
    ASSERT_EQ(from_inside.size(), 1u);
    EXPECT_EQ(from_inside[0].p0, (Point{5, 5}));
    EXPECT_TRUE(vec_clip_line_to_polygons(square, false, {5, 5}, {5, 5}).empty());
}

// The lasso's box pre-test changes no answer: the points it passes over are the ones the crossing
// test alone finds outside.
TEST_F(VecRegions, TheLassoFindsThePointsTheCrossingTestFinds) {
    std::mt19937 rng(202);
    std::uniform_real_distribution<double> at(-20, 120);
    VectorNetwork many;
    for (int i = 0; i < 400; ++i) test::vector_append(many, test::vector_chain({{at(rng), at(rng)}}, {}));
    for (double x = 0; x <= 100; x += 25) test::vector_append(many, test::vector_chain({{x, 50}, {50, x}}, {}));
    const NodeId v = filled(many);
    auto inside = [](Point p, const std::vector<Point>& poly) {
        bool in = false;
        for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
            const Point a = poly[j], b = poly[i];
            if ((a.y > p.y) != (b.y > p.y) && a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x) > p.x) in = !in;
        }
        return in;
    };
    std::uniform_real_distribution<double> corner(0, 100);
    for (int round = 0; round < 40; ++round) {
        std::vector<Point> poly;
        for (int k = 0; k < 3 + round % 6; ++k) poly.push_back({corner(rng), corner(rng)});
        if (round % 5 == 0) poly = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};  // points on its edges too
        std::vector<std::uint64_t> want;
        for (std::uint64_t i = 0; i < many.vertices.size(); ++i)
            if (inside(doc_vertex_pos(many.vertices[i]), poly)) want.push_back(i);
        EXPECT_EQ(vec_vertices_in_polygon(doc(), v, poly), want) << round;
    }
}

}  // namespace
}  // namespace zelto
