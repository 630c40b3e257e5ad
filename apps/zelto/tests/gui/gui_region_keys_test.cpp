// The keyboard where it used to stop: Ctrl+K right after a field's value was typed and committed opens
// the palette with the typing going to its search and the value kept; and with the libraries view open,
// F6, Shift+F6, Ctrl+F6 and Tab still walk the regions and their controls.
#include <gtest/gtest.h>

#include <string>

#include "gui_keys_window.hpp"

namespace zelto::gui_test {
namespace {

using RegionKeys = KeysWindow;

TEST_F(RegionKeys, CtrlKAfterAFieldsKeyboardEditTypesIntoThePaletteAndKeepsTheValue) {
    if (!started()) return;
    ASSERT_TRUE(input_->focus("Zelto"));
    const Json rect = fixture_["rect"];
    app().execute("select.set", Json{{"ids", {rect}}});
    ZELTO_STEP(reach_region("properties"));
    ZELTO_STEP(tab_to("Corner radius"));
    tap("Return");
    ASSERT_EQ(inspect_until([](const Json& j) { return j["focus"]["textInput"] == true; })["focus"]["textInput"], true)
        << "Enter did not start editing the field";
    chord({"Control_L"}, "a");
    type_letters("14");
    tap("Return");
    inspect_until([&](const Json&) { return node(rect)["cornerRadius"] == 14; });
    ASSERT_EQ(node(rect)["cornerRadius"], 14) << node(rect).dump();

    chord({"Control_L"}, "k");
    inspect_until([](const Json& j) { return j["palette"] == true; });
    type_letters("grid");
    const Json now = inspect_until([](const Json& j) { return j["paletteQuery"] == "grid"; });
    (void)app().screenshot("region_keys_palette_after_field");
    EXPECT_EQ(now["palette"], true);
    EXPECT_EQ(now["paletteQuery"], "grid") << "the palette's search did not take the typing";
    EXPECT_EQ(node(rect)["cornerRadius"], 14) << "the typing reached the field behind the palette";

    tap("Escape");
    inspect_until([](const Json& j) { return j["palette"] == false; });
    settle();
    EXPECT_EQ(inspect()["palette"], false);
    EXPECT_EQ(node(rect)["cornerRadius"], 14) << "Escape undid the field's committed value";
    EXPECT_EQ(focused(), "Corner radius") << "the keyboard did not go back to the field";
}

TEST_F(RegionKeys, RegionKeysAndTabWalkOnWithTheLibrariesViewOpen) {
    if (!started()) return;
    ASSERT_TRUE(input_->focus("Zelto"));
    app().execute("select.set", Json{{"ids", Json::array()}});
    chord({"Alt_L"}, "3");
    ASSERT_FALSE(widgets(Role::PushButton, "Back to assets").empty()) << "Alt+3 did not open the libraries view";
    (void)app().screenshot("region_keys_libraries");
    // Each region key moves the keyboard on from where it is.
    struct Step {
        const char* modifier;
        const char* shown;
    };
    for (const Step& step : {Step{nullptr, "F6"}, Step{"Shift_L", "Shift+F6"}, Step{"Control_L", "Ctrl+F6"}}) {
        const std::string from = region();
        if (step.modifier) chord({step.modifier}, "F6");
        else tap("F6");
        const Json after = inspect_until([&](const Json& j) { return j["focus"]["region"] != from; });
        EXPECT_NE(after["focus"]["region"], from) << step.shown << " from " << from;
    }
    // Tab goes from control to control in the left panel, the libraries view's back button among them.
    ZELTO_STEP(reach_region("layers"));
    std::string seen;
    for (int i = 0; i < 40 && focused() != "Back to assets"; ++i) {
        tap("Tab");
        seen += "\"" + focused() + "\" ";
    }
    ASSERT_EQ(focused(), "Back to assets") << "Tab went through " << seen;
    tap("Return");
    EXPECT_TRUE(unpublished(Role::PushButton, "Back to assets")) << "the back button did not close the view";
}

}  // namespace
}  // namespace zelto::gui_test
