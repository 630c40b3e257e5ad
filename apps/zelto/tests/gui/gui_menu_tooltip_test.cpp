// The component panel's "Create component property" button in a real window: once a hand's click
// opens its menu, the button's tooltip stays away and the menu shows whole; the pick lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class MenuTooltip : public PanelWindow {};

TEST_F(MenuTooltip, TheTooltipHidesWhileItsMenuIsOpen) {
    if (!started()) return;
    const Json frame = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 200}, {"width", 120},
                                                         {"height", 60}, {"select", false}})["id"];
    const Json button = app().execute("component.create", Json{{"ids", {frame}}})["id"];
    app().execute("select.set", Json{{"ids", {button}}});
    settle();
    const Box plus = widget_from(Role::PushButton, "Create component property", canvas_.x1);
    // The pointer rests on the button: its tooltip shows below it, where the menu will open.
    pointer_to(plus.cx(), plus.cy());
    app().await_frames(4);
    (void)app().screenshot("menu_tooltip_hover");
    // A click opens the menu with the pointer still on the button: no tooltip over the rows.
    input_->click(1);
    settle();
    const std::vector<Box> rows = widgets(Role::MenuItem, "Variant");
    ASSERT_FALSE(rows.empty()) << "the menu did not open";
    const Box row = rows.front();
    app().await_frames(4);
    const std::optional<Pixmap> open = app().screenshot("menu_tooltip_open");
    ASSERT_TRUE(open);
    EXPECT_FALSE(any_far(*open, row.x0 + 60, row.y0 + 2, row.x1 - 8, row.y1 - 2, hex(pixel_at(*open, row.x1 - 4, row.cy()))))
        << "something covers the menu's Variant row";
    // The menu kept its place and its pick lands: the component becomes a set.
    press(row);
    const auto sets = [&] {
        const Json page = node(app().execute("page.list")[0]["id"]);
        return std::ranges::count_if(page["children"], [](const Json& c) { return c["type"] == "COMPONENT_SET"; });
    };
    inspect_until([&](const Json&) { return sets() == 1; });
    EXPECT_EQ(sets(), 1) << "the Variant entry did nothing";
}

}  // namespace
}  // namespace zelto::gui_test
