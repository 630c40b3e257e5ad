// A command chosen in the action palette that needs arguments a palette can't give, in a real window:
// the status line names it by its label and says in words why, never with its id or argument names. A
// read the palette runs shows nothing, and what a script asks afterwards is answered whole.
#include <gtest/gtest.h>

#include <string>

#include "gui_main_menu.hpp"
#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class MenuRefusal : public PanelWindow {
protected:
    // Opens the palette, types `text` (the window shot as `shot`) and runs the row found with Enter; how
    // many toasts were set before the run.
    std::uint64_t run_in_palette(const std::string& text, const std::string& shot) {
        app().call("ui.set", Json{{"palette", true}});
        inspect_until([](const Json& i) { return i.value("palette", false); });
        send(Json::array({Json{{"text", text}}}));
        (void)app().screenshot(shot);
        const std::uint64_t toasts = app().toasts_set();
        send(Json::array({Json{{"key", "Enter"}}}));
        return toasts;
    }
};

TEST_F(MenuRefusal, ThePalettesRefusalUsesTheLabelInWords) {
    if (!started()) return;
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    settle();
    const std::uint64_t toasts = run_in_palette("Add interaction", "palette_add_interaction");
    const std::string toast = app().toast_after(toasts);
    EXPECT_NE(toast.find("\"Add interaction\""), std::string::npos) << toast;
    EXPECT_EQ(toast.find("proto."), std::string::npos) << toast;
    EXPECT_EQ(toast.find('`'), std::string::npos) << toast;
    EXPECT_EQ(toast.find("invalid parameters"), std::string::npos) << toast;
    (void)app().screenshot("palette_refusal_toast");
}

// The palette drops a read's answer: nothing is said, and the same list asked over the control channel
// after it comes back whole.
TEST_F(MenuRefusal, AReadRunFromThePaletteSaysNothingAndLeavesTheNextAskWhole) {
    if (!started()) return;
    const Json added = app().execute("comment.add", Json{{"x", 10}, {"y", 10}, {"text", "the logo is small"}});
    ASSERT_TRUE(added.contains("id")) << added.dump();
    settle();
    const std::uint64_t toasts = run_in_palette("List comments", "palette_list_comments");
    inspect_until([](const Json& i) { return !i.value("palette", true); });
    settle();
    EXPECT_EQ(app().toasts_set(), toasts) << "the palette's read said something";
    (void)app().screenshot("palette_list_comments_ran");
    const Json listed = app().execute("comment.list", Json{{"page", "all"}});
    ASSERT_TRUE(listed.contains("comments")) << listed.dump();
    ASSERT_EQ(listed["comments"].size(), 1u) << listed.dump();
    EXPECT_EQ(listed["comments"][0]["text"], "the logo is small");
}

class MainMenuRefusal : public MainMenuWindow {};

// With nothing selected, a menu entry that works on the selection says so in plain words: no argument
// names a script would pass.
TEST_F(MainMenuRefusal, AnEntryWithNothingToWorkOnSaysSoInPlainWords) {
    if (!started()) return;
    app().execute("select.set", Json{{"ids", Json::array()}});
    settle();
    const std::uint64_t toasts = app().toasts_set();
    choose_in_main_menu({"Object", "Group selection"});
    const std::string toast = app().toast_after(toasts);
    EXPECT_EQ(toast, "\"Group selection\" is not available right now: nothing is selected");
    (void)app().screenshot("menu_group_nothing_selected");
}

}  // namespace
}  // namespace zelto::gui_test
