// Rotation about a pivot, the rotation origin kept per tab, and the selection box it defaults to,
// through the executor.
#include <gtest/gtest.h>

#include <numbers>

#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "areas/edit/structure.hpp"
#include "zelto/engine/tool_rotation_origin.hpp"
#include "areas/edit/transform_ops.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::args_of;
using test::expect_box;
using test::turned;

struct RotateFixture : test::PageFixture {};

TEST_F(RotateFixture, TurnsAboutTheDefaultOrAGivenPivot) {
    const struct {
        const char* args;
        Rect want;
    } cases[] = {
        {R"({"degrees": 90})", {25, -25, 75, 75}},
        {R"({"degrees": -90})", {25, -25, 75, 75}},
        {R"({"degrees": 360})", {0, 0, 100, 50}},
        {R"({"degrees": 90, "cx": 0})", {-25, -75, 25, 25}},  // pivot (0, 25)
        {R"({"degrees": 180, "cx": "0", "cy": 0})", {-100, -50, 0, 0}},
        {R"({"degrees": "90", "cx": null})", {25, -25, 75, 75}},  // null counts as absent
    };
    for (const auto& k : cases) run_then_undo("transform.rotate", rect(0, 0, 100, 50), k.args, k.want);
    // Counter-clockwise on the page: after +90 the layer's own x axis points up.
    const NodeId a = rect(0, 0, 100, 50);
    run("transform.rotate", args_of({{"ids", ids({a})}, {"degrees", 90}}));
    const Affine w = doc_node_world_transform(doc(), a);
    EXPECT_NEAR(w.a(), 0, 1e-12);
    EXPECT_NEAR(w.b(), -1, 1e-12);
    run("transform.rotate", args_of({{"ids", ids({a})}, {"degrees", -90}}));
    expect_box(box(a), {0, 0, 100, 50}, "back");
}

TEST_F(RotateFixture, SeveralTargetsTurnAsOneBlockAndNestedOnesOnce) {
    const NodeId a = rect(0, 0, 10, 10), b = rect(90, 0, 10, 10);
    run("transform.rotate", args_of({{"ids", ids({a, b})}, {"degrees", 90}}));
    expect_box(box(a), {45, 45, 55, 55}, "a");  // pivot (50, 5)
    expect_box(box(b), {45, -45, 55, -35}, "b");

    const NodeId g = add_node(doc_mut(tab()), GroupKind{}, "G", 200, 0, 20, 20);
    const NodeId child = rect(0, 0, 20, 20, g);
    run("transform.rotate", args_of({{"ids", ids({child, g})}, {"degrees", 90}}));
    EXPECT_EQ(node(child).transform, Affine{});  // turned once, with its group
    expect_box(box(child), {200, 0, 220, 20}, "child");
}

TEST_F(RotateFixture, MovedOriginTurnsTheSelectionOnlyWhenTargetsAreTheSelection) {
    const NodeId a = rect(0, 0, 10, 10), b = rect(90, 0, 10, 10);
    select({a, b});
    EXPECT_EQ(run("transform.setRotationOrigin", args_of({{"x", 0}, {"y", 0}})),
              json_parse(R"({"editing": false, "moved": true, "x": 0.0, "y": 0.0})"));
    const DocPtr before = tab().document;
    run("transform.rotate", args_of({{"degrees", 180}}));
    expect_box(box(b), {-100, -10, -90, 0}, "about the moved origin");
    run("edit.undo");
    EXPECT_TRUE(engine_document_eq(*before, doc()));
    // The same layers in another order: the centre of their box.
    run("transform.rotate", args_of({{"ids", ids({b, a})}, {"degrees", 180}}));
    expect_box(box(b), {0, 0, 10, 10}, "about the centre");
}

TEST_F(RotateFixture, OriginCommandsShowMoveAndResetWithoutUndoSteps) {
    const NodeId a = rect(0, 0, 100, 50), b = rect(200, 0, 10, 10);
    EXPECT_EQ(err("transform.rotationOrigin"),
              "command `transform.rotationOrigin` is not available right now: nothing is selected");
    EXPECT_EQ(err("transform.setRotationOrigin", args_of({{"reset", true}})),
              "command `transform.setRotationOrigin` is not available right now: nothing is selected");
    select({a});
    const std::size_t undo = tab().undo.size();
    const std::uint64_t rev = tab().revision;
    EXPECT_EQ(run("transform.rotationOrigin"), json_parse(R"({"editing": true, "moved": false, "x": 50.0, "y": 25.0})"));
    EXPECT_GT(tab().revision, rev);
    EXPECT_EQ(run("transform.rotationOrigin")["editing"], false);
    EXPECT_EQ(run("transform.rotationOrigin", args_of({{"on", "yes"}}))["editing"], true);
    EXPECT_EQ(run("transform.setRotationOrigin", args_of({{"x", 1}, {"y", 2}}))["editing"], true);
    EXPECT_EQ(run("transform.setRotationOrigin", args_of({{"x", 1}, {"y", 2}, {"reset", true}})),
              json_parse(R"({"editing": true, "moved": false, "x": 50.0, "y": 25.0})"));
    EXPECT_EQ(err("transform.setRotationOrigin", args_of({{"x", 1}})),
              "invalid parameters for `transform.setRotationOrigin`: give `x` and `y`, or `reset: true`");
    EXPECT_EQ(err("transform.setRotationOrigin", args_of({{"x", 1}, {"reset", false}})),
              "invalid parameters for `transform.setRotationOrigin`: give `x` and `y`, or `reset: true`");
    EXPECT_EQ(tab().undo.size(), undo);

    // The point lives in the first layer's coordinates and travels with it.
    run("transform.setRotationOrigin", args_of({{"x", 50}, {"y", 50}}));
    run("transform.move", args_of({{"dx", 10}, {"dy", 0}}));
    EXPECT_EQ(tool_rotation_origin_custom(tab()), (Point{60, 50}));

    // Another selection forgets it; a toggle then shows the origin of the reset record.
    select({b});
    select({a});
    EXPECT_EQ(run("transform.rotationOrigin"), json_parse(R"({"editing": true, "moved": false, "x": 60.0, "y": 25.0})"));
    select({b, a});  // the same layers in another order are another selection
    EXPECT_EQ(run("transform.setRotationOrigin", args_of({{"x", 5}, {"y", 5}})),
              json_parse(R"({"editing": false, "moved": true, "x": 5.0, "y": 5.0})"));

    // A first layer scaled to nothing keeps no point: the request acts as a reset.
    edit(b).transform = Affine{{0, 0, 0, 0, 200, 0}};
    EXPECT_EQ(run("transform.setRotationOrigin", args_of({{"x", 5}, {"y", 5}}))["moved"], false);
}

TEST_F(RotateFixture, RefusalsAndNumbersThatCannotBeStored) {
    const NodeId a = rect(0, 0, 10, 10);
    EXPECT_EQ(err("transform.rotate", args_of({{"ids", ids({a})}})),
              "invalid parameters for `transform.rotate`: `degrees` must be a number");
    EXPECT_EQ(err("transform.rotate", args_of({{"degrees", "ten"}})),
              "invalid parameters for `transform.rotate`: `degrees` must be a number");
    EXPECT_EQ(err("transform.rotate", args_of({{"degrees", 10}})),
              "command `transform.rotate` is not available right now: nothing is selected (pass `ids`)");
    EXPECT_EQ(err("transform.rotate", args_of({{"ids", ids({999})}, {"degrees", 10}})), "no such node 999");

    // An overflowing pivot names itself and leaves the document as it was.
    const DocPtr before = tab().document;
    EXPECT_EQ(err("transform.rotate", args_of({{"ids", ids({a})}, {"degrees", 90}, {"cx", 1.7e308}, {"cy", -1.7e308}})),
              "invalid parameters for `transform.rotate`: `cx` is too large: the result is not a finite number");
    EXPECT_TRUE(engine_document_eq(*before, doc()));

    // A layer inside a frame scaled to nothing stays where it is; its sibling on the page turns.
    const NodeId flat = add_node(doc_mut(tab()), FrameKind{}, "F", 50, 50, 10, 10);
    edit(flat).transform = Affine{{0, 0, 0, 0, 50, 50}};
    const NodeId inside = rect(0, 0, 5, 5, flat);
    run("transform.rotate", args_of({{"ids", ids({inside, a})}, {"degrees", 90}, {"cx", 0}, {"cy", 0}}));
    EXPECT_EQ(node(inside).transform, Affine{});
    EXPECT_TRUE(node(a).transform.is_finite());
    expect_box(box(a), {0, -10, 10, 0}, "page layer");
}

TEST_F(RotateFixture, NoTabMeansNoDocument) {
    engine_drop_tabs(e);
    EXPECT_EQ(err("transform.rotate", args_of({{"ids", ids({1})}, {"degrees", 1}})), "no open document");
    EXPECT_EQ(err("transform.rotationOrigin"), "no open document");
    EXPECT_EQ(err("transform.setRotationOrigin", args_of({{"reset", true}})), "no open document");
}

TEST_F(RotateFixture, SelectionBoxFollowsASharedRotation) {
    Document& d = doc_mut(tab());
    const NodeId a = rect(0, 0, 10, 10), b = rect(100, 0, 10, 20), c = rect(0, 100, 10, 10);
    Node* na = doc_node_mut_opt(d, a);
    Node* nb = doc_node_mut_opt(d, b);
    na->transform = turned(30, 0, 0);
    nb->transform = turned(210, 100, 0);  // half a turn more counts as the same rotation
    const auto box2 = tool_selection_box(doc(), {a, b});
    ASSERT_TRUE(box2);
    EXPECT_NEAR(box2->x_axis.x, std::cos(-std::numbers::pi / 6), 1e-12);
    EXPECT_NEAR(box2->x_axis.y, std::sin(-std::numbers::pi / 6), 1e-12);
    // A third layer at another angle: the page box around all of them.
    const auto box3 = tool_selection_box(doc(), {a, b, c});
    ASSERT_TRUE(box3);
    EXPECT_EQ(box3->x_axis, (Point{1, 0}));
    const Rect want = *cmd_targets_box(doc(), {a, b, c});
    EXPECT_NEAR(box3->origin.x, want.x0, 1e-12);
    EXPECT_NEAR(box3->width, want.x1 - want.x0, 1e-12);
    // One layer: its own rectangle, the centre handle its middle.
    const auto handles = tool_selection_handle_points(doc(), {a, a});
    ASSERT_TRUE(handles);
    const Point mid = turned(30, 0, 0).apply({5, 5});
    EXPECT_NEAR((*handles)[8].x, mid.x, 1e-12);
    EXPECT_NEAR((*handles)[8].y, mid.y, 1e-12);
    EXPECT_FALSE(tool_selection_box(doc(), {}));
    EXPECT_FALSE(tool_selection_box(doc(), {12345}));
}

}  // namespace
}  // namespace zelto
