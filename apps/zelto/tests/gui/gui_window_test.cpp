// The program in a real window on a virtual X screen: what it draws, how it answers real input, and
// that it ends cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "gui_program.hpp"
#include "x_display.hpp"

namespace zelto::gui_test {
namespace {

constexpr int kScreenW = 1600, kScreenH = 1000;
// The toolbar's geometry: a 504-wide bar centred on the canvas, 48 high, 12 above the canvas's
// bottom; its groups start 8 in, each a 32-point button and a 10-point flyout opener, 4 apart.
constexpr double kBarWidth = 504, kBarHeight = 48, kBarLift = 12, kGroupStep = 32 + 10 + 4;

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double cx() const { return (x0 + x1) / 2; }
    double cy() const { return (y0 + y1) / 2; }
};

// The canvas view as the engine keeps it: the page point at the centre, the zoom and the view's size.
struct View {
    double cx = 0, cy = 0, zoom = 1, vw = 0, vh = 0;
};

Box box_of(const Json& rect) {
    return {rect[0].get<double>(), rect[1].get<double>(), rect[2].get<double>(), rect[3].get<double>()};
}

class Window : public ::testing::Test {
protected:
    static void SetUpTestSuite() { screen_ = new VirtualScreen(kScreenW, kScreenH, 24); }
    static void TearDownTestSuite() {
        delete screen_;
        screen_ = nullptr;
    }
    void SetUp() override {
        if (screen_->display().empty()) GTEST_SKIP() << "no virtual X screen could be started";
        program_ = std::make_unique<GuiProgram>(screen_->display());
        ASSERT_TRUE(program_->ready()) << "the program did not report its control port";
        input_ = std::make_unique<XInput>(screen_->display());
        ASSERT_TRUE(input_->connected());
        ASSERT_TRUE(input_->has_xtest());
        fixture_ = build_fixture();
        const Json inspect = app().call("ui.inspect");
        ASSERT_TRUE(inspect.is_object());
        canvas_ = box_of(inspect["canvas"]["rect"]);
        auto origin = input_->window_origin("Zelto");
        ASSERT_TRUE(origin) << "no window titled Zelto on the screen";
        origin_ = *origin;
    }
    void TearDown() override {
        if (!program_ || !program_->ready()) return;
        EXPECT_EQ(app().call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
        EXPECT_EQ(app().wait_exit(), 0);
    }
    GuiProgram& app() { return *program_; }

    // The fixture every check looks at: a red 200 x 100 rectangle and a blue ellipse beside it.
    Json build_fixture() {
        Json rect = app().execute("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 200}, {"height", 100}});
        app().execute("fill.set", Json{{"ids", {rect["id"]}}, {"color", "#FF0000"}});
        Json ellipse =
            app().execute("node.create", Json{{"type", "ellipse"}, {"x", 260}, {"y", 0}, {"width", 120}, {"height", 100}});
        app().execute("fill.set", Json{{"ids", {ellipse["id"]}}, {"color", "#0000FF"}});
        return Json{{"rect", rect["id"]}, {"ellipse", ellipse["id"]}};
    }

    View view() {
        const Json v = app().execute("view.get");
        return {v["cx"].get<double>(), v["cy"].get<double>(), v["zoom"].get<double>(), v["vw"].get<double>(),
                v["vh"].get<double>()};
    }
    // Page and window points through the canvas's mapping.
    std::pair<double, double> page_to_screen(const View& v, double px, double py) const {
        const double z = std::max(v.zoom, 1e-9);
        return {(px - (v.cx - v.vw * 0.5 / z)) * v.zoom + canvas_.x0, (py - (v.cy - v.vh * 0.5 / z)) * v.zoom + canvas_.y0};
    }
    std::pair<double, double> screen_to_page(const View& v, double sx, double sy) const {
        const double z = std::max(v.zoom, 1e-9);
        return {(sx - canvas_.x0) / z + (v.cx - v.vw * 0.5 / z), (sy - canvas_.y0) / z + (v.cy - v.vh * 0.5 / z)};
    }
    // Waits until the view differs from `before`; the new view.
    View view_changed_from(const View& before) {
        View v = before;
        for (int i = 0; i < 200; ++i) {
            v = view();
            if (v.zoom != before.zoom || v.cx != before.cx || v.cy != before.cy) return v;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "the view never changed";
        return v;
    }
    // The red rectangle covers page (0, 0)-(200, 100), the blue ellipse (260, 0)-(380, 100).
    void expect_fixture_at(const Pixmap& shot, const View& v) {
        for (auto [px, py] : {std::pair{10.0, 10.0}, {100.0, 50.0}, {190.0, 90.0}}) {
            auto [sx, sy] = page_to_screen(v, px, py);
            EXPECT_TRUE(color_near(shot, sx, sy, 0xFF0000)) << "page " << px << ", " << py;
        }
        auto [ex, ey] = page_to_screen(v, 320, 50);
        EXPECT_TRUE(color_near(shot, ex, ey, 0x0000FF));
        // Between them and around them: the page's own colour.
        for (auto [px, py] : {std::pair{230.0, 50.0}, {100.0, -40.0}, {100.0, 140.0}}) {
            auto [sx, sy] = page_to_screen(v, px, py);
            EXPECT_TRUE(color_near(shot, sx, sy, 0xF5F5F5)) << "page " << px << ", " << py;
        }
    }

    // Time for the window to draw the input sent so far, as between the motions of a hand.
    static void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(120)); }

    // Real pointer input at a window point.
    void pointer_to(double x, double y) {
        input_->move(origin_.first + static_cast<int>(x), origin_.second + static_cast<int>(y));
    }
    void click_at(double x, double y) {
        pointer_to(x, y);
        input_->click(1);
    }

    // Polls the interface snapshot until `ok` holds for it (ten seconds at most); the last snapshot.
    Json inspect_until(const std::function<bool(const Json&)>& ok) {
        Json s;
        for (int i = 0; i < 200; ++i) {
            s = app().call("ui.inspect");
            if (s.is_object() && ok(s)) return s;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "the interface never reached the state asked for: " << s.dump();
        return s;
    }

    Box toolbar() const {
        const double cx = canvas_.cx();
        return {cx - kBarWidth / 2, canvas_.y1 - kBarLift - kBarHeight, cx + kBarWidth / 2, canvas_.y1 - kBarLift};
    }
    // The centre of the button of tool group `index` (0 move, 1 frame, 2 shapes, ...).
    std::pair<double, double> group_button(int index) const {
        const Box bar = toolbar();
        return {bar.x0 + 8 + index * kGroupStep + 16, bar.cy()};
    }

    static VirtualScreen* screen_;
    std::unique_ptr<GuiProgram> program_;
    std::unique_ptr<XInput> input_;
    Json fixture_;
    Box canvas_;
    std::pair<int, int> origin_;
};

VirtualScreen* Window::screen_ = nullptr;

TEST_F(Window, DrawsThePanelsAndTheToolbarWithMoveChosen) {
    auto shot = app().screenshot("start");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 1440u);
    EXPECT_EQ(shot->height, 900u);
    // Light panels on both sides of the canvas.
    EXPECT_TRUE(color_near(*shot, canvas_.x0 - 120, canvas_.cy(), 0xFFFFFF));
    EXPECT_TRUE(color_near(*shot, canvas_.x1 + 120, canvas_.cy(), 0xFFFFFF));
    // The bar is drawn on the panel colour; the Move button, chosen, on the accent (away from its icon).
    const Box bar = toolbar();
    EXPECT_TRUE(color_near(*shot, bar.cx(), bar.y0 + 3, 0xFFFFFF));
    const auto [mx, my] = group_button(0);
    EXPECT_TRUE(color_near(*shot, mx - 12, my, 0x0D99FF));
    EXPECT_TRUE(color_near(*shot, mx, my - 12, 0x0D99FF));
    const auto [sx, sy] = group_button(2);
    EXPECT_TRUE(color_near(*shot, sx - 12, sy, 0xFFFFFF));
}

TEST_F(Window, TheCanvasShowsThePageWithItsLayers) {
    const View v = view();
    EXPECT_EQ(v.vw, canvas_.x1 - canvas_.x0);
    EXPECT_EQ(v.vh, canvas_.y1 - canvas_.y0);
    auto shot = app().screenshot("canvas");
    ASSERT_TRUE(shot);
    expect_fixture_at(*shot, v);
}

TEST_F(Window, CtrlWheelZoomKeepsThePagePointUnderThePointer) {
    const View before = view();
    const auto [px, py] = std::pair{30.0, 20.0};  // near the rectangle's top-left corner
    const auto [sx, sy] = page_to_screen(before, px, py);
    pointer_to(sx, sy);
    // A hand holds Ctrl over several frames; events sent in one burst would all land in one frame.
    input_->key("Control_L", true);
    settle();
    input_->click(4);  // wheel up
    settle();
    input_->key("Control_L", false);
    const View after = view_changed_from(before);
    EXPECT_GT(after.zoom, before.zoom);
    const auto [qx, qy] = screen_to_page(after, sx, sy);
    EXPECT_NEAR(qx, px, 1.0 / after.zoom + 0.5);
    EXPECT_NEAR(qy, py, 1.0 / after.zoom + 0.5);
    // Wait for the new image, then look: the layers sit where the new view puts them.
    inspect_until([](const Json& j) { return !j["canvas"]["renderWork"].is_null(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    auto shot = app().screenshot("zoomed");
    ASSERT_TRUE(shot);
    expect_fixture_at(*shot, view());
    EXPECT_TRUE(color_near(*shot, sx + 2, sy + 2, 0xFF0000));
}

TEST_F(Window, AMiddleDragMovesTheImageAtOnceAndAfterTheNewImage) {
    const View before = view();
    const auto [sx, sy] = page_to_screen(before, 230, 50);
    constexpr double dx = 150, dy = 80;
    pointer_to(sx, sy);
    settle();
    input_->button(2, true);
    settle();
    for (int step = 1; step <= 5; ++step) {
        pointer_to(sx + dx * step / 5, sy + dy * step / 5);
        settle();
    }
    const View moved = view_changed_from(before);
    // The view's centre moved against the pointer, by the drag in page units.
    EXPECT_NEAR(moved.cx, before.cx - dx / before.zoom, 1.0);
    EXPECT_NEAR(moved.cy, before.cy - dy / before.zoom, 1.0);
    auto during = app().screenshot("pan-during");
    ASSERT_TRUE(during);
    expect_fixture_at(*during, view());
    input_->button(2, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    auto after = app().screenshot("pan-after");
    ASSERT_TRUE(after);
    expect_fixture_at(*after, view());
    // The rectangle left the place it was at before the drag.
    auto [ox, oy] = page_to_screen(before, 100, 50);
    EXPECT_FALSE(color_near(*after, ox - 60, oy, 0xFF0000));
}

TEST_F(Window, AnIdleWindowDrawsNoFrames) {
    // Let the start-up frames and the first image pass, with the pointer parked on the canvas.
    pointer_to(canvas_.cx(), canvas_.cy());
    inspect_until([](const Json& j) { return !j["canvas"]["renderWork"].is_null(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::uint64_t first = app().call("ui.inspect")["framesDrawn"].get<std::uint64_t>();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::uint64_t second = app().call("ui.inspect")["framesDrawn"].get<std::uint64_t>();
    // Only the frames that answered the two requests, not a frame per refresh of the screen.
    EXPECT_LE(second - first, 4u);
}

TEST_F(Window, AClickOnShapeToolsChoosesTheRectangle) {
    const auto [sx, sy] = group_button(2);
    click_at(sx, sy);
    Json s = inspect_until([](const Json& j) { return j["tool"]["tool"] == "rectangle"; });
    EXPECT_EQ(s["status"]["tool"], "rectangle");
    auto shot = app().screenshot("shape-tools");
    ASSERT_TRUE(shot);
    // The accent moved from Move to the shapes button.
    EXPECT_TRUE(color_near(*shot, sx - 12, sy, 0x0D99FF));
    const auto [mx, my] = group_button(0);
    EXPECT_FALSE(color_near(*shot, mx - 12, my, 0x0D99FF));
}

TEST_F(Window, SelectAreaShowsItsToast) {
    app().execute("select.area");
    auto shot = app().screenshot("toast");
    ASSERT_TRUE(shot);
    // The toast's bottom edge sits 96 above the window's bottom, centred; probed in its padding.
    const double cx = shot->width / 2.0, bottom = shot->height - 96.0;
    EXPECT_TRUE(color_near(*shot, cx, bottom - 3, 0x1E1E1E));
    EXPECT_TRUE(color_near(*shot, cx, bottom + 3, 0xF5F5F5, 24));
}

TEST_F(Window, DarkThemePaintsThePanelsDark) {
    app().execute("view.themeDark");
    Json s = inspect_until([](const Json& j) { return j["dark"] == true; });
    auto shot = app().screenshot("dark");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(color_near(*shot, canvas_.x0 - 120, canvas_.cy(), 0x2C2C2C));
    EXPECT_TRUE(color_near(*shot, canvas_.x1 + 120, canvas_.cy(), 0x2C2C2C));
    EXPECT_TRUE(color_near(*shot, toolbar().cx(), toolbar().y0 + 3, 0x2C2C2C));
}

}  // namespace
}  // namespace zelto::gui_test
