// Handles of the paint being edited: when each kind shows, how a gradient's points and stops move, a
// stop added by a click on the line and dragged in one undo step, stop removal, the crop's corner and
// move rules, and the progressive blur's points.
#include <gtest/gtest.h>

#include "fixtures/shell_fixture.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "fixtures/ui_events.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "canvas/overlays/paint_handles.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "current_tab_steps.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

using zelto::test::button;
using zelto::test::moved;

Gradient three_stops(GradientKind kind) {
    Gradient g;
    g.kind = kind;
    g.stops = {{0, {1, 0, 0, 1}}, {0.5f, {0, 1, 0, 1}}, {1, {0, 0, 1, 1}}};
    g.from = {0, 0.5};
    g.to = {1, 0.5};
    g.width = {0, 1};
    return g;
}

// A 200 x 100 rectangle at (100, 100) on an 800 x 600 canvas at zoom 1: unit (u, v) is screen
// (100 + 200u, 100 + 100v).
struct PaintHandlesFixture : test::ShellFixture {
    UiContext ctx;
    NodeId layer = 0;
    void SetUp() override {
        ShellFixture::SetUp();
        show_canvas_800x600(1);
        layer = add(RectangleKind{}, 100, 100, 200, 100);
        set_fill(Paint{three_stops(GradientKind::linear)});
        engine_set_selection(ui_engine(ui), {layer});
        main_window_frame(ui).win.pickers.color_popup = color_target::NodePaint{{layer}, 0, true};
    }
    void set_fill(Paint p) { doc_node_mut(doc_mut(tab()), layer).value()->set_fills({std::move(p)}); }
    const Gradient& gradient() { return std::get<Gradient>(doc_node(*tab().document, layer)->fills()[0].kind); }
    bool step(UiVec2 at, std::vector<UiEvent> events) {
        for (UiEvent& e : events) ui_push_event(ctx, 1, std::move(e));
        ui_frame_begin(ctx, 1, 0, false);
        const bool took = handles_pointer(main_window_frame(ui), ctx, at);
        handles_settle(main_window_frame(ui), ctx);
        return took;
    }
    void drag(UiVec2 from, UiVec2 to) {
        step(from, {moved(from), button(UiButton::primary, true, from)});
        step(to, {moved(to)});
        step(to, {button(UiButton::primary, false, to)});
    }
};

TEST_F(PaintHandlesFixture, GradientHandlesNeedOnePopupLayer) {
    EXPECT_TRUE(gradient_handle_target(main_window_frame(ui)));
    const NodeId other = add(RectangleKind{}, 400, 100, 50, 50);
    main_window_frame(ui).win.pickers.color_popup = color_target::NodePaint{{layer, other}, 0, true};
    EXPECT_FALSE(gradient_handle_target(main_window_frame(ui)));
    main_window_frame(ui).win.pickers.color_popup = color_target::NodePaint{{layer}, 1, true};  // past the fills
    EXPECT_FALSE(gradient_handle_target(main_window_frame(ui)));
    main_window_frame(ui).win.pickers.color_popup = color_target::NodePaint{{layer}, 0, false};  // no strokes
    EXPECT_FALSE(gradient_handle_target(main_window_frame(ui)));
    main_window_frame(ui).win.pickers.color_popup = color_target::PageBackground{};
    EXPECT_FALSE(gradient_handle_target(main_window_frame(ui)));
    main_window_frame(ui).win.pickers.color_popup.reset();
    EXPECT_FALSE(gradient_handle_target(main_window_frame(ui)));
}

TEST_F(PaintHandlesFixture, ALinearGradientDrawsNoWidthHandle) {
    for (GradientKind kind : {GradientKind::linear, GradientKind::radial}) {
        set_fill(Paint{three_stops(kind)});
        CanvasPainter painter(canvas_measure_fixed);
        ASSERT_TRUE(paint_handles_draw(painter, main_window_frame(ui), ctx));
        std::size_t discs = 0, dashed = 0;
        for (const CanvasShape& s : painter.shapes()) {
            if (s.kind == CanvasShape::Kind::circle_fill) ++discs;
            // The dashed line to the width point is drawn as segments starting at the from point.
            if (s.kind == CanvasShape::Kind::segment && s.width == 1 && s.color == UiColor{255, 255, 255, 255}) ++dashed;
        }
        EXPECT_EQ(discs, kind == GradientKind::linear ? 2u : 3u);
        EXPECT_EQ(dashed > 0, kind != GradientKind::linear);
        // The line: 2-point white, then the shade on top.
        ASSERT_GE(painter.shapes().size(), 2u);
        EXPECT_EQ(painter.shapes()[0].width, 2);
        EXPECT_EQ(painter.shapes()[1].color.a, 120);
    }
}

TEST_F(PaintHandlesFixture, MovingALinearEndCarriesTheWidthPointAlong) {
    drag({100, 150}, {100, 100});  // from: (0, 0.5) → (0, 0)
    EXPECT_EQ(gradient().from, (Point{0, 0}));
    // to − from = (1, 0.5) in units: a quarter turn in pixel space is (−50, 200) px = (−0.25, 2) units.
    EXPECT_NEAR(gradient().width.x, -0.25, 1e-9);
    EXPECT_NEAR(gradient().width.y, 2, 1e-9);
    EXPECT_FALSE(tab().gesture);
    EXPECT_EQ(engine_undo_labels(ui_engine(ui), window_tab_id(ui, 0), 1).front(), "Edit gradient");

    set_fill(Paint{three_stops(GradientKind::radial)});
    drag({300, 150}, {280, 150});
    EXPECT_EQ(gradient().width, (Point{0, 1}));  // kept for a radial gradient

    // No handle shows a focal point or focal circle: moving the stops and points keeps them.
    Gradient focal = three_stops(GradientKind::radial);
    focal.focal = {0.25, -0.5};
    focal.focal_radius = 0.3;
    set_fill(Paint{focal});
    drag({200, 152}, {250, 152});
    drag({300, 150}, {280, 150});
    EXPECT_FLOAT_EQ(gradient().stops[1].position, 0.75f);
    EXPECT_NEAR(gradient().to.x, 0.9, 1e-9);
    EXPECT_EQ(gradient().focal, focal.focal);
    EXPECT_EQ(gradient().focal_radius, 0.3);
}

TEST_F(PaintHandlesFixture, EndPointsWinOverStopsAndStopsOverTheLine) {
    // The first stop sits under the from point: the press grabs from, not the stop.
    step({100, 150}, {moved({100, 150}), button(UiButton::primary, true, {100, 150})});
    auto d = handles_drag(ctx);
    ASSERT_TRUE(d);
    EXPECT_EQ(std::get<GradientDrag>(*d).handle, 0u);
    step({100, 150}, {button(UiButton::primary, false, {100, 150})});
    // The middle stop beats the line under it, and moves along the line without reordering.
    drag({200, 152}, {250, 190});
    EXPECT_FLOAT_EQ(gradient().stops[1].position, 0.75f);
    EXPECT_EQ(handles_selected_stop(ctx), 1u);
}

TEST_F(PaintHandlesFixture, AClickOnTheLineAddsAStopAndDragsItInOneStep) {
    const std::size_t undo_before = engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first;
    step({160, 150}, {moved({160, 150}), button(UiButton::primary, true, {160, 150})});  // 30 %
    ASSERT_EQ(gradient().stops.size(), 4u);
    EXPECT_FLOAT_EQ(gradient().stops[3].position, 0.3f);
    EXPECT_EQ(gradient().stops[3].color, doc_gradient_color_at(three_stops(GradientKind::linear), 0.3f));
    EXPECT_EQ(handles_selected_stop(ctx), 3u);
    step({180, 150}, {moved({180, 150})});
    step({180, 150}, {button(UiButton::primary, false, {180, 150})});
    EXPECT_FLOAT_EQ(gradient().stops[3].position, 0.4f);
    EXPECT_EQ(engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first, undo_before + 1);
    EXPECT_EQ(engine_undo_labels(ui_engine(ui), window_tab_id(ui, 0), 1).front(), "Add gradient stop");
    ASSERT_TRUE(engine_undo(ui_engine(ui)));
    EXPECT_EQ(gradient().stops.size(), 3u);
}

TEST_F(PaintHandlesFixture, RemovingAStopKeepsTwoAndSelectsTheOneBefore) {
    const struct {
        std::size_t stops;
        std::optional<std::size_t> selected;
        bool used;
        std::size_t left;
        std::size_t selected_after;
    } cases[] = {
        {2, 1, true, 2, 1},          // two stops stay: nothing changes, the key is still used
        {3, 2, true, 2, 1},          // the last one goes, the one before is selected
        {3, std::nullopt, true, 2, 0},  // nothing recorded: the first one goes
        {3, 5, false, 3, 5},         // past the last stop
    };
    for (const auto& c : cases) {
        Gradient g = three_stops(GradientKind::linear);
        g.stops.resize(c.stops);
        set_fill(Paint{g});
        ctx.store().remove<std::size_t>(ui_id(slot::kColorStop));
        if (c.selected) handles_select_stop(ctx, *c.selected);
        EXPECT_EQ(handles_remove_gradient_stop(main_window_frame(ui), ctx), c.used) << c.stops;
        EXPECT_EQ(gradient().stops.size(), c.left);
        EXPECT_EQ(handles_selected_stop(ctx), c.selected_after);
        EXPECT_FALSE(tab().gesture);
    }
    main_window_frame(ui).win.pickers.color_popup.reset();
    EXPECT_FALSE(handles_remove_gradient_stop(main_window_frame(ui), ctx));
}

TEST(CropDrag, CornersScaleAboutTheOppositeCornerAndNeverFlip) {
    const CropDrag base{true, 1, 0, 2, {1, 1}, {0, 0, 1, 1}};  // bottom-right corner of the whole box
    const struct {
        int handle;
        Point to;
        bool shift;
        std::optional<std::array<double, 4>> rect;
    } cases[] = {
        {2, {1.5, 1.2}, false, std::array<double, 4>{0, 0, 1.5, 1.5}},  // uniform: the larger stretch
        {2, {1.5, 1.2}, true, std::array<double, 4>{0, 0, 1.5, 1.2}},   // Shift: free
        {2, {-0.5, 0.5}, true, std::nullopt},                           // past the anchor: no flip
        {2, {0.0005, 0.5}, true, std::nullopt},                         // too thin
        {0, {-0.5, -0.5}, false, std::array<double, 4>{1, 1, -0.5, -0.5}},  // top-left about bottom-right
        {4, {1.25, 0.75}, false, std::array<double, 4>{0.25, -0.25, 1.25, 0.75}},  // move by the pointer
    };
    for (const auto& c : cases) {
        CropDrag d = base;
        d.handle = c.handle;
        const auto got = crop_drag_rect(d, c.to, c.shift, 200, 100);
        ASSERT_EQ(got.has_value(), c.rect.has_value()) << c.handle;
        if (!got) continue;
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR((*got)[i], (*c.rect)[i], 1e-9) << c.handle << " " << i;
    }
}

TEST(CropTransform, RectangleAndTransformAreInverse) {
    const std::array<double, 4> r{-0.25, 0.1, 1.5, 0.9};
    const auto back = crop_rect_of_transform(crop_transform_of_rect(r));
    ASSERT_TRUE(back);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR((*back)[i], r[i], 1e-12);
    EXPECT_FALSE(crop_rect_of_transform(Affine{{0, 0, 0, 1, 0, 0}}));  // a zero scale places nothing
}

TEST_F(PaintHandlesFixture, ProgressiveBlurShowsSafePointsAndDragsThem) {
    main_window_frame(ui).win.pickers.color_popup.reset();
    LayerBlur blur;
    blur.blur_type = BlurType::progressive;
    blur.start = {std::nan(""), 0.2};
    doc_node_mut(doc_mut(tab()), layer).value()->set_effects({Effect{blur}});
    EXPECT_FALSE(blur_handle_target(main_window_frame(ui), ctx));  // its settings are closed
    ui_mem_set_bool(ctx, ui_id(slot::kFxOpen, 0), true);
    const auto t = blur_handle_target(main_window_frame(ui), ctx);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->start, (Point{0.5, 0}));
    EXPECT_EQ(t->end, (Point{0.5, 1}));
    main_window_frame(ui).win.panels.right_tab = RightTab::Prototype;
    EXPECT_FALSE(blur_handle_target(main_window_frame(ui), ctx));
    main_window_frame(ui).win.panels.right_tab = RightTab::Design;
    blur.start = {0.5, 0};
    doc_node_mut(doc_mut(tab()), layer).value()->set_effects({Effect{blur}});
    drag({200, 200}, {250, 175});  // the end point
    const auto& stored = std::get<LayerBlur>(doc_node(*tab().document, layer)->effects()[0].kind);
    EXPECT_EQ(stored.end, (Point{0.75, 0.75}));
    EXPECT_EQ(engine_undo_labels(ui_engine(ui), window_tab_id(ui, 0), 1).front(), "Edit progressive blur");
}

}  // namespace
}  // namespace zelto::shell
