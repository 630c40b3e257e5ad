// Ruler guides: pulled from a ruler, moved, dropped back to remove, Alt copies, and a drag whose release
// happens outside the canvas ends without a command.
#include <gtest/gtest.h>

#include "fixtures/shell_fixture.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "fixtures/ui_events.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/ui/canvas/overlays/guides.hpp"
#include "zelto/ui/canvas/overlays/order.hpp"
#include "zelto/ui/canvas/draw/paint.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto::shell {
namespace {

using zelto::test::button;
using zelto::test::moved;

// An 800 × 600 canvas at the screen's origin showing the page one to one, rulers on.
struct GuideFixture : test::ShellFixture {
    UiContext ctx;
    void SetUp() override {
        ShellFixture::SetUp();
        show_canvas_800x600(1);
        tab().viewport.rulers = true;
    }
    // One frame with these events; the pointer handler sees the pointer at `at`.
    bool step(UiVec2 at, std::vector<UiEvent> events) {
        for (UiEvent& e : events) ui_push_event(ctx, 1, std::move(e));
        ui_frame_begin(ctx, 1, 0, false);
        const bool took = guides_pointer(main_window_frame(ui), ctx, at);
        guides_drag_settle(ui, ctx);
        return took;
    }
    // Press at `from`, move to `to`, release there.
    void drag(UiVec2 from, UiVec2 to, UiMods mods = {}) {
        UiEvent press = button(UiButton::primary, true, from);
        press.mods = mods;
        if (mods.alt) ui_push_event(ctx, 1, zelto::test::key("Alt", mods));
        step(from, {moved(from), press});
        step(to, {moved(to)});
        step(to, {button(UiButton::primary, false, to)});
    }
    std::vector<Guide> guides() { return doc_node(*tab().document, page)->as<PageKind>()->guides; }
    void set_guides(std::vector<Guide> g) { doc_node_mut(doc_mut(tab()), page).value()->as_mut<PageKind>()->guides = std::move(g); }
};

TEST_F(GuideFixture, DropsAddMoveOrRemoveByWhereTheyEnd) {
    const struct {
        const char* what;
        std::vector<Guide> before;
        UiVec2 from, to;
        bool alt, snap;
        std::vector<Guide> after;
    } cases[] = {
        {"new from the top ruler", {}, {300, 10}, {300, 250.456f}, false, false, {Guide{false, 250.46}}},
        {"new from the top ruler, snapped", {}, {300, 10}, {300, 250.456f}, false, true, {Guide{false, 250}}},
        {"new from the left ruler", {}, {10, 300}, {123, 300}, false, true, {Guide{true, 123}}},
        {"new back on its ruler", {}, {300, 10}, {300, 15}, false, true, {}},
        {"moved", {Guide{false, 200}}, {400, 200}, {400, 260}, false, true, {Guide{false, 260}}},
        {"moved onto its ruler", {Guide{false, 200}}, {400, 200}, {400, 12}, false, true, {}},
        {"Alt onto its ruler keeps it", {Guide{false, 200}}, {400, 200}, {400, 12}, true, true, {Guide{false, 200}}},
        {"Alt elsewhere copies", {Guide{false, 200}}, {400, 200}, {400, 300}, true, true,
         {Guide{false, 200}, Guide{false, 300}}},
        {"vertical moved", {Guide{true, 500}}, {501, 300}, {520, 300}, false, true, {Guide{true, 520}}},
    };
    for (const auto& c : cases) {
        set_guides(c.before);
        tab().viewport.snap_pixel = c.snap;
        UiMods m;
        m.alt = c.alt;
        drag(c.from, c.to, m);
        EXPECT_EQ(guides(), c.after) << c.what;
        EXPECT_FALSE(guides_drag(ctx)) << c.what;
        EXPECT_FALSE(guides_preview(ctx)) << c.what;
        EXPECT_TRUE(engine_tools(ui_engine(ui)).overlay.guides.empty());
    }
}

TEST_F(GuideFixture, AReleaseOutsideTheCanvasEndsTheDragWithoutACommand) {
    set_guides({Guide{false, 200}});
    step({300, 10}, {moved({300, 10}), button(UiButton::primary, true, {300, 10})});
    ASSERT_TRUE(guides_drag(ctx));
    step({300, 300}, {moved({300, 300})});
    ASSERT_TRUE(guides_preview(ctx));
    EXPECT_EQ(guides_preview(ctx)->offset, 300);
    // The pointer leaves the canvas and the button goes up there: the routing never calls the handler.
    ui_push_event(ctx, 1, moved({900, 300}));
    ui_push_event(ctx, 1, button(UiButton::primary, false, {900, 300}));
    ui_frame_begin(ctx, 1, 0, false);
    guides_drag_settle(ui, ctx);
    EXPECT_FALSE(guides_drag(ctx));
    EXPECT_FALSE(guides_preview(ctx));
    EXPECT_EQ(guides(), (std::vector<Guide>{Guide{false, 200}}));
    // The next press over the canvas starts nothing from the old drag.
    EXPECT_FALSE(step({300, 300}, {moved({300, 300})}));
}

TEST_F(GuideFixture, WhatTakesThePointer) {
    set_guides({Guide{false, 200}});
    EXPECT_TRUE(step({10, 10}, {button(UiButton::primary, true, {10, 10})}));  // the corner square
    EXPECT_FALSE(guides_drag(ctx));
    step({10, 10}, {button(UiButton::primary, false, {10, 10})});
    EXPECT_TRUE(step({300, 201}, {moved({300, 201})}));  // hovering a guide keeps it from the tools
    EXPECT_FALSE(step({300, 210}, {moved({300, 210})}));
    engine_tools(ui_engine(ui)).active = tool_kind::Pen;
    EXPECT_FALSE(step({300, 201}, {moved({300, 201})}));
    EXPECT_TRUE(step({300, 10}, {moved({300, 10})}));  // the rulers work with any tool
    engine_tools(ui_engine(ui)).active = tool_kind::Move;
    tab().viewport.rulers = false;
    EXPECT_FALSE(step({300, 10}, {moved({300, 10})}));
    EXPECT_FALSE(step({300, 201}, {moved({300, 201})}));
}

TEST_F(GuideFixture, APressOnAGuideSelectsItAndASecondaryClickOpensTheMenu) {
    set_guides({Guide{false, 200}, Guide{true, 300}});
    step({350, 200}, {moved({350, 200}), button(UiButton::primary, true, {350, 200})});
    EXPECT_EQ(engine_selected_guide(tab()), (std::optional<std::pair<NodeId, std::size_t>>{{page, 0}}));
    step({350, 200}, {button(UiButton::primary, false, {350, 200})});
    step({301, 400}, {moved({301, 400}), button(UiButton::secondary, true, {301, 400}),
                      button(UiButton::secondary, false, {301, 400}, 1)});
    EXPECT_EQ(engine_selected_guide(tab()), (std::optional<std::pair<NodeId, std::size_t>>{{page, 1}}));
    ASSERT_TRUE(main_window_frame(ui).win.menus.context_menu);
    EXPECT_EQ(main_window_frame(ui).win.menus.context_menu->nodes, std::vector<NodeId>{});
}

TEST_F(GuideFixture, ThePreviewIsDrawnInRedUnderTheRulers) {
    step({300, 10}, {moved({300, 10}), button(UiButton::primary, true, {300, 10})});
    step({300, 321}, {moved({300, 321})});
    CanvasPainter p(canvas_measure_fixed);
    canvas_paint_overlays(main_window_frame(ui), p, ui_tokens_light(), main_window_frame(ui).win.canvas.canvas_rect, 0, guides_preview(ctx));
    const auto& s = p.shapes();
    auto red = std::find_if(s.begin(), s.end(), [](const CanvasShape& x) { return x.color == UiColor{0xF2, 0x48, 0x22, 0xFF}; });
    ASSERT_NE(red, s.end());
    EXPECT_EQ(red->points, (std::vector<UiVec2>{{0, 321}, {800, 321}}));
    auto label = std::find_if(s.begin(), s.end(), [](const CanvasShape& x) { return x.kind == CanvasShape::Kind::text && x.text == "321"; });
    ASSERT_NE(label, s.end());
    auto band = std::find_if(s.begin(), s.end(), [](const CanvasShape& x) {
        return x.kind == CanvasShape::Kind::rect_fill && x.color == ui_tokens_light().panel_bg;
    });
    EXPECT_GT(band, label);  // the rulers come last
}

// Guides of top-level frames: listed after the page's, hit along their segment, moved and added in
// the frame's own axes through the commands' "frame" argument.
struct FrameGuides : GuideFixture {
    NodeId frame = 0;
    void SetUp() override {
        GuideFixture::SetUp();
        frame = add(FrameKind{}, 100, 100, 200, 100);
    }
    void set_frame_guides(NodeId f, std::vector<Guide> g) { doc_node_mut(doc_mut(tab()), f).value()->guides_mut() = std::move(g); }
    std::vector<Guide> frame_guides(NodeId f) { return doc_node(*tab().document, f)->guides(); }
    std::vector<CanvasShape> paint(GuidesView view = {}) {
        CanvasPainter p(canvas_measure_fixed);
        canvas_paint_overlays(main_window_frame(ui), p, ui_tokens_light(), main_window_frame(ui).win.canvas.canvas_rect, 0, view);
        std::vector<CanvasShape> red;
        for (const CanvasShape& s : p.shapes())
            if (s.color == UiColor{0xF2, 0x48, 0x22, 0xFF} || s.kind == CanvasShape::Kind::text) red.push_back(s);
        return red;
    }
};

TEST_F(FrameGuides, CollectedAfterThePageInReadingOrderAlongTheirFrames) {
    const NodeId below = add(FrameKind{}, 100, 400, 100, 100);
    const NodeId hidden = add(FrameKind{}, 500, 100, 100, 100);
    const NodeId inner = add(FrameKind{}, 10, 10, 50, 50, frame);
    doc_node_mut(doc_mut(tab()), hidden).value()->visible = false;
    set_guides({Guide{true, 50}});
    set_frame_guides(below, {Guide{false, 25}});
    set_frame_guides(frame, {Guide{true, 20}});
    set_frame_guides(hidden, {Guide{true, 1}});
    set_frame_guides(inner, {Guide{true, 1}});
    const auto got = guides_collect(main_window_frame(ui));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], (CanvasGuide{page, 0, 50, true, false, {}, {}}));
    EXPECT_EQ(got[1], (CanvasGuide{frame, 0, 20, true, true, {120, 100}, {120, 200}}));
    EXPECT_EQ(got[2], (CanvasGuide{below, 0, 25, false, true, {100, 425}, {200, 425}}));
    // A frame moved far out of range gives no segment and no guide.
    doc_node_mut(doc_mut(tab()), below).value()->transform.m[0] = 1e307;
    EXPECT_EQ(guides_collect(main_window_frame(ui)).size(), 2u);
}

TEST_F(FrameGuides, HitAlongTheSegmentOnlyAndLaterFramesWin) {
    set_guides({Guide{true, 120}});
    set_frame_guides(frame, {Guide{true, 20}});
    const CanvasMap map = *canvas_map_of(main_window_frame(ui));
    const struct {
        const char* what;
        UiVec2 at;
        std::optional<bool> frame_hit;
    } cases[] = {
        {"on both: the frame's guide wins", {121, 150}, true},
        {"past the frame's end: the page guide", {120, 350}, false},
        {"3 points off the frame's end", {120, 203}, true},
        {"4 points off the line", {124, 350}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto hit = guide_hit_test(main_window_frame(ui), map, main_window_frame(ui).win.canvas.canvas_rect, c.at);
        ASSERT_EQ(hit.has_value(), c.frame_hit.has_value()) << c.what;
        if (hit) {
            EXPECT_EQ(hit->frame, *c.frame_hit) << c.what;
        }
    }
}

TEST_F(FrameGuides, HoveredAndSelectedGuidesAreWideWithTheirLabel) {
    set_guides({Guide{false, 313}});
    set_frame_guides(frame, {Guide{true, 20.5}});
    auto widths = [](const std::vector<CanvasShape>& shapes) {
        std::vector<float> w;
        for (const CanvasShape& s : shapes)
            if (s.kind == CanvasShape::Kind::segment) w.push_back(s.width);
        return w;
    };
    auto texts = [](const std::vector<CanvasShape>& shapes) {
        std::vector<std::string> t;
        for (const CanvasShape& s : shapes)
            if (s.kind == CanvasShape::Kind::text && (s.text == "313" || s.text == "20.5" || s.text == "40")) t.push_back(s.text);
        return t;
    };
    auto shapes = paint();
    EXPECT_EQ(widths(shapes), (std::vector<float>{1, 1}));
    EXPECT_TRUE(texts(shapes).empty());
    // Hovering the frame's guide: 2 points wide, its label at its segment's start + (4, 4).
    GuidesView hover;
    hover.hover = UiVec2{120, 150};
    shapes = paint(hover);
    EXPECT_EQ(widths(shapes), (std::vector<float>{1, 2}));
    EXPECT_EQ(texts(shapes), std::vector<std::string>{"20.5"});
    const auto label = std::find_if(shapes.begin(), shapes.end(), [](const CanvasShape& s) { return s.text == "20.5"; });
    EXPECT_EQ(label->points[0], (UiVec2{120.5f + 4 + 4, 100 + 4 + 2}));
    // Hover outside the canvas shows nothing; a selected page guide is lit with its label clamped
    // clear of the left ruler.
    hover.hover = UiVec2{900, 150};
    EXPECT_EQ(widths(paint(hover)), (std::vector<float>{1, 1}));
    tab().selected_guide = std::pair<NodeId, std::size_t>{page, 0};
    shapes = paint();
    EXPECT_EQ(widths(shapes), (std::vector<float>{2, 1}));
    const auto page_label = std::find_if(shapes.begin(), shapes.end(), [](const CanvasShape& s) { return s.text == "313"; });
    ASSERT_NE(page_label, shapes.end());
    EXPECT_EQ(page_label->points[0], (UiVec2{20 + 4 + 4, 313 + 4 + 2}));
    // While a guide is moved its own line gives way to the preview.
    GuidesView moving;
    moving.drag = GuideDrag{false, true, frame, 0, 20.5, false};
    moving.preview = CanvasGuide{frame, 0, 40, true, true, {140, 100}, {140, 200}};
    shapes = paint(moving);
    EXPECT_EQ(widths(shapes), (std::vector<float>{2, 1}));
    EXPECT_EQ(texts(shapes), (std::vector<std::string>{"313", "40"}));
}

TEST_F(FrameGuides, DragsWorkInTheFramesOwnAxes) {
    // Turned a quarter: local (x, y) lands on page (400 - y, 100 + x), covering x 300..400, y 100..300.
    doc_node_mut(doc_mut(tab()), frame).value()->transform = Affine{{0, 1, -1, 0, 400, 100}};
    tab().viewport.snap_pixel = true;
    // From the left ruler over the turned frame: a horizontal guide of the frame at its local y.
    drag({10, 200}, {350, 200});
    EXPECT_EQ(frame_guides(frame), (std::vector<Guide>{Guide{false, 50}}));
    EXPECT_TRUE(guides().empty());
    // Moving it along the page's x moves it in the frame's y.
    drag({351, 250}, {330, 250});
    EXPECT_EQ(frame_guides(frame), (std::vector<Guide>{Guide{false, 70}}));
    // Dropped back on the left ruler (its line is vertical on screen): removed.
    drag({330, 250}, {5, 250});
    EXPECT_TRUE(frame_guides(frame).empty());
    // Outside the frame the guide goes to the page.
    drag({10, 450}, {600, 450});
    EXPECT_EQ(guides(), (std::vector<Guide>{Guide{true, 600}}));
    EXPECT_FALSE(guides_drag(ctx));
}

}  // namespace
}  // namespace zelto::shell
