// Creating a text style by real input leaves the canvas its shortcuts: "+" in the text style picker, a
// typed name, Return, a click on the canvas, and R picks the rectangle tool and Ctrl+D duplicates; so
// does a click on the canvas that closes the picker while one of its drop-downs is open. The page's font
// style list opens where it stays.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class StyleCreateKeys : public PanelWindow {
protected:
    // The text's style picker opened by the Typography section's button, "+" pressed: its edit page.
    Json new_style_page() {
        const Json text = app().execute("node.create", Json{{"type", "text"}, {"x", 0}, {"y", 300}, {"characters", "Hi"}})["id"];
        app().execute("select.set", Json{{"ids", {text}}});
        settle();
        EXPECT_TRUE(input_->focus("Zelto"));
        press(widget_from(Role::PushButton, "Text styles", canvas_.x1));
        inspect_until([](const Json& i) { return i.value("stylePicker", Json()) == "text"; });
        press(widget(Role::PushButton, "Create style from the selected text"));
        inspect_until([](const Json& i) { return !i.value("stylePickerEdit", Json()).is_null(); });
        settle();
        return text;
    }
    // R on the canvas picks the rectangle tool.
    void expect_r_picks_the_rectangle(const char* after) {
        tap("r");
        const Json got = inspect_until([](const Json& i) { return i["status"]["tool"] == "rectangle"; });
        EXPECT_EQ(got["status"]["tool"], "rectangle") << "R did nothing " << after << ": " << got["focus"].dump();
        tap("Escape");
        app().execute("tool.set", Json{{"tool", "move"}});
        settle();
    }
};

TEST_F(StyleCreateKeys, ADropDownOpenAsThePickerClosesLeavesTheCanvasItsKeys) {
    if (!started()) return;
    new_style_page();
    // The font style drop-down of the new style's page, opened; then a click on the canvas closes the picker.
    press(widget_from(Role::ComboBox, "Font style", canvas_.x1 - 300));
    (void)app().screenshot("style_weight_open");
    click_at(canvas_.x0 + 40, canvas_.y1 - 40);
    inspect_until([](const Json& i) { return i.value("stylePicker", Json()).is_null(); });
    settle();
    expect_r_picks_the_rectangle("after the picker closed over its open drop-down");
}

// Opened by a hand, the font style list is drawn at its place from its first look on, not first a row's
// height or more lower and then moved up to fit the window.
TEST_F(StyleCreateKeys, TheFontStyleListOpensWhereItStays) {
    if (!started()) return;
    new_style_page();
    const Box dropdown = widget_from(Role::ComboBox, "Font style", canvas_.x1 - 300);
    // The list's rows are named as drawn, the unticked ones after the tick's room.
    const std::string kThin = "   Thin";
    click_at(dropdown.cx(), dropdown.cy());
    std::vector<Box> looks;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (looks.size() < 30 && std::chrono::steady_clock::now() < end)
        for (const Box& b : published_widgets_now(Role::MenuItem, kThin)) looks.push_back(b);
    settle();
    const Box settled = widget(Role::MenuItem, kThin);
    (void)app().screenshot("style_weight_list");
    ASSERT_FALSE(looks.empty()) << "the list never showed";
    for (std::size_t i = 0; i < looks.size(); ++i)
        EXPECT_NEAR(looks[i].y0, settled.y0, 1) << "look " << i << ": \"Thin\" at " << looks[i].y0 << ", settled at "
                                                << settled.y0;
}

TEST_F(StyleCreateKeys, TheCanvasKeepsItsShortcutsAfterATextStyleIsCreated) {
    if (!started()) return;
    const Json text = new_style_page();
    // The new style's name field has the keyboard: a name and Return.
    for (const char* k : {"H", "e", "a", "d"}) tap(k);
    tap("Return");
    settle();
    (void)app().screenshot("style_created_named");
    // A click on a bare spot of the canvas closes the picker.
    click_at(canvas_.x0 + 40, canvas_.y1 - 40);
    inspect_until([](const Json& i) { return i.value("stylePicker", Json()).is_null(); });
    settle();
    expect_r_picks_the_rectangle("after the style was made");
    // Ctrl+D duplicates the text.
    app().execute("select.set", Json{{"ids", {text}}});
    settle();
    const std::size_t layers = page_children();
    chord({"Control_L"}, "d");
    inspect_until([&](const Json&) { return page_children() > layers; });
    EXPECT_EQ(page_children(), layers + 1) << "Ctrl+D did nothing after the style was made";
}

}  // namespace
}  // namespace zelto::gui_test
