// A frame's name label with two frames selected, by a real pointer: a click selects that frame alone,
// also when an undo brought the pair back, and a drag by the label still moves both.
#include <gtest/gtest.h>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

class FrameLabel : public Window {
protected:
    Json selection() { return app().call("ui.inspect")["status"]["selection"]; }
    Json frame(double x, const char* name) {
        const Json id = app().execute("node.create", Json{{"type", "frame"}, {"x", x}, {"y", 200}, {"width", 160},
                                                           {"height", 100}, {"select", false}})["id"];
        app().execute("node.set", Json{{"ids", {id}}, {"props", Json{{"name", name}}}});
        return id;
    }
    double x_of(const Json& id) { return app().execute("node.get", Json{{"id", id}})["x"].get<double>(); }
    // A point on the name label drawn above a frame whose top-left corner is at page (x, y).
    std::pair<double, double> label_at(double x, double y) {
        const auto [sx, sy] = page_to_screen(view(), x, y);
        return {sx + 8, sy - 8};
    }
};

TEST_F(FrameLabel, AClickOnOneLabelOfTwoSelectedFramesSelectsThatFrame) {
    if (!started()) return;
    const Json left = frame(0, "Left"), right = frame(240, "Right");
    const Json both = Json::array({left, right});
    app().execute("view.set", Json{{"zoom", 1}, {"cx", 200}, {"cy", 250}});
    ZELTO_STEP(keyboard_to_canvas());
    app().execute("select.set", Json{{"ids", both}});
    settle();
    // A nudge and its undo: the pair comes back selected.
    tap("Right");
    inspect_until([&](const Json&) { return x_of(left) == 1; });
    chord({"Control_L"}, "z");
    inspect_until([&](const Json&) { return x_of(left) == 0; });
    ASSERT_EQ(selection(), both) << "the undo did not bring the pair back selected";

    const auto [lx, ly] = label_at(0, 200);
    click_at(lx, ly);
    settle();
    inspect_until([&](const Json&) { return selection() == Json::array({left}); });
    EXPECT_EQ(selection(), Json::array({left})) << "the click on the label kept both frames selected";
    (void)app().screenshot("frame_label_click");

    // With both selected again, a drag by the label moves the pair.
    app().execute("select.set", Json{{"ids", both}});
    settle();
    pointer_to(lx, ly);
    settle();
    input_->button(1, true);
    settle();
    for (int step = 1; step <= 5; ++step) {
        pointer_to(lx + 8 * step, ly);
        settle();
    }
    input_->button(1, false);
    settle();
    inspect_until([&](const Json&) { return x_of(left) != 0; });
    EXPECT_NEAR(x_of(left), 40, 2);
    EXPECT_NEAR(x_of(right), 280, 2) << "the drag by one label did not move the other frame";
    EXPECT_EQ(selection(), both);
}

// A second press soon after a click, within a double click's time, that drags moves the frame: the
// release ends the drag instead of counting as the double click.
TEST_F(FrameLabel, AQuickSecondPressThatDragsMovesTheFrame) {
    if (!started()) return;
    const Json left = frame(0, "Left");
    app().execute("view.set", Json{{"zoom", 1}, {"cx", 200}, {"cy", 250}});
    ZELTO_STEP(keyboard_to_canvas());
    settle();
    const auto [sx, sy] = page_to_screen(view(), 80, 250);
    pointer_to(sx, sy);
    settle();
    // Sent at once: the program reads them in the frames that follow, well within the double click's time.
    input_->button(1, true);
    input_->button(1, false);
    input_->button(1, true);
    for (int step = 1; step <= 5; ++step) pointer_to(sx + 8 * step, sy);
    input_->button(1, false);
    settle();
    inspect_until([&](const Json&) { return x_of(left) != 0; });
    EXPECT_NEAR(x_of(left), 40, 2) << "the drag of a quick second press was lost";
}

}  // namespace
}  // namespace zelto::gui_test
