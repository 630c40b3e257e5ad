// The component panel's "Create component property" button in a real window: once a hand's click
// opens its menu, the button's tooltip stays away and the menu shows whole; the pick lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// Pixels that differ between two shots of the window outside `keep` (the pressed widget, whose own
// hover look may change), within the area right of `left`.
int tip_changed_outside(const Pixmap& a, const Pixmap& b, const Box& keep, double left) {
    int n = 0;
    const double w = std::min(a.width, b.width), h = std::min(a.height, b.height);
    for (double y = 0; y < h; y += 1)
        for (double x = left; x < w; x += 1) {
            if (x >= keep.x0 - 2 && x <= keep.x1 + 2 && y >= keep.y0 - 2 && y <= keep.y1 + 2) continue;
            const Rgb p = pixel_at(a, x, y), q = pixel_at(b, x, y);
            n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24 ? 1 : 0;
        }
    return n;
}

// "Add interaction" shows its tip while the pointer rests on it; once a click added the interaction
// and opened its editor, the tip stays away while the pointer stays there.
TEST_F(MenuTooltip, AClickedButtonsTipGoesAndStaysAwayWhileThePointerRests) {
    if (!started()) return;
    const Json frame = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 200}, {"width", 120},
                                                         {"height", 60}})["id"];
    ASSERT_TRUE(app().call("ui.set", Json{{"rightTab", "prototype"}}).is_object());
    app().execute("select.set", Json{{"ids", {frame}}});
    settle();
    const Box add = widget_from(Role::PushButton, "Add interaction", canvas_.x1);
    const auto away = [&] {
        pointer_to(canvas_.x0 + 40, canvas_.y1 - 120);
        app().await_frames(4);
    };
    const auto rest = [&] {
        pointer_to(add.cx(), add.cy());
        app().await_frames(4);
    };
    // Before the click: the tip is what the pointer's rest adds beside the button.
    away();
    const std::optional<Pixmap> plain = app().screenshot("tooltip_pointer_away");
    rest();
    const std::optional<Pixmap> tipped = app().screenshot("tooltip_shown");
    ASSERT_TRUE(plain && tipped);
    ASSERT_GT(tip_changed_outside(*plain, *tipped, add, canvas_.x0), 40) << "no tip showed beside the resting pointer";
    // The click, the pointer still resting: the editor opens, and nothing but the button itself changes
    // when the pointer then leaves.
    input_->click(1);
    settle();
    ASSERT_EQ(node(frame).value("interactions", Json::array()).size(), 1u) << "the click added no interaction";
    app().await_frames(4);
    const std::optional<Pixmap> clicked = app().screenshot("tooltip_after_click");
    away();
    const std::optional<Pixmap> left = app().screenshot("tooltip_after_click_away");
    ASSERT_TRUE(clicked && left);
    EXPECT_LT(tip_changed_outside(*clicked, *left, add, canvas_.x0), 10) << "the tip stayed over the panel after the click";
    // Back on the button after leaving it, its tip shows again.
    rest();
    const std::optional<Pixmap> again = app().screenshot("tooltip_again");
    ASSERT_TRUE(again);
    EXPECT_GT(tip_changed_outside(*left, *again, add, canvas_.x0), 40) << "the tip never came back";
}

}  // namespace
}  // namespace zelto::gui_test
