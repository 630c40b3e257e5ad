// The pen, the eraser and the line cut of vector edit mode through the executor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine_test_support.hpp"
#include "vector_chain.hpp"
#include "vector_fixture.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "areas/vector/topology.hpp"

namespace zelto {
namespace {

using test::args_of;

struct VecToolCommands : test::VectorPage {
    Json pen(double x, double y, double dx = 0, double dy = 0) {
        return run("vector.edit.pen", args_of({{"x", x}, {"y", y}, {"dx", dx}, {"dy", dy}}));
    }
};



TEST_F(VecToolCommands, APenPathFromALonePointToAClosedFilledShape) {
    const NodeId v = vector(test::vector_chain({{0, 0}, {10, 0}}, {{0, 1}}));
    run("vector.edit.begin", args_of({{"id", v}}));
    EXPECT_EQ(fail("vector.edit.pen", args_of({{"y", 1}})), "invalid parameters for `vector.edit.pen`: `x` must be a number");

    EXPECT_EQ(pen(50, 50), args_of({{"vertex", 2}}));  // a lone point, now the open end
    EXPECT_EQ(session().anchor, 2u);
    EXPECT_EQ(net(v).segments.size(), 1u);
    EXPECT_EQ(tab().undo.back().label, "Pen point");
    EXPECT_EQ(pen(80, 50), args_of({{"vertex", 3}}));  // a straight segment
    EXPECT_TRUE(doc_segment_is_line(net(v).segments.at(1)));
    EXPECT_EQ(pen(80, 80, 10, 0), args_of({{"vertex", 4}}));  // dragged: curved, the new point smooth
    EXPECT_EQ(net(v).segments.at(2).tb, (Point{-10, 0}));
    EXPECT_EQ(net(v).vertices.at(4).mirror, HandleMirroring::angleAndLength);
    EXPECT_EQ(session().anchor_handle, (std::pair{10.0, 0.0}));
    EXPECT_EQ(session().selected_vertices, (std::vector<std::uint64_t>{4}));

    // Within 6 units of the first point: the path closes along the drag, fills and ends.
    EXPECT_EQ(pen(53, 48), args_of({{"vertex", 2}}));
    ASSERT_EQ(net(v).segments.size(), 4u);
    EXPECT_EQ(net(v).segments[3], (Segment{4, 2, {10, 0}, {0, 0}}));
    EXPECT_EQ(net(v).regions.size(), 1u);
    EXPECT_FALSE(session().anchor);
    EXPECT_EQ(page_of(v, 2), (Point{50, 50}));  // the refitted box moved nothing on the page
}

TEST_F(VecToolCommands, PenClicksOnPointsAndSegments) {
    const NodeId v = vector(test::vector_chain({{0, 0}, {100, 0}, {100, 100}}, {{0, 1}, {1, 2}}));
    run("vector.edit.begin", args_of({{"id", v}}));
    // On a point with no path open: the path opens there and the document stays as it was.
    const DocPtr before = tab().document;
    EXPECT_EQ(pen(99, 2), args_of({{"vertex", 1}}));
    EXPECT_TRUE(engine_document_eq(*before, doc()));
    EXPECT_EQ(session().anchor, 1u);
    // The open end again ends the path without a step.
    EXPECT_EQ(pen(100, 0), args_of({{"vertex", nullptr}}));
    EXPECT_FALSE(session().anchor);
    EXPECT_TRUE(engine_document_eq(*before, doc()));
    // On a segment with no path open: only a point is added to it.
    EXPECT_EQ(pen(50, 3), args_of({{"vertex", 3}}));
    EXPECT_EQ(net(v).segments.size(), 3u);
    EXPECT_NEAR(page_of(v, 3).x, 50, 1e-6);
    EXPECT_FALSE(session().anchor);
    // From an open end onto another path's end: joined, and the path ends.
    run("vector.edit.penEnd");
    EXPECT_EQ(pen(0, 0), args_of({{"vertex", 0}}));
    EXPECT_EQ(pen(100, 100), args_of({{"vertex", 2}}));
    EXPECT_EQ(net(v).segments.back(), (Segment{0, 2, {0, 0}, {0, 0}}));
    EXPECT_FALSE(session().anchor);
}

TEST_F(VecToolCommands, ErasingThroughTheLayersScale) {
    const NodeId v = vector(test::vector_chain({{0, 0}, {100, 0}}, {{0, 1}}));
    edit(v).transform = Affine::scale(2, 2);
    run("vector.edit.begin", args_of({{"id", v}}));
    session().selected_vertices = {0};
    EXPECT_EQ(run("vector.edit.erase"), args_of({{"changed", false}}));
    EXPECT_TRUE(session().selected_vertices.empty());
    EXPECT_EQ(run("vector.edit.erase", json_parse(R"({"points": [[100, 0], "x", [1]]})")), args_of({{"changed", true}}));
    EXPECT_EQ(tab().undo.back().label, "Erase");
    // Radius 8 on the page is 4 in the layer: the gap runs from 92 to 108 on the page.
    ASSERT_EQ(net(v).segments.size(), 2u);
    std::vector<double> inner;
    for (const Segment& s : net(v).segments)
        for (std::uint64_t end : {s.a, s.b})
            if (const double x = page_of(v, end).x; x > 1 && x < 199) inner.push_back(x);
    std::sort(inner.begin(), inner.end());
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_NEAR(inner[0], 92, 1e-6);
    EXPECT_NEAR(inner[1], 108, 1e-6);
    // Radius 0 erases at 0.01: the end under it goes back a little (to the smallest split).
    EXPECT_EQ(fail("vector.edit.erase", json_parse(R"({"points": [[0, 0]], "radius": 0})")),
              "invalid parameters for `vector.edit.erase`: `radius` must be above 0");
    EXPECT_EQ(run("vector.edit.erase", json_parse(R"({"points": [[0, 0]], "radius": 0.01})")), args_of({{"changed", true}}));
    double left = INFINITY;
    for (std::uint64_t i = 0; i < net(v).vertices.size(); ++i) left = std::min(left, page_of(v, i).x);
    EXPECT_GT(left, 0);
    EXPECT_LT(left, 0.1);
}

TEST_F(VecToolCommands, CuttingARingAlongALineMakesTwoLayers) {
    VectorNetwork square = test::vector_square(0, 0, 10);
    square.regions.push_back(Region{{{0, 1, 2, 3}}, WindingRule::nonZero});
    const NodeId v = vector(square);
    run("vector.edit.begin", args_of({{"id", v}}));
    const DocPtr before = tab().document;
    EXPECT_EQ(fail("vector.edit.cut", json_parse(R"({"from": [50, -5], "to": [50, 15]})")),
              "invalid parameters for `vector.edit.cut`: drag across a path to cut it");
    EXPECT_TRUE(engine_document_eq(*before, doc()));

    session().selected_vertices = {1};
    const Json got = run("vector.edit.cut", json_parse(R"({"from": [5, -5], "to": [5, 15]})"));
    ASSERT_EQ(got["layers"].size(), 2u);
    const NodeId copy = got["layers"][0].get<NodeId>();
    EXPECT_EQ(got["layers"][1].get<NodeId>(), v);
    const auto& children = doc_node(doc(), page)->children;
    const auto at = std::ranges::find(children, v);
    ASSERT_NE(at + 1, children.end());
    EXPECT_EQ(*(at + 1), copy);
    EXPECT_EQ(box(v).x0, 0);  // the layer keeps the piece with its lowest point
    EXPECT_EQ(box(copy).x0, 5);
    EXPECT_EQ(vec_components(net(copy)).size(), 1u);
    EXPECT_TRUE(session().selected_vertices.empty());
    EXPECT_EQ(tab().undo.back().label, "Cut path");
    run("edit.undo");
    EXPECT_TRUE(engine_document_eq(*before, doc()));
}

// Only what the line went through comes apart: the hole inside the cut outline, another shape
// beside it and a lone point stay with the layer.
TEST_F(VecToolCommands, ALineCutMovesOutOnlyThePiecesItCrossed) {
    VectorNetwork n = test::vector_square(0, 0, 10);
    test::vector_append(n, test::vector_square(4, 4, 4));    // a hole the line passes by
    test::vector_append(n, test::vector_square(50, 0, 10));  // a shape beside it
    Vertex lone;
    lone.x = 80;
    lone.y = 80;
    n.vertices.push_back(lone);
    n.regions.push_back(Region{{{0, 1, 2, 3}, {4, 5, 6, 7}}, WindingRule::evenOdd});
    const NodeId v = vector(n);
    run("vector.edit.begin", args_of({{"id", v}}));
    const Json got = run("vector.edit.cut", json_parse(R"({"from": [2, -5], "to": [2, 15]})"));
    ASSERT_EQ(got["layers"].size(), 2u);
    const NodeId copy = got["layers"][0].get<NodeId>();
    EXPECT_EQ(net(copy).vertices.size(), 4u);
    EXPECT_EQ(net(copy).segments.size(), 3u);
    test::expect_box(box(copy), Rect{2, 0, 10, 10}, "the right piece");
    EXPECT_EQ(net(v).vertices.size(), 13u);
    EXPECT_EQ(vec_components(net(v)).size(), 4u);
    test::expect_box(box(v), Rect{0, 0, 80, 80}, "the rest");
    test::expect_sound(net(v), "the rest");
    test::expect_sound(net(copy), "the piece");
}

}  // namespace
}  // namespace zelto
