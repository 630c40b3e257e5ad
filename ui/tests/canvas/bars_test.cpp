// The edit-mode bars: which vector tool shows selected, the labels and hints, and the Done buttons.
#include <gtest/gtest.h>

#include "fixtures/frame_fixture.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "canvas/bars.hpp"
#include "canvas/toolbar.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto::shell {
namespace {

// The command key changes the outcome only when button 0 is current: {0, true} selects 2, while
// {1, true} stays on 1 and {2, true} stays on 2.
TEST(CanvasBars, BendShowsSelectedWhileTheCommandKeyIsHeldWithMove) {
    const struct {
        std::uint8_t current;
        bool command;
        std::uint8_t selected;  // the one button shown selected
    } cases[] = {
        {0, false, 0}, {0, true, 2}, {2, false, 2}, {2, true, 2}, {1, true, 1}, {7, false, 7},
    };
    // Every button is checked against each case, so a second button lit beside the expected one
    // fails too.
    for (const auto& c : cases)
        for (std::uint8_t b = 0; b < kVectorTools.size(); ++b)
            EXPECT_EQ(vector_tool_selected(b, c.current, c.command), b == c.selected)
                << int(c.current) << " " << c.command << " " << int(b);
}

TEST(CanvasBars, LabelsAndHints) {
    EXPECT_EQ(view_only_label("The file is being published: you can edit it again once it is on the server"),
              "Publishing…");
    EXPECT_EQ(view_only_label("Joined with a view-only link"), "View only");
    // With the first flag false the second makes no difference; with it true, the second swaps
    // which action is plain and which needs the named key.
    EXPECT_EQ(shape_builder_hint(false, false, "Alt"), "Select overlapping shapes");
    EXPECT_EQ(shape_builder_hint(false, true, "Alt"), "Select overlapping shapes");
    EXPECT_EQ(shape_builder_hint(true, false, "Alt"), "Click or drag to merge · Alt removes");
    EXPECT_EQ(shape_builder_hint(true, true, "⌥"), "Click or drag to remove · ⌥ merges");
}

struct BarFrames : test::FrameFixture {
    void SetUp() override {
        FrameFixture::SetUp();
        started();
    }
};

TEST_F(BarFrames, ShapeBuilderBarShowsAndDoneReturnsToMoveAndTheMainBar) {
    // The tool is set directly on the engine, so the bar changes only when the next frame is
    // drawn.
    engine_tools(ui_engine(ui)).active = tool_kind::ShapeBuilder;
    frame();
    const UiRect canvas = main_window_frame(ui).win.canvas.canvas_rect;
    const UiRect main = toolbar_bar_rect(canvas, kMainBarWidth);
    ASSERT_TRUE(main_window_frame(ui).win.layout.toolbar_region_rect);
    const UiRect shown = *main_window_frame(ui).win.layout.toolbar_region_rect;
    // Width is what tells the two bars apart here, so the modes' bars must not be equally wide.
    EXPECT_NE(shown.width(), main.width());
    // Done sits at the bar's right end: 8 from the edge, 56 wide.
    const float cy = (shown.y0 + shown.y1) / 2;
    // 28 is half of the 56 width, so the click lands on the button's centre.
    click({shown.x1 - 8 - 28, cy});
    EXPECT_EQ(engine_tools(ui_engine(ui)).active, tool_kind::Move);
    // Cleared so that the rectangle read below must come from the next frame, not from the one
    // that drew the earlier bar.
    main_window_frame(ui).win.layout.toolbar_region_rect.reset();
    frame();
    ASSERT_TRUE(main_window_frame(ui).win.layout.toolbar_region_rect);
    EXPECT_FLOAT_EQ(main_window_frame(ui).win.layout.toolbar_region_rect->width(), main.width());
}

TEST_F(BarFrames, ShapeBuilderModeButtonsRunTheModeCommand) {
    engine_tools(ui_engine(ui)).active = tool_kind::ShapeBuilder;
    frame();
    const UiRect shown = *main_window_frame(ui).win.layout.toolbar_region_rect;
    const float cy = (shown.y0 + shown.y1) / 2;
    // The second button starts 36 after the first, and 16 goes into it: 60 from the left edge,
    // against 24 for the first.
    click({shown.x0 + 8 + 36 + 16, cy});
    EXPECT_TRUE(engine_tools(ui_engine(ui)).builder_remove);
    // Remove mode has to be on before this click, or the false below would prove nothing.
    click({shown.x0 + 8 + 16, cy});
    EXPECT_FALSE(engine_tools(ui_engine(ui)).builder_remove);
}

}  // namespace
}  // namespace zelto::shell
