// The fill rows of a layer with three fills, in a real window: every row's visibility and remove
// buttons reach the screen reader on their own, and the bottom row's act on the bottom fill, by the
// pointer and by the control channel's input.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class FillRows : public PanelWindow {
protected:
    Json fills() { return node(fixture_["rect"])["fills"]; }
    // The right panel's buttons of that name, top to bottom.
    std::vector<Box> panel_buttons(const std::string& name) {
        std::vector<Box> out;
        for (const Box& b : widgets(Role::PushButton, name))
            if (b.x0 > canvas_.x1) out.push_back(b);
        std::ranges::sort(out, {}, &Box::y0);
        return out;
    }
};

TEST_F(FillRows, EveryRowsButtonsActOnTheirOwnFill) {
    if (!started()) return;
    const Json rect = fixture_["rect"];
    for (const char* colour : {"#00FF00", "#0000FF"})
        app().execute("fill.add", Json{{"ids", {rect}}, {"paint", Json{{"type", "solid"}, {"color", colour}}}});
    ASSERT_EQ(fills().size(), 3u) << fills().dump();
    app().execute("select.set", Json{{"ids", {rect}}});
    settle();
    const std::vector<Box> eyes = panel_buttons("Toggle visibility");
    ASSERT_EQ(eyes.size(), 3u) << "the rows' visibility buttons share one widget";
    ASSERT_EQ(panel_buttons("Remove").size(), 3u) << "the rows' remove buttons share one widget";
    (void)app().screenshot("fill_rows_three");
    // The list shows the top fill first: the bottom row is the first fill. A hand's click hides it.
    press(eyes.back());
    inspect_until([&](const Json&) { return fills()[0].value("visible", true) == false; });
    EXPECT_FALSE(fills()[0].value("visible", true)) << fills().dump();
    EXPECT_TRUE(fills()[1].value("visible", true)) << fills().dump();
    EXPECT_TRUE(fills()[2].value("visible", true)) << fills().dump();
    // The control channel's click on the bottom row's remove button takes that fill away.
    const Json second = fills()[1];
    click(panel_buttons("Remove").back());
    inspect_until([&](const Json&) { return fills().size() == 2; });
    ASSERT_EQ(fills().size(), 2u) << fills().dump();
    EXPECT_EQ(fills()[0], second) << fills().dump();
    (void)app().screenshot("fill_rows_bottom_removed");
}

}  // namespace
}  // namespace zelto::gui_test
