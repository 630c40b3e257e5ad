// Importing a plugin from the Plugins menu by a hand: the chosen manifest's outcome is said on screen, the
// plugin's name when it is imported and the reason when it is not.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui_chooser_stand_in.hpp"
#include "gui_main_menu.hpp"
#include "test_dir.hpp"

namespace zelto::gui_test {
namespace {

class PluginImport : public MainMenuWindow {
protected:
    ChooserStandIn chooser;  // before the program starts, so it inherits the PATH
    // The toasts shown after the manifest is chosen from the menu.
    std::vector<std::string> import_said(const std::string& manifest, bool from_window = false) {
        const std::filesystem::path path = chooser.dir / "plugin" / "zelto-plugin.json";
        test::write(path, manifest);
        test::write(chooser.dir / "plugin" / "main.wasm", std::string("\0asm\1\0\0\0", 8));
        chooser.answer(path);
        const std::uint64_t before = app().toasts_set();
        if (from_window) {
            const Box b = widget(Role::PushButton, "Import plugin from manifest…");
            click_at(b.cx(), b.cy());
        } else {
            choose_in_main_menu({"Plugins", "Development", "Import plugin from manifest…"});
        }
        std::vector<std::string> said;
        inspect_until([&](const Json& s) {
            said = toasts_since(s, before);
            return !said.empty();
        });
        return said;
    }
};

TEST_F(PluginImport, TheImportsOutcomeIsShown) {
    if (!started()) return;
    const std::vector<std::string> refused = import_said("{\"id\": ");
    (void)app().screenshot("plugin_import_refused");
    ASSERT_FALSE(refused.empty()) << "a manifest that can't be read was refused without a word";
    // Said by the command's name, without the words a script gets.
    EXPECT_NE(refused.back().find("\"Import plugin"), std::string::npos) << refused.back();
    EXPECT_EQ(refused.back().find("invalid parameters"), std::string::npos) << refused.back();
    EXPECT_EQ(refused.back().find('`'), std::string::npos) << refused.back();
    const std::vector<std::string> imported = import_said(
        R"({"id": "stamp", "name": "Stamp", "version": "1", "main": "main.wasm", "permissions": {"access": "read"},)"
        R"( "commands": [{"id": "make", "label": "Make"}]})");
    (void)app().screenshot("plugin_import_done");
    ASSERT_FALSE(imported.empty()) << "the import said nothing";
    EXPECT_NE(imported.back().find("Stamp"), std::string::npos) << imported.back();
    // The same from the Plugins window's button, whose window stays open over the toast.
    choose_in_main_menu({"Plugins", "Manage plugins…"});
    ASSERT_FALSE(widgets(Role::Dialog, "Plugins").empty()) << "no Plugins window";
    const std::vector<std::string> again = import_said("{\"id\": ", true);
    EXPECT_FALSE(again.empty()) << "the window's import said nothing";
    (void)app().screenshot("plugin_import_window");
}

// Refused from the Plugins window, the reason shows in the window too, under its button, whole; the window
// is drawn at its new size at once, not at the old one until the next input.
TEST_F(PluginImport, TheWindowSaysWhyItsImportWasRefused) {
    if (!started()) return;
    choose_in_main_menu({"Plugins", "Manage plugins…"});
    settle();
    const Box before = widget(Role::Dialog, "Plugins");
    const std::vector<std::string> refused = import_said("{\"id\": \"stamp\", \"name\": \"Stamp\"}", true);
    ASSERT_FALSE(refused.empty()) << "the window's import said nothing";
    settle();
    const Box after = widget(Role::Dialog, "Plugins");
    const Box button = widget(Role::PushButton, "Import plugin from manifest…");
    const auto shot = app().screenshot("plugin_import_window_refused");
    ASSERT_TRUE(shot);
    EXPECT_GT(after.y1 - after.y0, before.y1 - before.y0 + 10) << "the window holds no reason under its button";
    // The reason's text stands between the button and the window's bottom edge, drawn in the window.
    const Box under{after.x0 + 24, button.y1 + 4, after.x1 - 24, after.y1 - 12};
    ASSERT_LT(under.y0, under.y1) << "no room under the button";
    const int pixels = static_cast<int>((std::floor(under.x1 - under.x0) + 1) * (std::floor(under.y1 - under.y0) + 1));
    EXPECT_LT(count_near(*shot, under, kPanel, 40), pixels - 20) << "nothing drawn under the button";
}

}  // namespace
}  // namespace zelto::gui_test
