// The Pen tool on a page: anchors, closing, looping, handles, the layer it writes and its hover.
#include <cmath>

#include "engine_test_support.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/vector/pen.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "current_tab_tools.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {
namespace {

// A paint of another kind gives a text as well, so a wrong paint shows as a readable mismatch
// instead of a null dereference.
std::string solid_hex(const Paint& p) {
    const auto* solid = std::get_if<SolidPaint>(&p.kind);
    return solid ? doc_color_hex(solid->color) : "not solid";
}

struct PenFixture : test::PageFixture {
    // Object snapping is off so that anchors land exactly where a test presses. Tests that loop
    // over cases call this again to get a fresh page and an unused Pen.
    void SetUp() override {
        PageFixture::SetUp();
        tab().viewport.snap_objects = false;
        tool_select(e, tool_kind::Pen);
    }
    static PointerEvent at(double x, double y, bool shift = false, double zoom = 1) {
        PointerEvent ev;
        ev.x = x;
        ev.y = y;
        ev.zoom = zoom;
        ev.shift = shift;
        return ev;
    }
    // A failed assertion here returns from this helper alone; the calling test goes on with its
    // next statement.
    void press(double x, double y, bool shift = false, double zoom = 1) {
        auto r = tool_pen_press(e, e.active_tab(), at(x, y, shift, zoom));
        ASSERT_TRUE(r) << cmd_error_fmt(r.error());
        // A press starts a handle drag. Clearing it acts as a release without movement, which
        // leaves the anchor's handles at zero and the segment straight.
        engine_tools(e).drag = DragState{};  // released
    }
    std::size_t anchors() const { return e.tools().pen_path ? e.tools().pen_path->points.size() : 0; }
    // This is 0 both without a path and while the path has no layer yet. A test that ends the path
    // has to read the id beforehand.
    NodeId layer() const { return e.tools().pen_path ? e.tools().pen_path->layer : 0; }
    // The node must be a vector. Call this again after a press instead of keeping the reference,
    // since the press may replace the document it points into.
    const VectorNetwork& net(NodeId id) { return node(id).as<VectorKind>()->network; }
};

TEST_F(PenFixture, TheSecondClickMakesAStrokedVectorInTheFrameUnderTheFirst) {
    const NodeId frame = test::add_node(doc_mut(tab()), FrameKind{}, "Frame", 100, 100, 400, 400);
    press(150, 150);
    EXPECT_EQ(anchors(), 1u);
    EXPECT_EQ(node(frame).children.size(), 0u);  // one click makes no layer
    EXPECT_FALSE(tab().gesture.has_value());
    press(600, 150);  // outside the frame: the first click chose the container
    const NodeId id = layer();
    ASSERT_NE(id, 0u);
    const Node& n = node(id);
    EXPECT_EQ(n.parent, frame);
    EXPECT_EQ(n.name, "Vector");
    EXPECT_TRUE(n.fills().empty());
    ASSERT_EQ(n.strokes().size(), 1u);
    EXPECT_EQ(solid_hex(n.strokes()[0]), "#000000");
    EXPECT_EQ(n.stroke().align, StrokeAlignment::Center);
    EXPECT_EQ(tab().selection, std::vector<NodeId>{id});
    // The first anchor at (150, 150) minus the frame's origin at (100, 100).
    EXPECT_EQ(n.transform, Affine::translate(50, 50));  // in the frame's units
    // The gesture opens along with the layer and stays open between presses, which lets the whole
    // path become one undo step when it ends.
    ASSERT_TRUE(tab().gesture.has_value());
    EXPECT_EQ(tab().gesture->name, "Pen");
    // The overlay keeps page coordinates, unlike the layer, which is stored relative to its frame.
    EXPECT_EQ(e.tools().overlay.pen, (std::vector<Point>{{150, 150}, {600, 150}}));
}

TEST_F(PenFixture, ThreeClicksPlaceTheLayerAtItsBoxWithTheNetworkFromTheOrigin) {
    press(10, 10);
    press(110, 10);
    press(110, 60);
    const Node& n = node(layer());
    // The anchors span x 10 to 110 and y 10 to 60, so the layer sits at (10, 10) and measures 100
    // by 50. Vertices are stored relative to that corner: (110, 60) becomes (100, 50).
    EXPECT_EQ(n.transform, Affine::translate(10, 10));
    EXPECT_DOUBLE_EQ(n.width, 100);
    EXPECT_DOUBLE_EQ(n.height, 50);
    const VectorNetwork& v = net(layer());
    ASSERT_EQ(v.vertices.size(), 3u);
    EXPECT_EQ(doc_vertex_pos(v.vertices[0]), (Point{0, 0}));
    EXPECT_EQ(doc_vertex_pos(v.vertices[2]), (Point{100, 50}));
    for (const Segment& s : v.segments) {  // clicks without a drag give exactly straight segments
        EXPECT_EQ(s.ta, (Point{0, 0}));
        EXPECT_EQ(s.tb, (Point{0, 0}));
    }
    EXPECT_TRUE(v.regions.empty());
}

TEST_F(PenFixture, AnOpenPathCrossingItselfHasNoRegion) {
    // The last segment, from (100, 0) to (0, 100), crosses the first one at (50, 50). That
    // encloses a triangle, yet an area counts as a region only after the path is joined by a
    // press.
    for (Point p : {Point{0, 0}, Point{100, 100}, Point{100, 0}, Point{0, 100}}) press(p.x, p.y);
    EXPECT_TRUE(net(layer()).regions.empty());
    EXPECT_TRUE(node(layer()).fills().empty());
}

TEST_F(PenFixture, ClosingOnTheFirstAnchorFillsAndEndsAsOneUndoStep) {
    const std::size_t undo_before = tab().undo.size();
    press(10, 10);
    press(110, 10);
    press(110, 60);
    // Read before the closing press, because afterwards there is no path to ask.
    const NodeId id = layer();
    press(14, 13);  // within 8 screen pixels of the first anchor
    EXPECT_FALSE(e.tools().pen_path.has_value());
    EXPECT_TRUE(e.tools().overlay.pen.empty());
    ASSERT_EQ(node(id).fills().size(), 1u);
    // The grey fill comes with closing; an open path has none.
    EXPECT_EQ(solid_hex(node(id).fills()[0]), "#D9D9D9");
    EXPECT_EQ(net(id).regions.size(), 1u);
    // Four presses add a single step, since the gesture opened by the second press ends with the
    // closing one.
    ASSERT_EQ(tab().undo.size(), undo_before + 1);
    EXPECT_EQ(tab().undo.back().label, "Pen");
    EXPECT_FALSE(tab().gesture.has_value());
}

TEST_F(PenFixture, AClosedPathKeepsFillsItAlreadyHas) {
    press(10, 10);
    press(110, 10);
    press(110, 60);
    // The fill has to be on the layer before the closing press, which adds the default grey only
    // to an empty list.
    edit(layer()).set_fills({doc_solid_paint(Color{1, 0, 0, 1})});
    const NodeId id = layer();
    press(10, 10);
    ASSERT_EQ(node(id).fills().size(), 1u);
    EXPECT_EQ(solid_hex(node(id).fills()[0]), "#FF0000");
}

// Which presses close, loop or add, by the anchors placed before.
TEST_F(PenFixture, PressesOnEarlierAnchors) {
    struct Case {
        const char* what;
        std::vector<Point> placed;
        Point press;
        std::size_t anchors_after;  // 0: the path ended
        bool closed = false;
        // The index of the inner anchor that the path is joined back to; empty when the press
        // closes the whole path or adds an anchor.
        std::optional<std::size_t> loop;
    };
    const std::vector<Point> two{{0, 0}, {100, 0}}, four{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // The reach excludes its limit: (104, 3) is 5 pixels from the second anchor and joins it,
    // while (108, 0) is exactly 8 away and adds an anchor. The last anchor is not a target for
    // joining, so pressing on it places another one there.
    for (const Case& c : {
             Case{"two anchors: the first gets a third", two, {0, 0}, 3, false, std::nullopt},
             Case{"four anchors: near the second loops back to it", four, {104, 3}, 0, false, 1},
             Case{"four anchors: the third loops", four, {100, 100}, 0, false, 2},
             Case{"four anchors: on the last adds a fifth", four, {0, 100}, 5, false, std::nullopt},
             Case{"four anchors: on the first closes", four, {0, 0}, 0, true, std::nullopt},
             Case{"eight pixels away is too far", four, {108, 0}, 5, false, std::nullopt},
         }) {
        // The framework sets up once per test, so each case asks for its own fresh page and path.
        SetUp();
        for (Point p : c.placed) press(p.x, p.y);
        const NodeId id = layer();
        press(c.press.x, c.press.y);
        EXPECT_EQ(anchors(), c.anchors_after) << c.what;
        // In these cases the path is still open, so there is no joined network to inspect.
        if (c.anchors_after != 0) continue;
        const VectorNetwork& v = net(id);
        // Looping back to an inner anchor makes a region but no fill; the fill comes only with
        // closing on the first anchor.
        EXPECT_EQ(node(id).fills().empty(), !c.closed) << c.what;
        if (c.loop) {
            // the last vertex joined back to the inner one, the loop between them a region
            ASSERT_EQ(v.segments.size(), c.placed.size()) << c.what;
            // Four anchors give three segments and joining adds a fourth. For the second anchor it
            // runs from vertex 3 to vertex 1.
            EXPECT_EQ(v.segments.back().a, c.placed.size() - 1) << c.what;
            EXPECT_EQ(v.segments.back().b, *c.loop) << c.what;
            ASSERT_EQ(v.regions.size(), 1u) << c.what;
            // The region leaves out the lead-in before the joined anchor: with four anchors and a
            // join at index 1, its loop has 4 - 1 = 3 segments.
            EXPECT_EQ(v.regions[0].loops[0].size(), c.placed.size() - *c.loop) << c.what;
        }
    }
}

// Two anchors are too few to close: a press on the first adds a third anchor there, and the layer
// keeps it as a vertex of its own instead of merging it into the first.
TEST_F(PenFixture, AThirdAnchorOnTheFirstStaysAVertex) {
    press(0, 0);
    press(100, 0);
    press(2, 1);  // within 8 screen pixels of the first anchor
    ASSERT_EQ(anchors(), 3u);
    const NodeId id = layer();
    {
        // The enclosing block ends this reference before SetUp replaces the document that it
        // points into.
        const VectorNetwork& v = net(id);
        ASSERT_EQ(v.vertices.size(), 3u);
        // The segments run 0 to 1 and 1 to 2. The path comes back to its start without being
        // joined to it, which is why there is no region and no fill.
        ASSERT_EQ(v.segments.size(), 2u);
        EXPECT_EQ(v.segments[1].a, 1u);
        EXPECT_EQ(v.segments[1].b, 2u);
        EXPECT_TRUE(v.regions.empty());
        EXPECT_TRUE(node(id).fills().empty());
    }
    // Exactly on the first anchor as well, and the path goes on from there.
    SetUp();
    press(0, 0);
    press(100, 0);
    press(0, 0);
    EXPECT_EQ(net(layer()).vertices.size(), 3u);
    // Another anchor writes the layer again, and the two vertices at the same spot must both
    // survive: four vertices with three segments between them.
    press(0, 100);
    EXPECT_EQ(anchors(), 4u);
    EXPECT_EQ(net(layer()).vertices.size(), 4u);
    EXPECT_EQ(net(layer()).segments.size(), 3u);
}

TEST_F(PenFixture, ShiftTurnsTheAnchorOntoAMultipleOf45Degrees) {
    press(0, 0);
    // The offset (10, 3) is about 17 degrees, nearer to 0 than to 45, so the anchor goes flat and
    // keeps its distance of √109 from the previous one.
    press(10, 3, true);
    const Point p = e.tools().pen_path->points[1].anchor;
    EXPECT_DOUBLE_EQ(p.x, std::sqrt(109.0));
    EXPECT_NEAR(p.y, 0, 1e-12);
    // The angle is measured from the turned second anchor, where it is about 71 degrees. Measured
    // from the first anchor it would be about 55 and turn to 45 instead.
    press(20, 20 + std::sqrt(109.0) - 2, true);  // nearer 90° than 45°: straight down
    EXPECT_NEAR(e.tools().pen_path->points[2].anchor.x, std::sqrt(109.0), 1e-9);
}

TEST_F(PenFixture, DraggingAfterAPressPullsMirroredHandles) {
    press(0, 0);
    // Called directly because the press helper would clear the handle drag that the rest of the
    // test moves.
    ASSERT_TRUE(tool_pen_press(e, e.active_tab(), at(100, 0)));
    auto* d = std::get_if<drag::PenHandle>(&engine_tools(e).drag);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(tool_pen_handle_move(e, e.active_tab(), *d, at(130, 20)));
    const PenPoint& last = engine_tools(e).pen_path->points.back();
    // The outgoing handle is the pointer minus the anchor, (130, 20) - (100, 0), and the incoming
    // one is its negative.
    EXPECT_EQ(last.out, (Point{30, 20}));
    EXPECT_EQ(last.in, (Point{-30, -20}));
    // Segment 0 ends at the dragged anchor, so its second tangent is that anchor's incoming
    // handle, relative to the vertex.
    const Segment& s = net(layer()).segments[0];
    EXPECT_NEAR(s.tb.x, -30, 1e-9);  // written into the layer at once
    EXPECT_NEAR(s.tb.y, -20, 1e-9);
    // A pointer that is not finite pulls nothing.
    ASSERT_TRUE(tool_pen_handle_move(e, e.active_tab(), *d, at(NAN, 20)));
    EXPECT_EQ(e.tools().pen_path->points.back().out, (Point{30, 20}));
}

TEST_F(PenFixture, PointsThatAreNotFiniteMakeNoAnchor) {
    for (double bad : {NAN, INFINITY, -INFINITY}) {
        // Each value is tried on both axes. The press succeeds and is ignored, so a bad sample
        // doesn't surface as an error.
        ASSERT_TRUE(tool_pen_press(e, e.active_tab(), at(bad, 5)));
        ASSERT_TRUE(tool_pen_press(e, e.active_tab(), at(5, bad)));
    }
    EXPECT_EQ(anchors(), 0u);
    press(0, 0);
    // The number passes the finite check, so the failure comes later, when the layer is to be
    // written.
    EXPECT_FALSE(tool_pen_press(e, e.active_tab(), at(1e300, 0)));  // finite, but no layer may hold it
    EXPECT_FALSE(tool_pen_sync(e, e.active_tab()));
    // A failed first write must leave nothing behind: no layer id on the path and no node on the
    // page.
    EXPECT_EQ(layer(), 0u);
    EXPECT_EQ(node(page).children.size(), 0u);
    EXPECT_FALSE(tab().gesture.has_value());  // nor is a gesture left open
}

TEST_F(PenFixture, AContainerThatIsGoneMakesNoLayerAndNoGesture) {
    const NodeId frame = test::add_node(doc_mut(tab()), FrameKind{}, "Frame", 0, 0, 100, 100);
    press(10, 10);
    // The container was fixed by the first click. Removing it in between makes the second press
    // fail on the frame's id instead of falling back to the page.
    ASSERT_TRUE(doc_remove_node(doc_mut(tab()), frame));
    auto r = tool_pen_press(e, e.active_tab(), at(50, 50));
    ASSERT_FALSE(r);
    EXPECT_EQ(cmd_error_fmt(r.error()), fmt::format("no such node {}", frame));
    // The path outlives the failure in its drawing state, though no layer came of it.
    EXPECT_EQ(e.tools().pen_path->state, PenPathState::Drawing);
    EXPECT_FALSE(tab().gesture.has_value());
}

TEST_F(PenFixture, WithoutADocumentAPressFails) {
    engine_drop_tabs(e);
    auto r = tool_pen_press(e, e.active_tab(), at(0, 0));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, CmdError::Kind::NoDocument);
}

TEST_F(PenFixture, FinishingWithoutALayerLeavesNoUndoStep) {
    const std::size_t undo_before = tab().undo.size();
    press(10, 10);
    // One anchor has no layer and no gesture, so finishing only drops the path and the undo list
    // stays as it was.
    ASSERT_TRUE(tool_pen_finish(e, e.active_tab()));
    EXPECT_FALSE(e.tools().pen_path.has_value());
    EXPECT_EQ(tab().undo.size(), undo_before);
    press(10, 10);
    press(50, 10);
    ASSERT_TRUE(tool_pen_finish(e, e.active_tab()));  // a double click: the open path stays as drawn
    EXPECT_EQ(tab().undo.back().label, "Pen");
    EXPECT_EQ(node(page).children.size(), 1u);
}

TEST_F(PenFixture, ARefusedGestureLeavesTheDocumentAndThePath) {
    press(10, 10);
    // With a version preview set on the tab, the gesture that the second press needs is refused.
    tab().version_preview = VersionPreview{};
    const DocPtr before = tab().document;
    auto r = tool_pen_press(e, e.active_tab(), at(50, 10));
    EXPECT_FALSE(r);
    // The comparison is by pointer: the refused press must not swap in even an equal document.
    EXPECT_EQ(tab().document, before);
    EXPECT_EQ(anchors(), 2u);  // the anchor was added; the layer waits
    EXPECT_EQ(e.tools().pen_path->state, PenPathState::Drawing);
}

TEST_F(PenFixture, APressOnTheEndOfASelectedOpenPathContinuesItInVectorEditing) {
    press(10, 10);
    press(60, 10);
    const NodeId path = layer();
    ASSERT_TRUE(tool_pen_finish(e, e.active_tab()));
    // Only a selected path is continued, so the selection is set explicitly before the Pen is
    // chosen again.
    select({path});
    tool_select(e, tool_kind::Pen);
    // The press is about 2.2 pixels from the end at (60, 10). It hands over to the Move tool and a
    // vector editing session on the same layer, with the touched end, vertex 1, as the anchor to
    // continue from.
    press(61, 12);
    EXPECT_EQ(e.tools().active, tool_kind::Move);
    EXPECT_FALSE(e.tools().pen_path.has_value());
    ASSERT_TRUE(tab().vector_edit.has_value());
    EXPECT_EQ(tab().vector_edit->node, path);
    ASSERT_TRUE(tab().vector_edit->anchor.has_value());
    EXPECT_EQ(*tab().vector_edit->anchor, 1u);
    EXPECT_EQ(tab().vector_edit->selected_vertices, std::vector<std::uint64_t>{1});
}

// The hover's join flag: a click would close on the first anchor or loop back to an inner one.
TEST_F(PenFixture, HoverShowsWhetherAClickWouldJoin) {
    struct Case {
        std::size_t placed;
        Point pointer;
        bool join;
    };
    const std::vector<Point> path{{0, 0}, {100, 0}, {100, 100}};
    // Joining needs three anchors. Then (5, 5) is about 7.1 pixels from the first and (102, 3)
    // about 3.6 from the inner one, so both join. The last anchor doesn't count, and (9, 0) is
    // beyond the 8 pixel reach.
    for (const Case& c : {Case{2, {0, 0}, false}, Case{2, {100, 0}, false}, Case{3, {5, 5}, true},
                          Case{3, {102, 3}, true}, Case{3, {100, 100}, false}, Case{3, {9, 0}, false}}) {
        SetUp();
        for (std::size_t i = 0; i < c.placed; ++i) press(path[i].x, path[i].y);
        ASSERT_TRUE(tool_pen_hover(e, e.active_tab(), at(c.pointer.x, c.pointer.y)));
        EXPECT_EQ(e.tools().overlay.cursor.kind, CursorKind::pen);
        EXPECT_EQ(e.tools().overlay.cursor.pen, c.join ? PenCursor::close : PenCursor::new_)
            << c.placed << " at " << c.pointer.x;
        // The rubber line runs from the last placed anchor to the raw pointer, even where a click
        // would join: at (5, 5) it ends there and not on the anchor at the origin.
        const Point last = path[c.placed - 1];
        EXPECT_EQ(e.tools().overlay.rubber, (OverlayQuad{last.x, last.y, c.pointer.x, c.pointer.y}));
    }
}

TEST_F(PenFixture, SnappingPullsTheNextAnchorOntoEarlierOnes) {
    tab().viewport.snap_objects = true;
    press(10, 10);
    // The pointer is 3 units right of the anchor at x 10, so x moves onto it, while y has nothing
    // near and stays at 80.
    auto snapped = tool_pen_snap_pointer(e, e.active_tab(), at(13, 80));
    ASSERT_TRUE(snapped);
    EXPECT_EQ(snapped->first, (Point{10, 80}));
    EXPECT_FALSE(snapped->second.empty());
    tab().viewport.snap_objects = false;
    // Pixel snapping is a separate switch and has to be off too, so that the fractional pointer
    // comes back unchanged.
    tab().viewport.snap_pixel = false;
    snapped = tool_pen_snap_pointer(e, e.active_tab(), at(13.25, 80.5));
    EXPECT_EQ(snapped->first, (Point{13.25, 80.5}));  // nothing applies: the pointer as it is
    EXPECT_TRUE(snapped->second.empty());
}

}  // namespace
}  // namespace zelto
