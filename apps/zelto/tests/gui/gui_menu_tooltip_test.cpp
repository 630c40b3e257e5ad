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

class MenuTooltip : public PanelWindow {
protected:
    // Whether a pixel of the box is far from `ground`.
    static bool any_far(const Pixmap& s, double x0, double y0, double x1, double y1, std::uint32_t ground) {
        for (double y = y0; y < y1; ++y)
            for (double x = x0; x < x1; ++x)
                if (!color_near(s, x, y, ground, 40)) return true;
        return false;
    }
};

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
    const Rgb menu = pixel_at(*open, row.x1 - 4, row.cy());
    const std::uint32_t menu_hex = (std::uint32_t(menu.r) << 16) | (std::uint32_t(menu.g) << 8) | menu.b;
    EXPECT_FALSE(any_far(*open, row.x0 + 60, row.y0 + 2, row.x1 - 8, row.y1 - 2, menu_hex))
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
