// The Local variables window in a real window: the rail opens it centred, "Create collection" and
// typing name a collection, "+ Create variable" makes a colour variable, FF0000 typed into its hex
// field turns its swatch red, and "Apply variable" on the rectangle's fill binds it through the picker.
// Its "Import…" reads the file chosen in the file dialog.
#include <gtest/gtest.h>

#include <fstream>

#include "gui_chooser_stand_in.hpp"
#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

// Below the window's top: the header (44), the search strip (40) and the table's header (32), then
// the first row (36). Right of its left edge: the collections (201), then the name column (240).
constexpr double kRow0 = 44 + 40 + 32 + 18, kCell0 = 201 + 240;

class VariablesWindow : public PanelWindow {
protected:
    void type_enter(const std::string& text) { send(Json::array({Json{{"text", text}}, Json{{"key", "Enter"}}})); }
    void press(const Box& b) {
        click_at(b.cx(), b.cy());
        settle();
    }
    Json variables() { return app().execute("variable.list"); }
};

TEST_F(VariablesWindow, TheRailOpensItAndAColourVariableBindsToAFill) {
    if (!started()) return;
    press(widget(Role::PageTab, "Variables"));
    inspect_until([](const Json& s) { return s["variables"] == true; });
    // 880 x 480 (the program's window is larger than 960 x 600).
    const Box win = widget(Role::Dialog, "Local variables");
    EXPECT_NEAR(win.x1 - win.x0, 880, 1);
    EXPECT_NEAR(win.y1 - win.y0, 480, 1);
    const double wx = win.x0, wy = win.y0, row0 = wy + kRow0, cell0 = wx + kCell0;
    auto open = shot_until("variables_open", [&](const Pixmap& s) {
        return color_near(s, wx + 440, wy + 300, kPanel) && color_near(s, wx + 200, wy + 200, 0xE6E6E6, 24);
    });
    ASSERT_TRUE(open) << "no window with its divider 200 from its left edge";
    // The empty view's button creates "Collection", whose name field takes the typing.
    const std::vector<Box> create = widgets(Role::PushButton, "Create collection");
    ASSERT_FALSE(create.empty());
    press(create.back());
    inspect_until([&](const Json&) { return variables()["collections"].size() == 1; });
    type_enter("Brand");
    inspect_until([&](const Json&) { return variables()["collections"][0]["name"] == "Brand"; });
    // "+ Create variable" → Color, named at once.
    press(widget(Role::PushButton, "+ Create variable"));
    const std::vector<Box> colour = widgets(Role::MenuItem, "Color");
    const auto row = std::ranges::find_if(colour, [&](const Box& b) { return b.x0 > wx && b.y0 > wy && b.x1 < wx + 880; });
    ASSERT_NE(row, colour.end()) << "no Color row in the type menu";
    press(*row);
    inspect_until([&](const Json&) { return variables()["variables"].size() == 1; });
    type_enter("Primary");
    inspect_until([&](const Json&) { return variables()["variables"][0]["name"] == "Primary"; });
    // The hex field of its first mode.
    click_at(cell0 + 4 + 28 + 20, row0);
    settle();
    type_enter("FF0000");
    auto red = shot_until("variables_red", [&](const Pixmap& s) {
        return any_near(s, cell0 + 10, row0 - 6, cell0 + 24, row0 + 6, kRed);
    });
    EXPECT_TRUE(red) << "the swatch of the edited cell is not red";
    const Json value = variables()["variables"][0]["values"].begin().value();
    EXPECT_EQ(value["type"], "color");
    press(widget(Role::PushButton, "Close"));
    inspect_until([](const Json& s) { return s["variables"] == false; });
    // The rectangle's fill row: its "Apply variable to Fill colour", the lowest of that name.
    app().execute("fill.set", Json{{"ids", {fixture_["rect"]}}, {"color", "#00FF00"}});
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    settle();
    std::vector<Box> apply = widgets(Role::PushButton, "Apply variable to Fill colour");
    ASSERT_FALSE(apply.empty());
    std::ranges::sort(apply, {}, &Box::y0);
    press(apply.back());
    auto picker = shot_until("variables_picker", [&](const Pixmap& s) {
        return any_near(s, apply.back().x0 - 220, apply.back().y1 + 8, apply.back().x1, apply.back().y1 + 40, kPicker);
    });
    EXPECT_TRUE(picker) << "no dark picker under the fill row";
    press(widget(Role::PushButton, "Primary"));
    auto bound = shot_until("variables_bound", [&](const Pixmap& s) {
        const View v = view();
        auto [sx, sy] = page_to_screen(v, 100, 50);
        return color_near(s, sx, sy, kRed);
    });
    EXPECT_TRUE(bound) << "the rectangle did not take the variable's red";
    // Its fill row now shows the variable's chip, which offers to detach it.
    EXPECT_FALSE(widgets(Role::PushButton, "Detach variable").empty());
}

class VariablesImport : public VariablesWindow {
protected:
    ChooserStandIn chooser;  // before the program starts, so it inherits the PATH
};

TEST_F(VariablesImport, ImportReadsTheChosenFile) {
    if (!started()) return;
    const std::filesystem::path file = chooser.dir / "brand.json";
    std::ofstream(file) << R"({"meta":{"variableCollections":{"c":{"name":"Brand","modes":[{"modeId":"m","name":"Light"}]}},
      "variables":{"v1":{"name":"Gap","resolvedType":"FLOAT","variableCollectionId":"c","valuesByMode":{"m":8}},
                   "v2":{"name":"Wide","resolvedType":"FLOAT","variableCollectionId":"c",
                         "valuesByMode":{"m":{"type":"VARIABLE_ALIAS","id":"v1"}}}}}})";
    chooser.answer(file);
    press(widget(Role::PageTab, "Variables"));
    inspect_until([](const Json& s) { return s["variables"] == true; });
    press(widget(Role::PushButton, "Import…"));
    const Json after = inspect_until([](const Json& s) {
        return newest_toast(s).is_string() && newest_toast(s).get<std::string>().starts_with("Imported");
    });
    EXPECT_EQ(newest_toast(after), "Imported 2 new variables, updated 0");
    const Json list = variables();
    ASSERT_EQ(list["collections"].size(), 1u) << list.dump();
    EXPECT_EQ(list["collections"][0]["name"], "Brand");
    ASSERT_EQ(list["variables"].size(), 2u) << list.dump();
    EXPECT_EQ(list["variables"][0]["name"], "Gap");
    EXPECT_EQ(list["variables"][1]["name"], "Wide");
    settle();
    (void)app().screenshot("variables_imported");
}

}  // namespace
}  // namespace zelto::gui_test
