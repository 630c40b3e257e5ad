// Dev mode's section rows and compare window driven by a hand: a section's colour swatch clicked in the
// Design tab reaches its fill; a changed ready-for-dev frame opened in the compare window lists its
// changed layer, hovering the row fills the layer's box in the image, a click on the row selects it, and
// "Resolve change" closes the window.
#include <gtest/gtest.h>

#include <string>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

class DevCompare : public Window {
protected:
    // Pixels of the box near the colour, every second one across and down.
    static int near(const Pixmap& shot, const Box& b, std::uint32_t colour, int tolerance) {
        return count_near(shot, b, colour, tolerance, 2);
    }
};

TEST_F(DevCompare, ASectionSwatchSetsItsFill) {
    if (!started()) return;
    const Json section = app().execute(
        "node.create", Json{{"type", "section"}, {"x", 40}, {"y", 160}, {"width", 300}, {"height", 200}})["id"];
    app().execute("select.set", Json{{"ids", {section}}});
    settle();
    const Box blue = widget(Role::RadioButton, "Blue");
    EXPECT_GT(blue.x0, canvas_.x1 - 1) << "the swatch lies in the right panel";
    (void)app().screenshot("dev_section_rows");
    click_at(blue.cx(), blue.cy());
    const auto fill_colour = [&] {
        return app().execute("node.get", Json{{"id", section}})["fills"][0].value("color", std::string());
    };
    inspect_until([&](const Json&) { return fill_colour() == "#DCEBFF"; });
    EXPECT_EQ(fill_colour(), "#DCEBFF");
}

TEST_F(DevCompare, TheWindowListsTheChangeSelectsItAndResolves) {
    if (!started()) return;
    const Json card =
        app().execute("node.create", Json{{"type", "frame"}, {"x", 40}, {"y", 160}, {"width", 200}, {"height", 120}})["id"];
    const Json dot = app().execute("node.create", Json{{"type", "rectangle"}, {"parent", card}, {"x", 20},
                                                       {"y", 20}, {"width", 40}, {"height", 40}})["id"];
    app().execute("node.set", Json{{"ids", {dot}}, {"props", {{"name", "Dot"}}}});
    app().execute("node.set", Json{{"ids", {card}}, {"props", {{"name", "Card"}, {"devStatus", "readyForDev"}}}});
    app().execute("node.set", Json{{"ids", {dot}}, {"props", {{"fills", {"#FF0000"}}}}});
    app().execute("select.set", Json{{"ids", Json::array()}});
    app().call("ui.set", Json{{"devCompare", card}});
    inspect_until([&](const Json& j) { return j["devCompare"].is_object() && j["devCompare"]["id"] == card; });
    settle();
    const Box row = widget(Role::Option, "Changed Dot");
    const Box dialog = widget(Role::Dialog, "Compare changes");
    // The two images, left of the change list: the dot is red only in the image of now.
    const Box images{dialog.x0 + 4, dialog.y0 + 60, row.x0 - 12, dialog.y1 - 60};
    pointer_to(images.cx(), dialog.y1 - 30);
    settle();
    const std::optional<Pixmap> plain = app().screenshot("dev_compare_window");
    ASSERT_TRUE(plain);
    const int red = near(*plain, images, 0xFF0000, 12);
    EXPECT_GT(red, 250) << "the dot drawn red in the image of now";
    // Hovering its row fills its box with the orange of a change, over the red.
    pointer_to(row.cx(), row.cy());
    const std::optional<Pixmap> hovered = shot_until("dev_compare_hovered", [&](const Pixmap& s) {
        return near(s, images, 0xFF0000, 12) < red / 10;
    });
    ASSERT_TRUE(hovered);
    EXPECT_LT(near(*hovered, images, 0xFF0000, 12), red / 10);
    // The fill is the orange with all four channels at 0.18, laid over the red as premultiplied.
    EXPECT_GT(near(*hovered, images, 0xF81601, 16), red / 2) << "red seen through the box's fill";
    click_at(row.cx(), row.cy());
    const Json after = inspect_until([&](const Json& j) { return j["status"]["selection"] == Json::array({dot}); });
    EXPECT_EQ(after["status"]["selection"], Json::array({dot}));
    EXPECT_TRUE(after["devCompare"].is_object()) << "the window stays open";
    settle();
    const Box resolve = widget(Role::PushButton, "Resolve change");
    click_at(resolve.cx(), resolve.cy());
    const Json closed = inspect_until([](const Json& j) { return j["devCompare"].is_null(); });
    EXPECT_TRUE(closed["devCompare"].is_null());
    EXPECT_EQ(newest_toast(closed), "Change resolved");
}

}  // namespace
}  // namespace zelto::gui_test
