// Copy as CSS chosen in the main menu by real pointer input lands the first selected layer's CSS on the
// desktop's clipboard, where another program reads it.
#include <gtest/gtest.h>

#include <string>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

using CopyCss = Window;

TEST_F(CopyCss, TheEditMenusCopyAsCssPutsTheLayersCssOnTheClipboard) {
    if (!started()) return;
    // The ellipse first: its CSS, not the rectangle's, is what the menu copies.
    app().execute("select.set", Json{{"ids", {fixture_["ellipse"], fixture_["rect"]}}});
    const std::string want =
        app().execute("inspect.code", Json{{"id", fixture_["ellipse"]}, {"language", "css"}})["code"].get<std::string>();
    ASSERT_NE(want.find("width: 120px;"), std::string::npos) << want;

    const Box button = widget(Role::PushButton, "Main menu");
    click_at(button.cx(), button.cy());
    inspect_until([](const Json& j) { return j["mainMenu"] == true; });
    const Box edit = widget(Role::MenuItem, "Edit");
    pointer_to(edit.x0 + 52, edit.cy());
    const Box copy_as = widget(Role::MenuItem, "Copy as");
    // Along the row into the submenu, so the pointer never crosses a neighbour that would take over.
    pointer_to(copy_as.x0 + 30, edit.cy());
    pointer_to(copy_as.x0 + 30, copy_as.cy());
    const Box css = widget(Role::MenuItem, "Copy as CSS");
    pointer_to(css.x0 + 20, copy_as.cy());
    click_at(css.x0 + 20, css.cy());
    const Json after = inspect_until([](const Json& j) { return j["mainMenu"] == false; });
    EXPECT_EQ(after["mainMenu"], false);

    std::optional<std::string> text;
    inspect_until([&](const Json&) {
        text = clipboard_text();
        return text && *text == want;
    });
    if (!text) GTEST_SKIP() << "xclip could not read the clipboard";
    EXPECT_EQ(*text, want);
    EXPECT_EQ(app().call("ui.inspect")["toast"], "Copied as CSS");
}

}  // namespace
}  // namespace zelto::gui_test
