// The main menu and the closing of a tab, by real keys and clicks: Escape closes an open submenu, then
// the menu; Ctrl+, with the menu open opens the preferences; a tab with unsaved changes asks Save /
// Close without saving / Cancel, from its × and from Ctrl+W alike.
#include <gtest/gtest.h>

#include "gui_main_menu.hpp"

namespace zelto::gui_test {
namespace {

class MenuEscape : public MainMenuWindow {
protected:
    void open_main_menu() {
        const Box button = widget(Role::PushButton, "Main menu");
        click_at(button.cx(), button.cy());
        inspect_until([](const Json& j) { return j["mainMenu"] == true; });
    }
    // The File submenu opened by hovering its row; the pointer stays on the row.
    void open_file_submenu() {
        const Box row = widget(Role::MenuItem, "File");
        pointer_to(row.x0 + 52, row.cy());
        input_->flush();
        ASSERT_TRUE(app().frames_until([&] { return !published_widgets(app(), Role::MenuItem, "Close tab", 1).empty(); },
                                       std::chrono::seconds(60), 60))
            << "hovering File opened no submenu";
    }
    // The document tab's box (not the home tab's).
    Box document_tab() {
        for (const Box& b : widgets(Role::PageTab, ""))
            if (b.x1 - b.x0 > 60) return b;
        ADD_FAILURE() << "no document tab";
        return Box{};
    }
    std::size_t tab_count() { return app().call("ui.inspect")["tabs"].size(); }
};

TEST_F(MenuEscape, EscapeClosesTheSubmenuThenTheMenu) {
    if (!started()) return;
    ASSERT_TRUE(input_->focus("Zelto"));
    open_main_menu();
    ZELTO_STEP(open_file_submenu());
    (void)app().screenshot("menu_submenu_open");
    tap("Escape");
    EXPECT_TRUE(unpublished(Role::MenuItem, "Close tab")) << "Escape left the submenu open";
    EXPECT_EQ(app().call("ui.inspect")["mainMenu"], true) << "the first Escape closed the whole menu";
    (void)app().screenshot("menu_submenu_escaped");
    tap("Escape");
    inspect_until([](const Json& j) { return j["mainMenu"] == false; });
    EXPECT_EQ(app().call("ui.inspect")["mainMenu"], false) << "the second Escape left the menu open";
}

TEST_F(MenuEscape, CtrlCommaOpensThePreferencesFromTheOpenMenu) {
    if (!started()) return;
    ASSERT_TRUE(input_->focus("Zelto"));
    open_main_menu();
    ZELTO_STEP(open_file_submenu());
    chord({"Control_L"}, "comma");
    inspect_until([](const Json& j) { return j["mainMenu"] == false; });
    EXPECT_FALSE(widgets(Role::Dialog, "Preferences").empty()) << "Ctrl+, with the menu open opened no preferences";
    (void)app().screenshot("menu_ctrl_comma");
}

TEST_F(MenuEscape, AnUnsavedTabAsksBeforeItCloses) {
    if (!started()) return;
    ASSERT_TRUE(input_->focus("Zelto"));
    ASSERT_EQ(tab_count(), 1u);
    // The × of the selected tab: the question, and Cancel keeps the tab.
    const Box tab = document_tab();
    click_at(tab.x1 - 16, tab.cy());
    ASSERT_FALSE(widgets(Role::Dialog, "Unsaved changes").empty()) << "the tab's × asked nothing";
    EXPECT_FALSE(widgets(Role::PushButton, "Save").empty());
    (void)app().screenshot("tab_close_question");
    const Box cancel = widget(Role::PushButton, "Cancel");
    click_at(cancel.cx(), cancel.cy());
    EXPECT_TRUE(unpublished(Role::Dialog, "Unsaved changes"));
    EXPECT_EQ(tab_count(), 1u) << "Cancel closed the tab";
    // Ctrl+W asks the same; Close without saving closes the tab and loses the work.
    ZELTO_STEP(keyboard_to_canvas());
    chord({"Control_L"}, "w");
    ASSERT_FALSE(widgets(Role::Dialog, "Unsaved changes").empty()) << "Ctrl+W asked nothing";
    const Box discard = widget(Role::PushButton, "Close without saving");
    click_at(discard.cx(), discard.cy());
    inspect_until([](const Json& j) { return j["tabs"].empty(); });
    EXPECT_EQ(tab_count(), 0u) << "Close without saving kept the tab";
    (void)app().screenshot("tab_closed_without_saving");
}

}  // namespace
}  // namespace zelto::gui_test
