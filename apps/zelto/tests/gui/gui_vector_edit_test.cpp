// Vector edit mode by a hand in a real window: a double click on a selected path enters it (a square on
// every vertex), a point dragged 40 pixels, a Command drag bending a segment, P and a click adding a
// point, Delete on a selected point and Escape leaving; Command+Z then undoes each step in turn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui_canvas_screen.hpp"
#include "x_display.hpp"

namespace zelto::gui_test {
namespace {

class VectorEditOnScreen : public CanvasOnScreen {
protected:
    void SetUp() override {
        start_program();
        if (!started()) return;
        find_canvas();
    }
    std::uint64_t undo_depth() { return app().call("ui.inspect")["status"]["undo"].get<std::uint64_t>(); }
    Json state() { return app().execute("vector.edit.state"); }
    // Whether the tab is in vector edit mode: its state answers, no error.
    bool editing() {
        const Json r = app().reply("engine.execute", Json{{"command", "vector.edit.state"}, {"params", Json::object()}});
        return r.is_object() && r.value("ok", false);
    }
    // A press, moves in steps of a few pixels, and a release, all by XTEST.
    void drag_by_hand(double x0, double y0, double x1, double y1) {
        pointer_to(x0, y0);
        settle();
        input_->button(1, true);
        input_->flush();
        settle();
        for (int i = 1; i <= 8; ++i) {
            pointer_to(x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8);
            settle();
        }
        input_->button(1, false);
        input_->flush();
        settle();
    }
    void click_by_hand(double x, double y) {
        pointer_to(x, y);
        settle();
        input_->click(1);
        input_->flush();
        settle();
    }
    void chord(const char* modifier, const char* key) {
        input_->key(modifier, true);
        input_->key(key, true);
        input_->key(key, false);
        input_->key(modifier, false);
        input_->flush();
        settle();
    }
    // Pure white at the middle of a vertex square and the accent on its ring.
    std::pair<int, int> square_at(const Pixmap& img, double page_x, double page_y) {
        const auto [sx, sy] = page_to_window(page_x, page_y);
        return {count_near(img, {sx - 2, sy - 2, sx + 2, sy + 2}, 0xFFFFFF, 5),
                count_bluish(img, {sx - 5, sy - 5, sx + 5, sy + 5})};
    }
    std::vector<std::pair<double, double>> page_vertices() {
        std::vector<std::pair<double, double>> out;
        const Json s = state();
        for (const Json& v : s.at("overlay").at("vertices")) out.emplace_back(v[0].get<double>(), v[1].get<double>());
        return out;
    }
};

TEST_F(VectorEditOnScreen, EnterDragBendAddDeleteLeaveAndUndoEachByHand) {
    const Json path = app().execute(
        "node.create", Json{{"type", "vector"}, {"points", {{100, 240}, {220, 240}, {340, 240}}}})["id"];
    app().execute("stroke.add", Json{{"ids", {path}}});
    app().execute("select.set", Json{{"ids", {path}}});
    const double zoom = app().execute("view.get")["zoom"].get<double>();

    // A double click on the selected path enters the mode.
    const auto [mx, my] = page_to_window(160, 240);
    pointer_to(mx - 10, my);
    settle();
    pointer_to(mx, my);
    settle();
    input_->double_click(1);
    inspect_until([&](const Json&) { return editing(); });
    ASSERT_TRUE(editing()) << "the double click did not enter vector editing";
    std::uint64_t depth = undo_depth();
    pointer_to(canvas_.x0 + 20, canvas_.y0 + 20);
    const Pixmap entered = shot("vector-entered");
    for (auto [x, y] : page_vertices()) {
        const auto [white, blue] = square_at(entered, x, y);
        EXPECT_GE(white, 6) << "vertex square at " << x;
        EXPECT_GE(blue, 12) << "vertex ring at " << x;
    }

    // The middle point dragged 40 pixels down: one step.
    const auto [vx, vy] = page_to_window(220, 240);
    drag_by_hand(vx, vy, vx, vy + 40);
    auto moved = page_vertices();
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_NEAR(moved[1].second, 240 + 40 / zoom, 1.5 / zoom);
    EXPECT_EQ(undo_depth(), ++depth);
    const Pixmap dragged = shot("vector-point-dragged");
    EXPECT_GE(count_bluish(dragged, {vx - 5, vy + 35, vx + 5, vy + 45}), 12) << "the square follows the point";

    // Command on the first segment bends it through the pointer.
    const auto [sx, sy] = page_to_window((100 + moved[1].first) / 2, (240 + moved[1].second) / 2);
    input_->key("Control_L", true);
    input_->flush();
    drag_by_hand(sx, sy, sx - 20, sy - 30);
    input_->key("Control_L", false);
    input_->flush();
    settle();
    EXPECT_EQ(undo_depth(), ++depth);
    bool curved = false;
    const Json bent = state();
    for (const Json& s : bent.at("overlay").at("segments")) {
        const double d1 = std::hypot(s[1][0].get<double>() - s[0][0].get<double>(), s[1][1].get<double>() - s[0][1].get<double>());
        if (d1 > 1) curved = true;
    }
    EXPECT_TRUE(curved) << state()["overlay"]["segments"].dump();
    shot("vector-bent");

    // P, then a click on empty canvas: a point added from the selected end.
    click_by_hand(page_to_window(340, 240).first, page_to_window(340, 240).second);
    tap("p");
    inspect_until([&](const Json&) { return state()["tool"] == "pen"; });
    click_by_hand(page_to_window(340, 240).first, page_to_window(340, 240).second);  // the end becomes the pen's
    const auto [nx, ny] = page_to_window(400, 160);
    click_by_hand(nx, ny);
    EXPECT_EQ(page_vertices().size(), 4u);
    EXPECT_EQ(undo_depth(), ++depth);
    const Pixmap added = shot("vector-pen-added");
    EXPECT_GE(count_bluish(added, {nx - 9, ny - 9, nx + 9, ny + 9}), 20) << "the new point, the pen's open end";

    // Delete on the selected point (the new one): it goes.
    tap("Delete");
    inspect_until([&](const Json&) { return page_vertices().size() == 3u; });
    EXPECT_EQ(undo_depth(), ++depth);
    shot("vector-deleted");

    // Escape leaves the mode.
    tap("Escape");
    inspect_until([&](const Json&) { return !editing(); });
    EXPECT_FALSE(editing());
    shot("vector-left");

    // Command+Z undoes each step: the deleted point comes back, then the added one goes, the bend
    // straightens, the point goes back up.
    for (int i = 0; i < 4; ++i) {
        chord("Control_L", "z");
        inspect_until([&](const Json&) { return undo_depth() == depth - 1; });
        EXPECT_EQ(undo_depth(), --depth) << "undo " << i;
    }
    const Json after = app().execute("vector.edit.begin", Json{{"id", path}});
    ASSERT_FALSE(after.contains("error"));
    const auto back = page_vertices();
    ASSERT_EQ(back.size(), 3u);
    EXPECT_NEAR(back[1].second, 240, 1e-6);
    const Json undone = state();
    for (const Json& s : undone.at("overlay").at("segments"))
        EXPECT_NEAR(s[1][1].get<double>(), s[0][1].get<double>(), 1e-6) << "straight again";
}

}  // namespace
}  // namespace zelto::gui_test
