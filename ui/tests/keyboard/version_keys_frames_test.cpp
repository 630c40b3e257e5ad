// The version history by keyboard: opened, it takes the keyboard; Escape with the keyboard in it closes
// it and gives the keyboard back to what had it; with its form open, Escape only cancels the form.
#include <gtest/gtest.h>

#include "fixtures/frame_fixture.hpp"
#include "fixtures/key_frames.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/versions.hpp"

namespace zelto::shell::test {
namespace {

struct VersionKeys : FrameFixture {
    void escape_key() { press_key(*this, "Escape", ImGuiKey_Escape); }
};

TEST_F(VersionKeys, OpenedItTakesTheKeyboardAndEscapeClosesIt) {
    const NodeId rect = add(RectangleKind{}, 10, 10, 50, 50);
    tab().selection = {rect};
    started();
    const UiId before = ui_focused_widget(ctx);
    version_history_show(main_window_frame(ui), std::nullopt);
    frame();
    frame();
    EXPECT_EQ(ui_focused_widget(ctx), ui_id("version_close")) << "the panel's first control has the keyboard";

    // With the new-version form open, Escape cancels the form and the panel stays.
    version_history_show(main_window_frame(ui), version_form_new(std::nullopt, {}, {}));
    frame();
    escape_key();
    EXPECT_TRUE(main_window_frame(ui).win.versions->version_history_open);
    main_window_frame(ui).win.versions->version_form.reset();
    ui_focus_request(ctx, ui_id("version_close"));
    frame();

    escape_key();
    EXPECT_FALSE(main_window_frame(ui).win.versions->version_history_open);
    frame();
    EXPECT_EQ(ui_focused_widget(ctx), before) << "the keyboard goes back where it was";
    EXPECT_EQ(tab().selection, std::vector<NodeId>{rect}) << "the Escape was the panel's, not the canvas's";
}

}  // namespace
}  // namespace zelto::shell::test
