// Padding and gap bands of an auto-layout frame: which frames get them, where the gaps lie in flow,
// wrapped and grid layouts, the value a drag sets, and a drag that is one undo step and never leaves its
// gesture open, even when the release happens where the canvas does not route the pointer.
#include <gtest/gtest.h>

#include "fixtures/shell_fixture.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "fixtures/ui_events.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/undo.hpp"
#include "canvas/overlays/spacing.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "current_tab_steps.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto::shell {
namespace {

using zelto::test::button;
using zelto::test::moved;

// The new padding is the value at the press plus the pointer's inward travel divided by the zoom,
// rounded and held at 0 or more. With a press at (100, 100) on a padding of 10, the bottom band
// pulled from y 100 to 90 at zoom 2 gives 10 + 10 / 2 = 15, and the left band pulled 12.6 to the
// right gives 22.6, rounded to 23.
TEST(PaddingDrag, PullingABandInwardMakesThePaddingLarger) {
    const struct {
        int side;
        UiVec2 to;
        double zoom;
        double value;
    } cases[] = {
        {0, {100, 130}, 1, 40},   // top pulled down
        {0, {100, 80}, 1, 0},     // past zero: 0
        {1, {80, 100}, 1, 30},    // right pulled left
        {2, {100, 90}, 2, 15},    // bottom pulled up at zoom 2: half the screen distance
        {3, {112.6f, 100}, 1, 23},  // left pulled right, rounded
        {3, {112.6f, 100}, 0, 10},  // a zoom of 0 counts as 1e-6: huge, but finite
    };
    for (const auto& c : cases) {
        const PaddingDrag d{1, c.side, {100, 100}, 10};
        const double v = padding_drag_value(d, c.to, c.zoom);
        // The value column is not compared in the zoom 0 row: 12.6 / 1e-6 is about 12.6 million,
        // so a lower bound of 1e6 shows that the tiny zoom was the divisor.
        if (c.zoom == 0) {
            EXPECT_GT(v, 1e6);
        } else {
            EXPECT_EQ(v, c.value) << c.side;
        }
    }
}

// Runs the handle code frame by frame on a UiContext of its own. The frame covers (100, 100)-(400,
// 300) on the page and, in this view, on the canvas too, so page and pointer coordinates are the
// same numbers.
struct SpacingFixture : test::ShellFixture {
    UiContext ctx;
    NodeId frame = 0;
    void SetUp() override {
        ShellFixture::SetUp();
        show_canvas_800x600(1);
        frame = add(FrameKind{}, 100, 100, 300, 200);
        AutoLayout layout;
        // The order is top, right, bottom, left, the same index as PaddingDrag's side and
        // padding(side). The bottom value of 2 is thinner than the thinnest band, which the first
        // test below relies on.
        layout.padding = {20, 30, 2, 40};
        doc_node_mut(doc_mut(tab()), frame).value()->set_layout(layout);
        engine_set_selection(ui_engine(ui), {frame});
    }
    // One frame of input: the events are queued, the frame begins, the pointer handler may run,
    // and the settle step follows. Returns whether the handler took the pointer; with `routed`
    // false the handler is skipped, so the settle step alone can react to a release.
    bool step(UiVec2 at, std::vector<UiEvent> events, bool routed = true) {
        for (UiEvent& e : events) ui_push_event(ctx, 1, std::move(e));
        ui_frame_begin(ctx, 1, 0, false);
        const bool took = routed && handles_pointer(main_window_frame(ui), ctx, at);
        handles_settle(main_window_frame(ui), ctx);
        return took;
    }
    // Reads the tab's current document, so a drag's value is visible while its gesture is still
    // open.
    double padding(int side) { return doc_node(*tab().document, frame)->layout()->padding[static_cast<std::size_t>(side)]; }
};

TEST_F(SpacingFixture, BandsAreAtLeastFourThickAndOnlyForOneUnrotatedLayoutFrame) {
    auto h = spacing_handles(main_window_frame(ui));
    ASSERT_TRUE(h);
    // Each band runs the full length of its side, so neighbours overlap at the corners: top and
    // right share (370, 100)-(400, 120). The thickness is measured inward from the edge, as in 400
    // - 30 = 370.
    EXPECT_EQ(h->padding[0].rect, (UiRect{100, 100, 400, 120}));
    EXPECT_EQ(h->padding[1].rect, (UiRect{370, 100, 400, 300}));
    EXPECT_EQ(h->padding[2].rect, (UiRect{100, 296, 400, 300}));  // 2 grows to 4
    EXPECT_EQ(h->padding[3].rect, (UiRect{100, 100, 140, 300}));
    const NodeId other = add(FrameKind{}, 500, 100, 50, 50);
    engine_set_selection(ui_engine(ui), {frame, other});
    EXPECT_FALSE(spacing_handles(main_window_frame(ui)));
    engine_set_selection(ui_engine(ui), {other});
    EXPECT_FALSE(spacing_handles(main_window_frame(ui)));  // no auto layout
    engine_set_selection(ui_engine(ui), {frame});
    // A quarter turn: (x, y) lands at (400 - y, 100 + x). The frame's edges still lie along the
    // axes, yet it gets no bands.
    doc_node_mut(doc_mut(tab()), frame).value()->transform = Affine{{0, 1, -1, 0, 400, 100}};
    EXPECT_FALSE(spacing_handles(main_window_frame(ui)));
}

TEST_F(SpacingFixture, ADragSetsThePaddingInOneUndoStep) {
    const std::size_t undo_before = engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first;
    EXPECT_TRUE(step({250, 110}, {moved({250, 110})}));  // hovering the top band takes the pointer
    EXPECT_FALSE(handles_drag(ctx));
    step({250, 110}, {button(UiButton::primary, true, {250, 110})});
    ASSERT_TRUE(handles_drag(ctx));
    // Each move is a frame of its own, and the value follows from the press at y 110: 20 + 5, 20 +
    // 15, then 20 + 30 = 50.
    for (float y : {115.f, 125.f, 140.f}) step({250, y}, {moved({250, y})});
    EXPECT_EQ(padding(0), 50);
    step({250, 140}, {button(UiButton::primary, false, {250, 140})});
    EXPECT_FALSE(handles_drag(ctx));
    EXPECT_FALSE(tab().gesture);
    // The three moves share the gesture that the press opened, so they add one step, and a single
    // undo goes straight back to 20.
    EXPECT_EQ(engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first, undo_before + 1);
    ASSERT_TRUE(engine_undo(ui_engine(ui)));
    EXPECT_EQ(padding(0), 20);
}

// The release stays in the context's events although the pointer handler is skipped, and
// handles_settle must end both the drag and the engine gesture from there. The padding reached by
// then, 20 + (130 - 110) = 40, is kept and not rolled back.
TEST_F(SpacingFixture, AReleaseTheCanvasNeverSawStillEndsTheGesture) {
    step({250, 110}, {moved({250, 110}), button(UiButton::primary, true, {250, 110})});
    step({250, 130}, {moved({250, 130})});
    ASSERT_TRUE(tab().gesture);
    // The button goes up over a panel (or the window lost the focus): the routing never calls the handler.
    step({900, 130}, {moved({900, 130}), button(UiButton::primary, false, {900, 130})}, false);
    EXPECT_FALSE(handles_drag(ctx));
    EXPECT_FALSE(tab().gesture);
    EXPECT_EQ(padding(0), 40);
}

TEST_F(SpacingFixture, ShiftSetsBothSidesOfAnAxis) {
    // spacing_drag_apply is called without the pointer code that opens and ends a gesture, so the
    // test does both itself.
    ASSERT_TRUE(engine_gesture_begin(ui_engine(ui), "Padding"));
    spacing_drag_apply(main_window_frame(ui), PaddingDrag{frame, 3, {100, 100}, 40}, {110, 100}, true);
    ASSERT_TRUE(engine_gesture_end(ui_engine(ui)));
    EXPECT_EQ(padding(3), 50);
    // The opposite side takes the dragged side's new value, 40 + 10 = 50, and not its own 30 plus
    // the travel.
    EXPECT_EQ(padding(1), 50);
    EXPECT_EQ(padding(0), 20);
}

// The same hover and press that start a drag under the default tool are left for the active tool
// here: not taken, no drag and no gesture.
TEST_F(SpacingFixture, OnlyTheMoveToolTakesTheBands) {
    engine_tools(ui_engine(ui)).active = tool_kind::Rectangle;
    EXPECT_FALSE(step({250, 110}, {moved({250, 110}), button(UiButton::primary, true, {250, 110})}));
    EXPECT_FALSE(handles_drag(ctx));
    EXPECT_FALSE(tab().gesture);
}

// Gap bands come from where the children stand, so each case places them by hand.
struct GapFixture : test::ShellFixture {
    NodeId frame = 0;
    void SetUp() override {
        ShellFixture::SetUp();
        show_canvas_800x600(1);
        // The frame stands at the page origin, so a child's position in it is also its canvas
        // position and the expected bands compare directly with the numbers given to child().
        frame = add(FrameKind{}, 0, 0, 400, 300);
        engine_set_selection(ui_engine(ui), {frame});
    }
    void set_layout(const AutoLayout& layout) { doc_node_mut(doc_mut(tab()), frame).value()->set_layout(layout); }
    void child(double x, double y, double w, double h) { add(RectangleKind{}, x, y, w, h, frame); }
};

// The children span x 10-60, 70-120 and 140-190, so the measured gaps are 10 and 20 while the
// stored one is 8. The band's place comes from the children, its value from the layout, until
// spaceBetween makes the measured distance the value.
TEST_F(GapFixture, FlowRowsMeasureGapsBetweenChildren) {
    AutoLayout layout;
    layout.mode = LayoutMode::horizontal;
    layout.padding = {10, 10, 10, 10};
    layout.gap = 8;
    set_layout(layout);
    child(10, 10, 50, 40);
    child(70, 10, 50, 60);
    child(140, 10, 50, 40);
    auto h = spacing_handles(main_window_frame(ui));
    ASSERT_TRUE(h);
    ASSERT_EQ(h->gaps.size(), 2u);
    // Without wrap a band spans the content box across.
    EXPECT_EQ(h->gaps[0].rect, (UiRect{60, 10, 70, 290}));
    EXPECT_EQ(h->gaps[0].key, "gap");
    EXPECT_EQ(h->gaps[0].value, 8);  // the stored gap, not the measured 10
    EXPECT_FALSE(h->gaps[0].vertical);
    EXPECT_TRUE(h->tracks.empty());
    layout.main_align = MainAlign::spaceBetween;
    set_layout(layout);
    h = spacing_handles(main_window_frame(ui));
    // Changing the layout on the node did not move the children, so the second gap is still 140 -
    // 120 = 20.
    EXPECT_EQ(h->gaps[1].value, 20);  // spread out: the measured distance
}

TEST_F(GapFixture, WrappedRowsGetLineBandsAndCrossGaps) {
    AutoLayout layout;
    layout.mode = LayoutMode::horizontal;
    layout.wrap = true;
    layout.padding = {10, 10, 10, 10};
    layout.cross_gap = 12;
    set_layout(layout);
    child(10, 10, 100, 40);
    child(120, 10, 100, 30);
    child(10, 70, 100, 40);  // starts the second line
    child(120, 75, 100, 20);
    const auto h = spacing_handles(main_window_frame(ui));
    ASSERT_TRUE(h);
    ASSERT_EQ(h->gaps.size(), 3u);
    EXPECT_EQ(h->gaps[0].rect, (UiRect{110, 10, 120, 50}));   // the first line's height
    // The second line's band runs from y 70 to 110, the extent of its tallest child; the 20-high
    // child beside it does not shrink the band.
    EXPECT_EQ(h->gaps[1].rect, (UiRect{110, 70, 120, 110}));
    EXPECT_EQ(h->gaps[2].key, "crossGap");
    EXPECT_EQ(h->gaps[2].rect, (UiRect{10, 50, 390, 70}));    // across the content width
    EXPECT_TRUE(h->gaps[2].vertical);
    // The band is 20 thick, from 50 to 70, where the children stand, but its value is the stored
    // cross gap of 12.
    EXPECT_EQ(h->gaps[2].value, 12);
}

TEST_F(GapFixture, GridsGetTrackBandsAndLines) {
    AutoLayout layout;
    layout.mode = LayoutMode::grid;
    layout.grid_columns = 3;
    layout.grid_rows = 2;
    layout.padding = {10, 10, 10, 10};
    set_layout(layout);
    // All six children lie on top of each other at the origin, so bands between them could not be
    // measured: a grid's bands must come from its tracks.
    for (int i = 0; i < 6; ++i) child(0, 0, 20, 20);
    const auto h = spacing_handles(main_window_frame(ui));
    ASSERT_TRUE(h);
    std::size_t columns = 0, rows = 0;
    for (const GapBand& g : h->gaps) (g.key == "gap" ? columns : rows) += 1;
    EXPECT_EQ(columns, 2u);
    EXPECT_EQ(rows, 1u);
    // Ten is two for each of the 3 columns and 2 rows.
    EXPECT_EQ(h->tracks.size(), 10u);
}

TEST_F(GapFixture, DraggingASpreadGapStartsFromTheMeasuredDistanceAndPacksTheRow) {
    AutoLayout layout;
    layout.mode = LayoutMode::horizontal;
    layout.padding = {10, 10, 10, 10};
    layout.main_align = MainAlign::spaceBetween;
    set_layout(layout);
    child(10, 10, 50, 40);
    child(340, 10, 50, 40);
    const auto h = spacing_handles(main_window_frame(ui));
    ASSERT_TRUE(h && h->gaps.size() == 1);
    EXPECT_EQ(h->gaps[0].value, 280);
    const std::size_t undo_before = engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first;
    ASSERT_TRUE(engine_gesture_begin(ui_engine(ui), "Gap"));
    spacing_drag_apply(main_window_frame(ui), GapDrag{false, frame, {200, 100}, 280, "gap"}, {180, 100}, false);
    const auto& now = doc_node(*tab().document, frame)->layout();
    EXPECT_EQ(now->gap, 260);
    // Under spaceBetween the free space sets the distance, so a stored gap of 260 would not show.
    // The drag therefore also packs the row to its start, and both changes belong to the same undo
    // step.
    EXPECT_EQ(now->main_align, MainAlign::min);
    ASSERT_TRUE(engine_gesture_end(ui_engine(ui)));
    EXPECT_EQ(engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first, undo_before + 1);
}

// The first field picks the axis, and travel along the other one is ignored: the first drag goes
// 30 right and 100 up but gives 10 + 30 = 40. The second is vertical at zoom 2, 10 + 20 / 2 = 20,
// and the third would be 10 - 50, held at 0.
TEST(GapDrag, FollowsItsAxisAndNeverGoesBelowZero) {
    EXPECT_EQ(gap_drag_value(GapDrag{false, 1, {100, 100}, 10, "gap"}, {130, 0}, 1), 40);
    EXPECT_EQ(gap_drag_value(GapDrag{true, 1, {100, 100}, 10, "gap"}, {130, 120}, 2), 20);
    EXPECT_EQ(gap_drag_value(GapDrag{false, 1, {100, 100}, 10, "gap"}, {50, 100}, 1), 0);
}

}  // namespace
}  // namespace zelto::shell
