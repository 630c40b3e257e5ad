// Pointer events through the canvas tools: drawing, the Move press and drags, releases, hover,
// Escape and synthetic gestures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "pointer_fixture.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/control_pointer.hpp"
#include "zelto/engine/control_requests.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/prefs.hpp"
#include "current_tab_tools.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto {
namespace {

// ---- drawing

TEST_F(PointerFixture, AClickMakesTheToolsDefaultLayer) {
    struct Case {
        ToolKind tool;
        const char* name;
        Rect box;
        const char* label;
    };
    // A click puts the layer's top left corner at the press, not at the release. The default is
    // 100 x 100, but a section gets 400 x 300 and a line is 100 long with no height. Frames and
    // sections are numbered in their names, and their undo labels leave the number out.
    for (const Case& c : std::vector<Case>{
             {tool_kind::Rectangle, "Rectangle", {10, 20, 110, 120}, "Rectangle"},
             {tool_kind::Frame, "Frame 1", {10, 20, 110, 120}, "Frame"},
             {tool_kind::Section, "Section 1", {10, 20, 410, 320}, "Section"},
             {tool_kind::Line, "Line", {10, 20, 110, 20}, "Line"},
             {tool_kind::Ellipse, "Ellipse", {10, 20, 110, 120}, "Ellipse"},
             {tool_kind::Star, "Star", {10, 20, 110, 120}, "Star"},
         }) {
        // Every row needs an empty page: the numbered names start at 1 and the undo list must hold
        // one label.
        SetUp();
        tool_select(e, c.tool);
        ASSERT_EQ(press(10, 20), "ok");
        ASSERT_EQ(release(11, 21), "ok");  // under 3 pixels: a click
        const NodeId id = last_child();
        EXPECT_EQ(node(id).name, c.name);
        test::expect_box(box(id), c.box, c.name);
        EXPECT_EQ(tab().selection, std::vector<NodeId>{id});
        EXPECT_EQ(undo_labels(), std::vector<std::string>{c.label});
        // After one layer the choice falls back to Move. The keep_tool preference, used in a later
        // test, prevents that.
        EXPECT_EQ(e.tools().active, tool_kind::Move) << c.name;
        EXPECT_FALSE(tool_state_busy(e.tools()));
        // An open gesture would swallow the next edit into the same step, so the release has to
        // close it.
        EXPECT_FALSE(tab().gesture);
    }
    // A second frame counts on.
    SetUp();
    rect(0, 0, 1, 1);
    // The layer is a rectangle that merely bears this name. The next number comes from the highest
    // name on the page, 4 + 1, and not from counting frames.
    edit(last_child()).name = "Frame 4";
    tool_select(e, tool_kind::Frame);
    ASSERT_EQ(press(500, 500), "ok");
    ASSERT_EQ(release(500, 500), "ok");
    EXPECT_EQ(node(last_child()).name, "Frame 5");
}

TEST_F(PointerFixture, DraggingDrawsTheLayerOnceAsOneStep) {
    struct Case {
        const char* what;
        Point to;
        double zoom;
        bool shift, alt;
        Rect want;
    };
    // Three screen pixels separate a click from a drag. Two pixels still give the default 100 x
    // 100 layer, while 1.5 units at zoom 2 are exactly 3 pixels and draw. With Shift the longer
    // side, 30, is used both ways and each direction is kept, so the square goes up to -30. Alt
    // adds the mirror image about the press, giving -30..30 on both axes.
    for (const Case& c : std::vector<Case>{
             {"2 screen pixels is a click", {2, 0}, 1, false, false, {0, 0, 100, 100}},
             {"3 screen pixels draws", {3, 0}, 1, false, false, {0, 0, 3, 0}},
             {"1.5 units at zoom 2 draws", {1.5, 0}, 2, false, false, {0, 0, 1.5, 0}},
             {"up and right", {30, -10}, 1, false, false, {0, -10, 30, 0}},
             {"Shift makes a square", {30, -10}, 1, true, false, {0, -30, 30, 0}},
             {"Shift and Alt: a square about the press", {30, -10}, 1, true, true, {-30, -30, 30, 30}},
         }) {
        SetUp();
        tool_select(e, tool_kind::Rectangle);
        PointerEvent mods;
        mods.shift = c.shift;
        mods.alt = c.alt;
        drag({0, 0}, c.to, mods, c.zoom);
        // The press, the move and the release work on the same layer; drawing a new one for each
        // event would show up here.
        ASSERT_EQ(page_children().size(), 1u) << c.what;
        test::expect_box(box(last_child()), c.want, c.what);
        EXPECT_EQ(undo_labels(), std::vector<std::string>{"Rectangle"}) << c.what;
    }
}

TEST_F(PointerFixture, LinesTurnInStepsOfFortyFiveDegreesWithShift) {
    tool_select(e, tool_kind::Line);
    PointerEvent mods;
    mods.shift = true;
    // The offset (10, 9) points about 42 degrees down, and the nearest step is 45.
    drag({0, 0}, {10, 9}, mods);
    const Node& line = node(last_child());
    // Only the direction snaps. The length stays that of the pointer's offset, the root of 100 +
    // 81.
    EXPECT_NEAR(line.width, std::sqrt(181.0), 1e-9);
    // The line is a layer with a width and a turn, so its direction is read from the first column
    // of its page transform.
    const Affine w = doc_node_world_transform(doc(), line.id);
    EXPECT_NEAR(std::atan2(w.b(), w.a()), std::numbers::pi / 4, 1e-9);
}

TEST_F(PointerFixture, DrawingSnapsToWholePixelsAndStaysUprightInARotatedFrame) {
    tab().viewport.snap_pixel = true;
    tool_select(e, tool_kind::Rectangle);
    // Each corner is rounded by itself: 0.4 goes to 0 and 10.6 to 11. Rounding the size instead
    // would make 10.2 into 10.
    drag({0.4, 0.4}, {10.6, 10.6});
    test::expect_box(box(last_child()), {0, 0, 11, 11}, "pixel rounding");

    SetUp();
    const NodeId frame = test::add_node(doc_mut(tab()), FrameKind{}, "F", 0, 0, 400, 400);
    edit(frame).transform = test::turned(30, 100, 100);
    // Set after SetUp, so that it applies to the engine this half of the test uses.
    engine_prefs(e).keep_tool = true;
    tool_select(e, tool_kind::Rectangle);
    drag({150, 150}, {180, 170});
    // The new layer became a child of the turned frame, not of the page, so its own transform has
    // to cancel the frame's turn. If it did not, its upright bounds would be larger than the 30 x
    // 20 that was dragged.
    const NodeId id = node(frame).children.back();
    test::expect_box(box(id), {150, 150, 180, 170}, "upright on the page", 1e-9);
    EXPECT_EQ(e.tools().active, tool_kind::Rectangle);  // kept
}

TEST_F(PointerFixture, PointsThatAreNoNumbersMakeNoLayer) {
    tool_select(e, tool_kind::Rectangle);
    const DocPtr before = tab().document;
    EXPECT_EQ(press(kNaN, 0), "the pointer is not on the canvas");
    // A refused press must leave nothing behind, or the next press would find a drag already
    // running.
    EXPECT_FALSE(tool_state_busy(e.tools()));
    EXPECT_FALSE(tab().gesture);
    ASSERT_EQ(press(0, 0), "ok");
    ASSERT_EQ(move(50, 50), "ok");
    // Comparing the pointers shows whether the document was replaced at all, which is stricter
    // than comparing its contents.
    const DocPtr drawn = tab().document;
    EXPECT_EQ(move(std::numeric_limits<double>::infinity(), 0), "the pointer is not on the canvas");
    EXPECT_EQ(tab().document, drawn);  // the last good move stays
    EXPECT_EQ(move(1e308, 1e308), "ok");  // large, but a finite size
    PointerEvent from_centre = event(PointerKind::Move, 1e308, 1e308);
    // With Alt the size is twice the offset. 2e308 is beyond the largest double, about 1.8e308, so
    // the result would be infinite even though the pointer's position is finite.
    from_centre.alt = true;  // twice that overflows
    EXPECT_EQ(send(from_centre), "the drawn layer would not be finite");
    EXPECT_TRUE(std::holds_alternative<drag::DrawShape>(e.tools().drag));  // drawing goes on
    // The drag outlives the refused moves, and the next good move sets the size afresh from the
    // press point, so none of the huge values remain in the final 60 x 60 box.
    ASSERT_EQ(move(60, 60), "ok");
    EXPECT_EQ(release(60, 60), "ok");
    test::expect_box(box(last_child()), {0, 0, 60, 60}, "after the refused moves");
    EXPECT_NE(tab().document, before);
}

// ---- the Move press and its drags

TEST_F(PointerFixture, AClickSelectsAndOnlyADragPastThreeScreenPixelsMoves) {
    const NodeId a = rect(100, 100, 50, 50);
    // At zoom 2 one page unit is 2 screen pixels, so the threshold of 3 pixels is reached at 1.5
    // units.
    ASSERT_EQ(press(120, 120, 2), "ok");
    EXPECT_EQ(tab().selection, std::vector<NodeId>{a});
    ASSERT_EQ(move(121, 120, 2), "ok");  // 2 screen pixels
    EXPECT_EQ(box(a).x0, 100);
    ASSERT_EQ(release(121, 120, 2), "ok");
    // Selecting by a click is not an undo step.
    EXPECT_TRUE(tab().undo.empty());
    EXPECT_FALSE(tab().gesture);

    ASSERT_EQ(press(120, 120, 2), "ok");
    ASSERT_EQ(move(121.5, 120, 2), "ok");  // 3 screen pixels
    ASSERT_EQ(move(120.5, 120, 2), "ok");  // back inside: the threshold no longer applies
    ASSERT_EQ(release(120.5, 120, 2), "ok");
    // The second press began at x 120 and ended at 120.5, so the layer moves by 0.5. That is 1
    // pixel, less than the threshold, which decides only whether a drag begins.
    EXPECT_EQ(box(a).x0, 100.5);
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"Move"});
}

TEST_F(PointerFixture, APressOnAChildOfTheSelectedFrameMovesTheFrameAndAClickSelectsTheChild) {
    struct Case {
        const char* what;
        bool command;
        Point to;
        bool child_selected;  // else the frame
        Point frame_at;
    };
    // The child covers 50..90 of the frame, so the press at (60, 60) always hits it. Going to (80,
    // 70) is an offset of (20, 10), which appears as the frame's new position when the frame is
    // what moves. With Command the child is selected at the press, and the frame stays at the
    // origin.
    const Case cases[] = {
        {"a drag by the child moves the frame", false, {80, 70}, false, {20, 10}},
        {"a click without movement selects the child on release", false, {60, 60}, true, {0, 0}},
        {"a deep-select drag moves the child", true, {80, 70}, true, {0, 0}},
    };
    for (const Case& c : cases) {
        SetUp();
        const NodeId frame = test::add_node(doc_mut(tab()), FrameKind{}, "F", 0, 0, 200, 200);
        const NodeId child = rect(50, 50, 40, 40, frame);
        select({frame});
        PointerEvent mods;
        mods.command = c.command;
        drag({60, 60}, c.to, mods);
        // The press alone must not change the selection to the child, since the same press may
        // begin a drag of the frame. Only the release can tell the two apart.
        EXPECT_EQ(tab().selection, std::vector<NodeId>{c.child_selected ? child : frame}) << c.what;
        EXPECT_EQ((Point{box(frame).x0, box(frame).y0}), c.frame_at) << c.what;
        // The child ends inside the frame in every row, so no drag may give it another parent.
        EXPECT_EQ(doc_node(doc(), child)->parent, frame) << c.what;
        EXPECT_FALSE(tab().gesture) << c.what;
    }
}

TEST_F(PointerFixture, ShiftKeepsTheLargerOffsetAndTheVerticalOneOnATie) {
    struct Case {
        Point to;
        Point moved;
    };
    // The sizes are compared without their signs and the sign is then kept: for (-6, 5) the
    // horizontal offset wins and the layer goes to -6.
    for (const Case& c : std::vector<Case>{{{5, 5}, {0, 5}}, {{6, 5}, {6, 0}}, {{5, 6}, {0, 6}}, {{-6, 5}, {-6, 0}}}) {
        SetUp();
        const NodeId a = rect(0, 0, 10, 10);
        PointerEvent mods;
        mods.shift = true;
        // The press is in the middle of the 10 x 10 layer, and the row's offset is added to that
        // point.
        drag({5, 5}, Point{5, 5} + c.to, mods);
        EXPECT_EQ((Point{box(a).x0, box(a).y0}), c.moved) << c.to.x << "," << c.to.y;
    }
    // The same tie, checked directly on the function without a gesture.
    EXPECT_EQ(tool_move_axis_lock({5, 5}), (Point{0, 5}));
}

TEST_F(PointerFixture, AltDuplicatesRightAfterTheOriginalAndSelectsTheCopies) {
    const NodeId a = rect(0, 0, 10, 10), b = rect(50, 0, 10, 10);
    PointerEvent alt;
    alt.alt = true;
    alt.kind = PointerKind::Press;
    // The press and the release below send this same position, so there is no movement between
    // them.
    alt.x = alt.y = 5;
    ASSERT_EQ(send(alt), "ok");
    // The cursor announces the copy at the press, before any copy exists.
    EXPECT_EQ(e.tools().overlay.cursor.kind, CursorKind::copy);
    alt.kind = PointerKind::Release;
    ASSERT_EQ(send(alt), "ok");  // no movement: no copy
    EXPECT_EQ(page_children(), (std::vector<NodeId>{a, b}));

    // The template still holds the release kind and the old position, but drag overwrites both, so
    // only its Alt counts.
    drag({5, 5}, {5, 25}, alt);
    const std::vector<NodeId> kids = page_children();
    ASSERT_EQ(kids.size(), 3u);
    // The copy is placed directly after its original and before the next layer, so the order is a,
    // copy, b.
    EXPECT_EQ(kids[0], a);
    EXPECT_EQ(kids[2], b);
    EXPECT_EQ(tab().selection, std::vector<NodeId>{kids[1]});
    test::expect_box(box(kids[1]), {0, 20, 10, 30}, "the copy");
    test::expect_box(box(a), {0, 0, 10, 10}, "the original");
    // Making the copy and moving it form one step, so one undo removes the copy.
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"Duplicate"});
}

TEST_F(PointerFixture, HandlesResizeAndRotateTheSelection) {
    const NodeId a = rect(0, 0, 100, 50);
    select({a});
    // The right edge's middle, dragged past the left edge: mirrored, never thinner than 0.01.
    drag({100, 25}, {-20, 25});
    // The left edge at 0 stays where it is while the right edge goes to -20, so the layer covers
    // -20..0.
    test::expect_box(box(a), {-20, 0, 0, 50}, "mirrored");
    // A negative first entry means that the x axis is flipped. The bounds alone could not tell
    // this from a plain 20 wide layer.
    EXPECT_LT(doc_node_world_transform(doc(), a).a(), 0);
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"Resize"});
    run("edit.undo");

    // Outside a corner is the rotation zone; Shift turns in steps of 15 degrees.
    struct Case {
        double pointer_degrees;
        double turned;
    };
    // Snapping rounds to the nearest multiple of 15, and halves go away from zero: 22.5 gives 30
    // and -22.5 gives -30, while 22 is still nearer to 15.
    for (const Case& c : std::vector<Case>{{22, 15}, {22.5, 30}, {-22.5, -30}}) {
        SetUp();
        const NodeId r = rect(-50, -50, 100, 100);
        select({r});
        // The corner is at (50, -50) and the press is 8 further out on each axis, which gives a
        // start angle of -45 degrees about the centre at the origin.
        const double start = std::atan2(-58.0, 58.0);  // outside the top right corner
        const double to = start + c.pointer_degrees * std::numbers::pi / 180;
        PointerEvent shift;
        shift.shift = true;
        // 82 is about the distance of the press from the centre, so the pointer travels along a
        // circle and only its angle changes.
        drag({58, -58}, {82 * std::cos(to), 82 * std::sin(to)}, shift);
        const Affine w = doc_node_world_transform(doc(), r);
        EXPECT_NEAR(std::atan2(w.b(), w.a()) * 180 / std::numbers::pi, c.turned, 1e-6) << c.pointer_degrees;
        EXPECT_EQ(undo_labels(), std::vector<std::string>{"Rotate"});
    }
}

// With snapping on, moves, drawing and handles land on the neighbours' edges and show guides while
// the drag runs; Command turns it off for the drag.
TEST_F(PointerFixture, SnappingPullsMovesDrawingAndHandlesOntoNeighbours) {
    struct Case {
        const char* what;
        ToolKind tool;
        bool select_b;  // else the left square is selected
        Point from, to;
        bool command;
        Rect want;  // of the dragged square, or of the drawn layer
    };
    // The squares cover 0..100 and 200..300. The move is by -97, which leaves the right square at
    // 103, and snapping takes it the last 3 to 100. The resize brings an edge to 197, 3 short of
    // 200. The drawn layer's right edge goes from 103 to 100, but its bottom stays at 303 because
    // no edge is near.
    for (const Case& c : std::vector<Case>{
             {"a move meets the left square's right edge", tool_kind::Move, true, {250, 50}, {153, 50}, false,
              {100, 0, 200, 100}},
             {"with Command it does not", tool_kind::Move, true, {250, 50}, {153, 50}, true, {103, 0, 203, 100}},
             {"a resize meets the right square's left edge", tool_kind::Move, false, {100, 50}, {197, 50}, false,
              {0, 0, 200, 100}},
             {"drawing meets it too", tool_kind::Rectangle, false, {0, 200}, {103, 303}, false, {0, 200, 100, 303}},
         }) {
        SetUp();
        tab().viewport.snap_objects = true;
        const NodeId a = rect(0, 0, 100, 100), b = rect(200, 0, 100, 100);
        select({c.select_b ? b : a});
        tool_select(e, c.tool);
        PointerEvent ev = event(PointerKind::Press, c.from.x, c.from.y);
        ev.command = c.command;
        ASSERT_EQ(send(ev), "ok") << c.what;
        ev.kind = PointerKind::Move;
        ev.x = c.to.x;
        ev.y = c.to.y;
        ASSERT_EQ(send(ev), "ok") << c.what;
        // Guides must be there exactly when Command is not held, so one comparison covers both
        // kinds of row.
        EXPECT_EQ(e.tools().overlay.guides.empty(), c.command) << c.what << ": guides while the drag runs";
        ev.kind = PointerKind::Release;
        ASSERT_EQ(send(ev), "ok") << c.what;
        // The drawn layer is new and so is the page's last child; in the other rows it is the
        // square selected before the press.
        const NodeId moved = c.tool == tool_kind::Rectangle ? last_child() : c.select_b ? b : a;
        test::expect_box(box(moved), c.want, c.what);
        EXPECT_TRUE(e.tools().overlay.guides.empty()) << c.what << ": the release clears them";
    }
}

TEST_F(PointerFixture, AMarqueeSelectsWhatItCovers) {
    const NodeId a = rect(10, 10, 10, 10), b = rect(40, 10, 10, 10);
    // Far outside the marquee, so selecting everything on the page would fail the test.
    rect(200, 200, 10, 10);
    drag({0, 0}, {60, 30});
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{a, b}));
    EXPECT_FALSE(e.tools().overlay.marquee);  // the release clears it
    // Like a click, a marquee changes the selection without an undo step.
    EXPECT_TRUE(tab().undo.empty());
}

TEST_F(PointerFixture, HandPanDividesByTheViewsZoom) {
    tab().viewport.zoom = 2;
    tab().viewport.cx = 0;
    tool_select(e, tool_kind::Hand);
    PointerEvent ev = event(PointerKind::Press, 0, 0, 2);
    ASSERT_EQ(send(ev), "ok");
    EXPECT_EQ(e.tools().overlay.cursor.kind, CursorKind::grabbing);
    ev = event(PointerKind::Move, 50, 0, 4);  // the event's zoom is not the view's
    // Replaces the 200 that event worked out from zoom 4, so the pointer travels 100 screen
    // pixels.
    ev.screen_x = 100;
    ASSERT_EQ(send(ev), "ok");
    // 100 pixels at the view's zoom of 2 are 50 units, and the centre goes against the pointer.
    // Dividing by the event's zoom would give -25.
    EXPECT_EQ(tab().viewport.cx, -50);
    ASSERT_EQ(release(50, 0), "ok");
    // The Hand tool stays active after its drag, so the cursor goes back to the open hand and not
    // to the arrow.
    EXPECT_EQ(e.tools().overlay.cursor.kind, CursorKind::grab);
}

// ---- a drag and its tab

TEST_F(PointerFixture, ADragEndsWithItsGestureWhenItsTabIsLeftOrAMoveFails) {
    const NodeId a = rect(0, 0, 10, 10);
    engine_add_tab(e, engine_tab_new(new_empty_document("Other"), std::nullopt, *e.context().services()));
    // The press below has to land on the tab that holds the rectangle.
    engine_show_tab(e, 0);
    ASSERT_EQ(press(5, 5), "ok");
    ASSERT_EQ(move(25, 5), "ok");
    const DocPtr other_before = e.tabs()[1].document;
    engine_show_tab(e, 1);  // another tab comes to the front mid-drag
    // The drag belongs to the first tab. This event ends it there and succeeds, without touching
    // the document of the tab now in front.
    EXPECT_EQ(move(45, 5), "ok");
    EXPECT_FALSE(tool_state_busy(e.tools()));
    EXPECT_EQ(e.tabs()[1].document, other_before);
    EXPECT_TRUE(e.tabs()[1].undo.empty());
    EXPECT_FALSE(e.tabs()[0].gesture);
    ASSERT_EQ(e.tabs()[0].undo.size(), 1u);  // the last good move, one step
    engine_show_tab(e, 0);
    // The offset is 25 - 5 = 20. The move to 45 came after the change of tab and does not count.
    test::expect_box(box(a), {20, 0, 30, 10}, "last good move");
    run("edit.undo");
    test::expect_box(box(a), {0, 0, 10, 10}, "undone");

    // A move that fails ends the drag; the document keeps its last good state as one step.
    ASSERT_EQ(press(5, 5), "ok");
    ASSERT_EQ(move(15, 5), "ok");
    ASSERT_EQ(move(kNaN, 5), "ok");  // not a number: no move at all
    // Takes the gesture away while the tool still believes it is dragging, which makes the next
    // move fail.
    tab().gesture.reset();
    EXPECT_EQ(move(35, 5), "no gesture in progress");
    EXPECT_FALSE(tool_state_busy(e.tools()));
    // A press while a drag runs (its release was lost) closes that drag first.
    ASSERT_EQ(press(15, 5), "ok");
    ASSERT_EQ(move(25, 5), "ok");
    ASSERT_EQ(press(200, 200), "ok");
    // The new press is on empty canvas, where a marquee begins, and that opens no gesture. Any
    // gesture still present would be left from the lost drag.
    EXPECT_FALSE(tab().gesture);
    // The labels come newest first, so the front one is the step of the drag that was just closed.
    EXPECT_EQ(undo_labels().front(), "Move");
}

TEST_F(PointerFixture, RepeatedMovesAreDroppedUntilAnotherEventComes) {
    rect(0, 0, 10, 10);
    ASSERT_EQ(press(5, 5), "ok");
    ASSERT_EQ(move(20, 5), "ok");
    // The revision goes up when something has to be redrawn, so an equal value shows that the
    // repeat did no work.
    const auto rev = tab().revision;
    ASSERT_EQ(move(20, 5), "ok");
    EXPECT_EQ(tab().revision, rev);
    EXPECT_TRUE(e.tools().last_move);
    // Another kind of event clears the remembered move, so a later move to the same point is
    // handled again.
    ASSERT_EQ(send(event(PointerKind::Hover, 20, 5)), "ok");
    EXPECT_FALSE(e.tools().last_move);
    PointerEvent nan_pressure = event(PointerKind::Move, 20, 5);
    nan_pressure.pressure = std::numeric_limits<float>::quiet_NaN();
    ASSERT_EQ(send(nan_pressure), "ok");
    ASSERT_EQ(send(nan_pressure), "ok");
    // NaN is not equal to itself, so two events with a NaN pressure differ even when every field
    // was copied.
    EXPECT_FALSE(pointer_event_same(*e.tools().last_move, nan_pressure));  // never a repeat
}

// ---- Escape

TEST_F(PointerFixture, EscapeBacksOutOneLevelAtATime) {
    const NodeId frame = test::add_node(doc_mut(tab()), FrameKind{}, "F", 0, 0, 100, 100);
    const NodeId a = rect(10, 10, 10, 10, frame), b = rect(30, 10, 10, 10, frame);
    select({a, b});
    const DocPtr before = tab().document;
    ASSERT_EQ(press(15, 15), "ok");
    // Both selected layers move by 30, so Escape has two changes to take back.
    ASSERT_EQ(move(45, 15), "ok");
    ASSERT_NE(tab().document, before);
    ASSERT_TRUE(tool_escape(e));  // the drag: document and selection of the press
    // Compares contents, because the restored document need not be the same object as the one held
    // before.
    EXPECT_TRUE(engine_document_eq(doc(), *before));
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{a, b}));
    EXPECT_EQ(e.tools().overlay.cursor.kind, CursorKind::default_);
    EXPECT_TRUE(tab().undo.empty());
    tool_select(e, tool_kind::Rectangle);
    // A tool other than Move is given up first, and the selection survives that level.
    ASSERT_TRUE(tool_escape(e));  // the tool
    EXPECT_EQ(e.tools().active, tool_kind::Move);
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{a, b}));
    ASSERT_TRUE(tool_escape(e));  // the parents
    // Both layers have the same parent, so it appears once in the new selection.
    EXPECT_EQ(tab().selection, std::vector<NodeId>{frame});
    ASSERT_TRUE(tool_escape(e));  // on the page: nothing
    EXPECT_TRUE(tab().selection.empty());
    // With nothing left to back out of, Escape still succeeds.
    ASSERT_TRUE(tool_escape(e));
    // No tab has this index, which leaves the engine without a current document.
    engine_show_tab(e, 7);
    EXPECT_EQ(cmd_error_fmt(tool_escape(e).error()), "no open document");
}

// ---- other presses and hover

TEST_F(PointerFixture, ACommentPressAsksForANewCommentThere) {
    tool_select(e, tool_kind::Comment);
    // A coordinate that is no number does not refuse this press as it does for the drawing tools;
    // it is passed on as null.
    ASSERT_EQ(press(12.5, kNaN), "ok");
    // The press adds no comment itself. It queues one effect with the page position for whoever
    // handles effects.
    ASSERT_EQ(e.effects().size(), 1u);
    EXPECT_EQ(e.effects()[0].name, "comment.new");
    EXPECT_EQ(e.effects()[0].args->dump(), R"({"x":12.5,"y":null})");
}

TEST_F(PointerFixture, HoverShowsWhatAClickWouldSelect) {
    const NodeId a = rect(0, 0, 100, 100);
    auto rev = tab().revision;
    ASSERT_EQ(send(event(PointerKind::Hover, 50, 50)), "ok");
    EXPECT_EQ(tab().hovered, a);
    // Entering a layer costs exactly one revision. Moving on within the same layer costs none, or
    // each small motion would redraw the page.
    EXPECT_EQ(tab().revision, rev + 1);
    ASSERT_EQ(send(event(PointerKind::Hover, 51, 51)), "ok");
    EXPECT_EQ(tab().revision, rev + 1);  // same layer: no redraw
    ASSERT_EQ(send(event(PointerKind::Hover, 500, 500)), "ok");
    EXPECT_FALSE(tab().hovered);
    select({a});
    // The layer under the pointer is selected, and the cursor shows that a drag with Alt would
    // copy it.
    PointerEvent alt = event(PointerKind::Hover, 50, 50);
    alt.alt = true;
    ASSERT_EQ(send(alt), "ok");
    EXPECT_EQ(e.tools().overlay.cursor.kind, CursorKind::copy);
    tool_select(e, tool_kind::Text);
    // The same point hovered the layer under the Move tool, so the tool alone makes the
    // difference.
    ASSERT_EQ(send(event(PointerKind::Hover, 50, 50)), "ok");
    EXPECT_EQ(e.tools().overlay.cursor.kind, CursorKind::crosshair);
    EXPECT_FALSE(tab().hovered);  // only Move and Scale hover layers
}

TEST_F(PointerFixture, TheTextToolMakesAnEditedTextThatAnEmptyEndTakesBack) {
    tool_select(e, tool_kind::Text);
    ASSERT_EQ(press(100.4, 50.6), "ok");
    const NodeId t = last_child();
    EXPECT_TRUE(node(t).is<KindBox<TextData>>());
    // The position is rounded to whole units, so 100.4 becomes 100.
    EXPECT_EQ(doc_node_world_transform(doc(), t).e(), 100);
    // The text's top edge lies above the press, at 44 for a press at 50.6, and is a whole number
    // too.
    EXPECT_EQ(doc_node_world_transform(doc(), t).f(), 44);
    ASSERT_TRUE(tab().text_edit);
    EXPECT_EQ(tab().text_edit->caret, 0u);
    // The tool goes back to Move at the press, while the text edit stays open.
    EXPECT_EQ(e.tools().active, tool_kind::Move);
    ASSERT_TRUE(tool_escape(e));  // ends the edit: the empty text goes, leaving no step
    EXPECT_TRUE(page_children().empty());
    // Creating the text and taking it back cancel out, so there is nothing to undo.
    EXPECT_TRUE(tab().undo.empty());
}

// ---- synthetic gestures

TEST(ControlPointer, GesturesBecomeEvents) {
    // Each gesture starts at the page point (1, 2) at zoom 2, which is why the drag's end at x 11
    // has a screen x of 22.
    auto events = [](const char* params) { return control_pointer_events(json_parse(params), {1, 2}, 2); };
    // Pressures are held within 0..1, so 3 becomes 1 and -1 becomes 0.
    auto drag = events(R"({"kind": "drag", "to": [11, 2], "steps": 0, "pressure": 3, "pressureTo": -1, "alt": true})");
    ASSERT_TRUE(drag);
    // A drag is one press, the moves and one release, so one move makes 3 events.
    ASSERT_EQ(drag->size(), 3u);  // steps 0 reads as 1
    EXPECT_EQ((*drag)[0].pressure, std::optional<float>(1.0f));
    // With one move, that move is already at the end of the drag and carries the final pressure.
    EXPECT_EQ((*drag)[1].pressure, std::optional<float>(0.0f));
    EXPECT_EQ((*drag)[2].pressure, std::optional<float>(0.0f));
    EXPECT_EQ((*drag)[1].x, 11);
    EXPECT_EQ((*drag)[1].screen_x, 22);
    EXPECT_TRUE((*drag)[1].alt);
    // The number of moves stops at 200; the press and the release make 202.
    EXPECT_EQ(events(R"({"kind": "drag", "to": [0, 0], "steps": 5000})")->size(), 202u);
    // A negative or fractional count is not used. The default of 8 moves takes its place, giving
    // 10 events.
    EXPECT_EQ(events(R"({"kind": "drag", "to": [0, 0], "steps": -3})")->size(), 10u);
    EXPECT_EQ(events(R"({"kind": "drag", "to": [0, 0], "steps": 2.5})")->size(), 10u);
    auto only_to = events(R"({"kind": "drag", "to": [0, 0], "steps": 1, "pressureTo": 0.5})");
    // Without a starting pressure there is nothing to blend from, so the move carries none and
    // only the release has the given value.
    EXPECT_FALSE((*only_to)[1].pressure);
    EXPECT_EQ((*only_to)[2].pressure, std::optional<float>(0.5f));
    auto nan = control_pointer_events(json_parse(R"({"kind": "down"})"), {0, 0}, 1);
    EXPECT_FALSE((*nan)[0].pressure);
    EXPECT_EQ(events(R"({})")->size(), 2u);  // a click

    struct Bad {
        const char* params;
        const char* error;
    };
    for (const Bad& b : std::vector<Bad>{
             {R"({"kind": "wiggle"})", "unknown pointer kind `wiggle`"},
             {R"({"kind": "drag"})", "drag needs `to: [x, y]`"},
             {R"({"kind": "drag", "to": [1]})", "bad `to`"},
             {R"({"kind": "drag", "to": [1, "2"]})", "bad `to`"},
         }) {
        // Each of these is refused while the request is read, so no event of a broken gesture is
        // ever made.
        auto r = events(b.params);
        ASSERT_FALSE(r) << b.params;
        EXPECT_EQ(r.error(), b.error);
    }
}

TEST_F(PointerFixture, UiPointerDrivesTheToolsAndAnswersSelectionAndTool) {
    auto call = [&](const char* params) { return control_engine_method(e, "ui.pointer", json_parse(params)); };
    ASSERT_TRUE(e.execute("tool.rectangle", Json::object()));
    auto r = call(R"({"x": 10, "y": 10, "kind": "drag", "to": [60, 40]})");
    ASSERT_TRUE(r) << r.error();
    const NodeId id = last_child();
    // The doubled braces are how fmt writes single ones. The answer shows the state after the
    // gesture: the new layer is selected and the tool is Move again.
    EXPECT_EQ(r->dump(), fmt::format(R"({{"selection":[{}],"tool":"move"}})", id));
    test::expect_box(box(id), {10, 10, 60, 40}, "dragged");
    // A request without any point is refused, and no default position is assumed.
    EXPECT_EQ(call(R"({"kind": "click"})").error(), "pass x, y (page) or sx, sy (screen)");
    // The screen point through the view: centre 0, 0 of a 1200 × 800 view at zoom 1.
    tab().viewport.cx = tab().viewport.cy = 0;
    // The middle of the view is at (600, 400), so this screen point is (20, 20) on the page,
    // inside the drawn layer's 10..60 by 10..40.
    auto hover = call(R"({"sx": 620, "sy": 420, "kind": "hover"})");
    ASSERT_TRUE(hover) << hover.error();
    EXPECT_EQ(tab().hovered, id);
    // A pencil stroke goes through the same entry and becomes a layer when released.
    ASSERT_TRUE(e.execute("tool.pencil", Json::object()));
    // Counted before the stroke, so the check below shows that 20 moves add one layer and not one
    // for each move.
    const auto layers = page_children().size();
    auto stroke = call(R"({"x": 300, "y": 300, "kind": "drag", "to": [400, 350], "steps": 20})");
    ASSERT_TRUE(stroke) << stroke.error();
    EXPECT_EQ(page_children().size(), layers + 1);
    EXPECT_FALSE(tool_state_busy(e.tools()));
    // The Move tool's press needs a document.
    tool_select(e, tool_kind::Move);
    // No tab has this index, so the press finds no document and its error becomes the answer to
    // the request.
    engine_show_tab(e, 3);
    auto none = call(R"({"x": 1, "y": 1})");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), "no open document");
}

}  // namespace
}  // namespace zelto
