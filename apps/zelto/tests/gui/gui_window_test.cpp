// The program in a real window on a virtual X screen: what it draws, how it answers real input, and
// that it ends cleanly.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

TEST_F(Window, DrawsThePanelsAndTheToolbarWithMoveChosen) {
    auto shot = app().screenshot("start");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 1440u);
    EXPECT_EQ(shot->height, 900u);
    // Light panels on both sides of the canvas.
    EXPECT_TRUE(color_near(*shot, canvas_.x0 - 120, canvas_.cy(), 0xFFFFFF));
    EXPECT_TRUE(color_near(*shot, canvas_.x1 + 120, canvas_.cy(), 0xFFFFFF));
    // The bar is drawn on the panel colour; the Move button, chosen, on the accent (away from its icon).
    const auto [bx, by] = bar_fill();
    EXPECT_TRUE(color_near(*shot, bx, by, 0xFFFFFF, 4));
    const auto [mx, my] = group_button(0);
    EXPECT_TRUE(color_near(*shot, mx - 12, my, 0x0D99FF));
    EXPECT_TRUE(color_near(*shot, mx, my - 12, 0x0D99FF));
    const auto [sx, sy] = group_button(2);
    EXPECT_TRUE(color_near(*shot, sx - 12, sy, 0xFFFFFF));
}

TEST_F(Window, TheCanvasShowsThePageWithItsLayers) {
    const View v = view();
    EXPECT_EQ(v.vw, canvas_.x1 - canvas_.x0);
    EXPECT_EQ(v.vh, canvas_.y1 - canvas_.y0);
    // The canvas image is made off the interface thread and shown when it is ready: a shot taken just
    // after the last fill may still show the image from before it, so wait for the ellipse's fill.
    const auto [ex, ey] = page_to_screen(v, 320, 50);
    auto shot = shot_until("canvas", [&](const Pixmap& p) { return color_near(p, ex, ey, 0x0000FF); });
    ASSERT_TRUE(shot);
    expect_fixture_at(*shot, v);
}

TEST_F(Window, CtrlWheelZoomKeepsThePagePointUnderThePointer) {
    const View before = view();
    const auto [px, py] = std::pair{30.0, 20.0};  // near the rectangle's top-left corner
    const auto [sx, sy] = page_to_screen(before, px, py);
    pointer_to(sx, sy);
    // A hand holds Ctrl over several frames; events sent in one burst would all land in one frame.
    input_->key("Control_L", true);
    settle();
    input_->click(4);  // wheel up
    settle();
    input_->key("Control_L", false);
    const View after = view_changed_from(before);
    EXPECT_GT(after.zoom, before.zoom);
    const auto [qx, qy] = screen_to_page(after, sx, sy);
    EXPECT_NEAR(qx, px, 1.0 / after.zoom + 0.5);
    EXPECT_NEAR(qy, py, 1.0 / after.zoom + 0.5);
    // Wait for the new image, then look: the layers sit where the new view puts them.
    inspect_until([](const Json& j) { return !j["canvas"]["renderWork"].is_null(); });
    auto shot = shot_until("zoomed", [&](const Pixmap& p) { return color_near(p, sx + 2, sy + 2, 0xFF0000); });
    ASSERT_TRUE(shot);
    expect_fixture_at(*shot, view());
    EXPECT_TRUE(color_near(*shot, sx + 2, sy + 2, 0xFF0000));
}

TEST_F(Window, AMiddleDragMovesTheImageAtOnceAndAfterTheNewImage) {
    const View before = view();
    const auto [sx, sy] = page_to_screen(before, 230, 50);
    constexpr double dx = 150, dy = 80;
    pointer_to(sx, sy);
    settle();
    input_->button(2, true);
    settle();
    for (int step = 1; step <= 5; ++step) {
        pointer_to(sx + dx * step / 5, sy + dy * step / 5);
        settle();
    }
    const View moved = view_changed_from(before);
    // The view's centre moved against the pointer, by the drag in page units.
    EXPECT_NEAR(moved.cx, before.cx - dx / before.zoom, 1.0);
    EXPECT_NEAR(moved.cy, before.cy - dy / before.zoom, 1.0);
    auto during = app().screenshot("pan-during");
    ASSERT_TRUE(during);
    expect_fixture_at(*during, view());
    input_->button(2, false);
    settle();
    // The rectangle left the place it was at before the drag, once the new image shows.
    auto [ox, oy] = page_to_screen(before, 100, 50);
    auto after = shot_until("pan-after", [&](const Pixmap& p) { return !color_near(p, ox - 60, oy, 0xFF0000); });
    ASSERT_TRUE(after);
    expect_fixture_at(*after, view());
    EXPECT_FALSE(color_near(*after, ox - 60, oy, 0xFF0000));
}

TEST_F(Window, AnIdleWindowDrawsNoFrames) {
    // Let the start-up frames and the first image pass, with the pointer parked on the canvas.
    pointer_to(canvas_.cx(), canvas_.cy());
    inspect_until([](const Json& j) { return !j["canvas"]["renderWork"].is_null(); });
    settle();
    const std::uint64_t first = app().frames_drawn();
    // The time watched is what the test is about: two seconds of an idle window.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::uint64_t second = app().frames_drawn();
    // Only the frames that answered the two requests, not a frame per refresh of the screen.
    EXPECT_LE(second - first, 4u);
}

TEST_F(Window, AClickOnShapeToolsChoosesTheRectangle) {
    const auto [sx, sy] = group_button(2);
    click_at(sx, sy);
    Json s = inspect_until([](const Json& j) { return j["tool"]["tool"] == "rectangle"; });
    EXPECT_EQ(s["status"]["tool"], "rectangle");
    auto shot = app().screenshot("shape-tools");
    ASSERT_TRUE(shot);
    // The accent moved from Move to the shapes button.
    EXPECT_TRUE(color_near(*shot, sx - 12, sy, 0x0D99FF));
    const auto [mx, my] = group_button(0);
    EXPECT_FALSE(color_near(*shot, mx - 12, my, 0x0D99FF));
}

// A real click on the rail's logo button opens the main menu below it; Escape with the pointer away
// from the menu closes it.
TEST_F(Window, TheRailButtonOpensTheMainMenu) {
    // The button where the program publishes it: 36 x 32 at the top of the rail, under the tab bar.
    const Box button = widget(Role::PushButton, "Main menu");
    EXPECT_NEAR(button.x1 - button.x0, 36, 1);
    EXPECT_NEAR(button.y1 - button.y0, 32, 1);
    pointer_to(button.cx() + 1, button.cy());
    settle();
    click_at(button.cx(), button.cy());
    inspect_until([](const Json& j) { return j["mainMenu"] == true; });
    auto shot = app().screenshot("main-menu");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(color_near(*shot, button.x0 + 170, button.y1 + 220, 0x1E1E1E, 6)) << "the menu's dark body below the button";
    EXPECT_FALSE(color_near(*shot, canvas_.cx(), canvas_.cy(), 0x1E1E1E, 6));
    pointer_to(canvas_.cx(), canvas_.cy());
    settle();
    ASSERT_TRUE(input_->focus("Zelto"));
    tap("Escape");
    inspect_until([](const Json& j) { return j["mainMenu"] == false; });
}

TEST_F(Window, SelectAreaShowsItsToast) {
    app().execute("select.area");
    auto shot = app().screenshot("toast");
    ASSERT_TRUE(shot);
    // The toast's bottom edge sits 96 above the window's bottom, centred; probed in its padding.
    const double cx = shot->width / 2.0, bottom = shot->height - 96.0;
    EXPECT_TRUE(color_near(*shot, cx, bottom - 3, 0x1E1E1E));
    EXPECT_TRUE(color_near(*shot, cx, bottom + 3, 0xF5F5F5, 24));
}

TEST_F(Window, DarkThemePaintsThePanelsDark) {
    app().execute("view.themeDark");
    Json s = inspect_until([](const Json& j) { return j["dark"] == true; });
    auto shot = app().screenshot("dark");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(color_near(*shot, canvas_.x0 - 120, canvas_.cy(), 0x2C2C2C));
    EXPECT_TRUE(color_near(*shot, canvas_.x1 + 120, canvas_.cy(), 0x2C2C2C));
    const auto [bx, by] = bar_fill();
    EXPECT_TRUE(color_near(*shot, bx, by, 0x2C2C2C));
}

}  // namespace
}  // namespace zelto::gui_test
