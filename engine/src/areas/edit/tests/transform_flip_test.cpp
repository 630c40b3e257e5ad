// Flips and quarter turns of layers, and of the selected points of an edited vector layer.
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "zelto/engine/vector/point_ops.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::args_of;
using test::expect_box;

struct FlipFixture : test::PageFixture {
    // A vector layer at (x, y): a triangle (0,0) (10,0) (0,10) with one curved segment.
    NodeId triangle(double x, double y) {
        VectorKind vk;
        vk.network.vertices.resize(3);
        vk.network.vertices[1].x = 10;
        vk.network.vertices[2].y = 10;
        vk.network.segments = {Segment{0, 1, {2, 0}, {0, 0}}, Segment{1, 2, {}, {}}, Segment{2, 0, {}, {}}};
        return add_node(doc_mut(tab()), vk, "V", x, y, 10, 10);
    }
    void edit_points(NodeId id, std::vector<std::uint64_t> vertices) {
        VectorEditSession s;
        s.node = id;
        s.selected_vertices = std::move(vertices);
        tab().vector_edit = s;
    }
};

TEST_F(FlipFixture, FlipsSwapTheBlockAndMirrorEachLayer) {
    const NodeId a = rect(0, 0, 100, 50), b = rect(200, 0, 100, 50);
    const struct {
        const char* cmd;
        Rect a, b;
        double sa, sd;  // signs of the world matrix diagonal of a
    } cases[] = {
        {"object.flipH", {200, 0, 300, 50}, {0, 0, 100, 50}, -1, 1},
        {"object.flipV", {0, 0, 100, 50}, {200, 0, 300, 50}, 1, -1},
    };
    for (const auto& k : cases) {
        const DocPtr before = tab().document;
        run(k.cmd, args_of({{"ids", ids({a, b})}}));
        expect_box(box(a), k.a, k.cmd);
        expect_box(box(b), k.b, k.cmd);
        EXPECT_EQ(node(a).transform.a(), k.sa) << k.cmd;
        EXPECT_EQ(node(a).transform.d(), k.sd) << k.cmd;
        EXPECT_EQ(node(a).width, 100) << k.cmd;
        run(k.cmd, args_of({{"ids", ids({a, b})}}));
        EXPECT_TRUE(engine_document_eq(*before, doc())) << k.cmd << ": twice is the start again";
    }
    // A group and its child: the child is mirrored once, with its group; its own transform stays.
    const NodeId g = add_node(doc_mut(tab()), GroupKind{}, "G", 400, 0, 20, 20);
    const NodeId child = rect(0, 0, 10, 20, g);
    run("object.flipH", args_of({{"ids", ids({child, g})}}));
    EXPECT_EQ(node(child).transform, Affine{});
    expect_box(box(child), {410, 0, 420, 20}, "child");
}

TEST_F(FlipFixture, QuarterTurnsAboutTheCentreOrTheMovedOrigin) {
    const NodeId a = rect(0, 0, 100, 50);
    const struct {
        const char* cmd;
        Rect want;
        double b;  // world matrix b: −1 after a left turn, +1 after a right one
    } cases[] = {
        {"object.rotateLeft", {25, -25, 75, 75}, -1},
        {"object.rotateRight", {25, -25, 75, 75}, 1},
        {"object.rotate180", {0, 0, 100, 50}, 0},
    };
    for (const auto& k : cases) {
        const DocPtr before = tab().document;
        run(k.cmd, args_of({{"ids", ids({a})}}));
        expect_box(box(a), k.want, k.cmd);
        EXPECT_NEAR(node(a).transform.b(), k.b, 1e-12) << k.cmd;
        run("edit.undo");
        EXPECT_TRUE(engine_document_eq(*before, doc())) << k.cmd;
    }
    select({a});
    run("transform.setRotationOrigin", args_of({{"x", 0}, {"y", 0}}));
    run("object.rotate180");
    expect_box(box(a), {-100, -50, 0, 0}, "about the moved origin");
}

TEST_F(FlipFixture, SelectedPointsInVectorEditMode) {
    const NodeId v = triangle(100, 100);
    edit_points(v, {1, 2});
    const Affine placed = node(v).transform;
    run("object.flipH");
    // Points (10,0) and (0,10) swap sides of their box; the layer's own transform only takes up
    // the refitted box, never a mirror.
    const auto& net = node(v).as<VectorKind>()->network;
    const Affine w = doc_node_world_transform(doc(), v);
    EXPECT_EQ(w.apply(doc_vertex_pos(net.vertices[1])), (Point{100, 100}));
    EXPECT_EQ(w.apply(doc_vertex_pos(net.vertices[2])), (Point{110, 110}));
    EXPECT_EQ(w.apply(doc_vertex_pos(net.vertices[0])), (Point{100, 100}));
    EXPECT_EQ(node(v).transform.a(), placed.a());

    // rotate180 with points selected turns only them; passing ids turns the layer.
    const NodeId other = triangle(0, 0);
    edit_points(other, {0, 1});
    const Affine before = node(other).transform;
    run("object.rotate180");
    EXPECT_EQ(node(other).transform.a(), before.a());
    const Point ta = node(other).as<VectorKind>()->network.segments[0].ta;  // the handle turns too
    EXPECT_NEAR(ta.x, -2, 1e-12);
    EXPECT_NEAR(ta.y, 0, 1e-12);
    run("object.rotate180", args_of({{"ids", ids({other})}}));
    EXPECT_NEAR(node(other).transform.a(), -1, 1e-12);
    // No points selected: the selected layers turn.
    edit_points(other, {});
    select({other});
    tab().vector_edit->node = other;
    run("object.rotate180");
    EXPECT_NEAR(node(other).transform.a(), 1, 1e-12);

    // The point operations on their own.
    Document d = doc();
    EXPECT_EQ(cmd_error_fmt(vec_transform_points(d, rect(0, 0, 1, 1), {0}, Affine{}).error()), "not a vector");
    VectorEditSession none;
    none.node = v;
    EXPECT_FALSE(vec_points_bounds(doc(), none));
    none.selected_segments = {0, 99};
    const auto b = vec_points_bounds(doc(), none);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->vertices, (std::vector<std::uint64_t>{0, 1}));
}

TEST_F(FlipFixture, RefusalsNothingToDoAndFrozenParents) {
    EXPECT_EQ(err("object.flipH"), "command `flip` is not available right now: nothing is selected (pass `ids`)");
    EXPECT_EQ(err("object.rotateLeft"), "command `rotate` is not available right now: nothing is selected (pass `ids`)");
    EXPECT_EQ(err("object.flipV", args_of({{"ids", ids({999})}})), "no such node 999");
    // An empty page as the only target has no box: nothing changes.
    const DocPtr before = tab().document;
    run("object.flipH", args_of({{"ids", ids({page})}}));
    run("object.rotateRight", args_of({{"ids", ids({page})}}));
    EXPECT_TRUE(engine_document_eq(*before, doc()));
    // A layer in a frame scaled to nothing stays; its sibling on the page is mirrored.
    const NodeId flat = add_node(doc_mut(tab()), FrameKind{}, "F", 50, 50, 10, 10);
    edit(flat).transform = Affine{{0, 0, 0, 0, 50, 50}};
    const NodeId inside = rect(0, 0, 5, 5, flat);
    const NodeId a = rect(0, 0, 10, 10);
    run("object.flipH", args_of({{"ids", ids({inside, a})}}));
    EXPECT_EQ(node(inside).transform, Affine{});
    EXPECT_TRUE(node(a).transform.is_finite());
    // A mirror line that puts the layer beyond any number refuses instead of storing infinity.
    const NodeId far = rect(1.6e308, 0, 10, 10);
    const NodeId other = rect(1.7e308, 0, 10, 10);
    const DocPtr kept = tab().document;
    EXPECT_EQ(err("object.flipH", args_of({{"ids", ids({far, other})}})),
              "invalid parameters for `flip`: `ids` is too large: the result is not a finite number");
    EXPECT_TRUE(engine_document_eq(*kept, doc()));
}

}  // namespace
}  // namespace zelto
