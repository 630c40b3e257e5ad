// A selected variant in the component panel, by real pointer input: its axis drop-down shows and ticks
// the variant's own value, and picking another value selects the variant that has it, leaving the
// set's default where it was.
#include <gtest/gtest.h>

#include <cmath>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class VariantValue : public PanelWindow {};

TEST_F(VariantValue, TheAxisShowsTheSelectedVariantsValueAndPicksASibling) {
    if (!started()) return;
    const Json frame = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 200}, {"width", 120},
                                                         {"height", 60}, {"select", false}})["id"];
    const Json button = app().execute("component.create", Json{{"ids", {frame}}})["id"];
    const Json set = app().execute("component.addProperty",
                                   Json{{"id", button}, {"name", "Type"}, {"type", "variant"}, {"default", "primary"}})["id"];
    const Json secondary =
        app().execute("component.addVariant", Json{{"id", set}, {"property", "Type"}, {"value", "secondary"}})["id"];
    const std::string primary_name = node(button).value("name", "");
    app().execute("select.set", Json{{"ids", {secondary}}});
    settle();
    // The axis's drop-down: the combo box on the row above the axis's value cells.
    const Box cell = widget_from(Role::Entry, "primary", canvas_.x1);
    std::optional<Box> combo;
    for (const Box& b : widgets(Role::ComboBox, ""))
        if (b.x0 > canvas_.x1 && b.y1 <= cell.y0 + 1 && (!combo || b.y0 > combo->y0)) combo = b;
    ASSERT_TRUE(combo) << "no drop-down beside the axis name";
    // Wide enough for "secondary" whole (a cut value says nothing of which variant this is).
    EXPECT_GT(combo->x1 - combo->x0, 72) << "the drop-down cuts its value";
    (void)app().screenshot("variant_selected");
    press(*combo);
    EXPECT_FALSE(widgets(Role::CheckMenuItem, "secondary").empty()) << "the menu does not tick the variant's value";
    (void)app().screenshot("variant_value_menu");
    press(widget_from(Role::CheckMenuItem, "primary", canvas_.x1 - 300));
    const auto selection = [&] { return app().call("ui.inspect")["status"]["selection"]; };
    inspect_until([&](const Json& i) { return i["status"]["selection"] == Json::array({button}); });
    EXPECT_EQ(selection(), Json::array({button})) << "picking primary did not select the primary variant";
    EXPECT_EQ(node(button).value("name", ""), primary_name) << "the variant was renamed";
    EXPECT_EQ(node(set)["children"][0].value("id", Json()), button) << "the set's default moved";
    (void)app().screenshot("variant_sibling_selected");
}

}  // namespace
}  // namespace zelto::gui_test
