// Menu entries whose command needs a value ask for it, by real pointer and keyboard input: File ▸ Rename
// hands the keys to the layers panel's file name, Text ▸ Create link asks for the address, Vector ▸
// Offset path for the distance and Object ▸ Move to page offers the other pages.
#include <gtest/gtest.h>

#include <string>

#include "gui_main_menu.hpp"
#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

// Built over PanelWindow so the tests have both the menu helper and the panel fixture's shapes,
// such as `fixture_["rect"]`.
class MenuAsk : public MainMenuOf<PanelWindow> {
protected:
    // Sends one tap per character. Letters and digits are passed as their own key names, but a dot
    // and a hyphen need the names "period" and "minus", so "zelto.app" taps z, e, l, t, o, period,
    // a, p, p. Another punctuation mark would need its own case here.
    void type_keys(const std::string& word) {
        for (char c : word) {
            const char k[2] = {c, 0};
            tap(c == '.' ? "period" : c == '-' ? "minus" : k);
        }
    }
    // Gives an empty string when the newest toast is not a string, so callers can compare or print
    // the result without checking for null.
    std::string toast() {
        const Json t = newest_toast(app().call("ui.inspect"));
        return t.is_string() ? t.get<std::string>() : std::string();
    }
};

TEST_F(MenuAsk, RenameHandsTheKeysToTheFileName) {
    if (!started()) return;
    choose_in_main_menu({"File", "Rename"});
    // Typing before the field reports the focus would send the keys elsewhere.
    inspect_until([](const Json& j) { return j["focus"]["control"] == "File name"; });
    // Selects the old name so the typed one replaces it; the check below wants exactly "plan".
    chord({"Control_L"}, "a");
    type_keys("plan");
    (void)app().screenshot("menu_ask_rename");
    tap("Return");
    const Json s = inspect_until([](const Json& j) { return j["status"]["document"] == "plan"; });
    EXPECT_EQ(s["status"]["document"], "plan") << "the typed name reached no field";
}

TEST_F(MenuAsk, CreateLinkAsksForTheAddress) {
    if (!started()) return;
    const Json text = app().execute("node.create", Json{{"type", "text"}, {"x", 0}, {"y", 300}, {"characters", "Docs"}})["id"];
    app().execute("select.set", Json{{"ids", {text}}});
    settle();
    // Read after the text is created and selected, so the difference measured later comes from the
    // link alone.
    const Json before = app().call("ui.inspect")["status"]["undo"];
    choose_in_main_menu({"Text", "Create link"});
    const Box dialog = widget(Role::Dialog, "Create link");
    // A box without width means no dialog; stopping here keeps the address from being typed into
    // something else.
    ASSERT_GT(dialog.x1, dialog.x0) << "no question was asked: \"" << toast() << "\"";
    type_keys("zelto.app");
    (void)app().screenshot("menu_ask_link");
    tap("Return");
    EXPECT_TRUE(unpublished(Role::Dialog, "Create link"));
    // The link is one step to undo, with no refusal.
    const Json after = inspect_until([&](const Json& j) { return j["status"]["undo"] != before; });
    EXPECT_EQ(after["status"]["undo"], before.get<int>() + 1);
    EXPECT_EQ(after["lastError"], nullptr);
}

TEST_F(MenuAsk, OffsetPathAsksForTheDistance) {
    if (!started()) return;
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    settle();
    // Kept only for the failure message.
    const std::string before = node(fixture_["rect"]).dump();
    choose_in_main_menu({"Vector", "Offset path"});
    const Box dialog = widget(Role::Dialog, "Offset path");
    ASSERT_GT(dialog.x1, dialog.x0) << "no question was asked: \"" << toast() << "\"";
    // Something that is not a distance is refused in words and the question stays.
    type_keys("x");
    tap("Return");
    inspect_until([&](const Json&) { return toast().starts_with("Type the distance"); });
    EXPECT_EQ(toast(), "Type the distance as a number, such as 4 or -2");
    // Removes the refused "x", which would otherwise turn the next entry into "x10".
    tap("BackSpace");
    type_keys("10");
    tap("Return");
    EXPECT_TRUE(unpublished(Role::Dialog, "Offset path"));
    const Json made = node(fixture_["rect"]);
    ASSERT_TRUE(made.contains("width")) << made.dump();
    // An outward offset of 10 moves the left and right edges alike, adding 20 to the width: 200
    // becomes 220. The same id is read back, so the result has to stay in that node.
    EXPECT_NEAR(made["width"].get<double>(), 220, 0.5) << made.dump() << "\nbefore: " << before;
}

TEST_F(MenuAsk, MoveToPageOffersTheOtherPages) {
    if (!started()) return;
    const Json other = app().execute("page.add", Json{{"name", "Checkout"}});
    // Makes the first page current again whichever page `page.add` left open, so the move starts
    // there and not on Checkout.
    app().execute("page.select", Json{{"index", 0}});
    app().execute("select.set", Json{{"ids", {fixture_["ellipse"]}}});
    settle();
    choose_in_main_menu({"Object", "Move to page"});
    const Box dialog = widget(Role::Dialog, "Move to page");
    ASSERT_GT(dialog.x1, dialog.x0) << "no question was asked: \"" << toast() << "\"";
    const Box page = widget(Role::PushButton, "Checkout");
    (void)app().screenshot("menu_ask_page");
    click_at(page.cx(), page.cy());
    EXPECT_TRUE(unpublished(Role::Dialog, "Move to page"));
    const Json there = node(other["id"]);
    // Looks for the ellipse's id in the page's children as JSON text; a page without children
    // falls back to an empty array and fails the check.
    EXPECT_NE(there.value("children", Json::array()).dump().find(fixture_["ellipse"].dump()), std::string::npos)
        << there.dump();
}

// The Object submenu is longer than a 900-pixel window: it fits the window, opens at its first row each
// time, and its hidden rows come into sight with the wheel.
TEST_F(MenuAsk, TheObjectSubmenuFitsTheWindowAndScrolls) {
    if (!started()) return;
    // The first round leaves the list scrolled down, so the second shows whether that position is
    // wrongly kept on reopening.
    for (int opening = 0; opening < 2; ++opening) {
        const Box button = widget(Role::PushButton, "Main menu");
        click_at(button.cx(), button.cy());
        inspect_until([](const Json& j) { return j["mainMenu"] == true; });
        const Box object = widget(Role::MenuItem, "Object");
        pointer_to(object.x0 + 52, object.cy());
        const Box first = widget(Role::MenuItem, "Frame selection");
        pointer_to(first.x0 + 30, object.cy());
        settle();
        app().await_frames(3);
        // Measured again once the submenu has settled, as the earlier box was only needed to steer
        // the pointer.
        const Box top = widget(Role::MenuItem, "Frame selection");
        EXPECT_GE(top.y0, 0) << "the first row is above the window's top (opening " << opening << ")";
        Box last = widget(Role::MenuItem, "Move to page");
        (void)app().screenshot(opening == 0 ? "object_menu_opened" : "object_menu_opened_again");
        // Without this the scroll loop could be skipped and the test would pass without using the
        // wheel.
        EXPECT_GT(last.y1, window_height()) << "the list is expected to be longer than the window";
        pointer_to(top.x0 + 30, window_height() / 2);
        // Button 5 is the wheel turning down. The row's box is read anew after each turn, and 40
        // turns bound the loop if nothing scrolls.
        for (int turn = 0; turn < 40 && last.y1 > window_height(); ++turn) {
            input_->click(5);
            settle();
            last = widget(Role::MenuItem, "Move to page");
        }
        EXPECT_LE(last.y1, window_height()) << "the wheel brought the hidden rows into no sight";
        (void)app().screenshot(opening == 0 ? "object_menu_scrolled" : "object_menu_scrolled_again");
        // One Escape for the submenu and one for the menu, so the next round's click opens the
        // menu afresh.
        tap("Escape");
        tap("Escape");
        inspect_until([](const Json& j) { return j["mainMenu"] == false; });
    }
}

}  // namespace
}  // namespace zelto::gui_test
