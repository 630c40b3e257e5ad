/*
 * Checks the vector network operations: building a network from a path or point list, reading
 * regions back as paths, hit tests and windings, dropping bad segments, handle mirroring and the
 * topology hash. A network here is three index-linked arrays: segments name vertices by position,
 * and region loops name segments by position. Most assertions are therefore about indices staying
 * consistent as items merge, shift or go missing. The tests share no state; inputs come from small
 * builders at the top or are assembled by hand where malformed data is needed.
 */
#include "zelto/document/vector_network_ops.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "zelto/base/siphash.hpp"

namespace zelto {
namespace {

using Loops = std::vector<std::vector<std::uint64_t>>;

Vertex vtx(double x, double y) {
    Vertex v;
    v.x = x;
    v.y = y;
    return v;
}

// The first point becomes the move and the rest become lines, so an empty list gives an empty
// path. Passing the start point again at the end is different from setting close, and the tests
// below use both forms.
BezPath poly(std::initializer_list<Point> pts, bool close) {
    BezPath p;
    bool first = true;
    for (Point q : pts) {
        if (first) p.move_to(q);
        else p.line_to(q);
        first = false;
    }
    if (close) p.close_path();
    return p;
}

TEST(NetworkFromPath, ClosedSquares) {
    auto n = doc_network_from_path(poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true));
    ASSERT_EQ(n.vertices.size(), 4u);
    ASSERT_EQ(n.segments.size(), 4u);
    // Four points give three drawn lines; the close adds the fourth segment, running from vertex 3
    // back to vertex 0.
    EXPECT_EQ(n.segments[3].a, 3u);
    EXPECT_EQ(n.segments[3].b, 0u);
    ASSERT_EQ(n.regions.size(), 1u);
    EXPECT_EQ(n.regions[0].loops, (Loops{{0, 1, 2, 3}}));
    EXPECT_EQ(n.regions[0].winding, WindingRule::nonZero);

    // The end vertex at the start merges, with or without the close element.
    for (bool close : {true, false}) {
        auto m = doc_network_from_path(poly({{0, 0}, {10, 0}, {10, 10}, {0, 0}}, close));
        EXPECT_EQ(m.vertices.size(), 3u) << close;
        ASSERT_EQ(m.segments.size(), 3u);
        EXPECT_EQ(m.segments[2].b, 0u);
        ASSERT_EQ(m.regions.size(), 1u);
        EXPECT_EQ(m.regions[0].loops, (Loops{{0, 1, 2}}));
    }
    // Going out and back encloses no area but still forms a loop, because two segments are enough.
    // A single segment from a point to itself is not: its end stays a separate vertex and no
    // region appears.
    auto two = doc_network_from_path(poly({{0, 0}, {10, 0}, {0, 0}}, false));
    EXPECT_EQ(two.regions.at(0).loops, (Loops{{0, 1}}));
    auto one = doc_network_from_path(poly({{0, 0}, {0, 0}}, false));
    EXPECT_TRUE(one.regions.empty());
    EXPECT_EQ(one.vertices.size(), 2u);
}

TEST(NetworkFromPath, OpenPathsCurvesAndJunk) {
    auto open = doc_network_from_path(poly({{0, 0}, {5, 0}, {5, 5}}, false));
    EXPECT_TRUE(open.regions.empty());
    EXPECT_EQ(open.segments.size(), 2u);

    BezPath lone;
    lone.line_to({3, 3});  // before any move: ignored
    lone.move_to({1, 1});
    auto l = doc_network_from_path(lone);
    EXPECT_EQ(l.vertices.size(), 1u);
    EXPECT_TRUE(l.segments.empty());

    BezPath q;
    q.move_to({0, 0});
    q.quad_to({3, 3}, {6, 0});
    auto qn = doc_network_from_path(q);
    ASSERT_EQ(qn.segments.size(), 1u);
    // Tangents are offsets from their own end of the segment. Raising the quadratic to a cubic
    // takes two thirds of the way to the control point: from (0,0) to (3,3) gives (2,2), and from
    // (6,0) to (3,3), an offset of (-3,3), gives (-2,2).
    EXPECT_EQ(qn.segments[0].ta, (Point{2, 2}));
    EXPECT_EQ(qn.segments[0].tb, (Point{-2, 2}));

    // Two subpaths: both loops in one region, in the order they closed.
    BezPath two = poly({{0, 0}, {10, 0}, {10, 10}}, true);
    two.append(poly({{20, 0}, {30, 0}, {30, 10}}, true));
    auto tn = doc_network_from_path(two);
    ASSERT_EQ(tn.regions.size(), 1u);
    EXPECT_EQ(tn.regions[0].loops, (Loops{{0, 1, 2}, {3, 4, 5}}));

    // Drawing after a close continues from the subpath start.
    BezPath after = poly({{0, 0}, {10, 0}, {10, 10}}, true);
    after.line_to({-5, -5});
    auto an = doc_network_from_path(after);
    EXPECT_EQ(an.segments.back().a, 0u);

    // Non-finite coordinates never crash and never merge.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto bad = doc_network_from_path(poly({{nan, 0}, {10, nan}, {nan, nan}}, true));
    // NaN compares unequal even to itself, so the third point cannot count as a return to the
    // start. The close must add its own segment, making two lines plus one closing edge.
    EXPECT_EQ(bad.segments.size(), 3u);
}

TEST(NetworkFromPoints, Polyline) {
    std::vector<Point> pts{{0, 0}, {10, 0}, {10, 10}};
    auto closed = doc_network_from_points(pts, true);
    EXPECT_EQ(closed.segments.size(), 3u);
    EXPECT_EQ(closed.regions.at(0).loops, (Loops{{0, 1, 2}}));
    // Two points stay an open line even though closing is requested, unlike the out-and-back path
    // above, which names its start twice.
    auto open = doc_network_from_points(std::span(pts).first(2), true);
    EXPECT_EQ(open.segments.size(), 1u);
    EXPECT_TRUE(open.regions.empty());
    EXPECT_TRUE(doc_network_from_points({}, true).vertices.empty());
}

// Builds two 10 by 10 squares that overlap between 5 and 10 on both axes. The second one's
// vertices and segments are appended to the first network, so its indices must be shifted by the
// old sizes.
VectorNetwork two_squares() {
    auto a = doc_network_from_path(poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true));
    auto b = doc_network_from_path(poly({{5, 5}, {15, 5}, {15, 15}, {5, 15}}, true));
    // Both offsets are read before anything is appended; taken later they would include the new
    // items. Each is 4 here, so the second square uses vertices 4 to 7 and segments 4 to 7.
    const std::uint64_t off_v = a.vertices.size(), off_s = a.segments.size();
    for (auto v : b.vertices) a.vertices.push_back(v);
    for (auto s : b.segments) a.segments.push_back({s.a + off_v, s.b + off_v, s.ta, s.tb});
    a.regions.push_back(Region{{{off_s, off_s + 1, off_s + 2, off_s + 3}}, WindingRule::evenOdd});
    return a;
}

TEST(Regions, PathWindingAndHit) {
    auto n = two_squares();
    EXPECT_EQ(doc_region_at(n, {7, 7}), 1u);  // the later region wins
    EXPECT_EQ(doc_region_at(n, {2, 2}), 0u);
    EXPECT_EQ(doc_region_at(n, {12, 12}), 1u);
    EXPECT_EQ(doc_region_at(n, {20, 20}), std::nullopt);
    EXPECT_EQ(doc_region_at(n, {std::nan(""), 2}), std::nullopt);
    // The absolute value keeps the check independent of which drawing direction counts as
    // positive.
    EXPECT_EQ(std::abs(doc_region_winding(n, 0, {2, 2}).value()), 1);
    // A point outside gives winding 0, while a region index that does not exist gives no value.
    // Callers can tell the two apart.
    EXPECT_EQ(doc_region_winding(n, 0, {20, 2}), 0);
    EXPECT_EQ(doc_region_winding(n, 5, {2, 2}), std::nullopt);
    EXPECT_EQ(doc_region_path(n, 9), std::nullopt);
    EXPECT_EQ(doc_region_vertices(n, 1), (std::vector<std::uint64_t>{4, 5, 6, 7}));
    EXPECT_TRUE(doc_region_vertices(n, 2).empty());
}

TEST(Regions, DisconnectedLoopIsBridged) {
    VectorNetwork n;
    for (Point p : {Point{0, 0}, Point{10, 0}, Point{10, 10}, Point{0, 10}}) n.vertices.push_back(vtx(p.x, p.y));
    n.segments = {{0, 1, {}, {}}, {2, 3, {}, {}}};
    n.regions = {Region{{{0, 1}}, WindingRule::nonZero}};
    auto p = doc_region_path(n, 0).value();
    // Segment 0 is expected backwards, from vertex 1 to vertex 0. A straight line then bridges to
    // vertex 2, where segment 1 starts, and the close covers the remaining gap from vertex 3 to
    // the start.
    BezPath want;
    want.move_to({10, 0});
    want.line_to({0, 0});
    want.line_to({10, 10});
    want.line_to({0, 10});
    want.close_path();
    EXPECT_EQ(p, want);

    // Missing vertices and segments are skipped.
    n.segments.push_back({0, 99, {}, {}});
    // Index 7 names no segment, segment 2 ends at vertex 99, which does not exist, and the second
    // loop is empty. With nothing left to draw, the path has no value, yet the winding is 0
    // because the region itself exists.
    n.regions = {Region{{{7, 2}, {}}, WindingRule::nonZero}};
    EXPECT_EQ(doc_region_path(n, 0), std::nullopt);
    EXPECT_EQ(doc_region_winding(n, 0, {1, 1}), 0);
}

TEST(Network, DropBadSegments) {
    VectorNetwork n;
    for (int i = 0; i < 3; ++i) n.vertices.push_back(vtx(i, 0));
    n.segments = {{0, 1, {}, {}}, {1, 99, {}, {}}, {1, 2, {}, {}}, {2, 0, {}, {}}};
    n.regions = {Region{{{0, 1}, {0, 2, 3}}, WindingRule::nonZero}, Region{{{1}}, WindingRule::evenOdd}};
    // Segment 1 goes because of vertex 99, so old segments 2 and 3 become 1 and 2 and the loop {0,
    // 2, 3} turns into {0, 1, 2}. A loop that names a dropped segment is removed whole, not
    // shortened. Region 1 loses its sole loop but keeps its place, so region indices stay valid.
    doc_network_drop_bad_segments(n);
    ASSERT_EQ(n.segments.size(), 3u);
    EXPECT_EQ(n.segments[1].a, 1u);
    EXPECT_EQ(n.segments[1].b, 2u);
    ASSERT_EQ(n.regions.size(), 2u);
    EXPECT_EQ(n.regions[0].loops, (Loops{{0, 1, 2}}));
    EXPECT_TRUE(n.regions[1].loops.empty());

    // All segments good: only loops naming missing segments go.
    n.regions[0].loops.push_back({0, 17});
    doc_network_drop_bad_segments(n);
    EXPECT_EQ(n.regions[0].loops, (Loops{{0, 1, 2}}));
}

TEST(Network, Mirroring) {
    struct Case {
        Point t1, t2;
        HandleMirroring want;
    };
    // The rows cover opposite handles of equal length, opposite handles of different length,
    // handles at a right angle, a zero handle with no direction, and a NaN handle.
    for (auto c : std::to_array<Case>({{{-10, 0}, {10, 0}, HandleMirroring::angleAndLength},
                                       {{-10, 0}, {20, 0}, HandleMirroring::angle},
                                       {{-10, 0}, {0, 10}, HandleMirroring::none},
                                       {{0, 0}, {10, 0}, HandleMirroring::none},
                                       {{std::nan(""), 0}, {10, 0}, HandleMirroring::none}})) {
        VectorNetwork n;
        n.vertices = {vtx(0, 0), vtx(-50, 0), vtx(50, 0)};
        // Both handles belong to vertex 0: t1 is the end tangent of the segment arriving there,
        // and t2 the start tangent of the one leaving.
        n.segments = {{1, 0, {}, c.t1}, {0, 2, c.t2, {}}};
        EXPECT_EQ(doc_vertex_mirroring(n, 0), c.want) << c.t1.x << "," << c.t2.x;
        // A mode stored on the vertex wins over the one derived from its handles, even where the
        // geometry gives none.
        n.vertices[0].mirror = HandleMirroring::angle;
        EXPECT_EQ(doc_vertex_mirroring(n, 0), HandleMirroring::angle);
    }
    EXPECT_EQ(doc_vertex_mirroring(VectorNetwork{}, 5), HandleMirroring::none);
    EXPECT_EQ(doc_parse_handle_mirroring("ANGLEANDLENGTH"), HandleMirroring::angleAndLength);
    EXPECT_EQ(doc_parse_handle_mirroring("Angle"), HandleMirroring::angle);
    EXPECT_EQ(doc_parse_handle_mirroring("mirror"), std::nullopt);
}

TEST(Network, TopologyHash) {
    // The hasher itself, checked against the published SipHash-2-4 vector for 8 bytes 00..07
    // under key 00..0f.
    detail::SipHasher<2, 4> ref(0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL);
    ref.write_u64(0x0706050403020100ULL);
    EXPECT_EQ(ref.finish(), 0x93f5f5799a932462ULL);

    auto n = two_squares();
    const auto h = doc_network_topology_hash(n);
    // Positions, tangents and winding rules are not topology, so changing one of each must leave
    // the hash alone. Segment direction, the number of segments and the order inside a loop are,
    // as the three copies below show.
    auto moved = n;
    moved.vertices[0].x = 99;
    moved.segments[0].ta = {3, 4};
    moved.regions[0].winding = WindingRule::evenOdd;
    EXPECT_EQ(doc_network_topology_hash(moved), h);
    auto swapped = n;
    std::swap(swapped.segments[0].a, swapped.segments[0].b);
    EXPECT_NE(doc_network_topology_hash(swapped), h);
    auto added = n;
    added.segments.push_back({0, 2, {}, {}});
    EXPECT_NE(doc_network_topology_hash(added), h);
    auto reordered = n;
    std::swap(reordered.regions[0].loops[0][0], reordered.regions[0].loops[0][1]);
    EXPECT_NE(doc_network_topology_hash(reordered), h);
}

}  // namespace
}  // namespace zelto
