// Prototype connections on the canvas: curves, the destination through conditionals, drop targets,
// curve picks, the source cache, the kept curves of a panned view, and the pointer's drag from a handle
// onto a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "fixtures/draw_list.hpp"
#include "fixtures/imgui_fixture.hpp"
#include "fixtures/shell_fixture.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "canvas/draw/vertex_run.hpp"
#include "zelto/ui/canvas/overlays/proto_connections.hpp"
#include "canvas/proto_pointer.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell::test {
namespace {

struct Connections : ShellFixture {
    zelto::test::HeadlessToolkit tk{1600, 1000};
    UiContext ctx{tk.context()};

    void SetUp() override {
        ShellFixture::SetUp();
        show_canvas_800x600(1);  // page (0, 0) at screen (0, 0)
        main_window_frame(ui).win.panels.right_tab = RightTab::Prototype;
    }
    Document& d() { return doc_mut(tab()); }
    NodeId make(NodeKind k, double x, double y, double w, double h, NodeId parent = 0) {
        return *doc_create_node(d(), parent ? parent : page, std::move(k), "L", x, y, w, h);
    }
    CanvasMap map() { return *canvas_map_of(main_window_frame(ui)); }
    void give(NodeId id, std::vector<Action> actions) {
        Interaction i;
        i.actions = std::move(actions);
        auto list = doc_node(*tab().document, id)->interactions();
        list.push_back(std::move(i));
        (*doc_node_mut(d(), id))->set_interactions(std::move(list));
    }
    bool pointer(UiVec2 at, bool pressed, bool held, bool released) {
        return proto_canvas_pointer(main_window_frame(ui), ctx, ProtoPointerInput{at, pressed, released, held, true});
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
    const auto kept = cache.links;
    (void)proto_canvas_connections(map(), tab().document, page, &cache);
    EXPECT_EQ(cache.links, kept) << "the same document must not walk the tree again";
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
    main_window_frame(ui).win.panels.right_tab = RightTab::Design;
    EXPECT_FALSE(pointer({350, 50}, false, false, true));
    main_window_frame(ui).win.panels.right_tab = RightTab::Prototype;
    EXPECT_FALSE(pointer({350, 50}, false, false, false));
    EXPECT_TRUE(doc_node(*tab().document, a)->interactions().empty());
}

// What the connections overlay draws, as the renderer reads it, and the kept run it replayed.
struct Drawn {
    std::vector<zelto::test::DrawnCorner> triangles;
    const CanvasVertexRun* run = nullptr;  // the first
    std::vector<const CanvasVertexRun*> runs;
    std::vector<CanvasShape::Kind> after_run;
};

Drawn draw_connections(UiState& ui, const ProtoCanvasView& view) {
    CanvasPainter p(canvas_measure_fixed);
    proto_canvas_draw(main_window_frame(ui), p, view);
    Drawn out;
    for (const CanvasShape& s : p.kept()) {
        if (out.run) out.after_run.push_back(s.kind);
        if (s.kind == CanvasShape::Kind::run) out.runs.push_back(p.run_of(s).get());
        if (!out.runs.empty()) out.run = out.runs.front();
    }
    ImDrawList list(ImGui::GetDrawListSharedData());
    zelto::test::draw_list_start(list, ImVec2(0, 0), ImVec2(800, 600));
    canvas_paint_flush(p, &list);
    out.triangles = zelto::test::drawn_triangles(list);
    return out;
}

bool same_triangles(const Drawn& a, const Drawn& b) {
    if (a.triangles.size() != b.triangles.size()) return false;
    for (std::size_t i = 0; i < a.triangles.size(); ++i) {
        const auto& [ax, ay, au, av, ac] = a.triangles[i];
        const auto& [bx, by, bu, bv, bc] = b.triangles[i];
        if (std::abs(ax - bx) > 1e-3f || std::abs(ay - by) > 1e-3f || au != bu || av != bv || ac != bc) return false;
    }
    return true;
}

TEST_F(Connections, APannedViewMovesTheKeptCurvesAndAnyOtherChangeDrawsThemAgain) {
    // Across the middle of the canvas, so a zoom about its centre keeps them on it.
    const NodeId a = make(FrameKind{}, 0, 250, 100, 100), b = make(FrameKind{}, 300, 250, 100, 100);
    // Farther right than half a canvas past its edge: not kept until the view comes near.
    const NodeId far = make(FrameKind{}, 2000, 250, 100, 100), farther = make(FrameKind{}, 2300, 250, 100, 100);
    give(a, {ActionNavigate{b, false}});
    give(far, {ActionNavigate{farther, false}});
    tk.begin();
    ProtoSourceCache cache;
    ProtoCanvasView kept;
    kept.cache = &cache;
    const auto check = [&](const char* what) {
        ProtoCanvasView fresh = kept;  // no cache: every curve on the canvas drawn as shapes
        fresh.cache = nullptr;
        const Drawn got = draw_connections(ui, kept), want = draw_connections(ui, fresh);
        EXPECT_FALSE(want.triangles.empty()) << what;
        EXPECT_TRUE(same_triangles(got, want)) << what;
        EXPECT_EQ(got.run, cache.drawn ? cache.drawn->run.get() : nullptr) << what;
        // Held, so a run drawn anew never takes the address of the one it replaced.
        return cache.drawn ? cache.drawn->run : nullptr;
    };
    const std::shared_ptr<const CanvasVertexRun> first = check("drawn");
    ASSERT_NE(first, nullptr);
    // Panned 150 points either way: the same vertices moved.
    for (double dx : {150.0, -300.0, 150.0}) {
        tab().viewport.cx += dx;
        EXPECT_EQ(check("panned"), first);
    }
    // Past half the canvas: drawn anew, and the far curve comes in.
    tab().viewport.cx += 1700;
    const std::shared_ptr<const CanvasVertexRun> moved = check("panned far");
    EXPECT_NE(moved, first);
    tab().viewport.cx -= 1700;
    // A zoom, a selection, an open interaction and an edit each draw the curves again.
    std::shared_ptr<const CanvasVertexRun> last = check("back");
    const std::function<void()> changes[] = {
        [&] { tab().viewport.zoom = 2; },
        [&] { tab().selection = {a}; },
        [&] { kept.open = ProtoEditorTarget{a, 0}; },
        [&] { give(b, {ActionNavigate{a, false}}); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        const std::shared_ptr<const CanvasVertexRun> now = check("changed");
        EXPECT_NE(now, last) << "change " << i;
        last = now;
    }
    // A hovered curve is drawn over the kept ones, which stay as they were, from vertices of its own
    // kept while the pointer stays on the same curves and the view and look stay.
    tab().viewport.zoom = 1;
    tab().selection.clear();
    kept.open.reset();
    (void)check("reset");
    kept.pointer = UiVec2{200, 301};
    const Drawn hovered = draw_connections(ui, kept);
    (void)check("hovered");
    ASSERT_EQ(hovered.runs.size(), 2u);
    EXPECT_EQ(hovered.runs[1], cache.hover.run.get());
    EXPECT_EQ(hovered.after_run, std::vector<CanvasShape::Kind>{CanvasShape::Kind::run});
    const std::shared_ptr<const CanvasVertexRun> hover = cache.hover.run;
    kept.pointer = UiVec2{201, 302};
    (void)check("along the curve");
    EXPECT_EQ(cache.hover.run, hover) << "the same curve under the pointer";
    tab().selection = {a};
    (void)check("hovered and selected");
    EXPECT_NE(cache.hover.run, hover);
    tab().selection.clear();
    tab().viewport.cx += 10;
    (void)check("hovered and panned");
    tab().viewport.cx -= 10;
    const std::shared_ptr<const CanvasVertexRun> under = check("back");
    kept.pointer = UiVec2{200, 500};
    const Drawn away = draw_connections(ui, kept);
    EXPECT_EQ(away.run, under.get()) << "the pointer moved off: only the hovered curve goes";
    EXPECT_EQ(away.runs.size(), 1u);
    EXPECT_TRUE(away.after_run.empty());
    tk.end();
}

}  // namespace
}  // namespace zelto::shell::test
