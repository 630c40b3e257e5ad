// The program in a real window on a virtual X screen: what it draws, how it answers real input, and
// that it ends cleanly.
#include <gtest/gtest.h>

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
