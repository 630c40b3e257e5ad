// A selected frame dragged by one of its children, with a real hand on the pointer: the frame moves
// with the child inside it, and a click without movement still selects the child.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class DragChild : public PanelWindow {};

TEST_F(DragChild, ADragByTheChildMovesTheSelectedFrameAndAClickSelectsTheChild) {
    if (!started()) return;
    const Json frame = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 200}, {"width", 240},
                                                         {"height", 160}, {"select", false}})["id"];
    app().execute("fill.set", Json{{"ids", {frame}}, {"color", "#FFD000"}});
    const Json child = app().execute("node.create", Json{{"type", "rectangle"}, {"parent", frame}, {"x", 40},
                                                         {"y", 40}, {"width", 80}, {"height", 60}, {"select", false}})["id"];
    app().execute("fill.set", Json{{"ids", {child}}, {"color", "#00A000"}});
    app().execute("view.zoomFit");
    app().execute("select.set", Json{{"ids", {frame}}});
    settle();
    ASSERT_TRUE(input_->focus("Zelto"));
    const View v = view();
    const auto [cx, cy] = page_to_screen(v, 80, 270);  // the child's middle
    const auto [fx, fy] = page_to_screen(v, 10, 210);  // inside the frame, off the child
    const auto started_at = std::chrono::steady_clock::now();
    (void)hand_drag(cx, cy, cx + 80, cy + 60, "drag_child_moving");
    inspect_until([&](const Json&) { return node(frame).value("x", 0.0) > 1; });
    const Json moved = node(frame);
    const double dx = 80 / v.zoom, dy = 60 / v.zoom;
    EXPECT_NEAR(moved.value("x", 0.0), dx, 2) << "the frame did not move with the drag: " << moved.dump();
    EXPECT_NEAR(moved.value("y", 0.0), 200 + dy, 2) << moved.dump();
    ASSERT_EQ(moved["children"].size(), 1u) << "the child left its frame: " << moved.dump();
    EXPECT_EQ(moved["children"][0].value("id", Json()), child);
    EXPECT_EQ(node(child).value("x", 0.0), 40) << "the child moved inside the frame";
    EXPECT_EQ(app().call("ui.inspect")["status"]["selection"], Json::array({frame}));
    // On the screen: the child drawn where the drag ended, the frame's old corner bare canvas.
    const auto shot = shot_until("drag_child_moved", [&](const Pixmap& s) {
        return color_near(s, cx + 80, cy + 60, 0x00A000) && color_near(s, fx, fy, 0xF5F5F5);
    });
    ASSERT_TRUE(shot);
    EXPECT_TRUE(color_near(*shot, cx + 80, cy + 60, 0x00A000)) << "the child is not under the pointer";
    EXPECT_TRUE(color_near(*shot, fx, fy, 0xF5F5F5)) << "the frame is still where it was";
    EXPECT_TRUE(color_near(*shot, fx + 80, fy + 60, 0xFFD000)) << "the frame is not where it went";

    // A click without movement on the child selects it, once the toolkit no longer counts a double click.
    while (std::chrono::steady_clock::now() - started_at < std::chrono::milliseconds(1200)) app().await_frames(1);
    press(Box{cx + 79, cy + 59, cx + 81, cy + 61});
    inspect_until([&](const Json& i) { return i["status"]["selection"] == Json::array({child}); });
    EXPECT_EQ(app().call("ui.inspect")["status"]["selection"], Json::array({child}));
    EXPECT_EQ(node(frame).value("x", 0.0), moved.value("x", 0.0)) << "the click moved the frame";
    (void)app().screenshot("drag_child_clicked");
}

}  // namespace
}  // namespace zelto::gui_test
