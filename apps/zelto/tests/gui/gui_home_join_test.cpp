// The home view's Recents page joins a live session by code in a real window: a second program on the
// same screen types the code a host shows into the page's join box by hand, and once the session is
// live the home view gives way to the joined document.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include "gui_panel_fixture.hpp"
#include "gui_program.hpp"

namespace zelto::gui_test {
namespace {

class HomeJoin : public PanelWindow {};

TEST_F(HomeJoin, TheRecentsPagesJoinBoxJoinsByCodeAndLeavesTheHomeView) {
    if (!started()) return;
    // The guest's window lays its Recents page out as this one does: its join box is here.
    app().execute("doc.home");
    inspect_until([](const Json& j) { return j["home"] == true; });
    const std::vector<Box> boxes = widgets(Role::Entry, "Code or invite link");
    ASSERT_EQ(boxes.size(), 1u) << "one join box on the Recents page";
    const Box field = boxes[0];
    (void)app().screenshot("home_join_box");
    ASSERT_TRUE(app().call("ui.set", Json{{"home", false}}).is_object());
    inspect_until([](const Json& j) { return j["home"] == false; });

    // Shared on the local network, as the Share popup's "Start sharing" does: the session gets its code.
    const Json shared = app().execute("collab.share", Json{{"via", "local"}});
    ZELTO_REQUIRE_NETWORK_LINK(shared.is_object(), "no network link: " << shared.dump());
    const Json live = inspect_until([](const Json& j) { return j["live"]["code"].is_string(); })["live"];
    ASSERT_TRUE(live["code"].is_string()) << live.dump();
    const std::string code = live["code"];

    GuiProgram guest(screen_->display(), R"({"prefs":{"eula_accepted":true,"user_name":"Gus"}})");
    ASSERT_TRUE(guest.ready()) << "the second program did not report its control port";
    guest.execute("doc.home");
    guest.inspect_until([](const Json& j) { return j["home"] == true; });
    const auto origin = input_->window_origin("Zelto");
    ASSERT_TRUE(origin);
    input_->move(origin->first + static_cast<int>(field.x0 + 20), origin->second + static_cast<int>(field.cy()));
    guest.await_frames(2);
    input_->click(1);
    guest.await_frames(2);
    for (const char c : code) {
        const std::string k = c == '-' ? "minus" : std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        input_->key(k.c_str(), true);
        guest.await_frames(1);
        input_->key(k.c_str(), false);
        guest.await_frames(1);
    }
    const Json typed = guest.inspect_until([&](const Json& j) { return j["live"]["joinField"].get<std::string>().size() == code.size(); });
    ASSERT_EQ(typed["live"]["joinField"].get<std::string>().size(), code.size()) << "the hand's typing missed the box";
    EXPECT_TRUE(typed["home"].get<bool>());
    guest.settle();
    (void)guest.screenshot("home_join_typed");
    input_->key("Return", true);
    guest.await_frames(1);
    input_->key("Return", false);
    const Json joined = guest.inspect_until([](const Json& j) { return j["live"]["status"] == "live" && j["home"] == false; });
    EXPECT_EQ(joined["live"]["role"], "guest");
    EXPECT_EQ(joined["home"], false) << "the home view stayed over the joined document";
    inspect_until([](const Json& j) { return j["live"]["peers"] == 1; });
    guest.settle();
    (void)guest.screenshot("home_join_joined");
    EXPECT_EQ(guest.call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
    EXPECT_EQ(guest.wait_exit(), 0) << guest.stderr_tail();
}

}  // namespace
}  // namespace zelto::gui_test
