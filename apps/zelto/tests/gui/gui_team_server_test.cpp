// What a team setting up its own server meets first, by real input: Preferences open from the home
// screen with Ctrl+, the Plugins window closes on Escape, and the server address fields name the
// server's own port.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "gui_window_fixture.hpp"
#include "zelto/collab_net/address.hpp"

namespace zelto::gui_test {
namespace {

class TeamServerWindow : public ProgramOnScreen {
protected:
    void SetUp() override {
        start_program(true);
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
