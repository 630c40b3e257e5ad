// The program at the smallest width it takes, 800 points, on a screen that wide: the panels leave the
// canvas its room and the toolbar's buttons stand clear of the help button.
#include <gtest/gtest.h>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

class NarrowWindow : public Window {
protected:
    static void SetUpTestSuite() { screen_ = new VirtualScreen(800, 700, 24); }
};

// The bar is wider than the canvas between the two panels: the help button stands above it, clear of
// its buttons, and both stay in the window.
TEST_F(NarrowWindow, TheHelpButtonStandsClearOfTheToolbar) {
    if (!started()) return;
    settle();
    const auto shot = app().screenshot("narrow_window");
    ASSERT_TRUE(shot);
    EXPECT_LE(shot->width, 800u) << "the window is wider than the screen";
    const Box tools = widget(Role::ToolBar, "Tools");
    const Box help = widget(Role::PushButton, "Help and resources");
    const bool apart = help.x1 <= tools.x0 || help.x0 >= tools.x1 || help.y1 <= tools.y0 || help.y0 >= tools.y1;
    EXPECT_TRUE(apart) << "the help button (" << help.x0 << ", " << help.y0 << ", " << help.x1 << ", " << help.y1
                       << ") lies over the toolbar (" << tools.x0 << ", " << tools.y0 << ", " << tools.x1 << ", "
                       << tools.y1 << ")";
    EXPECT_GE(help.y0, canvas_.y0);
    EXPECT_LE(help.x1, canvas_.x1);
}

}  // namespace
}  // namespace zelto::gui_test
