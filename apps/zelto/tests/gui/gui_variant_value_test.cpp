// A selected variant in the component panel, by real pointer input: its axis drop-down shows and ticks
// the variant's own value, and picking another value selects the variant that has it, leaving the
// set's default where it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class VariantValue : public PanelWindow {
protected:
    // A component set with a variant axis "Type" whose first variant is "primary": the set's id.
    Json variant_set(Json& first) {
        const Json frame = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 200}, {"width", 120},
                                                             {"height", 60}, {"select", false}})["id"];
        first = app().execute("component.create", Json{{"ids", {frame}}})["id"];
        return app().execute("component.addProperty",
                             Json{{"id", first}, {"name", "Type"}, {"type", "variant"}, {"default", "primary"}})["id"];
    }
};

TEST_F(VariantValue, TheAxisShowsTheSelectedVariantsValueAndPicksASibling) {
    if (!started()) return;
    Json button;
    const Json set = variant_set(button);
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

// Values longer than a short word ("destructive", "Sekundär groß") each show whole in their cell on the
// value row: a cut one ends at the cell's edge, where its text is clipped.
TEST_F(VariantValue, EveryValueShowsWholeInItsCell) {
    if (!started()) return;
    Json button;
    const Json set = variant_set(button);
    const std::vector<std::string> values = {"primary", "secondary", "destructive", "Sekund\u00e4r gro\u00df"};
    for (std::size_t i = 1; i < values.size(); ++i)
        app().execute("component.addVariant", Json{{"id", set}, {"property", "Type"}, {"value", values[i]}});
    app().execute("select.set", Json{{"ids", {set}}});
    settle();
    std::vector<Box> cells;
    for (const std::string& v : values) cells.push_back(widget_from(Role::Entry, v, canvas_.x1));
    app().await_frames(2);
    const auto shot = app().screenshot("variant_value_cells");
    ASSERT_TRUE(shot);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Box& c = cells[i];
        SCOPED_TRACE(values[i]);
        EXPECT_LE(c.x1, canvas_.x1 + 240 - 8) << "the cell runs past the panel";
        const std::uint32_t ground = hex(pixel_at(*shot, c.x0 + 2, c.cy()));
        EXPECT_TRUE(any_far(*shot, c.x0 + 4, c.y0 + 4, c.cx(), c.y1 - 4, ground, 60)) << "no text in the cell";
        // The last 5 pixels inside the cell stay clear of text: a clipped value's letters run up to the edge.
        EXPECT_FALSE(any_far(*shot, c.x1 - 5, c.y0 + 4, c.x1 - 1, c.y1 - 4, ground, 60)) << "the value is cut at the cell's edge";
    }
}

}  // namespace
}  // namespace zelto::gui_test
