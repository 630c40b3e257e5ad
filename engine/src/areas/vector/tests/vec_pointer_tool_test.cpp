// The pointer of vector edit mode through the canvas tools' one entry: presses, drags, releases,
// hover and double clicks, each drag one undo step under its name.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "areas/tools/tests/pointer_fixture.hpp"
#include "vector_chain.hpp"
#include "vector_fixture.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/vector/drag.hpp"
#include "areas/vector/drag_steps.hpp"
#include "zelto/engine/vector/pointer_tool.hpp"
#include "zelto/engine/vector/vertex_select.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/vector/regions.hpp"
#include "current_tab_tools.hpp"
#include "core/tests/current_tab_steps.hpp"
#include "zelto/engine/engine_context.hpp"

namespace zelto {
namespace {

using test::args_of;

std::string why(const CmdStatus& s) { return s ? std::string("ok") : cmd_error_fmt(s.error()); }

struct Mods {
    bool shift = false, alt = false, command = false;
};

struct VecPointer : test::VectorPage {
    void SetUp() override {
        VectorPage::SetUp();
        tab().viewport.snap_objects = false;
        tab().viewport.snap_pixel = false;
    }
    std::string send(PointerKind kind, Point at, Mods m = {}, double zoom = 1) {
        PointerEvent ev = event(kind, at.x, at.y, zoom);
        ev.shift = m.shift;
        ev.alt = m.alt;
        ev.command = m.command;
        auto r = tool_pointer(e, ev);
        return r ? std::string("ok") : cmd_error_fmt(r.error());
    }
    // Press, the moves in order, release at the last point.
    void drag(Point from, std::vector<Point> to, Mods m = {}, double zoom = 1) {
        ASSERT_EQ(send(PointerKind::Press, from, m, zoom), "ok");
        for (Point p : to) ASSERT_EQ(send(PointerKind::Move, p, m, zoom), "ok");
        ASSERT_EQ(send(PointerKind::Release, to.empty() ? from : to.back(), m, zoom), "ok");
    }
    void click(Point at, Mods m = {}) { drag(at, {}, m); }
    NodeId edited(VectorNetwork n, double x = 100, double y = 100) {
        const NodeId id = vector(std::move(n), x, y);
        run("vector.edit.begin", args_of({{"id", id}}));
        return id;
    }
    std::vector<std::string> labels(std::size_t n = 10) { return engine_undo_labels(e, n); }
    std::vector<std::uint64_t> selected() { return session().selected_vertices; }
};

TEST_F(VecPointer, AVertexDragIsOneMovePointsStepThatUndoes) {
    const NodeId v = edited(test::vector_chain({{0, 0}, {50, 0}, {50, 50}}, {{0, 1}, {1, 2}}));
    const DocPtr before = tab().document;
    const Point at = page_of(v, 1);
    drag(at, {at + Point{10, 0}, at + Point{25, 0}, at + Point{40, 0}});
    EXPECT_EQ(page_of(v, 1), (at + Point{40, 0}));
    EXPECT_EQ(page_of(v, 0), (Point{100, 100}));
    EXPECT_EQ(selected(), std::vector<std::uint64_t>{1});
    EXPECT_EQ(labels(), (std::vector<std::string>{"Move points"}));
    EXPECT_FALSE(tab().gesture);
    run("edit.undo");
    EXPECT_TRUE(engine_document_eq(*before, doc()));

    // Less than a pixel is no move: no step. A click on a point selects it only.
    drag(page_of(v, 2), {page_of(v, 2) + Point{0.3, 0.3}}, {}, 2);
    EXPECT_TRUE(tab().undo.empty());
    EXPECT_EQ(selected(), std::vector<std::uint64_t>{2});
}

TEST_F(VecPointer, ShiftKeepsTheLargerAxisAndATieKeepsTheVertical) {
    const NodeId v = edited(test::vector_chain({{0, 0}, {50, 0}}, {{0, 1}}));
    struct Case {
        Point offset, want;
    };
    for (const Case& c : std::vector<Case>{{{30, 10}, {30, 0}}, {{10, -30}, {0, -30}}, {{12, 12}, {0, 12}}}) {
        run("vector.edit.select", args_of({{"vertices", Json::array()}}));  // Shift on a selected point drops it
        const Point at = page_of(v, 1);
        drag(at, {at + c.offset}, {.shift = true});
        EXPECT_EQ(page_of(v, 1) - at, c.want) << c.offset.x << "," << c.offset.y;
    }
}

TEST_F(VecPointer, SegmentPressesAddBendToggleOrMove) {
    const NodeId v = edited(test::vector_chain({{0, 0}, {100, 0}, {100, 100}}, {{0, 1}, {1, 2}}));
    const Point mid = page_of(v, 0) + Point{50, 0};

    // Alt adds a point and drags it; released without moving it is still one "Add point" step.
    click(mid, {.alt = true});
    EXPECT_EQ(net(v).vertices.size(), 4u);
    EXPECT_EQ(selected(), std::vector<std::uint64_t>{3});
    EXPECT_EQ(labels(1), std::vector<std::string>{"Add point"});
    drag(page_of(v, 0) + Point{25, 0}, {page_of(v, 0) + Point{25, 20}}, {.alt = true});
    EXPECT_EQ(net(v).vertices.size(), 5u);
    EXPECT_EQ(labels(1), std::vector<std::string>{"Add point"});
    EXPECT_NEAR(page_of(v, 4).y - page_of(v, 0).y, 20, 1e-9);
    run("edit.undo");
    run("edit.undo");
    ASSERT_EQ(net(v).vertices.size(), 3u);

    // Command makes the move tool bend: the segment passes through the pointer.
    drag(mid, {mid + Point{0, 30}}, {.command = true});
    EXPECT_EQ(labels(1), std::vector<std::string>{"Bend"});
    const Segment& s = net(v).segments.at(0);
    EXPECT_GT(std::hypot(s.ta.x, s.ta.y), 0);
    run("edit.undo");

    // Shift toggles the segment without a drag; a plain drag moves both its ends.
    click(mid, {.shift = true});
    EXPECT_EQ(session().selected_segments, std::vector<std::uint64_t>{0});
    click(mid, {.shift = true});
    EXPECT_TRUE(session().selected_segments.empty());
    const Point end0 = page_of(v, 0), end1 = page_of(v, 1);
    drag(mid, {mid + Point{0, 15}});
    EXPECT_EQ(labels(1), std::vector<std::string>{"Move segment"});
    EXPECT_EQ(page_of(v, 0), (end0 + Point{0, 15}));
    EXPECT_EQ(page_of(v, 1), (end1 + Point{0, 15}));
}

TEST_F(VecPointer, HandlesAreEditedAndShiftOnASelectedHandleDropsIt) {
    VectorNetwork n = test::vector_chain({{0, 0}, {100, 0}}, {{0, 1}});
    n.segments[0].ta = {30, 0};
    n.segments[0].tb = {-30, 0};
    const NodeId v = edited(std::move(n));
    run("vector.edit.select", args_of({{"vertices", Json::array({0})}}));
    const Point tip = page_of(v, 0) + Point{30, 0};
    drag(tip, {tip + Point{0, 20}});
    EXPECT_EQ(labels(1), std::vector<std::string>{"Edit handle"});
    EXPECT_EQ(net(v).segments[0].ta, (Point{30, 20}));
    ASSERT_EQ(session().selected_handles.size(), 1u);
    // Shift on the selected handle removes it from the handle selection and starts no drag.
    const Point moved_tip = page_of(v, 0) + Point{30, 20};
    ASSERT_EQ(send(PointerKind::Press, moved_tip, {.shift = true}), "ok");
    EXPECT_TRUE(session().selected_handles.empty());
    EXPECT_FALSE(drag_busy(e.tools().drag));
    EXPECT_FALSE(tab().gesture);
    ASSERT_EQ(send(PointerKind::Release, moved_tip, {.shift = true}), "ok");
}

TEST_F(VecPointer, PressesOnNothingClearLeaveOrMarquee) {
    const NodeId v = edited(test::vector_chain({{0, 0}, {50, 0}, {50, 50}}, {{0, 1}, {1, 2}}));
    const NodeId other = test::add_rect(doc_mut(tab()), 400, 400, 20, 20);
    run("vector.edit.select", args_of({{"vertices", Json::array({0})}}));

    // Close to the layer: the selection goes, and a marquee picks points.
    drag(page_of(v, 0) + Point{-10, -10}, {page_of(v, 1) + Point{5, 5}});
    EXPECT_EQ(selected(), (std::vector<std::uint64_t>{0, 1}));
    EXPECT_FALSE(e.tools().overlay.marquee);
    // With Shift the marquee adds.
    drag(page_of(v, 2) + Point{8, 8}, {page_of(v, 2) + Point{-4, -4}}, {.shift = true});
    EXPECT_EQ(selected(), (std::vector<std::uint64_t>{0, 1, 2}));
    EXPECT_TRUE(tab().undo.empty());

    // Far from it (more than 24 px at zoom 1): the mode ends and the same press selects there.
    click({410, 410});
    EXPECT_FALSE(tab().vector_edit);
    EXPECT_EQ(tab().selection, std::vector<NodeId>{other});

    // With Shift far away the mode stays and a marquee starts instead.
    run("vector.edit.begin", args_of({{"id", v}}));
    ASSERT_EQ(send(PointerKind::Press, {410, 410}, {.shift = true}), "ok");
    EXPECT_TRUE(tab().vector_edit);
    ASSERT_EQ(send(PointerKind::Release, {410, 410}, {.shift = true}), "ok");
}

TEST_F(VecPointer, AMarqueeOverOnlyAnotherLayersPointsMakesItActive) {
    const NodeId a = vector(test::vector_chain({{0, 0}, {20, 0}}, {{0, 1}}), 0, 0);
    const NodeId b = vector(test::vector_chain({{0, 0}, {20, 0}}, {{0, 1}}), 200, 0);
    run("vector.edit.begin", args_of({{"ids", ids({a, b})}}));
    ASSERT_EQ(session().node, a);
    drag({190, -10}, {{230, 10}});
    EXPECT_EQ(session().node, b);
    EXPECT_EQ(selected(), (std::vector<std::uint64_t>{0, 1}));
    ASSERT_EQ(session().others.size(), 1u);
    EXPECT_EQ(session().others[0].node, a);

    // A point drag with points selected in two layers moves both, one step.
    run("vector.edit.select", args_of({{"vertices", Json::array({0})}}));
    session().others[0].selected_vertices = {1};
    const Point pb = page_of(b, 0), pa = page_of(a, 1);
    drag(pb, {pb + Point{0, 30}});
    EXPECT_EQ(page_of(b, 0), (pb + Point{0, 30}));
    EXPECT_EQ(page_of(a, 1), (pa + Point{0, 30}));
    EXPECT_EQ(labels(1), std::vector<std::string>{"Move points"});
    // Points selected in two layers: no points box.
    EXPECT_FALSE(vec_points_box_corners(e, tab().id));
}

TEST_F(VecPointer, ThePenAddsPointsConnectsAndEnds) {
    const NodeId v = edited(test::vector_chain({{0, 0}, {50, 0}}, {{0, 1}}));
    ASSERT_TRUE(tool_key(e, "P", false, false, false));
    // The first click on an existing point only makes it the pen's open end.
    click(page_of(v, 1));
    EXPECT_EQ(session().anchor, 1u);
    EXPECT_TRUE(tab().undo.empty());
    // A click on nothing adds a point joined to it: one "Pen" step.
    click(page_of(v, 1) + Point{0, 60});
    EXPECT_EQ(net(v).vertices.size(), 3u);
    EXPECT_EQ(net(v).segments.size(), 2u);
    EXPECT_EQ(session().anchor, 2u);
    EXPECT_EQ(labels(1), std::vector<std::string>{"Pen"});
    // A drag after the press pulls the new point's handle out.
    drag(page_of(v, 2) + Point{-60, 0}, {page_of(v, 2) + Point{-60, 20}});
    EXPECT_EQ(net(v).vertices.size(), 4u);
    EXPECT_NE(net(v).segments.back().tb, (Point{0, 0}));
    EXPECT_EQ(labels(1), std::vector<std::string>{"Pen"});
    // A click on the open end ends the path; the mode stays.
    click(page_of(v, 3));
    EXPECT_FALSE(session().anchor);
    EXPECT_TRUE(tab().vector_edit);
    EXPECT_EQ(net(v).vertices.size(), 4u);
}

TEST_F(VecPointer, CutDragsAndClicks) {
    const NodeId v = edited(test::vector_chain({{0, 0}, {100, 0}}, {{0, 1}}));
    ASSERT_TRUE(tool_key(e, "X", false, false, false));
    const Point o = page_of(v, 0);
    // A drag across the path cuts it at the crossing: two layers, one "Cut" step.
    drag(o + Point{50, -20}, {o + Point{50, 0}, o + Point{50, 20}});
    EXPECT_EQ(labels(1), std::vector<std::string>{"Cut"});
    EXPECT_EQ(doc_node(doc(), page)->children.size(), 2u);
    EXPECT_FALSE(e.tools().overlay.rubber);
    run("edit.undo");
    ASSERT_EQ(doc_node(doc(), page)->children.size(), 1u);
    // Shorter than 3 px: a cut at the pressed segment, its new ends selected.
    drag(o + Point{30, 0}, {o + Point{31, 0}});
    EXPECT_EQ(net(v).vertices.size(), 4u);
    EXPECT_EQ(net(v).segments.size(), 2u);
    EXPECT_EQ(selected().size(), 2u);
    EXPECT_EQ(labels(1), std::vector<std::string>{"Cut"});
    // A drag that misses every path changes nothing and leaves no step.
    const std::size_t steps = tab().undo.size();
    drag(o + Point{200, 200}, {o + Point{260, 200}});
    EXPECT_EQ(tab().undo.size(), steps);
    EXPECT_FALSE(tab().gesture);
}

TEST_F(VecPointer, PaintPressesFillAClosedAreaAndAgainUnfillIt) {
    const NodeId v = edited(test::vector_square(0, 0, 100));
    ASSERT_TRUE(tool_key(e, "B", false, false, false));
    const Point inside = page_of(v, 0) + Point{50, 50};
    click(inside);
    EXPECT_EQ(net(v).regions.size(), 1u);
    ASSERT_EQ(node(v).fills().size(), 1u);
    EXPECT_EQ(labels(1), std::vector<std::string>{"Paint bucket"});
    click(inside);
    EXPECT_TRUE(net(v).regions.empty());
    EXPECT_EQ(node(v).fills().size(), 1u);
    // Outside every area: no change, no step.
    const std::size_t steps = tab().undo.size();
    click(page_of(v, 0) + Point{300, 300});
    EXPECT_EQ(tab().undo.size(), steps);
}

// The lasso counts each new edge into the vertices' parity instead of testing the whole polygon on
// every move: the selection after each move is the one the whole-polygon test gives.
TEST_F(VecPointer, TheLassoMatchesTheWholePolygonTestAfterEveryMove) {
    VectorNetwork grid;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            Vertex v;
            v.x = x * 10;
            v.y = y * 10;
            grid.vertices.push_back(v);
        }
    const NodeId v = edited(std::move(grid), 0, 0);
    ASSERT_TRUE(tool_key(e, "Q", false, false, false));
    const std::vector<Point> path = {{-5, -5}, {60, 3},  {118, -2}, {40, 40}, {115, 115}, {55, 70},
                                     {50, 50}, {-3, 112}, {20, 20}, {30, 60}, {0, 5},    {45.5, 0}};
    ASSERT_EQ(send(PointerKind::Press, path[0]), "ok");
    std::vector<Point> polygon{path[0]};
    for (std::size_t i = 1; i < path.size(); ++i) {
        ASSERT_EQ(send(PointerKind::Move, path[i]), "ok");
        polygon.push_back(path[i]);
        EXPECT_EQ(selected(), vec_vertices_in_polygon(doc(), v, polygon)) << i;
        EXPECT_EQ(e.tools().overlay.lasso, polygon);
    }
    ASSERT_EQ(send(PointerKind::Release, path.back()), "ok");
    EXPECT_TRUE(e.tools().overlay.lasso.empty());
    EXPECT_FALSE(selected().empty());
}

TEST_F(VecPointer, EraserSamplesAreBoundedPerMove) {
    const NodeId v = edited(test::vector_chain({{0, 0}, {100, 0}}, {{0, 1}}));
    ASSERT_TRUE(tool_key(e, "E", true, false, false));
    const Point o = page_of(v, 0);
    ASSERT_EQ(send(PointerKind::Press, o + Point{-500, 300}), "ok");
    ASSERT_EQ(send(PointerKind::Move, o + Point{5000, 300}), "ok");
    const VectorDrag* d = vec_drag_of(e.tools().drag);
    ASSERT_TRUE(d);
    EXPECT_EQ(std::get<vdrag::Eraser>(d->kind).points.size(), 1u + kVecEraseStepMax);
    ASSERT_EQ(send(PointerKind::Move, o + Point{50, 0}), "ok");
    ASSERT_EQ(send(PointerKind::Release, o + Point{50, 0}), "ok");
    EXPECT_EQ(labels(1), std::vector<std::string>{"Eraser"});
    EXPECT_LT(net(v).segments.size() + net(v).vertices.size(), 4u + 2u);
}

TEST_F(VecPointer, HugePointerPositionsWriteNothingThatIsNoNumber) {
    VectorNetwork n = test::vector_chain({{0, 0}, {100, 0}, {100, 100}}, {{0, 1}, {1, 2}});
    n.segments[0].ta = {20, 0};
    const NodeId v = edited(std::move(n));
    run("vector.edit.select", args_of({{"vertices", Json::array({0, 2})}}));
    auto all_finite = [&] {
        const Node& layer = node(v);
        const Affine& t = layer.transform;
        if (!std::isfinite(t.a()) || !std::isfinite(t.d()) || !std::isfinite(t.e()) || !std::isfinite(t.f())) return false;
        for (const Vertex& x : net(v).vertices)
            if (!std::isfinite(x.x) || !std::isfinite(x.y)) return false;
        for (const Segment& s : net(v).segments)
            if (!std::isfinite(s.ta.x) || !std::isfinite(s.ta.y) || !std::isfinite(s.tb.x) || !std::isfinite(s.tb.y))
                return false;
        return std::isfinite(layer.width) && std::isfinite(layer.height);
    };
    const Point far{1e308, -1e308}, far2{-1e308, 1e308};
    const Point p0 = page_of(v, 0), handle = p0 + Point{20, 0}, mid = page_of(v, 1) + Point{0, 50};
    struct Case {
        const char* what;
        Point from;
        Mods mods;
        const char* tool;
    };
    for (const Case& c : std::vector<Case>{
             {"points", p0, {}, "move"},
             {"handle", handle, {}, "move"},
             {"bend", mid, {.command = true}, "move"},
             {"bend vertex", page_of(v, 2), {}, "bend"},
             {"pen", p0 + Point{-40, -40}, {}, "pen"},
             {"eraser", mid, {}, "eraser"},
             {"paint", mid, {}, "paint"},
         }) {
        run("vector.edit.tool", args_of({{"tool", c.tool}}));
        run("vector.edit.select", args_of({{"vertices", Json::array({0, 2})}}));
        ASSERT_EQ(send(PointerKind::Press, c.from, c.mods), "ok") << c.what;
        for (Point p : {far, far2, Point{1e308, 1e308}}) (void)send(PointerKind::Move, p, c.mods);
        EXPECT_TRUE(all_finite()) << c.what;
        (void)send(PointerKind::Release, far, c.mods);
        EXPECT_TRUE(all_finite()) << c.what;
        EXPECT_FALSE(tab().gesture) << c.what;
        if (!tab().vector_edit) run("vector.edit.begin", args_of({{"id", v}}));
    }
}

// A refused gesture (a version preview) is the press's answer, and no drag is left.
TEST_F(VecPointer, APressInAVersionPreviewIsRefusedAndLeavesNoDrag) {
    const NodeId v = edited(test::vector_chain({{0, 0}, {50, 0}}, {{0, 1}}));
    tab().version_preview = VersionPreview{"v1", "Version", 0, {}, tab().document, tab().page};
    const std::string r = send(PointerKind::Press, page_of(v, 1));
    EXPECT_NE(r, "ok");
    EXPECT_FALSE(drag_busy(e.tools().drag));
    EXPECT_FALSE(tab().gesture);
}

// A layer gone from the document a step starts from answers "not a vector" and the tab is left as it
// was; the session's end under a running drag closes the drag's gesture once, at its release.
TEST_F(VecPointer, AStepOnALayerThatIsNoVectorFailsAndTheReleaseEndsTheGesture) {
    const NodeId v = edited(test::vector_chain({{0, 0}, {50, 0}}, {{0, 1}}));
    const NodeId r = test::add_rect(doc_mut(tab()), 300, 300, 10, 10);
    ASSERT_TRUE(engine_gesture_begin(e, "Move points"));
    const DocPtr now = tab().document;
    EXPECT_EQ(why(vec_drag_move_points(e, *e.active_tab(), r, std::nullopt, {0}, {5, 5}, {}, {5, 5})), "not a vector");
    EXPECT_EQ(why(vec_drag_bend_segment(e, *e.active_tab(), 999, 0, 0.5, {1, 1})), "not a vector");
    EXPECT_EQ(tab().document, now);
    ASSERT_TRUE(engine_gesture_cancel(e));

    const Point at = page_of(v, 1);
    ASSERT_EQ(send(PointerKind::Press, at), "ok");
    ASSERT_EQ(send(PointerKind::Move, at + Point{20, 0}), "ok");
    // The layer goes from under the drag; the sanitising pass ends the mode.
    ASSERT_TRUE(doc_remove_node(doc_mut(tab()), v));
    engine_tab_sanitize(tab());
    EXPECT_FALSE(tab().vector_edit);
    EXPECT_EQ(send(PointerKind::Move, at + Point{30, 0}), "ok");
    EXPECT_EQ(send(PointerKind::Release, at + Point{30, 0}), "ok");
    EXPECT_FALSE(tab().gesture);
    EXPECT_FALSE(drag_busy(e.tools().drag));
    EXPECT_EQ(labels(1), std::vector<std::string>{"Move points"});
    EXPECT_FALSE(doc_node(doc(), v));
}

// A drag left on a tab that is no longer the active one is cancelled on its own tab.
TEST_F(VecPointer, ATabSwitchDuringADragCancelsItsGestureOnItsOwnTab) {
    const NodeId v = edited(test::vector_chain({{0, 0}, {50, 0}}, {{0, 1}}));
    const DocPtr before = tab().document;
    const Point at = page_of(v, 1);
    ASSERT_EQ(send(PointerKind::Press, at), "ok");
    ASSERT_EQ(send(PointerKind::Move, at + Point{20, 0}), "ok");
    run("file.new");
    ASSERT_EQ(engine_current_index(e), 1u);
    EXPECT_EQ(send(PointerKind::Move, at + Point{40, 0}), "ok");
    EXPECT_FALSE(drag_busy(e.tools().drag));
    EXPECT_FALSE(tab(0).gesture);
    EXPECT_TRUE(engine_document_eq(*before, doc(0)));
    EXPECT_EQ(engine_undo_labels(e, 1), std::vector<std::string>{});
}

TEST_F(VecPointer, HoverSetsTheCursorAndTheFeedback) {
    const NodeId v = edited(test::vector_square(0, 0, 100));
    struct Case {
        const char* tool;
        Point at;
        Mods mods;
        CursorKind cursor;
        PenCursor pen;
    };
    const Point o = page_of(v, 0);
    for (const Case& c : std::vector<Case>{
             {"move", o + Point{-200, -200}, {}, CursorKind::default_, PenCursor::new_},
             {"move", o + Point{-200, -200}, {.command = true}, CursorKind::crosshair, PenCursor::new_},
             {"move", o + Point{50, 0}, {.command = true}, CursorKind::pen, PenCursor::bend},
             {"move", o + Point{50, 0}, {.alt = true}, CursorKind::pen, PenCursor::add},
             {"pen", o, {}, CursorKind::pen, PenCursor::close},
             {"pen", o + Point{50, 0}, {}, CursorKind::pen, PenCursor::add},
             {"pen", o + Point{50, 50}, {}, CursorKind::pen, PenCursor::new_},
             {"bend", o + Point{50, 50}, {}, CursorKind::pen, PenCursor::bend},
             {"lasso", o, {}, CursorKind::crosshair, PenCursor::new_},
             {"eraser", o, {}, CursorKind::crosshair, PenCursor::new_},
         }) {
        run("vector.edit.tool", args_of({{"tool", c.tool}}));
        ASSERT_EQ(send(PointerKind::Hover, c.at, c.mods), "ok");
        EXPECT_EQ(e.tools().overlay.cursor.kind, c.cursor) << c.tool << " " << c.at.x;
        if (c.cursor == CursorKind::pen) {
            EXPECT_EQ(e.tools().overlay.cursor.pen, c.pen) << c.tool << " " << c.at.x;
        }
        EXPECT_EQ(e.tools().overlay.brush.has_value(), std::string_view(c.tool) == "eraser") << c.tool;
    }
    run("vector.edit.tool", args_of({{"tool", "move"}}));
    ASSERT_EQ(send(PointerKind::Hover, o + Point{100, 0}), "ok");
    ASSERT_TRUE(e.tools().overlay.vector_hover);
    EXPECT_TRUE(std::holds_alternative<VectorHoverVertex>(*e.tools().overlay.vector_hover));
    EXPECT_EQ(e.tools().overlay.vector_hover_on, v);
    // The paint tool outlines the area under the pointer.
    run("vector.edit.tool", args_of({{"tool", "paint"}}));
    ASSERT_EQ(send(PointerKind::Hover, o + Point{50, 50}), "ok");
    ASSERT_EQ(e.tools().overlay.face.size(), 1u);
    EXPECT_GE(e.tools().overlay.face[0].size(), 4u);
}

// A segment is reached along its curve: a bulge far from both ends is hit, the empty chord under it
// is not.
TEST_F(VecPointer, ASegmentIsHitAlongItsCurveNotItsChord) {
    VectorNetwork n = test::vector_chain({{0, 0}, {100, 0}}, {{0, 1}});
    n.segments[0].ta = {0, -80};
    n.segments[0].tb = {0, -80};  // the curve's top is at y = -60
    const NodeId v = vector(n);
    struct Case {
        Point at;
        VecHit want;
    };
    for (const Case& c : std::to_array<Case>({
             {{50, -61}, VecHitSegment{0, 0.5}},
             {{50, -59}, VecHitSegment{0, 0.5}},
             {{50, -70}, VecHitNone{}},
             {{50, 1}, VecHitNone{}},
             {{2, 3}, VecHitVertex{0}},
         })) {
        VecHit got = vec_hit_test(doc(), test::session_on(v), c.at, 6);
        if (auto* g = std::get_if<VecHitSegment>(&got)) g->t = std::round(g->t * 1000) / 1000;
        EXPECT_EQ(got, c.want) << c.at.x << ", " << c.at.y;
    }
}

// The snapped pointer keeps its targets between calls only for the same points left out.
TEST_F(VecPointer, TheSnappedPointerBuildsItsTargetsAgainForOtherPointsLeftOut) {
    const NodeId v = edited(test::vector_chain({{0, 0}, {60, 30}, {200, 0}, {100, 100}}, {{0, 1}, {1, 2}, {2, 3}}));
    tab().viewport.snap_objects = true;
    const Point p = page_of(v, 1);
    const PointerEvent near = event(PointerKind::Hover, p.x + 2, p.y + 2);
    struct Case {
        const char* what;
        bool exclude_own;
        std::vector<Point> excluded;
        bool onto;
    };
    for (const Case& c : std::vector<Case>{
             {"the point left out", false, {p}, false},
             {"nothing left out", false, {}, true},
             {"the point left out again", false, {p}, false},
             {"another point left out", false, {page_of(v, 0)}, true},
             {"the layer's own points left out", true, {}, false},
             {"its own points kept", false, {}, true},
         }) {
        auto got = vec_snap_pointer(e, &tab(), near, c.exclude_own, v, c.excluded);
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(got->first == p, c.onto) << c.what << ": " << got->first.x << ", " << got->first.y;
    }
}

TEST_F(VecPointer, DoubleClicksEndThePathOrLeaveOnNothing) {
    const NodeId v = edited(test::vector_chain({{0, 0}, {50, 0}}, {{0, 1}}));
    session().anchor = 1;
    ASSERT_EQ(send(PointerKind::DoubleClick, {900, 900}), "ok");
    EXPECT_FALSE(session().anchor);
    ASSERT_EQ(send(PointerKind::DoubleClick, page_of(v, 0)), "ok");
    EXPECT_TRUE(tab().vector_edit);
    ASSERT_EQ(send(PointerKind::DoubleClick, {900, 900}), "ok");
    EXPECT_FALSE(tab().vector_edit);
}

// A double click on a selected shape enters the mode through the command: its one step, and the
// whole selection when all of it can be edited.
TEST_F(VecPointer, ADoubleClickOnASelectedShapeEntersThroughTheCommand) {
    const NodeId r1 = test::add_rect(doc_mut(tab()), 0, 0, 40, 40);
    const NodeId r2 = test::add_rect(doc_mut(tab()), 100, 0, 40, 40);
    select({r1, r2});
    ASSERT_EQ(send(PointerKind::DoubleClick, {100 + 20, 20}), "ok");
    ASSERT_TRUE(tab().vector_edit);
    EXPECT_EQ(session().node, r2);
    ASSERT_EQ(session().others.size(), 1u);
    EXPECT_EQ(session().others[0].node, r1);
    EXPECT_TRUE(node(r1).is<VectorKind>());
    EXPECT_EQ(labels(1), std::vector<std::string>{"Edit vector"});
    run("edit.undo");
    EXPECT_TRUE(node(r1).is<RectangleKind>());

    // In a version preview the conversion is refused and no session is made.
    tab().vector_edit.reset();
    select({r1});
    tab().version_preview = VersionPreview{"v1", "Version", 0, {}, tab().document, tab().page};
    EXPECT_NE(send(PointerKind::DoubleClick, {20, 20}), "ok");
    EXPECT_FALSE(tab().vector_edit);
}

// The box and the stripes of a session on a tab that is not current come from that tab, not from
// the current one (which has no session).
TEST_F(VecPointer, TheBoxAndStripesOfANamedTabComeFromItWhileAnotherIsCurrent) {
    VectorNetwork square = test::vector_square(0, 0, 100);
    square.regions.push_back(Region{{{0, 1, 2, 3}}, WindingRule::nonZero});
    edited(std::move(square));
    run("vector.edit.select", args_of({{"vertices", Json::array({0, 1, 2, 3})}}));
    session().regions = {0};
    const Affine view = Affine::scale(2, 2);
    const auto corners = vec_points_box_corners(e, tab().id);
    const auto stripes = vec_session_hatching(e, tab().id, std::nullopt, view);
    ASSERT_TRUE(corners);
    ASSERT_FALSE(stripes.empty());
    const TabId first = tab().id;
    const TabId other = engine_add_tab(e, engine_tab_new(new_empty_document("Other"), std::nullopt, *e.context().services())).id;
    engine_show_tab(e, e.tabs().size() - 1);

    EXPECT_FALSE(vec_points_box_corners(e, other));
    EXPECT_TRUE(vec_session_hatching(e, other, std::nullopt, view).empty());
    EXPECT_EQ(vec_points_box_corners(e, first), corners);
    EXPECT_EQ(vec_session_hatching(e, first, std::nullopt, view), stripes);
    for (const TabId none : {other, TabId{0}, TabId{999}}) {
        EXPECT_FALSE(vec_points_box_corners(e, none)) << none;
        EXPECT_TRUE(vec_session_hatching(e, none, std::nullopt, view).empty()) << none;
    }
    EXPECT_EQ(engine_current_index(e), e.tabs().size() - 1);  // read, not switched
}

TEST_F(VecPointer, TheBoxOfTwoOrMorePointsRotatesAndScales) {
    const NodeId v = edited(test::vector_square(0, 0, 100));
    run("vector.edit.select", args_of({{"vertices", Json::array({0, 1, 2, 3})}}));
    const auto corners = vec_points_box_corners(e, tab().id);
    ASSERT_TRUE(corners);
    EXPECT_EQ((*corners)[0], page_of(v, 0));
    EXPECT_EQ((*corners)[2], page_of(v, 2));
    // A corner handle drag scales the points about the opposite corner.
    drag(page_of(v, 2), {page_of(v, 2) + Point{100, 100}});
    EXPECT_EQ(labels(1), std::vector<std::string>{"Scale points"});
    EXPECT_NEAR(distance(page_of(v, 0), page_of(v, 2)), std::hypot(200, 200), 1e-6);
    run("edit.undo");
    // The rotate zone just outside a corner turns them; with Shift in 15 degree steps.
    const Point c = page_of(v, 0) + Point{50, 50};
    const Point zone = page_of(v, 2) + Point{8, 8};
    const double r = distance(zone, c);
    const double a = std::atan2(zone.y - c.y, zone.x - c.x) + 20 * std::numbers::pi / 180;
    drag(zone, {c + Point{r * std::cos(a), r * std::sin(a)}}, {.shift = true});
    EXPECT_EQ(labels(1), std::vector<std::string>{"Rotate points"});
    const Point d = page_of(v, 2) - c;
    EXPECT_NEAR(std::atan2(d.y, d.x) * 180 / std::numbers::pi, 45 + 15, 1e-6);
    // A click inside the box clears the point selection.
    click(c);
    EXPECT_TRUE(selected().empty());
}

}  // namespace
}  // namespace zelto
