// The Plugins menu in a real window, by real pointer moves: a plugin's submenu opens on its row and
// closes once the pointer rests on a plain row of the same menu, and a Plugins menu shown again starts
// with no submenu open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "gui_main_menu.hpp"
#include "test_dir.hpp"

namespace zelto::gui_test {
namespace {

namespace fs = std::filesystem;

class PluginsMenu : public MainMenuWindow {
protected:
    // A module exporting its memory and a `zelto_run` that returns at once.
    static constexpr unsigned char kIdleModule[] = {
        0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,                    // header
        0x01, 0x06, 0x01, 0x60, 0x01, 0x7f, 0x01, 0x7f,                    // type (i32) -> i32
        0x03, 0x02, 0x01, 0x00,                                            // one function of it
        0x05, 0x03, 0x01, 0x00, 0x01,                                      // one page of memory
        0x07, 0x16, 0x02, 0x06, 'm', 'e', 'm', 'o', 'r', 'y', 0x02, 0x00,  // exports: memory,
        0x09, 'z', 'e', 'l', 't', 'o', '_', 'r', 'u', 'n', 0x00, 0x00,     // zelto_run
        0x0a, 0x06, 0x01, 0x04, 0x00, 0x41, 0x00, 0x0b,                    // i32.const 0
    };
    // A plugin folder with the given commands and a module that does nothing: the menu lists it.
    fs::path plugin(const std::string& id, const std::string& name, const std::string& commands) {
        const fs::path folder = files_.path / id;
        test::write(folder / "zelto-plugin.json",
                    R"({"id": ")" + id + R"(", "name": ")" + name + R"(", "version": "1", "main": "main.wasm",)" +
                        R"( "permissions": {"access": "read"}, "commands": [)" + commands + "]}");
        test::write(folder / "main.wasm", std::string(reinterpret_cast<const char*>(kIdleModule), sizeof kIdleModule));
        return folder;
    }
    void open_plugins_menu() {
        const Box button = widget(Role::PushButton, "Main menu");
        click_at(button.cx(), button.cy());
        inspect_until([](const Json& j) { return j["mainMenu"] == true; });
        const Box plugins = widget(Role::MenuItem, "Plugins");
        pointer_to(plugins.x0 + 52, plugins.cy());
    }
    test::TempDir files_;
};

TEST_F(PluginsMenu, APluginsSubmenuClosesOnAPlainRowAndIsClosedWhenTheMenuShowsAgain) {
    if (!started()) return;
    for (const auto& [id, name, commands] :
         {std::tuple<std::string, std::string, std::string>{"shapes", "Shapes", R"({"id": "one", "label": "First shape"}, {"id": "two", "label": "Second shape"})"},
          {"stamp", "Stamp", R"({"id": "make", "label": "Make"})"}}) {
        const Json imported = app().execute("plugin.import", Json{{"path", plugin(id, name, commands).string()}});
        ASSERT_TRUE(imported.is_object()) << imported.dump();
    }
    open_plugins_menu();
    const Box shapes = widget(Role::MenuItem, "Shapes");
    const Box stamp = widget(Role::MenuItem, "Stamp");
    // Along the Plugins row into its menu, then onto the plugin with two commands: its submenu opens.
    pointer_to(shapes.x0 + 30, shapes.cy());
    const Box first = widget(Role::MenuItem, "First shape");
    EXPECT_GT(first.x0, shapes.x1) << "the plugin's submenu did not open to the right";
    (void)app().screenshot("plugins_menu_submenu");
    // Down onto the single-command plugin of the same menu: the submenu goes.
    pointer_to(stamp.x0 + 30, stamp.cy());
    EXPECT_TRUE(unpublished(Role::MenuItem, "First shape")) << "the submenu stayed open over a plain row";
    (void)app().screenshot("plugins_menu_plain_row");

    // Open again, then the menu closed with the submenu showing and opened anew: no submenu until a hover.
    pointer_to(shapes.x0 + 30, shapes.cy());
    (void)widget(Role::MenuItem, "First shape");
    click_at(canvas_.x0 + 40, canvas_.y1 - 120);
    inspect_until([](const Json& j) { return j["mainMenu"] == false; });
    open_plugins_menu();
    (void)widget(Role::MenuItem, "Stamp");
    settle();
    EXPECT_TRUE(published_widgets(app(), Role::MenuItem, "First shape", 1).empty())
        << "the Plugins menu came back with its last submenu open";
    (void)app().screenshot("plugins_menu_again");
}

}  // namespace
}  // namespace zelto::gui_test
