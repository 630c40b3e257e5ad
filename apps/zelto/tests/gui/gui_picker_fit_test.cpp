// The variable picker opened near the window's bottom, by real input: it opens further up so that every
// row shows inside the window, and Return in its search binds the one match.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class PickerFit : public PanelWindow {};

TEST_F(PickerFit, TheVariablePickerFitsInsideTheWindowAndReturnTakesTheMatch) {
    if (!started()) return;
    const Json coll = app().execute("variable.createCollection", Json{{"name", "Radii"}});
    std::string last;
    for (int k = 0; k < 10; ++k) {
        last = "Radius " + std::to_string(k);
        app().execute("variable.create", Json{{"collection", coll["id"]}, {"name", last}, {"type", "number"}});
    }
    const Json rect = fixture_["rect"];
    app().execute("select.set", Json{{"ids", {rect}}});
    settle();
    // The corner radius field's own button, low in the Design tab.
    const Box field = widget(Role::SpinButton, "Corner radius");
    std::optional<Box> bind;
    for (const Box& b : widgets(Role::PushButton, "Apply variable"))
        if (std::abs(b.cy() - field.cy()) < 3 && b.x0 >= field.x1 - 1 && b.x0 < field.x1 + 8) bind = b;
    ASSERT_TRUE(bind) << "the corner radius field has no Apply variable button";
    const double height = app().screenshot("picker_fit_window")->height;
    ASSERT_GT(field.y1 + 300, height) << "the field is not low enough for the picker to reach past the bottom";
    click_at(bind->cx(), bind->cy());
    settle();
    const std::vector<Box> rows = widgets(Role::PushButton, last);
    ASSERT_FALSE(rows.empty()) << "the picker shows no row for " << last;
    (void)app().screenshot("picker_fit_open");
    EXPECT_LE(rows.front().y1, height) << "the picker's last row is below the window's bottom";
    EXPECT_GE(widget(Role::PushButton, "Radius 0").y0, 0) << "the picker's first row is above the window's top";
    // Typed into its search, one match: Return binds it.
    for (const char* k : {"R", "a", "d", "i", "u", "s", "space", "3"}) tap(k);
    tap("Return");
    inspect_until([&](const Json&) { return node(rect).value("boundVariables", Json()).dump().find("cornerRadius") != std::string::npos; });
    EXPECT_NE(node(rect).value("boundVariables", Json()).dump().find("cornerRadius"), std::string::npos)
        << "Return in the search bound nothing: " << node(rect).value("boundVariables", Json()).dump();
    (void)app().screenshot("picker_fit_bound");
}

}  // namespace
}  // namespace zelto::gui_test
