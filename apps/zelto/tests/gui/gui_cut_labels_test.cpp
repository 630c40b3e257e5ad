// Drop-downs whose values do not fit a half-width field in a real window: the auto layout's "Canvas
// stacking" takes the row's spare room beside "Strokes", and the vector points' end point and join stand
// one per row across the panel, so "Last on top" and "Same as layer" show whole instead of cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class CutLabels : public PanelWindow {
protected:
    // The right panel's drop-downs below its header, top to bottom.
    std::vector<Box> panel_dropdowns() {
        std::vector<Box> out;
        for (const Box& b : widgets(Role::ComboBox, ""))
            if (b.x0 >= canvas_.x1 && b.y0 > canvas_.y0 + 100) out.push_back(b);
        std::ranges::sort(out, {}, &Box::y0);
        return out;
    }
    static double width(const Box& b) { return b.x1 - b.x0; }
    // Ink in the box's text band from x0 + `from` to x0 + `to`.
    static bool ink_between(const Pixmap& s, const Box& b, double from, double to) {
        return any_far(s, b.x0 + from, b.cy() - 4, b.x0 + to, b.cy() + 5, hex(pixel_at(s, b.x0 + 3, b.cy())), 60);
    }
};

TEST_F(CutLabels, LongValuesTakeTheRowsRoomOrStandOnTheirOwnRows) {
    if (!started()) return;
    // A frame with auto layout, selected by a hand's click on its edge-free middle.
    const Json frame = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 200}, {"width", 320},
                                                         {"height", 400}, {"select", false}})["id"];
    app().execute("layout.add", Json{{"ids", {frame}}});
    app().execute("select.set", Json{{"ids", {frame}}});
    settle();
    const Box strokes = widget_from(Role::ComboBox, "Strokes", canvas_.x1);
    const Box stacking = widget_from(Role::ComboBox, "Canvas stacking", canvas_.x1);
    const auto layout_shot = app().screenshot("cut_labels_layout");
    ASSERT_TRUE(layout_shot);
    // Side by side, the second taking the row's spare room: wide enough for "Last on top", still
    // starting under its caption (where a half-width field starts) and inside the panel.
    EXPECT_GE(width(stacking), 100) << "\"Last on top\" gets a half-width field and is cut";
    EXPECT_NEAR(stacking.x0, strokes.x1 + 8, 1) << "the drop-down left its caption's place";
    EXPECT_NEAR(stacking.y0, strokes.y0, 1) << "the drop-downs left their shared row";
    EXPECT_LE(stacking.x1, canvas_.x1 + 240 - 16) << "the drop-down runs into the panel's edge";
    EXPECT_TRUE(ink_between(*layout_shot, stacking, 56, 62)) << "no text where \"top\" ends";

    // A path in vector edit mode with its points selected: mirroring, end point and join.
    const Json path = app().execute(
        "node.create", Json{{"type", "vector"}, {"points", {{100, 640}, {220, 640}, {340, 640}}}})["id"];
    app().execute("stroke.add", Json{{"ids", {path}}});
    app().execute("select.set", Json{{"ids", {path}}});
    ASSERT_FALSE(app().execute("vector.edit.begin", Json{{"id", path}}).contains("error"));
    app().execute("vector.edit.selectAll", Json::object());
    settle();
    const std::vector<Box> dds = panel_dropdowns();
    ASSERT_GE(dds.size(), 3u) << "no mirroring, end point and join drop-downs";
    const Box& mirroring = dds[0];
    const Box& cap = dds[1];
    const Box& join = dds[2];
    const auto vector_shot = app().screenshot("cut_labels_vector");
    ASSERT_TRUE(vector_shot);
    for (const Box* b : {&cap, &join}) {
        EXPECT_NEAR(width(*b), width(mirroring), 1) << "\"Same as layer\" gets a half-width field and is cut";
        EXPECT_NEAR(b->x0, mirroring.x0, 1);
        EXPECT_TRUE(ink_between(*vector_shot, *b, 60, 66)) << "no text where \"layer\" ends";
    }
    EXPECT_GE(join.y0, cap.y1) << "end point and join overlap";

    // The join's menu still opens from the wider drop-down and its pick lands.
    const std::uint64_t depth = undo_depth();
    press(join);
    press(widget(Role::MenuItem, "Round"));
    inspect_until([&](const Json&) { return undo_depth() == depth + 1; });
    EXPECT_EQ(undo_depth(), depth + 1) << "the join picked from the menu did not land";
}

}  // namespace
}  // namespace zelto::gui_test
