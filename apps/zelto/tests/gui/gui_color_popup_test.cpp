// The colour popup in a real window: the rectangle's fill swatch opens it, a drag on the square
// changes the fill live on the canvas and leaves one undo step, a typed hex is one more step, "Linear"
// makes a gradient and a click on the stop bar adds a stop. Screenshots are probed at each stage.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

// The popup's rows from its top: header 40, kind control 24, blend mode 24, each followed by 8; then
// the 240-point square, the hue row 28 and the opacity row 20 (8 apart) and the value row, whose hex
// field starts 72 in and is 101 wide.
constexpr double kSquareTop = 40 + 8 + 24 + 8 + 24 + 8, kValueRowTop = 240 + 8 + 28 + 8 + 20 + 8;

class ColorPopup : public PanelWindow {
protected:
    Json first_fill() { return app().execute("node.get", Json{{"id", fixture_["rect"]}})["fills"][0]; }
    // Screenshots until one passes the check; whether one did.
    bool shows(const std::string& name, const std::function<bool(const Pixmap&)>& ok) {
        const auto shot = shot_until(name, ok);
        return shot && ok(*shot);
    }
    // The popup's top-left corner: 260 left of the right panel, 140 down.
    double popup_x() const { return canvas_.x1 - 260; }
    static constexpr double popup_y = 140;
};

TEST_F(ColorPopup, TheSwatchOpensItAndADragATypedHexAndAGradientEachAct) {
    if (!started()) return;
    open_fill_popup(fixture_["rect"]);
    if (HasFatalFailure()) return;
    const double sx = popup_x(), sy = popup_y + kSquareTop;
    // Near the top right of the square (the knob sits on the corner) nearly the pure hue of red; the
    // bottom left black.
    ASSERT_TRUE(shows("color_popup_open", [&](const Pixmap& s) {
        return color_near(s, sx + 226, sy + 14, 0xFF0000, 24) && color_near(s, sx + 4, sy + 236, 0x000000, 24);
    })) << "the popup's square did not show";

    // A drag from the top right to a quarter across and halfway down: one step, the canvas follows.
    const std::uint64_t before = undo_depth();
    Json drag = Json::array({Json{{"move", {sx + 238, sy + 2}}}, Json{{"down", {sx + 238, sy + 2}}}});
    for (int i = 1; i <= 8; ++i) drag.push_back(Json{{"move", {sx + 238 - 22.25 * i, sy + 2 + 14.75 * i}}});
    drag.push_back(Json{{"move", {sx + 60, sy + 120}}});
    drag.push_back(Json{{"up", {sx + 60, sy + 120}}});
    send(drag);
    inspect_until([&](const Json&) { return undo_depth() == before + 1; });
    EXPECT_EQ(undo_depth(), before + 1);
    const View v = view();
    const auto [px, py] = page_to_screen(v, 100, 50);
    EXPECT_TRUE(shows("color_popup_dragged", [&](const Pixmap& s) { return bool(color_near(s, px, py, 0x806060, 16)); }))
        << "the rectangle did not take the dragged colour";

    // 00FF00 typed into the hex field: one more step, the rectangle turns green.
    click(sx + 72 + 50, popup_y + kSquareTop + kValueRowTop + 14);
    send(Json::array({Json{{"text", "00FF00"}}, Json{{"key", "Enter"}}}));
    inspect_until([&](const Json&) { return undo_depth() == before + 2; });
    EXPECT_EQ(undo_depth(), before + 2);
    EXPECT_TRUE(shows("color_popup_hex", [&](const Pixmap& s) { return bool(color_near(s, px, py, 0x00FF00, 16)); }))
        << "the rectangle did not turn green";

    // "Linear", then a click on the stop bar's middle adds a third stop.
    const Box linear = widget(Role::ToggleButton, "Linear");
    click(linear.cx(), linear.cy());
    inspect_until([&](const Json&) { return first_fill().value("kind", "") == "linear"; });
    EXPECT_EQ(first_fill().value("type", ""), "gradient") << first_fill().dump();
    EXPECT_EQ(first_fill().value("kind", ""), "linear") << first_fill().dump();
    const double bar_y = popup_y + 40 + 8 + 24 + 8 + 24 + 8 + 14;
    click(sx + 16 + 104, bar_y);
    inspect_until([&](const Json&) { return first_fill()["stops"].size() == 3; });
    EXPECT_EQ(first_fill()["stops"].size(), 3u) << first_fill().dump();
    (void)app().screenshot("color_popup_gradient");
}

// An image fill's scale mode menu: "Tile" keeps the crop, scale and adjustments, one step.
TEST_F(ColorPopup, TileKeepsTheImagesAdjustments) {
    if (!started()) return;
    const Json rect = fixture_["rect"];
    const Json filters{{"exposure", 0.5}, {"contrast", 0.25}, {"saturation", 0}, {"temperature", 0},
                       {"tint", 0},       {"highlights", 0},   {"shadows", -0.5}};
    app().execute("fill.set", Json{{"ids", {rect}},
                                   {"paint", Json{{"type", "image"}, {"image", "img-gui"}, {"scale", 2}, {"filters", filters}}}});
    open_fill_popup(rect);
    if (HasFatalFailure()) return;
    const std::uint64_t before = undo_depth();
    // The scale mode drop-down opens the first row under the kind control and the blend row.
    click(popup_x() + 16 + 50, popup_y + 40 + 8 + 24 + 8 + 24 + 8 + 12);
    const Box tile = widget(Role::CheckMenuItem, "Tile");
    (void)app().screenshot("color_popup_image_menu");
    click(tile);
    inspect_until([&](const Json&) { return first_fill().value("scale_mode", "") == "tile"; });
    const Json fill = first_fill();
    EXPECT_EQ(fill.value("scale_mode", ""), "tile") << fill.dump();
    EXPECT_EQ(fill["scale"], 2) << fill.dump();
    EXPECT_EQ(fill["filters"]["exposure"], 0.5) << fill.dump();
    EXPECT_EQ(fill["filters"]["shadows"], -0.5) << fill.dump();
    EXPECT_EQ(undo_depth(), before + 1);
    (void)app().screenshot("color_popup_image_tile");
}

}  // namespace
}  // namespace zelto::gui_test
