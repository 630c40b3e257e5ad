/*
 * Builds a square vector network, then renders it on a white page once with a region and once with
 * only its segments, checking single pixels to tell fill from stroke.
 */
#include <cstdint>
#include <utility>

#include <gtest/gtest.h>

#include "render_test_doc.hpp"
#include "zelto/render/geometry.hpp"
#include "zelto/render/render.hpp"

namespace zelto {
namespace {

using test::DocBuilder;
using test::rgba;

VectorNetwork square_network(bool with_region, WindingRule rule) {
    VectorNetwork n;
    for (auto [x, y] : {std::pair{0, 0}, {20, 0}, {20, 20}, {0, 20}}) {
        Vertex v;
        v.x = x;
        v.y = y;
        n.vertices.push_back(v);
    }
    for (std::uint64_t i = 0; i < 4; ++i) {
        Segment s;
        s.a = i;
        // The modulo closes the outline: segment 3 runs from vertex 3 back to vertex 0.
        s.b = (i + 1) % 4;
        n.segments.push_back(s);
    }
    if (with_region) n.regions = {Region{{{0, 1, 2, 3}}, rule}};
    return n;
}

TEST(VectorNodes, RegionsFillAndOpenNetworksOnlyStroke) {
    DocBuilder b;
    NodeId v = b.add(b.page, VectorKind{square_network(true, WindingRule::evenOdd)}, 2, 2, 20, 20, {1, 0, 0, 1});
    auto g = render_node_path(b.doc, b.node(v), 0);
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->even_odd);
    auto p = render_page(b.doc, b.page, {0, 0, 1, 24, 24}, {});
    EXPECT_EQ(rgba(*p, 12, 12), "255,0,0,255");
    b.node(v).kind = VectorKind{square_network(false, WindingRule::nonZero)};
    b.node(v).strokes_mut() = {doc_solid_paint({0, 0, 1, 1})};
    b.node(v).stroke_mut().weight = 2;
    // The square spans 2 to 22 on the page, so a centred stroke of weight 2 covers 1 to 3 at its
    // left edge. Kept inside, it would cover 2 to 4 and leave column 1 white.
    b.node(v).stroke_mut().align = StrokeAlign::Inside;  // open networks are stroked centred
    p = render_page(b.doc, b.page, {0, 0, 1, 24, 24}, {});
    EXPECT_EQ(rgba(*p, 12, 12), "255,255,255,255");  // no fill
    EXPECT_EQ(rgba(*p, 1, 12), "0,0,255,255");        // outside half of the centred stroke
    EXPECT_EQ(rgba(*p, 2, 12), "0,0,255,255");
}

}  // namespace
}  // namespace zelto
