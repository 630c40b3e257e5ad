// The canvas tools driven by real pointer input in the program's window: clicks select, drags move
// and duplicate, the Rectangle tool draws by drag and by click, the Hand tool pans, Escape backs out
// of a drag, handles resize and rotate, the pen, the pencil, the colour pick and the shape builder;
// each result read back from the interface snapshot, the document and the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

class Tools : public Window {
protected:
    // The toolkit tells a double click by the clock: a press this long after the last one starts anew.
    // Called before each press; waits, frame by frame, only for what is left of that time.
    void past_double_click() {
        constexpr auto kApart = std::chrono::milliseconds(600);
        while (std::chrono::steady_clock::now() - last_press_ < kApart) app().await_frames(1);
        last_press_ = std::chrono::steady_clock::now();
    }
    std::chrono::steady_clock::time_point last_press_{};
    // A drag with the left button as a hand makes it: over several frames, and long enough after the
    // last click that its press is no double click.
    void drag_page(const View& v, std::pair<double, double> from, std::pair<double, double> to) {
        past_double_click();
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
        past_double_click();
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
    std::uint64_t undo_depth() { return status(app().call("ui.inspect"))["undo"].get<std::uint64_t>(); }
    // Moves the pointer there without a button and waits for the canvas to show it.
    void hover_page(const View& v, double px, double py) {
        const auto [sx, sy] = page_to_screen(v, px, py);
        pointer_to(sx - 2, sy);
        settle();
        pointer_to(sx, sy);
        settle();
    }
    std::string cursor_after_hover(const View& v, double px, double py) {
        hover_page(v, px, py);
        return app().call("ui.inspect")["cursor"].dump();
    }
    // A key held as a hand holds it, while the window has the keyboard.
    void key(const char* name, bool down) {
        input_->key(name, down);
        settle();
    }
    void tap(const char* name) {
        input_->focus("Zelto");
        Window::tap(name);
    }
    // The page point must lie on the canvas, or the probes below would look at a panel.
    void expect_on_canvas(const View& v, double px, double py) {
        const auto [sx, sy] = page_to_screen(v, px, py);
        ASSERT_TRUE(sx > canvas_.x0 + 10 && sx < canvas_.x1 - 10 && sy > canvas_.y0 + 10 && sy < canvas_.y1 - 70)
            << "page " << px << ", " << py << " is off the canvas";
    }
    // A shot once the window drew what was sent and, the canvas image being made off the interface
    // thread, once `ok` holds for it.
    std::optional<Pixmap> shot(const char* name, const std::function<bool(const Pixmap&)>& ok = {}) {
        settle();
        return ok ? shot_until(name, ok) : app().screenshot(name);
    }
    // The page point's colour on the screen, as a condition for a shot.
    std::function<bool(const Pixmap&)> shows(const View& v, double px, double py, std::uint32_t colour) const {
        const std::pair<double, double> at = page_to_screen(v, px, py);
        return [at, colour](const Pixmap& p) { return color_near(p, at.first, at.second, colour); };
    }
    // Whether something is drawn within `reach` pixels of the point: a pixel far from the page's
    // #F5F5F5 (a selected stroke shows under the selection's accent line).
    static bool drawn_near(const Pixmap& image, double x, double y, int reach = 4) {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (!color_near(image, x + dx, y + dy, 0xF5F5F5, 40)) return true;
        return false;
    }
    Json node(const Json& id) { return app().call("node.get", Json{{"id", id}}); }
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
    auto moved = shot("tools-moved", shows(v, 100, 20, 0xF5F5F5));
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
    auto copied = shot("tools-duplicated", shows(v, 100, 350, 0xFF0000));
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

TEST_F(Tools, EscapeMidDragThenResizeAndRotateByHandles) {
    const View v = view();
    for (auto [px, py] : {std::pair{0.0, 0.0}, {320.0, 240.0}, {65.0, 240.0}}) ZELTO_STEP(expect_on_canvas(v, px, py));
    const Json rect = fixture_["rect"];
    const std::uint64_t undo0 = undo_depth();
    click_page(v, 100, 50);
    inspect_until([&](const Json& j) { return status(j)["selection"] == Json::array({rect}); });

    // Escape while the button is still down: the drag ends and the document is as before.
    past_double_click();
    const auto [sx, sy] = page_to_screen(v, 100, 50);
    pointer_to(sx, sy);
    settle();
    input_->button(1, true);
    settle();
    for (int step = 1; step <= 4; ++step) {
        pointer_to(sx, sy + 40.0 * step);
        settle();
    }
    Json s = app().call("ui.inspect");
    EXPECT_TRUE(s["tool"]["busy"].get<bool>()) << "the drag runs";
    EXPECT_GT(node(rect)["y"].get<double>(), 100) << "the layer follows the drag";
    tap("Escape");
    input_->button(1, false);
    settle();
    s = inspect_until([](const Json& j) { return !j["tool"]["busy"].get<bool>(); });
    EXPECT_EQ(status(s)["undo"], undo0);
    EXPECT_EQ(node(rect)["y"], 0) << "back where it was";
    auto escaped = shot("tools-escape", shows(v, 100, 140, 0xF5F5F5));
    ASSERT_TRUE(escaped);
    // The rectangle stays selected, so its corner handles cover the points 10 inside each corner:
    // the probes keep clear of them.
    for (auto [px, py, colour] : {std::tuple{30.0, 25.0, 0xFF0000u}, {170.0, 75.0, 0xFF0000u}, {100.0, 140.0, 0xF5F5F5u},
                                  {230.0, 50.0, 0xF5F5F5u}}) {
        const auto [qx, qy] = page_to_screen(v, px, py);
        EXPECT_TRUE(color_near(*escaped, qx, qy, colour)) << "page " << px << ", " << py;
    }

    // Hovering the corner shows a resize cursor; with Shift the corner keeps the 2 : 1 shape.
    EXPECT_EQ(status(s)["selection"], Json::array({rect})) << "Escape keeps the selection";
    EXPECT_NE(cursor_after_hover(v, 200, 100).find("resize"), std::string::npos);
    key("Shift_L", true);
    drag_page(v, {200, 100}, {300, 130});
    key("Shift_L", false);
    s = wait_undo(undo0 + 1);
    Json got = node(rect);
    EXPECT_NEAR(got["width"].get<double>(), 300, 1.5);
    EXPECT_NEAR(got["height"].get<double>() * 2, got["width"].get<double>(), 1e-6) << "Shift keeps the shape";
    auto resized = shot("tools-resized", shows(v, 275, 125, 0xFF0000));
    ASSERT_TRUE(resized);
    for (auto [px, py] : {std::pair{275.0, 125.0}, {25.0, 125.0}}) {
        const auto [qx, qy] = page_to_screen(v, px, py);
        EXPECT_TRUE(color_near(*resized, qx, qy, 0xFF0000)) << "page " << px << ", " << py;
    }

    // Just outside the bottom right corner is the rotation zone; Shift turns in 15 degree steps,
    // so a quarter turn about the centre (150, 75) stands the rectangle upright.
    EXPECT_NE(cursor_after_hover(v, 310, 160).find("rotate"), std::string::npos);
    key("Shift_L", true);
    drag_page(v, {310, 160}, {65, 235});
    key("Shift_L", false);
    s = wait_undo(undo0 + 2);
    got = node(rect);
    EXPECT_NEAR(std::fabs(got.value("rotation", 0.0)), 90, 1e-6);
    auto rotated = shot("tools-rotated", shows(v, 150, 200, 0xFF0000));
    ASSERT_TRUE(rotated);
    const auto [ix, iy] = page_to_screen(v, 150, 200);
    EXPECT_TRUE(color_near(*rotated, ix, iy, 0xFF0000)) << "below the old bottom edge, inside now";
    const auto [gx, gy] = page_to_screen(v, 20, 75);
    EXPECT_TRUE(color_near(*rotated, gx, gy, 0xF5F5F5)) << "left of the upright rectangle";
}

TEST_F(Tools, PenPencilPickColourAndShapeBuilder) {
    const View v = view();
    for (auto [px, py] : {std::pair{350.0, 150.0}, {500.0, 300.0}, {-300.0, 250.0}, {0.0, 360.0}})
        ZELTO_STEP(expect_on_canvas(v, px, py));
    std::uint64_t undo = undo_depth();

    // The pen: three clicks, then a click on the first anchor closes a path filled #D9D9D9.
    app().execute("tool.pen");
    EXPECT_EQ(cursor_after_hover(v, 350, 150), R"("pen")");
    for (auto [px, py] : {std::pair{350.0, 150.0}, {500.0, 150.0}, {500.0, 300.0}}) click_page(v, px, py);
    EXPECT_EQ(cursor_after_hover(v, 351, 151), R"("pen-close")");
    click_page(v, 350, 150);
    Json s = wait_undo(++undo);
    ASSERT_EQ(status(s)["selection"].size(), 1u) << "the closed path is selected";
    EXPECT_EQ(node(status(s)["selection"][0])["type"], "VECTOR");
    auto penned = shot("tools-pen", shows(v, 470, 200, 0xD9D9D9));
    ASSERT_TRUE(penned);
    const auto [fx, fy] = page_to_screen(v, 470, 200);
    EXPECT_TRUE(color_near(*penned, fx, fy, 0xD9D9D9)) << "inside the closed path";
    const auto [ox, oy] = page_to_screen(v, 380, 280);
    EXPECT_TRUE(color_near(*penned, ox, oy, 0xF5F5F5)) << "outside it, below the diagonal";

    // The pencil: a drag leaves a stroke along its way.
    app().execute("tool.pencil");
    EXPECT_EQ(inspect_until([](const Json& j) { return j["tool"]["tool"] == "pencil"; })["cursor"], "crosshair");
    drag_page(v, {0, 360}, {200, 360});
    s = wait_undo(++undo);
    const std::pair<double, double> mid = page_to_screen(v, 100, 360);
    auto pencilled = shot("tools-pencil", [&](const Pixmap& p) { return drawn_near(p, mid.first, mid.second); });
    ASSERT_TRUE(pencilled);
    for (double px : {40.0, 100.0, 160.0}) {
        const auto [qx, qy] = page_to_screen(v, px, 360);
        EXPECT_TRUE(drawn_near(*pencilled, qx, qy)) << "stroke at page x " << px;
    }

    // Pick colour: with the ellipse selected, a click on the red rectangle paints it red.
    app().execute("select.set", Json{{"ids", Json::array({fixture_["ellipse"]})}});
    app().execute("tool.set", Json{{"tool", "eyedropper"}});
    EXPECT_EQ(inspect_until([](const Json& j) { return j["tool"]["tool"] == "eyedropper"; })["cursor"], "eyedropper");
    click_page(v, 100, 50);
    s = wait_undo(++undo);
    EXPECT_EQ(s["tool"]["tool"], "move");
    EXPECT_EQ(node(fixture_["ellipse"])["fills"][0]["color"], "#FF0000");
    auto picked = shot("tools-picked", shows(v, 320, 50, 0xFF0000));
    ASSERT_TRUE(picked);
    const auto [ex, ey] = page_to_screen(v, 320, 50);
    EXPECT_TRUE(color_near(*picked, ex, ey, 0xFF0000)) << "the ellipse took the red";

    // The shape builder: a sweep across two overlapping green squares merges them into one shape.
    Json a = app().execute("node.create", Json{{"type", "rectangle"}, {"x", -300}, {"y", 250}, {"width", 100}, {"height", 100}});
    Json b = app().execute("node.create", Json{{"type", "rectangle"}, {"x", -250}, {"y", 250}, {"width", 100}, {"height", 100}});
    app().execute("fill.set", Json{{"ids", {a["id"], b["id"]}}, {"color", "#00C000"}});
    app().execute("select.set", Json{{"ids", Json::array({a["id"], b["id"]})}});
    app().execute("tool.shapeBuilder");
    undo = undo_depth();
    drag_page(v, {-280, 300}, {-160, 300});
    s = wait_undo(++undo);
    ASSERT_EQ(status(s)["selection"].size(), 1u) << "one shape is left";
    const Json merged = node(status(s)["selection"][0]);
    EXPECT_EQ(merged["absoluteBounds"]["width"], 150);
    auto gone = [&](const Json& id) {
        const Json r = app().reply("node.get", Json{{"id", id}});
        return r.contains("error") || r["result"].is_null();
    };
    EXPECT_TRUE(gone(a["id"]) || gone(b["id"])) << "a square went into the merged shape";
    // The builder hatches the region under the pointer: step off the shape before looking at it.
    const auto [off_x, off_y] = page_to_screen(v, -250, 150);
    pointer_to(off_x, off_y);
    settle();
    auto built = shot("tools-merged", shows(v, -225, 300, 0x00C000));
    ASSERT_TRUE(built);
    for (double px : {-290.0, -225.0, -160.0}) {
        const auto [qx, qy] = page_to_screen(v, px, 300);
        EXPECT_TRUE(color_near(*built, qx, qy, 0x00C000)) << "merged shape at page x " << px;
    }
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
