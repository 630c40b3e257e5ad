// Ruler guides: pulled from a ruler, moved, dropped back to remove, Alt copies, and a drag whose release
// happens outside the canvas ends without a command.
#include <gtest/gtest.h>

#include "shell_fixture.hpp"
#include "ui_events.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/ui/canvas_guides.hpp"
#include "zelto/ui/canvas_overlay.hpp"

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
        // The order matters: events are queued before ui_frame_begin, then the handler runs, then
        // guides_drag_settle. A release over the canvas is thus handled by guides_pointer before
        // the settle step looks for a drag left open, which it ends without a command.
        for (UiEvent& e : events) ui_push_event(ctx, 1, std::move(e));
        ui_frame_begin(ctx, 1, 0, false);
        const bool took = guides_pointer(ui, ctx, at);
        guides_drag_settle(ui, ctx);
        return took;
    }
    // Press at `from`, move to `to`, release there.
    void drag(UiVec2 from, UiVec2 to, UiMods mods = {}) {
        // Alt is set on the press and also queued as a key event just ahead of it, so both arrive
        // in the first frame. No modifiers are set on the move and release. Press, move and
        // release each get their own frame, so the drag exists for a frame before it is dropped.
        UiEvent press = button(UiButton::primary, true, from);
        press.mods = mods;
        if (mods.alt) ui_push_event(ctx, 1, zelto::test::key("Alt", mods));
        step(from, {moved(from), press});
        step(to, {moved(to)});
        step(to, {button(UiButton::primary, false, to)});
    }
    std::vector<Guide> guides() { return doc_node(*tab().document, page)->as<PageKind>()->guides; }
    // Writes straight into the page, past the engine's commands, so a test can start from a given
    // list of guides.
    void set_guides(std::vector<Guide> g) { doc_node_mut(doc_mut(tab()), page).value()->as_mut<PageKind>()->guides = std::move(g); }
};

TEST_F(GuideFixture, DropsAddMoveOrRemoveByWhereTheyEnd) {
    // The view is one to one from the origin, so screen positions are page positions. Guide{false,
    // y} is horizontal, Guide{true, x} vertical. Without snapping 250.456 is stored as 250.46,
    // with it as 250. In the last case the press is at 501, one pixel off the guide at 500, yet
    // the drop at 520 gives 520 and not 519: the guide goes to the pointer and doesn't keep the
    // grab distance.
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
        // The cases share one fixture, so the guides and the snap setting are set afresh before
        // each drag.
        set_guides(c.before);
        tab().viewport.snap_pixel = c.snap;
        UiMods m;
        m.alt = c.alt;
        drag(c.from, c.to, m);
        // The comparison includes order: an Alt copy comes after the guide it was made from.
        EXPECT_EQ(guides(), c.after) << c.what;
        EXPECT_FALSE(guides_drag(ctx)) << c.what;
        EXPECT_FALSE(guides_preview(ctx)) << c.what;
        EXPECT_TRUE(ui.engine.tool.overlay.guides.empty());
    }
}

TEST_F(GuideFixture, AReleaseOutsideTheCanvasEndsTheDragWithoutACommand) {
    // With a guide already on the page, the last check shows that the abandoned drag neither added
    // one nor touched this one.
    set_guides({Guide{false, 200}});
    step({300, 10}, {moved({300, 10}), button(UiButton::primary, true, {300, 10})});
    ASSERT_TRUE(guides_drag(ctx));
    step({300, 300}, {moved({300, 300})});
    ASSERT_TRUE(guides_preview(ctx));
    EXPECT_EQ(guides_preview(ctx)->offset, 300);
    // The pointer leaves the canvas and the button goes up there: the routing never calls the handler.
    ui_push_event(ctx, 1, moved({900, 300}));
    ui_push_event(ctx, 1, button(UiButton::primary, false, {900, 300}));
    // The frame is written out because step() would call guides_pointer. The release at x = 900
    // lies beyond the 800 wide canvas, so settling alone has to end the drag.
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
    // Lets the button go so that the following steps are plain hovers.
    step({10, 10}, {button(UiButton::primary, false, {10, 10})});
    // One pixel off the guide at 200 still hits it; ten pixels off, at 210, does not.
    EXPECT_TRUE(step({300, 201}, {moved({300, 201})}));  // hovering a guide keeps it from the tools
    EXPECT_FALSE(step({300, 210}, {moved({300, 210})}));
    // With the pen active the guide no longer takes the pointer.
    ui.engine.tool.active = tool_kind::Pen;
    EXPECT_FALSE(step({300, 201}, {moved({300, 201})}));
    EXPECT_TRUE(step({300, 10}, {moved({300, 10})}));  // the rulers work with any tool
    ui.engine.tool.active = tool_kind::Move;
    // Turning the rulers off also stops the guides from taking the pointer, even with the move
    // tool.
    tab().viewport.rulers = false;
    EXPECT_FALSE(step({300, 10}, {moved({300, 10})}));
    EXPECT_FALSE(step({300, 201}, {moved({300, 201})}));
}

TEST_F(GuideFixture, APressOnAGuideSelectsItAndASecondaryClickOpensTheMenu) {
    set_guides({Guide{false, 200}, Guide{true, 300}});
    // At (350, 200) the press is on the horizontal guide and 50 pixels from the vertical one, so
    // index 0 is expected.
    step({350, 200}, {moved({350, 200}), button(UiButton::primary, true, {350, 200})});
    EXPECT_EQ(engine_selected_guide(tab()), (std::optional<std::pair<NodeId, std::size_t>>{{page, 0}}));
    step({350, 200}, {button(UiButton::primary, false, {350, 200})});
    step({301, 400}, {moved({301, 400}), button(UiButton::secondary, true, {301, 400}),
                      button(UiButton::secondary, false, {301, 400}, 1)});
    EXPECT_EQ(engine_selected_guide(tab()), (std::optional<std::pair<NodeId, std::size_t>>{{page, 1}}));
    ASSERT_TRUE(ui.window.context_menu);
    // The menu belongs to the guide, so it carries no layers.
    EXPECT_EQ(ui.window.context_menu->nodes, std::vector<NodeId>{});
}

TEST_F(GuideFixture, ThePreviewIsDrawnInRedUnderTheRulers) {
    // The button is never released in this test, so guides_preview still has a guide to paint.
    step({300, 10}, {moved({300, 10}), button(UiButton::primary, true, {300, 10})});
    step({300, 321}, {moved({300, 321})});
    CanvasPainter p(canvas_measure_fixed);
    canvas_paint_overlays(ui, p, ui_tokens_light(), ui.window.canvas_rect, 0, guides_preview(ctx));
    const auto& s = p.shapes();
    auto red = std::find_if(s.begin(), s.end(), [](const CanvasShape& x) { return x.color == UiColor{0xF2, 0x48, 0x22, 0xFF}; });
    ASSERT_NE(red, s.end());
    // The line runs the full 800 pixels of the canvas at the dragged offset.
    EXPECT_EQ(red->points, (std::vector<UiVec2>{{0, 321}, {800, 321}}));
    auto label = std::find_if(s.begin(), s.end(), [](const CanvasShape& x) { return x.kind == CanvasShape::Kind::text && x.text == "321"; });
    ASSERT_NE(label, s.end());
    auto band = std::find_if(s.begin(), s.end(), [](const CanvasShape& x) {
        return x.kind == CanvasShape::Kind::rect_fill && x.color == ui_tokens_light().panel_bg;
    });
    // Shapes are listed in the order they are painted, so a later position means drawn on top.
    EXPECT_GT(band, label);  // the rulers come last
}

}  // namespace
}  // namespace zelto::shell
