// Creating a text style by real input leaves the canvas its shortcuts: "+" in the text style picker, a
// typed name, Return, a click on the canvas, and R picks the rectangle tool and Ctrl+D duplicates; so
// does a click on the canvas that closes the picker while one of its drop-downs is open.
#include <gtest/gtest.h>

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
