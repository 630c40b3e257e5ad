// What a team setting up its own server meets first, by real input: Preferences open from the home
// screen with Ctrl+, and from its main menu, the Plugins window closes on Escape, and the server
// address fields name the server's own port.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "gui_main_menu.hpp"
#include "gui_window_fixture.hpp"
#include "zelto/collab_net/address.hpp"

namespace zelto::gui_test {
namespace {

class TeamServerWindow : public MainMenuWindow {
protected:
    void SetUp() override {
        Window::SetUp();
        if (!started()) return;
        while (app().call("ui.inspect")["status"]["documents"] != 0) app().execute("file.close", Json{{"force", true}});
        app().execute("help.gettingStarted", Json{{"show", false}});
        settle();
    }
};

TEST_F(TeamServerWindow, CtrlCommaOnTheHomeScreenOpensPreferences) {
    if (!started()) return;
    ASSERT_EQ(app().call("ui.inspect")["status"]["documents"], 0);
    ASSERT_TRUE(unpublished(Role::Dialog, "Preferences"));
    chord({"Control_L"}, "comma");
    const Box dialog = widget(Role::Dialog, "Preferences");
    EXPECT_GT(dialog.x1, dialog.x0);
    (void)app().screenshot("team_home_preferences");
    tap("Escape");
    EXPECT_TRUE(unpublished(Role::Dialog, "Preferences")) << "Escape left Preferences open";
}

TEST_F(TeamServerWindow, TheHomeScreensMainMenuOpensPreferences) {
    if (!started()) return;
    ASSERT_EQ(app().call("ui.inspect")["status"]["documents"], 0);
    // Beside no document the rows that need one are greyed; those that need none run.
    const Box button = widget(Role::PushButton, "Main menu");
    click_at(button.cx(), button.cy());
    inspect_until([](const Json& j) { return j["mainMenu"] == true; });
    const Box edit = widget(Role::MenuItem, "Edit");
    pointer_to(edit.x0 + 52, edit.cy());
    const Box undo = widget(Role::MenuItem, "Undo");
    pointer_to(undo.x0 + 30, edit.cy());
    click_at(undo.x0 + 30, undo.cy());
    EXPECT_EQ(inspect_until([](const Json& j) { return j["mainMenu"] == true; })["mainMenu"], true)
        << "a greyed row ran and closed the menu";
    (void)app().screenshot("team_home_main_menu");
    // Escape closes the main menu away from it.
    pointer_to(button.cx() + 600, button.cy() + 400);
    tap("Escape");
    ASSERT_EQ(inspect_until([](const Json& j) { return j["mainMenu"] == false; })["mainMenu"], false);
    choose_in_main_menu({"Preferences", "Preferences\u2026"});
    const Box dialog = widget(Role::Dialog, "Preferences");
    EXPECT_GT(dialog.x1, dialog.x0);
    EXPECT_EQ(app().call("ui.inspect")["mainMenu"], false) << "the row ran but left the menu open";
    (void)app().screenshot("team_home_menu_preferences");
    tap("Escape");
    EXPECT_TRUE(unpublished(Role::Dialog, "Preferences"));
}

TEST_F(TeamServerWindow, TheBrowseFieldNamesTheServersPortAndEscapeClosesThePlugins) {
    if (!started()) return;
    ASSERT_TRUE(app().call("ui.set", Json{{"pluginsWindow", true}, {"pluginsTab", "browse"}}).is_object());
    settle();
    (void)widget(Role::Dialog, "Plugins");
    const std::string placeholder = fmt::format("Server address (ws://host:{}/)", kServerDefaultPort);
    EXPECT_EQ(placeholder, "Server address (ws://host:47910/)");
    EXPECT_FALSE(widgets(Role::Entry, placeholder).empty()) << "the field's placeholder names another port";
    (void)app().screenshot("team_plugins_browse");
    tap("Escape");
    EXPECT_TRUE(unpublished(Role::Dialog, "Plugins")) << "Escape left the Plugins window open";
    EXPECT_EQ(app().call("ui.inspect")["pluginsWindow"], false);
}

}  // namespace
}  // namespace zelto::gui_test
