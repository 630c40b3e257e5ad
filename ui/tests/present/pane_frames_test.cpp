// The preview pane over whole main-window frames: it follows the selected top-level frame and
// closes when the window shows another document.
#include <gtest/gtest.h>

#include "fixtures/frame_fixture.hpp"
#include "zelto/base/json.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/player/present.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "current_tab_steps.hpp"

namespace zelto::shell {
namespace {

// ImGui builds a window's id from the part after ###, so the title before it can change without
// making a new window.
constexpr const char* kPane = "Prototype preview###proto_preview_pane";

struct PaneFrames : test::FrameFixture {};

TEST_F(PaneFrames, ThePaneFollowsTheSelectedTopLevelFrameAndClosesOnATabSwitch) {
    const NodeId a = add(FrameKind{}, 0, 0, 200, 150);
    const NodeId b = add(FrameKind{}, 300, 0, 200, 150);
    const NodeId in_a = add(RectangleKind{}, 10, 10, 20, 20, a);
    started();
    // The selection has to stand before the command runs, because the pane opens on the selected
    // frame.
    engine_set_selection(ui_engine(ui), {b});
    ASSERT_TRUE(shell_run_command(main_window_frame(ui), "proto.preview", Json::object()));
    frame();
    frame();
    // Stops the test if no pane is open, since the next checks read through the pointer.
    ASSERT_TRUE(main_window_frame(ui).win.present.preview);
    EXPECT_TRUE(drawn(kPane));
    EXPECT_EQ(main_window_frame(ui).win.present.preview->player.current_frame, b);
    // The selected rectangle is a child of the first frame, so the pane has to climb from it to
    // the top-level frame.
    engine_set_selection(ui_engine(ui), {in_a});
    frame();
    ASSERT_TRUE(main_window_frame(ui).win.present.preview);
    EXPECT_EQ(main_window_frame(ui).win.present.preview->player.current_frame, a) << "a layer of another top-level frame restarts it there";

    ASSERT_TRUE(shell_run_command(main_window_frame(ui), "file.new", Json::object()));
    frame();
    EXPECT_FALSE(main_window_frame(ui).win.present.preview) << "another document in the window closes the pane";
    // The state is already cleared after the first frame; this second one shows that the window is
    // no longer drawn either.
    frame();
    EXPECT_FALSE(drawn(kPane));
}

}  // namespace
}  // namespace zelto::shell
