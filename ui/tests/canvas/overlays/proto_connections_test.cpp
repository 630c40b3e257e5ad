// Prototype connections on the canvas: curves, the destination through conditionals, drop targets,
// curve picks, the source cache, and the pointer's drag from a handle onto a frame.
#include <gtest/gtest.h>

#include "fixtures/shell_fixture.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/ui/canvas/overlays/proto_connections.hpp"
#include "zelto/ui/canvas/proto_pointer.hpp"
#include "zelto/ui/state/state.hpp"
#include "fixtures/imgui_fixture.hpp"

namespace zelto::shell::test {
namespace {

struct Connections : ShellFixture {
    zelto::test::HeadlessToolkit tk{1600, 1000};
    UiContext ctx{tk.context()};

    void SetUp() override {
        ShellFixture::SetUp();
        show_canvas_800x600(1);  // page (0, 0) at screen (0, 0)
        ui.win().right_tab = RightTab::Prototype;
    }
    Document& d() { return doc_mut(tab()); }
    NodeId make(NodeKind k, double x, double y, double w, double h, NodeId parent = 0) {
        return *doc_create_node(d(), parent ? parent : page, std::move(k), "L", x, y, w, h);
    }
    CanvasMap map() { return *canvas_map_of(ui); }
    void give(NodeId id, std::vector<Action> actions) {
        Interaction i;
        i.actions = std::move(actions);
        auto list = doc_node(*tab().document, id)->interactions();
        list.push_back(std::move(i));
        (*doc_node_mut(d(), id))->set_interactions(std::move(list));
    }
    bool pointer(UiVec2 at, bool pressed, bool held, bool released) {
        return proto_canvas_pointer(ui, ctx, ProtoPointerInput{at, pressed, released, held, true});
    }
};

TEST_F(Connections, CurvesLeaveTowardsTheDestinationWithAtLeast40PointsOfControl) {
    const NodeId a = make(FrameKind{}, 0, 0, 100, 100), b = make(FrameKind{}, 120, 200, 100, 100);
    const NodeId c = make(FrameKind{}, -400, 0, 100, 100);
    give(a, {ActionNavigate{b, false}});
    give(b, {ActionNavigate{c, false}});
    const auto list = proto_canvas_connections(map(), tab().document, page, nullptr);
    ASSERT_EQ(list.size(), 2u);
    // A to B: right edge to left edge, 20 apart, so the control offset is 40.
    EXPECT_EQ(list[0].p0.x, 100);
    EXPECT_EQ(list[0].p0.y, 50);
    EXPECT_EQ(list[0].p1.x, 140);
    EXPECT_EQ(list[0].p3.x, 120);
    EXPECT_EQ(list[0].p2.x, 80);
    EXPECT_EQ(list[0].p3.y, 250);
    // B to C, which lies left: from B's left edge into C's right edge, the offset negative.
    EXPECT_EQ(list[1].p0.x, 120);
    EXPECT_EQ(list[1].p3.x, -300);
    EXPECT_EQ(list[1].p1.x, 120 - 210);
}

TEST_F(Connections, TheDestinationIsTheFirstOneThroughConditionalsOnThisPageOnly) {
    const NodeId a = make(FrameKind{}, 0, 0, 100, 100), b = make(FrameKind{}, 300, 0, 100, 100);
    ActionConditional cond;
    cond.blocks.push_back(ConditionalBlock{std::nullopt, {ActionNavigate{b, false}}});
    give(a, {ActionBack{}, cond});
    give(a, {ActionBack{}});
    EXPECT_EQ(proto_first_destination(doc_node(*tab().document, a)->interactions()[0].actions), b);
    auto list = proto_canvas_connections(map(), tab().document, page, nullptr);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].interaction, 0u);
    EXPECT_EQ(list[0].p3.x, 300);
}

TEST_F(Connections, TheSourceListIsRebuiltForANewDocumentEvenAtTheSameAddress) {
    const NodeId a = make(FrameKind{}, 0, 0, 100, 100), b = make(FrameKind{}, 300, 0, 100, 100);
    ProtoSourceCache cache;
    EXPECT_TRUE(proto_canvas_connections(map(), tab().document, page, &cache).empty());
    give(a, {ActionNavigate{b, false}});
    // The cache holds the old document, so the edit (a new shared document) is seen.
    EXPECT_EQ(proto_canvas_connections(map(), tab().document, page, &cache).size(), 1u);
    const auto kept = cache.sources;
    (void)proto_canvas_connections(map(), tab().document, page, &cache);
    EXPECT_EQ(cache.sources, kept) << "the same document must not walk the tree again";
}

TEST_F(Connections, TheDropTargetIsTheLaterFrameInReadingOrderThenASection) {
    const NodeId section = make(SectionKind{}, 1000, 0, 400, 400);
    const NodeId first = make(FrameKind{}, 0, 0, 200, 200), later = make(FrameKind{}, 50, 50, 200, 200);
    EXPECT_EQ(proto_canvas_drop_target(map(), *tab().document, page, {100, 100}), later);
    EXPECT_EQ(proto_canvas_drop_target(map(), *tab().document, page, {20, 20}), first);
    EXPECT_EQ(proto_canvas_drop_target(map(), *tab().document, page, {1100, 100}), section);
    EXPECT_EQ(proto_canvas_drop_target(map(), *tab().document, page, {600, 500}), std::nullopt);
    EXPECT_EQ(proto_canvas_drop_target(map(), *tab().document, page, {250, 250}), std::nullopt) << "half-open boxes";
}

TEST_F(Connections, APickTakesTheNearestCurveWithinFivePoints) {
    std::vector<ProtoConnection> list{
        {{0, 104}, {50, 104}, {50, 104}, {100, 104}, 1, 0},
        {{0, 98}, {50, 98}, {50, 98}, {100, 98}, 2, 0},
    };
    EXPECT_EQ(proto_curve_pick(list, {50, 100}), 1u);
    EXPECT_EQ(proto_curve_pick(list, {50, 120}), std::nullopt);
    // Past a curve's end, inside and outside the five points.
    EXPECT_EQ(proto_curve_pick(list, {104.5f, 98}), 1u);
    EXPECT_EQ(proto_curve_pick(list, {105.5f, 98}), std::nullopt);
    EXPECT_EQ(proto_curve_pick(list, {-4.5f, 104}), 0u);
    // A bow's middle lies well inside its control points' box.
    const std::vector<ProtoConnection> bow{{{0, 0}, {0, 100}, {100, 100}, {100, 0}, 3, 0}};
    EXPECT_EQ(proto_curve_pick(bow, {50, 79}), 0u);
    EXPECT_EQ(proto_curve_pick(bow, {50, 95}), std::nullopt);
}

TEST_F(Connections, DraggingFromAHandleOntoAnotherFrameAddsAClickNavigateAndOpensIt) {
    const NodeId a = make(FrameKind{}, 0, 0, 100, 100), b = make(FrameKind{}, 300, 0, 100, 100);
    const NodeId inner = make(RectangleKind{}, 10, 10, 50, 50, a);
    tab().selection = {inner};
    const UiVec2 handle{60 + 11, 35};
    ASSERT_EQ(proto_canvas_handles(map(), *tab().document, tab().selection).front().second.x, handle.x);
    EXPECT_TRUE(pointer(handle, true, true, false));
    EXPECT_TRUE(pointer({200, 40}, false, true, false));
    EXPECT_TRUE(pointer({350, 50}, false, false, true));
    const auto& list = doc_node(*tab().document, inner)->interactions();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].actions, (std::vector<Action>{ActionNavigate{b, false}}));
    EXPECT_EQ(proto_editor_get(ctx), (ProtoEditorTarget{inner, 0}));
}

TEST_F(Connections, DropsOnTheOwnFrameOrEmptyCanvasMakeNothingAndEndTheDrag) {
    const NodeId a = make(FrameKind{}, 0, 0, 100, 100);
    const NodeId inner = make(RectangleKind{}, 10, 10, 50, 50, a);
    tab().selection = {inner};
    for (UiVec2 drop : {UiVec2{50, 90}, UiVec2{700, 500}}) {
        const auto undo = tab().undo.size();
        EXPECT_TRUE(pointer({71, 35}, true, true, false));
        EXPECT_TRUE(pointer(drop, false, false, true));
        EXPECT_TRUE(doc_node(*tab().document, inner)->interactions().empty());
        EXPECT_EQ(tab().undo.size(), undo);
        EXPECT_FALSE(pointer(drop, false, false, false)) << "the drag ended";
    }
}

TEST_F(Connections, AHandleWinsOverACurveAndAPressOnACurveOpensItsInteraction) {
    const NodeId a = make(FrameKind{}, 0, 0, 100, 100), b = make(FrameKind{}, 300, 0, 100, 100);
    give(a, {ActionNavigate{b, false}});
    tab().selection = {a};
    // The handle at (111, 50) lies on the curve from (100, 50): the press starts a drag.
    EXPECT_TRUE(pointer({111, 50}, true, true, false));
    EXPECT_TRUE(pointer({111, 50}, false, false, true));
    tab().selection.clear();
    EXPECT_TRUE(pointer({200, 51}, true, true, false));
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{a}));
    EXPECT_EQ(proto_editor_get(ctx), (ProtoEditorTarget{a, 0}));
    EXPECT_FALSE(pointer({600, 500}, true, true, false)) << "empty canvas is the tools'";
}

TEST_F(Connections, LeavingThePrototypeTabDropsADragWithoutCreatingAnything) {
    const NodeId a = make(FrameKind{}, 0, 0, 100, 100);
    (void)make(FrameKind{}, 300, 0, 100, 100);
    tab().selection = {a};
    EXPECT_TRUE(pointer({111, 50}, true, true, false));
    ui.win().right_tab = RightTab::Design;
    EXPECT_FALSE(pointer({350, 50}, false, false, true));
    ui.win().right_tab = RightTab::Prototype;
    EXPECT_FALSE(pointer({350, 50}, false, false, false));
    EXPECT_TRUE(doc_node(*tab().document, a)->interactions().empty());
}

}  // namespace
}  // namespace zelto::shell::test
