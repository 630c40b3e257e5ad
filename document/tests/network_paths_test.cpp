#include "zelto/document/network_paths.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "zelto/curves/path_metrics.hpp"
#include "zelto/document/vector_network_ops.hpp"

namespace zelto {
namespace {

Vertex vtx(double x, double y, double radius = 0) {
    Vertex v;
    v.x = x;
    v.y = y;
    v.radius = radius;
    return v;
}

VectorNetwork triangle() {
    VectorNetwork n;
    n.vertices = {vtx(0, 0), vtx(10, 0), vtx(0, 10)};
    n.segments = {{0, 1, {}, {}}, {1, 2, {}, {}}, {2, 0, {}, {}}};
    n.regions = {Region{{{0, 1, 2}}, WindingRule::nonZero}};
    return n;
}

TEST(NetworkChains, TriangleJunctionAndBreaks) {
    auto tri = triangle();
    auto chains = doc_network_stroke_chains(tri);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_TRUE(chains[0].closed);
    EXPECT_EQ(chains[0].start, 0u);
    EXPECT_EQ(chains[0].path.elements().back().kind, PathElKind::ClosePath);

    tri.vertices[1].join = StrokeJoin::Round;
    chains = doc_network_stroke_chains(tri);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_FALSE(chains[0].closed);
    EXPECT_EQ(chains[0].start, 1u);
    EXPECT_EQ(chains[0].end, 1u);
    // The stroke path ignores joins: still one closed subpath.
    EXPECT_EQ(doc_network_stroke_path(tri).elements().back().kind, PathElKind::ClosePath);

    VectorNetwork star;
    star.vertices = {vtx(0, 0), vtx(10, 0), vtx(0, 10), vtx(-10, 0)};
    star.segments = {{0, 1, {}, {}}, {2, 0, {}, {}}, {0, 3, {}, {}}};
    chains = doc_network_stroke_chains(star);
    ASSERT_EQ(chains.size(), 3u);
    for (const auto& c : chains) {
        EXPECT_FALSE(c.closed);
        EXPECT_EQ(c.start, 0u);
        EXPECT_EQ(c.path.size(), 2u);
    }
}

TEST(NetworkChains, MissingEndsAndSelfLoops) {
    VectorNetwork n;
    n.vertices = {vtx(0, 0), vtx(5, 5)};
    n.segments = {{0, 7, {}, {}}, {1, 1, {1, 0}, {0, 1}}, {9, 8, {}, {}}};
    auto chains = doc_network_stroke_chains(n);
    ASSERT_EQ(chains.size(), 2u);  // the segment with no existing end is never reached
    EXPECT_EQ(chains[0].path.size(), 1u);  // a lone move: nothing drawn toward a missing vertex
    EXPECT_TRUE(chains[1].closed);
    auto sn = doc_network_stroke_network(n);
    EXPECT_EQ(sn.chains.size(), 2u);
    EXPECT_EQ(sn.segments.size(), 3u);
}

TEST(NetworkFill, AppendLoopAndContains) {
    auto tri = triangle();
    EXPECT_TRUE(doc_network_fill_contains(tri, {2, 2}));
    EXPECT_FALSE(doc_network_fill_contains(tri, {8, 8}));
    EXPECT_FALSE(doc_network_fill_contains(tri, {std::nan(""), 2}));
    EXPECT_NEAR(std::abs(path_signed_area(doc_network_fill_path(tri))), 50, 1e-9);

    // Two copies of the loop: non-zero covers, even-odd cancels.
    tri.regions[0].loops.push_back({0, 1, 2});
    EXPECT_TRUE(doc_network_fill_contains(tri, {2, 2}));
    tri.regions[0].winding = WindingRule::evenOdd;
    EXPECT_FALSE(doc_network_fill_contains(tri, {2, 2}));

    BezPath p;
    doc_network_append_loop(tri, std::vector<std::uint64_t>{42, 99}, p);
    EXPECT_TRUE(p.empty());
    // The loop may start at either orientation: the start is the end not shared with the second.
    doc_network_append_loop(tri, std::vector<std::uint64_t>{1, 0, 2}, p);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p[0].p[0], (Point{0, 10}));
}

TEST(CornerRounding, RightAngle) {
    VectorNetwork n;
    n.vertices = {vtx(0, 0), vtx(100, 0, 10), vtx(100, 100)};
    n.segments = {{0, 1, {}, {}}, {1, 2, {}, {}}};
    auto r = doc_network_round_corners(n).value();
    ASSERT_EQ(r.vertices.size(), 4u);
    EXPECT_NEAR(r.vertices[1].x, 90, 1e-9);
    EXPECT_NEAR(r.vertices[1].y, 0, 1e-9);
    EXPECT_NEAR(r.vertices[3].x, 100, 1e-9);
    EXPECT_NEAR(r.vertices[3].y, 10, 1e-9);
    EXPECT_EQ(r.segments[1].a, 3u);
    ASSERT_EQ(r.segments.size(), 3u);
    const Segment& arc = r.segments[2];
    EXPECT_EQ(arc.a, 1u);
    EXPECT_EQ(arc.b, 3u);
    const double want = 10 * 4.0 / 3.0 * std::tan(std::numbers::pi / 8);
    EXPECT_NEAR(length(arc.ta), want, 1e-9);
    EXPECT_NEAR(length(arc.tb), want, 1e-9);
    EXPECT_GT(arc.ta.x, 0);  // toward the old corner at (100, 0)
    EXPECT_LT(arc.tb.y, 0);
    for (const auto& v : r.vertices) EXPECT_EQ(v.radius, 0);
    EXPECT_FALSE(doc_network_round_corners(r));

    // A radius too large is cut to half the shorter segment.
    n.vertices[1].radius = 1000;
    auto big = doc_network_round_corners(n).value();
    EXPECT_NEAR(big.vertices[1].x, 50, 1e-9);
}

TEST(CornerRounding, SharpCasesAndLoops) {
    // Collinear and three-way vertices stay sharp, but their radius is cleared.
    VectorNetwork line;
    line.vertices = {vtx(0, 0), vtx(50, 0, 5), vtx(100, 0)};
    line.segments = {{0, 1, {}, {}}, {1, 2, {}, {}}};
    auto r = doc_network_round_corners(line).value();
    EXPECT_EQ(r.vertices.size(), 3u);
    EXPECT_EQ(r.vertices[1].radius, 0);
    line.vertices[1].radius = std::nan("");
    EXPECT_FALSE(doc_network_round_corners(line));

    // A rounded triangle: the arc joins the loop between its two segments and the fill follows it.
    auto tri = triangle();
    tri.vertices[0].radius = 2;
    auto rt = doc_network_round_corners(tri).value();
    EXPECT_EQ(rt.regions[0].loops[0], (std::vector<std::uint64_t>{0, 1, 2, 3}));
    EXPECT_FALSE(doc_network_fill_contains(tri, {0.1, 0.1}));
    EXPECT_TRUE(doc_network_fill_contains(tri, {3, 3}));
    const double area = std::abs(path_signed_area(doc_network_fill_path(tri)));
    EXPECT_LT(area, 50);
    EXPECT_GT(area, 49);
    // Zero-length segments and degenerate cubics never round and never produce NaN.
    VectorNetwork z;
    z.vertices = {vtx(0, 0), vtx(0, 0, 5), vtx(0, 0)};
    z.segments = {{0, 1, {}, {}}, {1, 2, {0, 0}, {0, 0}}};
    auto rz = doc_network_round_corners(z).value();
    EXPECT_EQ(rz.vertices.size(), 3u);
    EXPECT_TRUE(doc_network_stroke_path(z).is_finite());
}

}  // namespace
}  // namespace zelto
