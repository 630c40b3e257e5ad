// Lists and popups by real keys alone: a drop-down opened from the keyboard shows its list and gives the
// keyboard to the row of its value, the arrows walk it, Enter picks (an instance's variant switches) and
// Escape closes it, focus going back to the drop-down each time; the colour popup, the variable picker and the export
// dialog take the keyboard when they open and give it back when they close.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "gui_keys_setup.hpp"
#include "gui_keys_window.hpp"

namespace zelto::gui_test {
namespace {

class PopupKeys : public KeysWindow {
protected:
    std::string focused_after_frames() {
        app().await_frames(3);
        return focused();
    }
    Json fills() { return node(fixture_["rect"])["fills"]; }
    void chord(const char* modifier, const char* key) {
        input_->key(modifier, true);
        tap(key);
        input_->key(modifier, false);
        settle();
    }
    // The rectangle selected and the keyboard on its fill's swatch.
    void to_fill_swatch() {
        app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
        ASSERT_TRUE(input_->focus("Zelto"));
        settle();
        ZELTO_STEP(reach_region("properties"));
        ZELTO_STEP(tab_to("Color"));
    }
};

TEST_F(PopupKeys, ADropDownOpensWalksPicksAndClosesByKeys) {
    if (!started()) return;
    // A set with the variants Type=primary and Type=secondary, and an instance of primary selected.
    const TypeVariants made = make_type_variants(app());
    const Json &primary = made.primary, &secondary = made.secondary, &inst = made.instance;
    app().execute("select.set", Json{{"ids", {inst}}});
    ASSERT_TRUE(input_->focus("Zelto"));
    settle();
    ZELTO_STEP(reach_region("properties"));
    ZELTO_STEP(tab_to("Type"));

    // Enter opens the list, whose row of the current value takes the keyboard; Escape closes it, back to
    // the drop-down.
    tap("Return");
    ASSERT_FALSE(widgets(Role::CheckMenuItem, "secondary").empty() && widgets(Role::MenuItem, "secondary").empty())
        << "Enter did not open the list";
    EXPECT_EQ(focused_after_frames(), "primary") << "the list did not take the keyboard";
    (void)app().screenshot("popup_keys_list_open");
    tap("Escape");
    EXPECT_TRUE(unpublished(Role::MenuItem, "secondary") && unpublished(Role::CheckMenuItem, "secondary"))
        << "Escape left the list open";
    EXPECT_EQ(focused_after_frames(), "Type") << "the keyboard did not come back to the drop-down";
    EXPECT_EQ(node(inst)["mainComponent"], primary) << "Escape changed the variant";

    // The down arrow opens it too; down again moves to the next row (and wraps past the last), Enter picks.
    tap("Down");
    EXPECT_EQ(focused_after_frames(), "primary") << "the down arrow did not open the list";
    tap("Down");
    EXPECT_EQ(focused_after_frames(), "secondary");
    tap("Down");
    EXPECT_EQ(focused_after_frames(), "primary") << "the rows do not wrap";
    tap("Up");
    EXPECT_EQ(focused_after_frames(), "secondary");
    (void)app().screenshot("popup_keys_row_focused");
    tap("Return");
    inspect_until([&](const Json&) { return node(inst)["mainComponent"] == secondary; });
    EXPECT_EQ(node(inst)["mainComponent"], secondary) << "Enter on the row did not switch the variant";
    EXPECT_TRUE(unpublished(Role::CheckMenuItem, "primary") && unpublished(Role::MenuItem, "primary"));
    EXPECT_EQ(focused_after_frames(), "Type") << "after the pick the keyboard is not on the drop-down";
    settle();
    (void)app().screenshot("popup_keys_picked");

    // Space opens it as Enter does, at the row of the value now chosen rather than the first row.
    tap("space");
    EXPECT_EQ(focused_after_frames(), "secondary") << "Space did not open the list at the current value";
    (void)app().screenshot("popup_keys_list_at_value");
    tap("Escape");
    EXPECT_EQ(focused_after_frames(), "Type");
    EXPECT_EQ(node(inst)["mainComponent"], secondary);
}

TEST_F(PopupKeys, TheColourPopupTakesTheKeyboardAndItsAreaAndBarsMoveByArrows) {
    if (!started()) return;
    ZELTO_STEP(to_fill_swatch());
    const Json red = fills();
    tap("Return");
    ASSERT_FALSE(widgets(Role::Entry, "Hex").empty()) << "Enter on the swatch did not open the colour popup";
    const std::string first = focused_after_frames();
    EXPECT_NE(first, "Color") << "the popup did not take the keyboard";
    EXPECT_FALSE(first.empty());
    // Tab walks its controls, wrapping inside it, to the colour area.
    ZELTO_STEP(tab_to("Colour area"));
    // Left lowers the saturation: the red pales, one step per press.
    tap("Left");
    inspect_until([&](const Json&) { return fills() != red; });
    const Json paler = fills();
    EXPECT_NE(paler, red) << "the left arrow did not move the area's point";
    tap("Left");
    inspect_until([&](const Json&) { return fills() != paler; });
    EXPECT_NE(fills(), paler);
    (void)app().screenshot("popup_keys_colour_area");
    // The hue bar: right raises the hue.
    ZELTO_STEP(tab_to("Hue"));
    const Json before_hue = fills();
    tap("Right");
    inspect_until([&](const Json&) { return fills() != before_hue; });
    EXPECT_NE(fills(), before_hue) << "the right arrow did not move the hue";
    // Shift+Tab goes back through the controls without leaving the popup.
    chord("Shift_L", "Tab");
    EXPECT_NE(focused_after_frames(), "Color");
    EXPECT_FALSE(widgets(Role::Entry, "Hex").empty());
    const Json chosen = fills();
    tap("Escape");
    EXPECT_TRUE(unpublished(Role::Entry, "Hex")) << "Escape left the colour popup open";
    EXPECT_EQ(focused_after_frames(), "Color") << "the keyboard did not come back to the swatch";
    EXPECT_EQ(fills(), chosen) << "closing undid the colour chosen by keys";
    // The keyboard is back in the right panel it came from.
    EXPECT_EQ(region(), "properties");
}

TEST_F(PopupKeys, AColourPopupOpenedByThePointerLeavesTheKeyboardWhereItWas) {
    if (!started()) return;
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    settle();
    std::optional<Box> swatch;
    for (const Box& b : widgets(Role::PushButton, "Color"))
        if (b.x0 > canvas_.x1 && !swatch) swatch = b;
    ASSERT_TRUE(swatch);
    click_at(swatch->cx(), swatch->cy());
    settle();
    ASSERT_FALSE(widgets(Role::Entry, "Hex").empty());
    // No control of the popup took it (the arrows would move its colour); Tab still enters it.
    EXPECT_EQ(focused_after_frames(), "Color");
    const Json red = fills();
    tap("Right");
    app().await_frames(3);
    EXPECT_EQ(fills(), red);
    tap("Tab");
    const std::string inside = focused_after_frames();
    EXPECT_NE(inside, "Color") << "Tab did not enter the popup";
    EXPECT_FALSE(inside.empty());
    tap("Escape");
    EXPECT_TRUE(unpublished(Role::Entry, "Hex"));
    EXPECT_EQ(focused_after_frames(), "Color");
}

TEST_F(PopupKeys, TheVariablePickerIsWalkedAndPickedByKeys) {
    if (!started()) return;
    const std::string accent = make_brand_and_accent(app());
    ASSERT_FALSE(accent.empty());
    ZELTO_STEP(to_fill_swatch());
    tap("Tab");
    ZELTO_STEP(tab_to("Apply variable to Fill colour"));
    tap("Return");
    // The picker's search takes the keyboard and is named to readers and the channel; the arrows go on
    // through its rows; Escape closes it.
    EXPECT_EQ(focused_after_frames(), "Search") << "the picker did not take the keyboard";
    EXPECT_FALSE(widgets(Role::Entry, "Search").empty()) << "the picker's search is not in the reader's tree";
    tap("Down");
    EXPECT_EQ(focused_after_frames(), "Brand");
    tap("Escape");
    EXPECT_TRUE(unpublished(Role::PushButton, "Brand")) << "Escape left the picker open";
    EXPECT_EQ(focused_after_frames(), "Apply variable to Fill colour") << "the keyboard did not come back to the button";
    EXPECT_EQ(node(fixture_["rect"])["boundVariables"].dump().find(accent), std::string::npos);
    // Again: letters typed go into the search, which leaves Accent alone; down and Enter bind it.
    tap("Return");
    for (const char* k : {"a", "c", "c"}) tap(k);
    EXPECT_TRUE(unpublished(Role::PushButton, "Brand")) << "the typed letters did not reach the search";
    tap("Down");
    EXPECT_EQ(focused_after_frames(), "Accent");
    (void)app().screenshot("popup_keys_picker");
    tap("Return");
    inspect_until([&](const Json&) { return node(fixture_["rect"])["boundVariables"].dump().find(accent) != std::string::npos; });
    EXPECT_NE(node(fixture_["rect"])["boundVariables"].dump().find(accent), std::string::npos)
        << "Enter on the row did not bind the variable: " << node(fixture_["rect"]).dump();
    EXPECT_TRUE(unpublished(Role::PushButton, "Accent"));
}

TEST_F(PopupKeys, TheExportDialogTakesTheKeyboardAndGivesItBack) {
    if (!started()) return;
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    ASSERT_TRUE(input_->focus("Zelto"));
    settle();
    ZELTO_STEP(reach_region("properties"));
    tap("Tab");
    const std::string before = focused_after_frames();
    ASSERT_FALSE(before.empty());
    input_->key("Control_L", true);
    chord("Shift_L", "e");
    input_->key("Control_L", false);
    settle();
    ASSERT_FALSE(widgets(Role::Dialog, "Export").empty()) << "Ctrl+Shift+E did not open the export dialog";
    const std::string first = focused_after_frames();
    EXPECT_NE(first, before) << "the export dialog did not take the keyboard";
    EXPECT_FALSE(first.empty());
    settle();
    (void)app().screenshot("popup_keys_export");
    tap("Tab");
    const std::string second = focused_after_frames();
    EXPECT_NE(second, first) << "Tab did not move inside the dialog";
    EXPECT_NE(second, before);
    tap("Escape");
    EXPECT_TRUE(unpublished(Role::Dialog, "Export")) << "Escape left the export dialog open";
    EXPECT_EQ(focused_after_frames(), before) << "the keyboard did not come back to where it was";
}

}  // namespace
}  // namespace zelto::gui_test
