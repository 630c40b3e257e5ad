// The vector edit pointer's small steps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine_test_support.hpp"
#include "areas/vector/pointer.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {
namespace {

using test::add_node;

// Vertices go round in order and the last segment, 3 to 0, closes the loop, which gives the tests
// an enclosed area. Segment i starts at vertex i; all tangents are zero, so the sides are
// straight.
VectorNetwork square(double side) {
    VectorNetwork net;
    for (Point p : {Point{0, 0}, Point{side, 0}, Point{side, side}, Point{0, side}}) {
        Vertex v;
        v.x = p.x;
        v.y = p.y;
        net.vertices.push_back(v);
    }
    net.segments = {{0, 1, {}, {}}, {1, 2, {}, {}}, {2, 3, {}, {}}, {3, 0, {}, {}}};
    return net;
}

TEST(VectorPointer, PointInAClosedArea) {
    Document doc = new_empty_document("v");
    VectorKind k;
    k.network = square(10);
    const NodeId layer = add_node(doc, k, "V", 100, 100, 10, 10);
    const VectorNetwork& net = doc_node(doc, layer)->as<VectorKind>()->network;
    struct Case {
        Point p;
        bool want;
    };
    // Points are in page space and go through the inverse of the layer's transform: (109, 101)
    // becomes (9, 1), inside the square, while (5, 5) becomes (-95, -95), outside it.
    for (const Case& c : std::vector<Case>{{{105, 105}, true}, {{95, 95}, false}, {{5, 5}, false}, {{109, 101}, true}})
        EXPECT_EQ(vec_point_in_face(doc, layer, c.p, net), c.want) << c.p.x << "," << c.p.y;
    // A layer missing from the document is read in page space.
    EXPECT_TRUE(vec_point_in_face(doc, 424242, {5, 5}, net));
    // A transform without an inverse finds nothing.
    doc_node_mut_opt(doc, layer)->transform = Affine{{0, 0, 0, 0, 100, 100}};
    EXPECT_FALSE(vec_point_in_face(doc, layer, {100, 100}, net));
}

// The flag decides whether the ends of selected segments join the given vertices. Segment 2
// contributes vertices 2 and 3, so {3, 0} grows to {0, 2, 3}: sorted, with the shared vertex 3
// kept once.
TEST(VectorPointer, PointsADragMoves) {
    VectorNetwork net = square(10);
    VectorEditSession s;
    s.selected_segments = {2, 9};  // 9 is out of range: adds nothing
    EXPECT_EQ(vec_drag_points_to_move({3, 0}, false, s, net), (std::vector<std::uint64_t>{0, 3}));
    EXPECT_EQ(vec_drag_points_to_move({3, 0}, true, s, net), (std::vector<std::uint64_t>{0, 2, 3}));
    EXPECT_EQ(vec_drag_points_to_move({}, true, s, net), (std::vector<std::uint64_t>{2, 3}));
}

// Each segment lists its two vertices, then the tangent at each in the same order, so only the
// tangent on the queried vertex's side counts. The test is for exactly zero, without a tolerance:
// 1e-300 counts as a handle, though its square would underflow to zero, and so does NaN.
TEST(VectorPointer, HandlesAtAVertex) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<Segment> segments;
        std::uint64_t vertex;
        bool want;
    };
    for (const Case& c : std::vector<Case>{
             {"no segment", {}, 0, false},
             {"a zero tangent", {{0, 1, {0, 0}, {5, 5}}}, 0, false},
             {"the other end's tangent", {{0, 1, {0, 0}, {5, 5}}}, 1, true},
             {"a tiny tangent", {{0, 1, {0, 1e-300}, {0, 0}}}, 0, true},
             {"a tangent that is no number", {{0, 1, {nan, 0}, {0, 0}}}, 0, true},
             {"the second segment at the vertex", {{0, 1, {}, {}}, {2, 0, {}, {1, 0}}}, 0, true},
             {"a segment elsewhere", {{1, 2, {3, 3}, {3, 3}}}, 0, false},
         })
        EXPECT_EQ(vec_vertex_has_handle(c.vertex, c.segments), c.want) << c.what;
}

TEST(VectorPointer, VectorsAndSampleSpacing) {
    // A vector has no position, so the translation of 100 is ignored and only the scale applies.
    EXPECT_EQ(geom_map_vector(Affine{{2, 0, 0, 2, 100, 100}}, 1, 1), (Point{2, 2}));
    EXPECT_EQ(geom_map_vector(Affine{{0, 1, -1, 0, 7, 7}}, 1, 0), (Point{0, 1}));

    struct Case {
        double zoom;
        Point last;
        bool want;
    };
    PointerEvent p;
    p.x = 10;
    p.y = 20;
    // The event lies at page (10, 20), which is (0, 0) in the layer, so the distance to each
    // layer-space last point is simply that point's length.
    const Affine to_page = Affine::translate(10, 20);
    // Distance times zoom must reach 2, with the limit itself included: at zoom 4, 0.5 gives 2 and
    // passes, while 0.49 gives 1.96 and fails. Sample spacing therefore stays the same on screen
    // at any zoom.
    for (const Case& c : std::vector<Case>{{4, {0.5, 0}, true},
                                           {4, {0.49, 0}, false},
                                           {4, {0, -0.5}, true},
                                           {1, {1.9, 0}, false},
                                           {1, {2, 0}, true},
                                           {1, {0, 0}, false}}) {
        p.zoom = c.zoom;
        EXPECT_EQ(vec_sample_far_enough(to_page, p, c.last), c.want) << c.zoom << " " << c.last.x << "," << c.last.y;
    }
}

}  // namespace
}  // namespace zelto
