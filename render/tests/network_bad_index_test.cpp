// A network read from a file may name vertices and segments that don't exist: drawing it skips
// those and draws the rest.
#include <cstdint>
#include <utility>

#include <gtest/gtest.h>

#include "render_test_doc.hpp"
#include "zelto/document/network_paths.hpp"
#include "zelto/document/vector_faces.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/render/geometry.hpp"
#include "zelto/render/render.hpp"

namespace zelto {
namespace {

using test::DocBuilder;
using test::rgba;

// A 20 by 20 square with a rounded corner and a capped, joined vertex, plus segments and loop
// entries that point past the lists.
VectorNetwork square_with_bad_indices() {
    VectorNetwork n;
    for (auto [x, y] : {std::pair{0, 0}, {20, 0}, {20, 20}, {0, 20}}) {
        Vertex v;
        v.x = x;
        v.y = y;
        n.vertices.push_back(v);
    }
    n.vertices[1].radius = 4;
    n.vertices[2].cap = StrokeCap::Round;
    n.vertices[2].join = StrokeJoin::Bevel;
    for (std::uint64_t i = 0; i < 4; ++i) n.segments.push_back(Segment{i, (i + 1) % 4, {}, {}});
    n.segments.push_back(Segment{2, 99, {3, 0}, {0, 3}});              // 4: end past the vertices
    n.segments.push_back(Segment{~std::uint64_t{0}, 0, {}, {}});       // 5: start at the largest index
    n.segments.push_back(Segment{1, std::uint64_t{1} << 32, {}, {}});  // 6: past a 32-bit index
    n.regions = {Region{{{0, 1, 2, 3}}, WindingRule::nonZero}, Region{{{0, 55, 4}, {6, 5}, {}}, WindingRule::evenOdd}};
    return n;
}

TEST(NetworkBadIndices, DrawsTheExistingPartsOnly) {
    DocBuilder b;
    NodeId v = b.add(b.page, VectorKind{square_with_bad_indices()}, 2, 2, 20, 20, {1, 0, 0, 1});
    b.node(v).strokes_mut() = {doc_solid_paint({0, 0, 1, 1})};
    b.node(v).stroke_mut().weight = 2;
    auto g = render_node_path(b.doc, b.node(v), 0);
    ASSERT_TRUE(g);
    auto p = render_page(b.doc, b.page, {0, 0, 1, 24, 24}, {});
    ASSERT_TRUE(p);
    EXPECT_EQ(rgba(*p, 12, 12), "255,0,0,255");  // the square still fills
    EXPECT_EQ(rgba(*p, 2, 12), "0,0,255,255");    // and its left edge is stroked

    // Open networks go through the stroke chains and the per-vertex stroke network.
    VectorNetwork open = square_with_bad_indices();
    open.regions.clear();
    b.node(v).kind = VectorKind{open};
    p = render_page(b.doc, b.page, {0, 0, 1, 24, 24}, {});
    ASSERT_TRUE(p);
    EXPECT_EQ(rgba(*p, 12, 12), "255,255,255,255");
    EXPECT_EQ(rgba(*p, 2, 12), "0,0,255,255");
}

TEST(NetworkBadIndices, NetworkQueriesSkipThem) {
    const VectorNetwork n = square_with_bad_indices();
    EXPECT_EQ(doc_region_vertices(n, 1), (std::vector<std::uint64_t>{0, 1, 2}));
    EXPECT_TRUE(doc_region_path(n, 1));
    EXPECT_FALSE(doc_network_faces(n).empty());
    EXPECT_FALSE(doc_network_stroke_chains(n).empty());
    const StrokeNetwork sn = doc_network_stroke_network(n);
    EXPECT_EQ(sn.segments.size(), n.segments.size());
    BezPath path;
    doc_segment_append(n, n.segments[4], true, path);  // an end past the list adds nothing
    EXPECT_TRUE(path.empty());
    VectorNetwork dropped = n;
    doc_network_drop_bad_segments(dropped);
    EXPECT_EQ(dropped.segments.size(), 4u);
    EXPECT_EQ(dropped.regions[1].loops.size(), 1u);  // only the empty loop names no missing segment
}

}  // namespace
}  // namespace zelto
