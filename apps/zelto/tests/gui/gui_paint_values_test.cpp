// Colour edits that must land where they were aimed, in a real window: the colour picker opened from a
// style's edit page changes the style and the layers using it without closing either popup, a hue drag
// leaves one recent colour, and a square drag cut short by Escape does not follow the popup when it
// opens again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

// The popup's rows from its top (header, kind control and blend mode, each with its gap), then the
// 240-point square, the hue row 28, the opacity row 20 and the value row 28.
constexpr double kPopupY = 140, kSquareTop = 40 + 8 + 24 + 8 + 24 + 8;
constexpr double kHueRowTop = 240 + 8, kValueRowTop = 240 + 8 + 28 + 8 + 20 + 8;

class PaintValues : public PanelWindow {
protected:
    Json fill_of(const Json& id) { return node(id)["fills"][0]; }
    double popup_x() const { return canvas_.x1 - 260; }
    // The colour wells of the popup's page and recent rows, under its value row.
    std::size_t swatches_under_values() {
        std::size_t n = 0;
        for (const Box& b : widgets(Role::PushButton, "Color"))
            if (b.x0 >= popup_x() && b.x1 <= canvas_.x1 && b.y0 > kPopupY + kSquareTop + kValueRowTop + 28) ++n;
        return n;
    }
};

TEST_F(PaintValues, EditStylesColourPickerChangesTheStyleAndItsLayers) {
    if (!started()) return;
    const Json style =
        app().execute("style.create", Json{{"type", "paint"}, {"name", "Brand"}, {"value", "#00FF00"}})["id"];
    for (const char* layer : {"rect", "ellipse"})
        app().execute("style.apply", Json{{"ids", {fixture_[layer]}}, {"style", style}, {"target", "fill"}});
    const Json styled = style_value(style), green = fill_of(fixture_["rect"]);
    ASSERT_FALSE(styled.is_null());
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    settle();
    app().call("ui.set", Json{{"stylePicker", "fill"}, {"stylePickerEdit", style}});
    inspect_until([&](const Json& i) { return i.value("stylePickerEdit", Json()) == style; });
    // The style's one paint is a row of its properties, which opens the colour picker beside it.
    press(widget_from(Role::PushButton, "00FF00, 100%", canvas_.x1 - 600));
    const double sx = popup_x(), sy = kPopupY + kSquareTop;
    ASSERT_TRUE(shot_until("style_colour_open", [&](const Pixmap& s) {
        return bool(color_near(s, sx + 226, sy + 14, 0x00FF00, 24));
    })) << "the colour picker did not open on the style's green";
    const std::uint64_t before = undo_depth();
    // One press in the square: a quarter across, halfway down.
    click(sx + 60, sy + 120);
    inspect_until([&](const Json&) { return undo_depth() == before + 1; });
    const Json shown = app().call("ui.inspect");
    EXPECT_EQ(shown.value("stylePicker", Json()), "fill") << "the press closed the style picker";
    EXPECT_EQ(shown.value("stylePickerEdit", Json()), style) << "the press left the edit page";
    EXPECT_EQ(undo_depth(), before + 1);
    EXPECT_NE(style_value(style), styled) << "the style kept its colour";
    EXPECT_NE(fill_of(fixture_["rect"]), green) << "the layer kept the style's old colour";
    EXPECT_EQ(fill_of(fixture_["ellipse"]), fill_of(fixture_["rect"])) << "the other layer using the style did not follow";
    // The picker is still there: its square shows the green hue.
    EXPECT_TRUE(shot_until("style_colour_changed", [&](const Pixmap& s) {
        return bool(color_near(s, sx + 226, sy + 14, 0x00FF00, 24));
    })) << "the colour picker closed";
}

TEST_F(PaintValues, ChangingAStyledLayersOwnFillSaysTheStyleWasDetached) {
    if (!started()) return;
    const Json style =
        app().execute("style.create", Json{{"type", "paint"}, {"name", "Brand"}, {"value", "#00FF00"}})["id"];
    app().execute("style.apply", Json{{"ids", {fixture_["rect"]}}, {"style", style}, {"target", "fill"}});
    ASSERT_FALSE(node(fixture_["rect"]).dump().find(style.get<std::string>()) == std::string::npos);
    open_fill_popup(fixture_["rect"]);
    if (HasFatalFailure()) return;
    const double sx = popup_x(), sy = kPopupY + kSquareTop;
    const std::uint64_t toasts = app().toasts_set();
    click(sx + 60, sy + 120);
    EXPECT_EQ(app().toast_after(toasts), "Fill style \"Brand\" detached: the layer has its own fill now");
    EXPECT_EQ(node(fixture_["rect"]).dump().find(style.get<std::string>()), std::string::npos) << "the link stayed";
    (void)app().screenshot("style_detached_notice");
}

TEST_F(PaintValues, AHueDragLeavesOneRecentColour) {
    if (!started()) return;
    open_fill_popup(fixture_["rect"]);
    if (HasFatalFailure()) return;
    const std::size_t before = swatches_under_values();
    const double sx = popup_x(), y = kPopupY + kSquareTop + kHueRowTop + 14;
    // A hand's drag from the bar's left end (red) to its middle, a frame between moves.
    (void)hand_drag(sx + 50, y, sx + 138, y, "hue_dragging");
    inspect_until([&](const Json&) { return fill_of(fixture_["rect"]).value("color", "") != "#FF0000"; });
    EXPECT_NE(fill_of(fixture_["rect"]).value("color", ""), "#FF0000") << "the drag changed nothing";
    EXPECT_EQ(swatches_under_values(), before + 1) << "recent colours besides the one the drag ended on";
    (void)app().screenshot("hue_drag_recent");
}

TEST_F(PaintValues, ASquareDragCutByEscapeIsOverWhenThePopupOpensAgain) {
    if (!started()) return;
    open_fill_popup(fixture_["rect"]);
    if (HasFatalFailure()) return;
    const double sx = popup_x(), sy = kPopupY + kSquareTop;
    Json drag = Json::array({Json{{"move", {sx + 200, sy + 40}}}, Json{{"down", {sx + 200, sy + 40}}}});
    for (int i = 1; i <= 4; ++i) drag.push_back(Json{{"move", {sx + 200 - 20.0 * i, sy + 40 + 10.0 * i}}});
    drag.push_back(Json{{"key", "Escape"}});
    send(drag);
    send(Json::array({Json{{"up", {sx + 120, sy + 80}}}}));
    const Json after_escape = fill_of(fixture_["rect"]);
    const std::uint64_t depth = undo_depth();
    open_fill_popup(fixture_["rect"]);
    if (HasFatalFailure()) return;
    app().await_frames(4);
    settle();
    EXPECT_EQ(fill_of(fixture_["rect"]), after_escape) << "the popup took the pointer's colour as it opened";
    EXPECT_EQ(undo_depth(), depth);
    (void)app().screenshot("square_drag_reopened");
}

}  // namespace
}  // namespace zelto::gui_test
