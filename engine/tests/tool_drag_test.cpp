/*
 * Checks the value that holds the drag in progress, empty when idle, and the free functions that
 * take it out, name its undo gesture and turn pointer positions into moves.
 */
#include "zelto/engine/vectoredit/tool_drag.hpp"

#include <gtest/gtest.h>

namespace zelto {
namespace {

TEST(ToolDrag, BusyTakeAndGestureNames) {
    ToolDrag d;
    EXPECT_FALSE(tool_drag_busy(d));
    d = drag::OriginDrag{};
    EXPECT_TRUE(tool_drag_busy(d));
    // Taking hands the drag over and leaves the source idle.
    ToolDrag taken = tool_drag_take(d);
    EXPECT_FALSE(tool_drag_busy(d));
    EXPECT_TRUE(std::holds_alternative<drag::OriginDrag>(taken));

    EXPECT_EQ(tool_drag_gesture_name(drag::Move{{}, {}, {}, true, false}), "Duplicate");
    EXPECT_EQ(tool_drag_gesture_name(drag::Move{}), "Move");
    drag::Resize scale;
    scale.scale_mode = true;
    EXPECT_EQ(tool_drag_gesture_name(scale), "Scale");
    EXPECT_EQ(tool_drag_gesture_name(drag::CornerRadius{}), "Corner radius");
    EXPECT_EQ(tool_drag_gesture_name(drag::Pan{}), "");
}

TEST(ToolDrag, ResizeCopiesOwnTheirRecord) {
    drag::Resize a;
    a.record->layers.push_back({7, {}, 10, 10});
    ToolDrag d = a;
    ToolDrag copy = d;
    // Writing 99 through the copy must leave the 10 in `d`: the record is copied, not shared.
    std::get<drag::Resize>(copy).record->layers.at(0).width = 99;
    EXPECT_EQ(std::get<drag::Resize>(d).record->layers.at(0).width, 10);
}

TEST(ToolDrag, Helpers) {
    EXPECT_FALSE(tool_drag_past_threshold({0, 0}, {2, 0}, 1));
    EXPECT_TRUE(tool_drag_past_threshold({0, 0}, {2, 0}, 2));
    // A NaN scale never counts as past the threshold.
    EXPECT_TRUE(tool_drag_past_threshold({0, 0}, {3, 0}, std::nan("")) == false);
    EXPECT_EQ(tool_drag_axis_lock({5, -2}), (Point{5, 0}));
    EXPECT_EQ(tool_drag_axis_lock({1, -2}), (Point{0, -2}));
    // Pointer travel is divided by the zoom and subtracted: 10 - 20/2 = 0 and 10 + 10/2 = 15.
    Point c = tool_pan_centre({{100, 100}, {10, 10}}, {120, 90}, 2);
    EXPECT_EQ(c, (Point{0, 15}));
}

}  // namespace
}  // namespace zelto
