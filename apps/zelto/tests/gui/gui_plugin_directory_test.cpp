// The plugins window's Browse tab against a scripted server on this machine: a hand presses Browse,
// which starts from the server Preferences name, the listing comes in and shows its plugins, Install
// opens the confirmation with the permissions the plugin asks for and the start of its SHA-256, and
// confirming downloads the bundle, checks it and installs the plugin.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fake_server.hpp"
#include "gui_panel_fixture.hpp"
#include "zelto/plugin/bundle.hpp"
#include "zelto/testkit/plugin_wat.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto::gui_test {
namespace {

constexpr const char* kModule = R"((module
  (memory (export "memory") 1)
  (func (export "zelto_run") (param i32) (result i32) (i32.const 0))
))";

struct Offered {
    DirectoryEntry entry;
    std::vector<std::uint8_t> bundle;
};

// A plugin the server offers: its listing entry and the bundle it sends, which match.
Offered offered(const std::vector<std::uint8_t>& module, std::string id, std::string name, std::string access,
                std::vector<std::string> commands, bool widget) {
    Json manifest = Json{{"id", id}, {"name", name}, {"version", "1.2.0"}, {"main", "module.wasm"}, {"author", "Ann"},
                         {"description", "Tidies layer names"}, {"widget", widget}, {"api", widget ? 3 : 1},
                         {"permissions", Json{{"access", access}, {"commands", commands}}},
                         {"commands", Json::array({Json{{"id", "run"}, {"label", "Run"}}})}};
    Offered o;
    o.bundle = plugin_write_bundle(PluginPackage{manifest.dump(), module, {}});
    o.entry.id = std::move(id);
    o.entry.name = std::move(name);
    o.entry.version = "1.2.0";
    o.entry.description = "Tidies layer names";
    o.entry.author = "Ann";
    o.entry.api = widget ? 3 : 1;
    o.entry.access = std::move(access);
    o.entry.commands = std::move(commands);
    o.entry.widget = widget;
    o.entry.bytes = o.bundle.size();
    o.entry.sha256 = plugin_sha256_hex(o.bundle);
    o.entry.versions = {"1.2.0"};
    return o;
}

class PluginDirectoryWindow : public PanelWindow {
protected:
    test::TempDir scratch;

    bool frames_until(const std::function<bool()>& ok, int frames = 300) {
        return app().frames_until(ok, std::chrono::seconds(30), frames);
    }
    // The buttons named so that lie inside the box.
    std::vector<Box> buttons_in(const Box& in, const std::string& name) {
        std::vector<Box> out;
        for (const Box& b : widgets(Role::PushButton, name))
            if (b.x0 >= in.x0 && b.x1 <= in.x1 && b.y0 >= in.y0 && b.y1 <= in.y1) out.push_back(b);
        return out;
    }
    // The dialog and its buttons named so, once `count` of them show and stand where they were a look
    // before: a window that grows to take new rows is measured in a frame of its own and then centred
    // again, so the boxes of the frame that first shows them may not be where the window draws them.
    std::pair<Box, std::vector<Box>> standing(const std::string& dialog, const std::string& name, std::size_t count) {
        std::pair<Box, std::vector<Box>> last, now;
        inspect_until([&](const Json&) {
            last = std::move(now);
            const std::vector<Box> shown = widgets(Role::Dialog, dialog);
            if (shown.empty()) return false;
            now = {shown.front(), buttons_in(shown.front(), name)};
            return now.second.size() == count && now == last;
        });
        return now;
    }
};

TEST_F(PluginDirectoryWindow, AListingTheConfirmationAndAnInstall) {
    if (!started()) return;
    const auto module = test::plugin_wat_assemble(scratch.path, "tidy", kModule);
    ZELTO_REQUIRE_INSTALLED(!module.empty(), "wat2wasm is not installed");
    const Offered tidy = offered(module, "tidy", "Tidy", "read", {}, false);
    const Offered stamp = offered(module, "stamp", "Stamp", "write", {"node.create", "node.set"}, true);
    using test::expect_msg;
    using test::send_msg;
    test::FakeServer server({
        {expect_msg(), send_msg(PluginsReply{manage::plugins::Ready{false}}), expect_msg(),
         send_msg(PluginsReply{manage::plugins::Listed{{tidy.entry, stamp.entry}}})},
        {expect_msg(), send_msg(PluginsReply{manage::plugins::Ready{false}}), expect_msg(),
         send_msg(PluginsReply{manage::plugins::Bundle{stamp.entry, stamp.bundle}})},
    });
    const std::string address = "ws://" + server.address().host_port + "/";

    // The team's server is the one Preferences name: Browse starts from it.
    ASSERT_TRUE(app().execute("pref.publishServer", Json{{"url", address}}).is_object());
    ASSERT_TRUE(app().call("ui.set", Json{{"pluginsWindow", true}, {"pluginsTab", "browse"}}).is_object());
    settle();
    const Box window = widget(Role::Dialog, "Plugins");
    (void)app().screenshot("plugin_directory_empty");
    press(widget(Role::PushButton, "Browse"));
    // The server's side first, which is cheap to look at: whether the request came at all.
    ASSERT_TRUE(frames_until([&] { return server.connections_done() >= 1; }))
        << "the listing was not asked for (" << server.request_heads().size() << " connections): "
        << app().call("ui.inspect")["lastError"];
    ASSERT_TRUE(frames_until([&] { return buttons_in(widget(Role::Dialog, "Plugins"), "Install").size() == 2; }, 20))
        << "the listing did not show: " << app().call("ui.inspect")["lastError"];
    const auto [listed, installs] = standing("Plugins", "Install", 2);
    ASSERT_EQ(installs.size(), 2u);
    EXPECT_LT(installs[0].y1, installs[1].y0) << "the rows are in the server's order";
    EXPECT_GT(installs[0].x0, listed.cx()) << "at the right end of its row";
    EXPECT_EQ(app().execute("plugin.list")["plugins"].size(), 0u);
    const auto listing = app().screenshot("plugin_directory_listing");
    ASSERT_TRUE(listing);
    // The primary Install buttons carry the accent colour.
    EXPECT_TRUE(any_near(*listing, installs[1].x0 + 2, installs[1].y0 + 4, installs[1].x0 + 8, installs[1].y1 - 4, 0x0D99FF));
    (void)window;

    // The second plugin asks for more: its confirmation names it all before anything is fetched.
    press(installs[1]);
    const auto [confirm, confirm_install] = standing("Install plugin", "Install", 1);
    ASSERT_EQ(confirm_install.size(), 1u);
    EXPECT_EQ(buttons_in(confirm, "Cancel").size(), 1u);
    EXPECT_EQ(server.received().size(), 2u) << "only the listing was asked for";
    (void)app().screenshot("plugin_directory_confirm");

    const std::uint64_t toasts = app().toasts_set();
    press(confirm_install[0]);
    ASSERT_TRUE(frames_until([&] { return app().execute("plugin.list")["plugins"].size() == 1; }))
        << "not installed: " << app().call("ui.inspect")["lastError"];
    const Json installed = app().execute("plugin.list")["plugins"][0];
    EXPECT_EQ(installed["id"], "stamp");
    EXPECT_EQ(installed["version"], "1.2.0");
    EXPECT_EQ(installed["source"], address);
    EXPECT_TRUE(frames_until([&] { return unpublished(Role::Dialog, "Install plugin"); }, 20)) << "the confirmation stayed";
    EXPECT_EQ(app().toast_after(toasts), "Installed Stamp");
    // The row now offers to remove what is installed.
    EXPECT_EQ(buttons_in(widget(Role::Dialog, "Plugins"), "Install").size(), 1u);
    EXPECT_EQ(buttons_in(widget(Role::Dialog, "Plugins"), "Remove").size(), 1u);
    (void)app().screenshot("plugin_directory_installed");
    server.join();
}

}  // namespace
}  // namespace zelto::gui_test
