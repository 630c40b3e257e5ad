// Topology edits of vector networks: splitting, cutting, connecting, removing and deleting with
// healing, connected parts and sub-networks, checked on small cases and over random networks; and
// the topology commands of vector edit mode through the executor.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine_test_support.hpp"
#include "vector_chain.hpp"
#include "vector_fixture.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "areas/vector/topology.hpp"

namespace zelto {
namespace {

using test::args_of;
using test::expect_sound;
using test::is_chain;

// Takes the square helper's network and adds one region whose single loop lists segments 0 to 3 in
// order. Loops hold segment indices, not points, so an edit that renumbers segments has to rewrite
// them too.
VectorNetwork filled_square() {
    VectorNetwork n = test::vector_square(0, 0, 10);
    n.regions.push_back(Region{{{0, 1, 2, 3}}, WindingRule::nonZero});
    return n;
}

// Winding numbers of a region over a grid: equal grids mean the same filled outline.
std::vector<std::int32_t> winding_grid(const VectorNetwork& n, std::size_t region) {
    // The steps give 24 values on each axis, from -5.5 to 29, so 576 samples per region. None
    // falls on the edges of the 10 by 10 square, since the nearest values are -1, 0.5, 9.5 and 11.
    // A sample where the region yields no winding is stored as 0, like a point outside.
    std::vector<std::int32_t> out;
    for (double y = -5.5; y < 30; y += 1.5)
        for (double x = -5.5; x < 30; x += 1.5) out.push_back(doc_region_winding(n, region, {x, y}).value_or(0));
    return out;
}

// The Bernstein form of a cubic. It takes absolute control points, while a segment stores its
// handles relative to its ends, so callers add the end point first unless that end is the origin.
Point cubic_at(Point p0, Point p1, Point p2, Point p3, double t) {
    const double u = 1 - t;
    return {u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
            u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y};
}

// Checks splitting in three steps: where the new point lands on a straight segment, whether a
// curve's two halves still trace the old curve, and whether a region's loop takes in the added
// segment.
TEST(VecTopology, SplittingKeepsCurvesAndOutlines) {
    VectorNetwork line = test::vector_chain({{0, 0}, {10, 0}}, {{0, 1}});
    // The network has one segment, so index 1 is just past the end and yields no point.
    EXPECT_FALSE(vec_split_segment(line, 1, 0.5));
    struct Case {
        double t;
        double want_x;
    };
    // The point is the segment's cubic at t (its control points on its ends for a straight one).
    for (auto [t, want_x] : std::to_array<Case>({{0, 0.00298}, {1, 9.99702}, {NAN, 5}, {0.25, 1.5625}})) {
        // With its control points on its ends, the segment has x = 10(3t² - 2t³), so 0.25 gives
        // 1.5625 and not 2.5. A t of 0 lands where 0.01 would, at 0.00298, and 1 where 0.99 would,
        // so neither half is empty. NAN is taken as 0.5.
        VectorNetwork n = line;
        const auto v = vec_split_segment(n, 0, t);
        ASSERT_EQ(v, std::optional<std::uint64_t>(2)) << t;
        EXPECT_NEAR(n.vertices[2].x, want_x, 1e-12) << t;
        EXPECT_FALSE(n.vertices[2].mirror);
        EXPECT_TRUE(doc_segment_is_line(n.segments[0]) && doc_segment_is_line(n.segments[1]));
        // The first half keeps index 0 and the old start; the second is appended as segment 1 and
        // takes over the old end.
        EXPECT_EQ(n.segments[0].b, 2u);
        EXPECT_EQ(n.segments[1].a, 2u);
        EXPECT_EQ(n.segments[1].b, 1u);
    }
    // A curve's halves trace it as it was.
    VectorNetwork curve = test::vector_chain({{0, 0}, {30, 0}}, {{0, 1}});
    curve.segments[0].ta = {5, 20};
    curve.segments[0].tb = {-5, 20};
    // Copied before the split, because the split rewrites segment 0 in place and the old handles
    // are needed for the expected points.
    const Segment old = curve.segments[0];
    ASSERT_TRUE(vec_split_segment(curve, 0, 0.4));
    // The handles on either side of the new point lie on one tangent, but their lengths are in the
    // ratio 0.4 to 0.6, so the angle is mirrored and the length is not.
    EXPECT_EQ(curve.vertices[2].mirror, HandleMirroring::angle);
    const Point p0{0, 0}, p3{30, 0};
    // Turns a segment's relative handles into the four absolute control points that cubic_at
    // needs.
    auto half = [&](const Segment& s) {
        const Point a{curve.vertices[s.a].x, curve.vertices[s.a].y}, b{curve.vertices[s.b].x, curve.vertices[s.b].y};
        return std::array<Point, 4>{a, Point{a.x + s.ta.x, a.y + s.ta.y}, Point{b.x + s.tb.x, b.y + s.tb.y}, b};
    };
    const auto l = half(curve.segments[0]), r = half(curve.segments[1]);
    for (double u : {0.0, 0.3, 0.7, 1.0}) {
        // The first half covers the old parameter from 0 to 0.4 and the second from 0.4 to 1. At u
        // = 0.3 they are compared with the old curve at 0.12 and 0.58.
        const Point want_l = cubic_at(p0, {old.ta.x, old.ta.y}, {30 + old.tb.x, old.tb.y}, p3, 0.4 * u);
        const Point got_l = cubic_at(l[0], l[1], l[2], l[3], u);
        EXPECT_NEAR(got_l.x, want_l.x, 1e-9);
        EXPECT_NEAR(got_l.y, want_l.y, 1e-9);
        const Point want_r = cubic_at(p0, {old.ta.x, old.ta.y}, {30 + old.tb.x, old.tb.y}, p3, 0.4 + 0.6 * u);
        const Point got_r = cubic_at(r[0], r[1], r[2], r[3], u);
        EXPECT_NEAR(got_r.x, want_r.x, 1e-9);
        EXPECT_NEAR(got_r.y, want_r.y, 1e-9);
    }

    // A loop walked backwards through the split segment keeps its outline and stays a chain.
    VectorNetwork sq = test::vector_chain({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{1, 0}, {2, 1}, {3, 2}, {0, 3}});
    sq.regions.push_back(Region{{{0, 3, 2, 1}}, WindingRule::nonZero});
    // The grid has to be taken before the split, which changes the network in place.
    const auto before = winding_grid(sq, 0);
    ASSERT_TRUE(vec_split_segment(sq, 2, 0.5));
    expect_sound(sq, "backwards split");
    // The split segment's entry becomes two neighbouring entries, taking the loop from four to
    // five.
    EXPECT_EQ(sq.regions[0].loops[0].size(), 5u);
    EXPECT_EQ(winding_grid(sq, 0), before);
}

// Covers both kinds of cut: one through a segment, which yields two points on one spot, and one at
// a point, which yields a point for each segment end that met there.
TEST(VecTopology, CuttingSegmentsAndVertices) {
    VectorNetwork sq = filled_square();
    const auto cut = vec_cut_segment(sq, 0, 0.5);
    ASSERT_TRUE(cut);
    const auto [n, c] = *cut;
    EXPECT_NE(n, c);
    EXPECT_EQ(sq.vertices[n].x, sq.vertices[c].x);
    EXPECT_EQ(sq.vertices[n].y, sq.vertices[c].y);
    // The region survives the cut even though its outline no longer closes. Segment 0 ends at one
    // of the two points and the appended segment 4 starts at the other.
    ASSERT_EQ(sq.regions.size(), 1u);
    // One open chain: it starts with the cut segment's second half and ends with its first.
    EXPECT_EQ(sq.regions[0].loops[0], (std::vector<std::uint64_t>{4, 1, 2, 3, 0}));
    expect_sound(sq, "cut");

    VectorNetwork star = test::vector_chain({{0, 0}, {10, 0}, {0, 10}, {-10, 0}}, {{0, 1}, {2, 0}, {0, 3}});
    const auto parts = vec_cut_vertex(star, 0);
    ASSERT_EQ(parts.size(), 3u);
    for (std::uint64_t p : parts) EXPECT_EQ(star.vertices[p].x, 0);
    // The returned points follow the order of the segments. The end that is rewired is whichever
    // one touched the cut point: b of segment 1, but a of segment 2.
    EXPECT_EQ(star.segments[1].b, parts[1]);
    EXPECT_EQ(star.segments[2].a, parts[2]);
    // Only one segment ends at point 1, so there is nothing to separate and the point itself comes
    // back. An index past the end gives an empty list instead.
    EXPECT_EQ(vec_cut_vertex(star, 1), (std::vector<std::uint64_t>{1}));
    EXPECT_TRUE(vec_cut_vertex(star, 99).empty());
}

// Connecting two ends of an open path closes it and adds a region, unless the path's segments
// already belong to one.
TEST(VecTopology, ConnectingFillsAClosedPathOnce) {
    VectorNetwork path = test::vector_chain({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 1}, {1, 2}, {2, 3}});
    // A point can't be connected to itself, and index 9 is past the four points. Both calls return
    // nothing.
    EXPECT_FALSE(vec_connect(path, 1, 1, {}, {}));
    EXPECT_FALSE(vec_connect(path, 1, 9, {}, {}));
    // A handle with one coordinate that is not finite is replaced as a whole: {NAN, 1} becomes {0,
    // 0}, dropping the valid 1 as well.
    const auto s = vec_connect(path, 0, 3, {NAN, 1}, {});
    ASSERT_EQ(s, std::optional<std::uint64_t>(3));
    EXPECT_EQ(path.segments[3].ta, (Point{0, 0}));
    ASSERT_EQ(path.regions.size(), 1u);
    // The loop starts with the new segment, from point 0 to 3, and then walks the old path back
    // through 2, 1 and 0.
    EXPECT_EQ(path.regions[0].loops[0], (std::vector<std::uint64_t>{3, 2, 1, 0}));
    expect_sound(path, "connect");

    VectorNetwork owned = test::vector_chain({{0, 0}, {10, 0}, {10, 10}}, {{0, 1}, {1, 2}});
    owned.regions.push_back(Region{{{0, 1}}, WindingRule::nonZero});
    // Segments 0 and 1 are already in a region, so the closing segment is added but the region
    // count stays at 1.
    ASSERT_TRUE(vec_connect(owned, 0, 2, {}, {}));
    EXPECT_EQ(owned.regions.size(), 1u);
}

TEST(VecTopology, RemovingAndDeletingWithOrWithoutHealing) {
    VectorNetwork two = test::vector_chain({{0, 0}, {10, 0}}, {{0, 1}, {1, 0}});
    two.regions.push_back(Region{{{0, 1}}, WindingRule::nonZero});
    // The repeated 1 removes one segment only and the 7 is ignored. If the duplicate counted
    // twice, the remaining segment, by then renumbered, could go as well.
    vec_remove_segments(two, {1, 7, 1});
    EXPECT_TRUE(two.regions.empty());
    EXPECT_EQ(two.segments.size(), 1u);

    VectorNetwork straight = test::vector_chain({{0, 0}, {10, 0}, {20, 0}}, {{0, 1}, {1, 2}});
    vec_delete_vertices(straight, {1}, true);
    ASSERT_EQ(straight.segments.size(), 1u);
    EXPECT_EQ(straight.vertices.size(), 2u);
    EXPECT_TRUE(doc_segment_is_line(straight.segments[0]));
    EXPECT_EQ(straight.segments[0].a, 0u);
    // The bridge ran to the old point 2, which became point 1 once the middle point was gone.
    EXPECT_EQ(straight.segments[0].b, 1u);

    // A smooth curve heals into one curve through the old point.
    VectorNetwork arc = test::vector_chain({{0, 0}, {10, 10}, {20, 0}}, {{0, 1}, {1, 2}});
    arc.segments[0].ta = {0, 5};
    arc.segments[0].tb = {-4, 0};
    arc.segments[1].ta = {4, 0};
    arc.segments[1].tb = {0, 5};
    vec_delete_vertices(arc, {1}, true);
    ASSERT_EQ(arc.segments.size(), 1u);
    const Segment& b = arc.segments[0];
    EXPECT_NEAR(b.ta.x, 0, 1e-9);
    EXPECT_GT(b.ta.y, 0);
    // With two upright handles of equal length h, the middle of the curve is at height 3h/4.
    // Passing through (10, 10) then takes h of about 13.3, so the old handles of length 5 can't
    // simply be reused.
    const Point mid = cubic_at({0, 0}, b.ta, {20 + b.tb.x, b.tb.y}, {20, 0}, 0.5);
    EXPECT_NEAR(mid.x, 10, 1e-9);
    EXPECT_NEAR(mid.y, 10, 1e-9);

    // Both segments lead to the same point: nothing to bridge.
    VectorNetwork loop = test::vector_chain({{0, 0}, {10, 0}}, {{0, 1}, {1, 0}});
    vec_delete_vertices(loop, {1}, true);
    EXPECT_TRUE(loop.segments.empty());

    // Points 2 and 5 of a path: the higher goes first so both indices stay valid.
    VectorNetwork six = test::vector_chain({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}});
    vec_delete_vertices(six, {5, 2, 2}, false);
    ASSERT_EQ(six.vertices.size(), 4u);
    // Points 0, 1, 3 and 4 are left, so index 2 now holds the old point 3. Of the five segments
    // only 0-1 and 3-4 touch neither deleted point.
    EXPECT_EQ(six.vertices[2].x, 3);
    EXPECT_EQ(six.segments.size(), 2u);
    expect_sound(six, "delete");

    VectorNetwork segs = test::vector_chain({{0, 0}, {10, 0}, {20, 0}}, {{0, 1}, {1, 2}});
    const VecVertexMap map = vec_delete_segments(segs, {0});
    // The map goes from old point index to new. Point 0 was held by the deleted segment alone and
    // has no new index; points 1 and 2 move down by one. Callers holding point indices must pass
    // them through it.
    EXPECT_EQ(map, (VecVertexMap{std::nullopt, 0, 1}));
    EXPECT_EQ(segs.vertices.size(), 2u);
    EXPECT_EQ(segs.segments[0].a, 0u);
}

// Parts are ordered by their lowest point, each lists its points in ascending order, and a point
// without segments forms a part of its own.
TEST(VecTopology, PartsAndSubNetworks) {
    VectorNetwork n = test::vector_chain({{0, 0}, {1, 0}, {5, 5}, {2, 0}, {6, 6}}, {{3, 1}, {1, 0}, {2, 4}});
    n.regions.push_back(Region{{{0, 1}, {2}}, WindingRule::evenOdd});
    Vertex lone;
    n.vertices.push_back(lone);
    const auto parts = vec_components(n);
    EXPECT_EQ(parts, (std::vector<std::vector<std::uint64_t>>{{0, 1, 3}, {2, 4}, {5}}));
    const VectorNetwork sub = vec_subnetwork(n, parts[0]);
    EXPECT_EQ(sub.vertices.size(), 3u);
    ASSERT_EQ(sub.segments.size(), 2u);
    EXPECT_EQ(sub.segments[0].a, 2u);  // old 3 is third in the list
    ASSERT_EQ(sub.regions.size(), 1u);
    // The region's loops lie in different parts. The sub-network takes only loop {0, 1}, whose
    // segments it holds, and leaves {2} out.
    EXPECT_EQ(sub.regions[0].loops.size(), 1u);
    EXPECT_EQ(sub.regions[0].winding, WindingRule::evenOdd);
}

// Random networks through random edits: indices stay in range, loops stay chains, and a split
// leaves every region's outline as it was.
TEST(VecTopology, RandomEditsKeepNetworksSound) {
    std::mt19937 rng(59);
    // The upper bound is included, so passing a size sometimes gives an index one past the end,
    // and an empty list still gives 0 or 1. The edits thus meet bad indices as well as good ones.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n ? n : 1)(rng); };
    for (int round = 0; round < 60; ++round) {
        VectorNetwork n = filled_square();
        for (int k = 0; k < 3; ++k) {
            // Base and s0 are read before anything is pushed, so that each added triangle refers
            // to its own points and segments. The square has four segments, so s0 is 4, 7 and 10.
            const std::uint64_t base = n.vertices.size();
            for (Point p : {Point{15.0 + k, 2}, Point{25, 2.0 + k}, Point{20, 12.0 + k}}) {
                Vertex v;
                v.x = p.x;
                v.y = p.y;
                n.vertices.push_back(v);
            }
            const std::uint64_t s0 = n.segments.size();
            n.segments.push_back({base, base + 1, {0, 0}, {0, 0}});
            n.segments.push_back({base + 1, base + 2, {1, 2}, {-1, 1}});
            n.segments.push_back({base + 2, base, {0, 0}, {0, 0}});
            n.regions.push_back(Region{{{s0, s0 + 1, s0 + 2}}, WindingRule::nonZero});
        }
        for (int step = 0; step < 12; ++step) {
            const std::string what = fmt::format("round {} step {}", round, step);
            // Records which loops are chains before the step, since earlier steps may have broken
            // some. The split case only demands that a loop which was a chain remains one.
            std::vector<std::vector<bool>> chained;
            for (const Region& r : n.regions) {
                chained.emplace_back();
                for (const auto& loop : r.loops) chained.back().push_back(is_chain(n, loop));
            }
            switch (pick(4)) {
            case 0: {
                // A split keeps every outline and every chain a chain.
                std::vector<std::vector<std::int32_t>> before;
                for (std::size_t r = 0; r < n.regions.size(); ++r) before.push_back(winding_grid(n, r));
                (void)vec_split_segment(n, pick(n.segments.size()), std::uniform_real_distribution<>(0, 1)(rng));
                // Both before and chained are indexed by region here, which relies on a split
                // neither adding nor removing regions or loops, nor reordering them.
                for (std::size_t r = 0; r < n.regions.size(); ++r) {
                    EXPECT_EQ(winding_grid(n, r), before[r]) << what;
                    for (std::size_t l = 0; l < n.regions[r].loops.size(); ++l)
                        if (chained[r][l]) {
                            EXPECT_TRUE(is_chain(n, n.regions[r].loops[l])) << what;
                        }
                }
                break;
            }
            case 1: (void)vec_cut_segment(n, pick(n.segments.size()), 0.5); break;
            // Pick(1) gives 0 or 1, so about half of these deletions heal the gap.
            case 2: vec_delete_vertices(n, {pick(n.vertices.size())}, pick(1) == 0); break;
            case 3: (void)vec_connect(n, pick(n.vertices.size()), pick(n.vertices.size()), {}, {}); break;
            default: (void)vec_delete_segments(n, {pick(n.segments.size())}); break;
            }
            expect_sound(n, what, false);
            // Each connected part is also extracted and checked alone, which covers the
            // renumbering of points, segments and loops in vec_subnetwork after every step.
            for (const auto& part : vec_components(n)) expect_sound(vec_subnetwork(n, part), what + " part", false);
        }
    }
}

using VecTopologyCommands = test::VectorPage;

// The commands run on one layer in sequence, so later indices depend on earlier steps: the added
// point is 4, the segments then number four, and the connecting one is 4.
TEST_F(VecTopologyCommands, AddConnectAndCut) {
    const NodeId v = vector(test::vector_chain({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 1}, {1, 2}, {2, 3}}));
    run("vector.edit.begin", args_of({{"id", v}}));
    EXPECT_EQ(fail("vector.edit.addVertex", args_of({{"segment", -1}})),
              "invalid parameters for `vector.edit.addVertex`: `segment` out of range");
    EXPECT_EQ(fail("vector.edit.addVertex", args_of({{"segment", 9}})),
              "invalid parameters for `vector.edit.addVertex`: no such segment");
    EXPECT_EQ(fail("vector.edit.addVertex", args_of({{"segment", 0}, {"t", "x"}})),
              "invalid parameters for `vector.edit.addVertex`: `t` must be a number");
    // Without t the segment is split at its middle, x = 5 on the first side. Getting index 4 also
    // shows that the failed calls above added no point.
    EXPECT_EQ(run("vector.edit.addVertex", args_of({{"segment", 0}})), args_of({{"vertex", 4}}));
    EXPECT_EQ(net(v).vertices[4].x, 5);
    EXPECT_EQ(session().selected_vertices, (std::vector<std::uint64_t>{4}));
    EXPECT_EQ(tab().undo.back().label, "Add point");

    EXPECT_EQ(fail("vector.edit.connect", args_of({{"a", 0}, {"b", 0}})),
              "invalid parameters for `vector.edit.connect`: can't connect those points");
    EXPECT_EQ(run("vector.edit.connect", args_of({{"a", 0}, {"b", 3}})), args_of({{"segment", 4}}));
    EXPECT_EQ(net(v).regions.size(), 1u);

    // Only the start of the message is compared, so the point count that follows is left open.
    EXPECT_TRUE(fail("vector.edit.cut", args_of({{"vertex", 99}}))
                    .starts_with("invalid parameters for `vector.edit.cut`: `vertex` is past the end: no point 99 (the layer has "));
    // A negative index cut point 0 once.
    EXPECT_EQ(fail("vector.edit.cut", args_of({{"vertex", -1}})), "invalid parameters for `vector.edit.cut`: `vertex` out of range");
    // Giving from without to does not select a cut along a line; the command goes on to ask for a
    // segment.
    EXPECT_EQ(fail("vector.edit.cut", args_of({{"from", Json::array({0, 0})}})),
              "invalid parameters for `vector.edit.cut`: `segment` must be a number");
    const Json cut = run("vector.edit.cut", args_of({{"vertex", 2}}));
    EXPECT_EQ(cut["vertices"].size(), 2u);
    EXPECT_EQ(session().selected_vertices.size(), 2u);
    const Json seg = run("vector.edit.cut", args_of({{"segment", 1}, {"t", 0.5}}));
    EXPECT_EQ(seg["vertices"].size(), 2u);
}

TEST_F(VecTopologyCommands, DeletingThePointsOfEveryEditedLayer) {
    const NodeId a = vector(test::vector_chain({{0, 0}, {10, 0}, {20, 0}}, {{0, 1}, {1, 2}}));
    const NodeId b = vector(test::vector_chain({{0, 0}, {10, 0}}, {{0, 1}}), 0, 50);
    run("vector.edit.begin", args_of({{"ids", ids({a, b})}}));
    // Each edited layer has its own selection: the session's for the first layer and an entry in
    // others for the second. The delete command takes no arguments here and works from both.
    session().selected_vertices = {1};
    session().others[0].selected_vertices = {0};
    session().anchor = 2;
    run("vector.edit.delete");
    EXPECT_EQ(net(a).vertices.size(), 2u);
    // Deleting the middle point without healing removes both segments but leaves the end points as
    // lone points, unlike deleting a segment.
    EXPECT_TRUE(net(a).segments.empty());
    EXPECT_EQ(net(b).vertices.size(), 1u);
    EXPECT_TRUE(session().selected_vertices.empty() && session().others[0].selected_vertices.empty());
    // The anchor was index 2, which is past the end once the layer has two points, so it has to be
    // cleared.
    EXPECT_FALSE(session().anchor);

    const NodeId c = vector(test::vector_chain({{0, 0}, {10, 0}, {20, 0}}, {{0, 1}, {1, 2}}));
    run("vector.edit.begin", args_of({{"id", c}}));
    run("vector.deleteHeal", args_of({{"vertices", Json::array({1})}}));
    ASSERT_EQ(net(c).segments.size(), 1u);
    EXPECT_EQ(net(c).vertices.size(), 2u);
    EXPECT_EQ(tab().undo.back().label, "Delete and heal selection");
    // A segment listed alone goes with the points only it held.
    run("vector.edit.delete", args_of({{"segments", Json::array({0})}}));
    EXPECT_TRUE(net(c).vertices.empty());
}

TEST_F(VecTopologyCommands, OfTwoCoincidentPointsTheListedOneGoes) {
    // Points 1 and 2 lie on one spot; each ends its own segment.
    const NodeId v = vector(test::vector_chain({{0, 0}, {10, 0}, {10, 0}, {20, 0}}, {{0, 1}, {2, 3}}));
    run("vector.edit.begin", args_of({{"id", v}}));
    run("vector.edit.delete", args_of({{"vertices", Json::array({2})}}));
    // The segment from 0 to 10 must be the one kept. Looking the point up by its position could
    // find point 1 first and leave the segment from 10 to 20 instead.
    ASSERT_EQ(net(v).segments.size(), 1u);
    const Segment& kept = net(v).segments[0];
    EXPECT_EQ(page_of(v, kept.a).x, 0);
    EXPECT_EQ(page_of(v, kept.b).x, 10);
    EXPECT_EQ(net(v).vertices.size(), 3u);
    // Segments removed first renumber the points: the listed point is still the one deleted.
    const NodeId w =
        vector(test::vector_chain({{0, 0}, {5, 5}, {10, 0}, {10, 0}, {20, 0}, {30, 0}}, {{0, 1}, {2, 4}, {3, 5}}));
    run("vector.edit.begin", args_of({{"id", w}}));
    // Removing segment 0 takes points 0 and 1 with it, so the listed point 3 becomes point 1
    // before it is deleted. Its twin, old point 2, must keep its segment, which ends at 20 and not
    // 30.
    run("vector.edit.delete", args_of({{"vertices", Json::array({3})}, {"segments", Json::array({0})}}));
    ASSERT_EQ(net(w).segments.size(), 1u);
    EXPECT_EQ(page_of(w, net(w).segments[0].a).x, 10);
    EXPECT_EQ(page_of(w, net(w).segments[0].b).x, 20);
}

}  // namespace
}  // namespace zelto
