// Creating a text style by real input leaves the canvas its shortcuts: "+" in the text style picker, a
// typed name, Return, a click on the canvas, and R picks the rectangle tool and Ctrl+D duplicates.
#include <gtest/gtest.h>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class StyleCreateKeys : public PanelWindow {};

TEST_F(StyleCreateKeys, TheCanvasKeepsItsShortcutsAfterATextStyleIsCreated) {
    if (!started()) return;
    const Json text = app().execute("node.create", Json{{"type", "text"}, {"x", 0}, {"y", 300}, {"characters", "Hi"}})["id"];
    app().execute("select.set", Json{{"ids", {text}}});
    settle();
    ASSERT_TRUE(input_->focus("Zelto"));
    // The Typography section's styles button, clicked.
    press(widget_from(Role::PushButton, "Text styles", canvas_.x1));
    inspect_until([](const Json& i) { return i.value("stylePicker", Json()) == "text"; });
    press(widget(Role::PushButton, "Create style from the selected text"));
    inspect_until([](const Json& i) { return !i.value("stylePickerEdit", Json()).is_null(); });
    // The new style's name field has the keyboard: a name and Return.
    settle();
    for (const char* k : {"H", "e", "a", "d"}) tap(k);
    tap("Return");
    settle();
    (void)app().screenshot("style_created_named");
    // A click on a bare spot of the canvas closes the picker.
    click_at(canvas_.x0 + 40, canvas_.y1 - 40);
    inspect_until([](const Json& i) { return i.value("stylePicker", Json()).is_null(); });
    settle();
    // R picks the rectangle tool from the canvas.
    tap("r");
    const Json after = inspect_until([](const Json& i) { return i["status"]["tool"] == "rectangle"; });
    EXPECT_EQ(after["status"]["tool"], "rectangle") << "R did nothing after the style was made: " << after["focus"].dump();
    tap("Escape");
    // Ctrl+D duplicates the text.
    app().execute("tool.set", Json{{"tool", "move"}});
    app().execute("select.set", Json{{"ids", {text}}});
    settle();
    click_at(canvas_.x0 + 40, canvas_.y1 - 40);
    app().execute("select.set", Json{{"ids", {text}}});
    settle();
    const std::size_t layers = page_children();
    chord({"Control_L"}, "d");
    inspect_until([&](const Json&) { return page_children() > layers; });
    EXPECT_EQ(page_children(), layers + 1) << "Ctrl+D did nothing after the style was made";
}

}  // namespace
}  // namespace zelto::gui_test
