// A document opened in a window of its own by a hand's choice: the window stands where the program put it,
// cascaded from the main window, and stays there while it is drawn.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "gui_main_menu.hpp"
#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

class WindowPlace : public Window {};

TEST_F(WindowPlace, AWindowOpenedFromATabStaysWhereItOpened) {
    if (!started()) return;
    app().execute("file.new", Json{{"name", "Second"}});
    settle();
    // The tab's menu, by a right click on it, and its "Open in new window".
    const Box tab = widget(Role::PageTab, "Second");
    pointer_to(tab.cx(), tab.cy());
    input_->button(3, true);
    input_->flush();
    input_->button(3, false);
    input_->flush();
    settle();
    const Box item = widget(Role::MenuItem, "Open in new window");
    click_at(item.cx(), item.cy());
    std::optional<std::pair<int, int>> opened;
    inspect_until([&](const Json&) {
        // The main window's title names "Second" until the document moved.
        const Json main_title = app().call("app.title");
        if (!main_title.is_string() || main_title.get<std::string>().find("Second") != std::string::npos) return false;
        if (input_->windows_titled("Second").size() != 1) return false;
        opened = input_->window_origin("Second");
        return opened.has_value();
    });
    ASSERT_TRUE(opened) << "the document's window never showed";
    // Cascaded from the main window's corner.
    EXPECT_EQ(opened->first, origin_.first + 32);
    EXPECT_EQ(opened->second, origin_.second + 32);
    // Drawn again and again as the pointer crosses it, it doesn't move.
    for (int i = 0; i < 5; ++i) {
        input_->move(opened->first + 300 + 40 * i, opened->second + 300);
        input_->flush();
        settle();
        const auto now = input_->window_origin("Second");
        ASSERT_TRUE(now);
        EXPECT_EQ(*now, *opened) << "the window moved after " << i + 1 << " frames";
    }
    (void)app().screenshot("window_place_second", 1);
    (void)app().screenshot("window_place_main");
}

// File ▸ New window from a main window as large as the screen: the new window cascades from it but stays
// on the screen, its right edge (and the right panel along it) inside.
class NewWindowPlace : public MainMenuWindow {};

TEST_F(NewWindowPlace, ANewWindowFromAScreenSizedOneStaysOnTheScreen) {
    if (!started()) return;
    const auto main = input_->window_titled("Zelto");
    ASSERT_TRUE(main);
    ASSERT_TRUE(input_->move_resize(*main, 0, 0, kScreenW, kScreenH));
    inspect_until([](const Json& j) { return j["canvas"]["rect"][2].get<double>() > kScreenW - 300; });
    const auto origin = input_->window_origin("Zelto");
    ASSERT_TRUE(origin);
    origin_ = *origin;
    canvas_ = box_of(app().call("ui.inspect")["canvas"]["rect"]);
    ZELTO_STEP(choose_in_main_menu({"File", "New window"}));
    std::optional<unsigned long> opened;
    inspect_until([&](const Json& j) {
        if (j["windows"].size() < 2) return false;
        for (unsigned long w : input_->windows_titled("Zelto"))
            if (w != *main) opened = w;
        return opened.has_value();
    });
    ASSERT_TRUE(opened) << "File > New window opened no window";
    std::optional<std::array<int, 4>> r;
    // Its first frames may still settle its place.
    app().await_frames(5);
    r = input_->window_rect(*opened);
    ASSERT_TRUE(r);
    (void)app().screenshot("new_window_from_screen_sized", 1);
    EXPECT_GE((*r)[0], 0);
    EXPECT_GE((*r)[1], 0);
    EXPECT_LE((*r)[2], kScreenW) << "the new window runs off the screen's right edge";
    EXPECT_LE((*r)[3], kScreenH) << "the new window runs off the screen's bottom";
    EXPECT_GE((*r)[2] - (*r)[0], 800) << "smaller than a window may be";
}

}  // namespace
}  // namespace zelto::gui_test
