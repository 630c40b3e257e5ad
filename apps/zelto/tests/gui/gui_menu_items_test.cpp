// Main-menu entries chosen by real pointer input do what they say: Export frames to PDF… asks where
// to save and writes the file, Nudge amount… opens the nudge fields ready for typing, and the help
// page says where it is when no browser takes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <algorithm>
#include <chrono>

#include "gui_chooser_stand_in.hpp"
#include "gui_main_menu.hpp"
#include "zelto/testkit/wait_until.hpp"

namespace zelto::gui_test {
namespace {

class MenuItems : public MainMenuWindow {
protected:
    ChooserStandIn chooser;  // before the program starts, so it inherits the PATH

    // An xdg-open on the PATH that runs `script` (a desktop without a browser ends it with a failing status).
    void opener(const std::string& script) {
        std::ofstream(chooser.dir / "bin" / "xdg-open") << "#!/bin/sh\n" << script;
        std::filesystem::permissions(chooser.dir / "bin" / "xdg-open", std::filesystem::perms::owner_all);
    }
    // Waits on the window's frames until the file exists with more than its first bytes.
    bool file_written(const std::filesystem::path& path) {
        std::error_code ec;
        inspect_until([&](const Json&) { return std::filesystem::file_size(path, ec) > 4 && !ec; });
        return std::filesystem::file_size(path, ec) > 4 && !ec;
    }
};

TEST_F(MenuItems, ExportFramesToPdfAsksWhereAndWritesTheFile) {
    if (!started()) return;
    app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 200}, {"width", 300}, {"height", 200}});
    const std::filesystem::path file = chooser.dir / "frames.pdf";
    chooser.answer(file);
    ASSERT_EQ(app().call("ui.set", Json{{"holdToasts", true}})["toasts"]["held"], true);

    choose_in_main_menu({"File", "Export frames to PDF…"});

    ASSERT_TRUE(file_written(file)) << "no file was written";
    std::ifstream in(file, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    const Json s = inspect_until([](const Json& j) { return newest_toast(j) == "Exported frames.pdf"; });
    EXPECT_EQ(newest_toast(s), "Exported frames.pdf");
}

TEST_F(MenuItems, NudgeAmountOpensTheNudgeFieldsReadyForTyping) {
    if (!started()) return;
    const double before = app().execute("pref.nudge")["small"].get<double>();
    ASSERT_NE(before, 3);

    choose_in_main_menu({"Preferences", "Nudge amount…"});

    const Box dialog = widget(Role::Dialog, "Preferences");
    EXPECT_GT(dialog.x1, dialog.x0) << "no preferences window opened";
    // The small nudge field edits with its number selected: a number typed and Return set it.
    (void)app().screenshot("menu_nudge_opened");
    tap("3");
    tap("Return");
    inspect_until([&](const Json&) { return app().execute("pref.nudge")["small"] == 3; });
    EXPECT_EQ(app().execute("pref.nudge")["small"], 3) << "the typed amount reached no nudge field";
    (void)app().screenshot("menu_nudge_amount");
}

TEST_F(MenuItems, TheHelpPageSaysWhereItIsWhenNoBrowserTakesIt) {
    if (!started()) return;
    // An opener that finds no browser, as xdg-open ends on a desktop without one.
    opener("exit 3\n");
    ASSERT_EQ(app().call("ui.set", Json{{"holdToasts", true}})["toasts"]["held"], true);

    choose_in_main_menu({"Help", "Help page"});

    const auto toast_of = [](const Json& j) { return newest_toast(j).is_string() ? newest_toast(j).get<std::string>() : ""; };
    const Json s = inspect_until([&](const Json& j) { return toast_of(j).starts_with("No web browser opened "); });
    const std::string toast = toast_of(s);
    EXPECT_TRUE(toast.starts_with("No web browser opened https://")) << "nothing was said: \"" << toast << "\"";
    (void)app().screenshot("menu_help_page_no_browser");
}

TEST_F(MenuItems, EscapeClosesTheHelpPopup) {
    if (!started()) return;
    const Box help = widget(Role::PushButton, "Help and resources");
    click_at(help.cx(), help.cy());
    settle();
    const Box row = widget(Role::MenuItem, "Keyboard shortcuts");
    ASSERT_GT(row.x1, row.x0) << "the popup did not open";
    tap("Escape");
    EXPECT_TRUE(unpublished(Role::MenuItem, "Keyboard shortcuts")) << "Escape left the help popup open";
}

// A notice that arrives while nobody touches the program opens all the way: its animation gets its frames
// without input. The screen is read from the X server, which draws no frame of the program's.
TEST_F(MenuItems, ANoticeArrivingWithoutInputOpensWhole) {
    if (!started()) return;
    // The opener answers a while after the click, when the hand has let go of the program.
    opener("sleep 1\nexit 3\n");
    ASSERT_EQ(app().call("ui.set", Json{{"holdToasts", true}})["toasts"]["held"], true);
    choose_in_main_menu({"Help", "Help page"});
    inspect_until([](const Json& j) { return j["mainMenu"] == false; });
    // The widest run of the toast's dark fill where toasts show, above the middle of the canvas's bottom,
    // on the screen itself.
    const auto widest = [&] {
        const auto screen = grab_screen(screen_->display(), kScreenW, kScreenH);
        int best = 0;
        if (!screen) return best;
        for (double y = canvas_.y1 - 200; y < canvas_.y1 - 60; y += 2) {
            int run = 0;
            for (double x = canvas_.cx() - 350; x < canvas_.cx() + 350; ++x) {
                const bool dark = color_near(*screen, origin_.first + x, origin_.second + y, 0x1E1E1E, 12);
                run = dark ? run + 1 : 0;
                best = std::max(best, run);
            }
        }
        return best;
    };
    int seen = 0;
    testkit::wait_until([&] { return (seen = widest()) >= 200; }, std::chrono::seconds(30));
    EXPECT_GE(seen, 200) << "the notice stayed " << seen << " points wide without input";
}

}  // namespace
}  // namespace zelto::gui_test
