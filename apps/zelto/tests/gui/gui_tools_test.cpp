// The canvas tools driven by real pointer input in the program's window: clicks select, drags move
// and duplicate, the Rectangle tool draws by drag and by click, the Hand tool pans; each result read
// back from the interface snapshot and the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

class Tools : public Window {
protected:
    // A drag with the left button as a hand makes it: over several frames, and long enough after the
    // last click that its press is no double click.
    void drag_page(const View& v, std::pair<double, double> from, std::pair<double, double> to) {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        const auto [x0, y0] = page_to_screen(v, from.first, from.second);
        const auto [x1, y1] = page_to_screen(v, to.first, to.second);
        pointer_to(x0, y0);
        settle();
        input_->button(1, true);
        settle();
        for (int step = 1; step <= 5; ++step) {
            pointer_to(x0 + (x1 - x0) * step / 5, y0 + (y1 - y0) * step / 5);
            settle();
        }
        input_->button(1, false);
        settle();
    }
    void click_page(const View& v, double px, double py) {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        const auto [sx, sy] = page_to_screen(v, px, py);
        pointer_to(sx, sy);
        settle();
        input_->click(1);
        settle();
    }
    static Json status(const Json& inspect) { return inspect["status"]; }
    Json wait_undo(std::uint64_t steps) {
        return inspect_until([&](const Json& j) { return status(j)["undo"] == steps; });
    }
};

TEST_F(Tools, ClickMoveDuplicateAndDraw) {
    const View v = view();
    const Json start = app().call("ui.inspect");
    const std::uint64_t undo0 = status(start)["undo"].get<std::uint64_t>();

    // A click on the red rectangle selects it.
    click_page(v, 100, 50);
    Json s = inspect_until([&](const Json& j) { return status(j)["selection"] == Json::array({fixture_["rect"]}); });
    EXPECT_EQ(status(s)["undo"], undo0);

    // A drag moves it 150 down: one step, the red where it went, the page where it was.
    drag_page(v, {100, 50}, {100, 200});
    s = wait_undo(undo0 + 1);
    EXPECT_EQ(status(s)["selection"], Json::array({fixture_["rect"]}));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    auto moved = app().screenshot("tools-moved");
    ASSERT_TRUE(moved);
    auto [mx, my] = page_to_screen(v, 100, 200);
    EXPECT_TRUE(color_near(*moved, mx, my, 0xFF0000));
    auto [ox, oy] = page_to_screen(v, 100, 20);
    EXPECT_TRUE(color_near(*moved, ox, oy, 0xF5F5F5));

    // With Alt held the drag leaves the original and selects its copy.
    input_->key("Alt_L", true);
    settle();
    drag_page(v, {100, 200}, {100, 350});
    input_->key("Alt_L", false);
    s = wait_undo(undo0 + 2);
    ASSERT_EQ(status(s)["selection"].size(), 1u);
    EXPECT_NE(status(s)["selection"][0], fixture_["rect"]);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    auto copied = app().screenshot("tools-duplicated");
    ASSERT_TRUE(copied);
    EXPECT_TRUE(color_near(*copied, mx, my, 0xFF0000));
    auto [cx, cy] = page_to_screen(v, 100, 350);
    EXPECT_TRUE(color_near(*copied, cx, cy, 0xFF0000));

    // The Rectangle tool draws by drag, then the Move tool is back; a click makes 100 × 100.
    app().execute("tool.rectangle");
    drag_page(v, {500, 100}, {600, 160});
    s = wait_undo(undo0 + 3);
    EXPECT_EQ(s["tool"]["tool"], "move");
    app().execute("tool.rectangle");
    click_page(v, 500, 300);
    s = wait_undo(undo0 + 4);
    EXPECT_EQ(s["tool"]["tool"], "move");
    const Json listed = app().call("node.get", Json{{"id", status(s)["selection"][0]}});
    EXPECT_EQ(listed["type"], "RECTANGLE");
}

TEST_F(Tools, TheHandToolPansByTheDrag) {
    app().execute("tool.hand");
    const Json undo = app().call("ui.inspect")["status"]["undo"];
    const View before = view();
    const auto [sx, sy] = page_to_screen(before, 230, 50);
    pointer_to(sx, sy);
    settle();
    input_->button(1, true);
    settle();
    for (int step = 1; step <= 5; ++step) {
        pointer_to(sx + 20.0 * step, sy);
        settle();
    }
    input_->button(1, false);
    const View after = view_changed_from(before);
    EXPECT_NEAR(after.cx, before.cx - 100 / before.zoom, 1.0);
    EXPECT_EQ(app().call("ui.inspect")["status"]["undo"], undo) << "a pan is no edit";
}

}  // namespace
}  // namespace zelto::gui_test
