#pragma once
// The program in a real window on a virtual X screen with a fixture document: a red 200 x 100
// rectangle and a blue ellipse beside it, reached through real input and the control channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui_program.hpp"
#include "test_step.hpp"
#include "x_display.hpp"
#include "zelto/testkit/required_install.hpp"

// Hosting a session needs this machine's loopback network: a developer's sandbox may lack it, so a test that
// hosts skips there; under CI, where it is always there, a failure to host fails the test instead of hiding.
#define ZELTO_REQUIRE_NETWORK_LINK(present, what)                                                   \
    do {                                                                                          \
        if (!(present)) {                                                                         \
            if (::zelto::testkit::installs_required()) FAIL() << what << " (under CI it must host)"; \
            GTEST_SKIP() << what;                                                                 \
        }                                                                                         \
    } while (false)

namespace zelto::gui_test {

constexpr int kScreenW = 1600, kScreenH = 1000;
// Colours the window draws: the panels' white, the pickers' and menus' dark fill and the fixture's red.
constexpr std::uint32_t kPanel = 0xFFFFFF, kPicker = 0x1E1E1E, kMenuFill = 0x1E1E1E, kRed = 0xFF0000;

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double cx() const { return (x0 + x1) / 2; }
    double cy() const { return (y0 + y1) / 2; }
    friend bool operator==(const Box&, const Box&) = default;
};

// The canvas view as the engine keeps it: the page point at the centre, the zoom and the view's size.
// Pixels of the box (edges included) within `tolerance` of the colour in every channel, sampled every `step` pixels.
inline int count_near(const Pixmap& img, const Box& area, std::uint32_t colour, int tolerance, double step = 1) {
    int n = 0;
    for (double y = area.y0; y <= area.y1; y += step)
        for (double x = area.x0; x <= area.x1; x += step) n += color_near(img, x, y, colour, tolerance) ? 1 : 0;
    return n;
}

struct View {
    double cx = 0, cy = 0, zoom = 1, vw = 0, vh = 0;
};

inline Box box_of(const Json& rect) {
    return {rect[0].get<double>(), rect[1].get<double>(), rect[2].get<double>(), rect[3].get<double>()};
}

// The roles tests look widgets up by.
enum class Role {
    PageTab,
    TreeItem,
    ToggleButton,
    PushButton,
    Option,
    Entry,
    ComboBox,
    CheckMenuItem,
    ToolBar,
    SpinButton,
    Grouping,
    MenuItem,
    Dialog,
    CheckBox,
    RadioButton,
    StatusBar,
    Label,
};

// The window rectangles the program publishes for its widgets of a role and name, in tree order; a
// widget's name is the name given or starts with it and a comma or colon (any name when empty).
// Looked for frame by frame until at least one shows (at least `frames` frames and a tenth of a second for
// each), none after that.
std::vector<Box> published_widgets(GuiProgram& program, Role role, const std::string& name, int frames = 60);
// The same as the reader sees the tree at this moment, in one look: no frame is waited for.
std::vector<Box> published_widgets_now(Role role, const std::string& name);
// The program's application is on the reader's desktop (looked for up to 20 s): without it every widget
// reads as not published.
bool application_published();
// True when the reader buses run, every program started afterwards publishing its tree on them.
bool reader_buses_ready();

// The program started afresh for each test on a virtual screen shared by the suite, with real input
// into it; it is told to quit after the test.
class ProgramOnScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() { screen_ = new VirtualScreen(kScreenW, kScreenH, 24); }
    static void TearDownTestSuite() {
        delete screen_;
        screen_ = nullptr;
    }
    // A test's SetUp calls it first and returns when it skipped or failed (`started()` false). With
    // `reader` the program publishes its widgets to a screen reader, where `widget` finds them.
    void start_program(bool reader = false) {
        ZELTO_REQUIRE_SCREEN(screen_->display());
        if (reader) ZELTO_REQUIRE_INSTALLED(reader_buses_ready(), "no private accessibility bus could be started");
        program_ = std::make_unique<GuiProgram>(screen_->display());
        ASSERT_TRUE(program_->ready()) << "the program did not report its control port";
        input_ = std::make_unique<XInput>(screen_->display());
        ASSERT_TRUE(input_->connected());
        ASSERT_TRUE(input_->has_xtest());
    }
    bool started() const { return !IsSkipped() && !HasFatalFailure() && program_ && input_; }
    void TearDown() override {
        if (!program_ || !program_->ready()) return;
        EXPECT_EQ(app().call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
        const int code = app().wait_exit();
        EXPECT_EQ(code, 0) << app().stderr_tail();
    }
    GuiProgram& app() { return *program_; }
    // The rectangle of the first widget of `role` named `name` the program publishes (a failure when
    // none shows), and of all of them.
    Box widget(Role role, const std::string& name) {
        const std::vector<Box> all = published_widgets(app(), role, name);
        EXPECT_FALSE(all.empty()) << "no widget named \"" << name << "\" was published";
        return all.empty() ? Box{} : all.front();
    }
    std::vector<Box> widgets(Role role, const std::string& name) { return published_widgets(app(), role, name); }
    // Whether no widget of `role` named `name` is published any more, looked for frame by frame.
    bool unpublished(Role role, const std::string& name) {
        if (!application_published()) return false;
        return app().frames_until([&] { return published_widgets(app(), role, name, 1).empty(); },
                                  std::chrono::seconds(6), 60);
    }
    Json inspect_until(const std::function<bool(const Json&)>& ok) { return app().inspect_until(ok); }
    // The window drew the input sent so far, as between the motions of a hand.
    void settle() { app().settle(); }
    // A key held over a frame of the window's, as a hand holds it: the toolkit's own fields read key
    // state once a frame, and a press released within one frame never reaches them.
    void tap(const char* keysym_name) {
        input_->key(keysym_name, true);
        app().await_frames(1);
        input_->key(keysym_name, false);
        settle();
    }
    // Lower-case letters, digits and spaces typed key by key.
    void type_letters(std::string_view letters) {
        for (char c : letters) {
            const char name[2] = {c, '\0'};
            tap(c == ' ' ? "space" : name);
        }
    }
    // A key pressed with the modifiers held, as a hand does it.
    void chord(std::initializer_list<const char*> modifiers, const char* key) {
        for (const char* m : modifiers) input_->key(m, true);
        tap(key);
        for (const char* m : modifiers) input_->key(m, false);
        settle();
    }
    // Alt+Ctrl+S as a hand presses it: the history opens with the new-version form focused.
    void save_version_keys() {
        input_->key("Control_L", true);
        input_->key("Alt_L", true);
        tap("s");
        input_->key("Alt_L", false);
        input_->key("Control_L", false);
        input_->flush();
        inspect_until([](const Json& j) { return j["versionHistory"] == true; });
    }
    // Screenshots until `ok` holds for one (the canvas image is made off the interface thread and
    // shown when it is ready); the last one taken.
    std::optional<Pixmap> shot_until(const std::string& name, const std::function<bool(const Pixmap&)>& ok) {
        std::optional<Pixmap> shot;
        inspect_until([&](const Json&) {
            shot = app().screenshot(name);
            return shot && ok(*shot);
        });
        return shot;
    }

    // The clipboard's text as another program reads it (as `target` when named: a type, or TARGETS for
    // the list of types offered); none when the reader is missing or nothing is offered as that.
    std::optional<std::string> clipboard_text(const std::string& target = {}) {
        const std::string cmd = "DISPLAY=" + screen_->display() + " timeout 10 xclip -selection clipboard -o" +
                                (target.empty() ? std::string() : " -t '" + target + "'");
        std::string text;
        FILE* pipe = ::popen(cmd.c_str(), "r");
        if (!pipe) return std::nullopt;
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) text.append(buf, n);
        if (::pclose(pipe) != 0) return std::nullopt;
        return text;
    }

    inline static VirtualScreen* screen_ = nullptr;
    std::unique_ptr<GuiProgram> program_;
    std::unique_ptr<XInput> input_;
};

class Window : public ProgramOnScreen {
protected:
    void SetUp() override {
        start_program(true);
        if (!started()) return;
        fixture_ = build_fixture();
        const Json inspect = app().call("ui.inspect");
        ASSERT_TRUE(inspect.is_object());
        canvas_ = box_of(inspect["canvas"]["rect"]);
        auto origin = input_->window_origin("Zelto");
        ASSERT_TRUE(origin) << "no window titled Zelto on the screen";
        origin_ = *origin;
    }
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
        inspect_until([&](const Json&) {
            v = view();
            return v.zoom != before.zoom || v.cx != before.cx || v.cy != before.cy;
        });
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

    // A screenshot once the window drew what was asked (empty, and a failure, when none came).
    Pixmap settled_shot(const char* name) {
        settle();
        auto s = app().screenshot(name);
        EXPECT_TRUE(s);
        return s ? *s : Pixmap{};
    }
    // The window focused and a click on a bare spot of the canvas, which gives the canvas the keyboard.
    void keyboard_to_canvas() {
        ASSERT_TRUE(input_->focus("Zelto"));
        click_at(canvas_.x0 + 20, canvas_.y1 - 20);
        settle();
    }
    // Real pointer input at a window point.
    void pointer_to(double x, double y) {
        input_->move(origin_.first + static_cast<int>(x), origin_.second + static_cast<int>(y));
    }
    // As a hand clicks: the window draws the pointer over the widget before the press, and the button is
    // held over a frame. A busy machine hands a move and a press sent together to one frame, where the
    // widgets still judge hover by the pointer's last place.
    void click_at(double x, double y) {
        pointer_to(x, y);
        input_->flush();
        settle();
        input_->button(1, true);
        app().await_frames(1);
        input_->button(1, false);
    }


    // The button of tool group `index` (0 move, 1 frame, 2 shapes, ...): the toggle buttons inside the
    // tool bar the program publishes (its name is translated), from the left.
    Box group_box(std::size_t index) {
        const Box bar = widget(Role::ToolBar, "");
        std::vector<Box> in_bar;
        for (const Box& b : widgets(Role::ToggleButton, ""))
            if (b.cx() > bar.x0 && b.cx() < bar.x1 && b.cy() > bar.y0 && b.cy() < bar.y1) in_bar.push_back(b);
        std::ranges::sort(in_bar, {}, &Box::x0);
        if (index >= in_bar.size()) {
            ADD_FAILURE() << "no tool group " << index << " in the bar";
            return bar;
        }
        return in_bar[index];
    }
    std::pair<double, double> group_button(std::size_t index) {
        const Box b = group_box(index);
        return {b.cx(), b.cy()};
    }
    // A point of the bar's own fill: just above the Move button (the published bar is the toolkit
    // window around it, margins included).
    std::pair<double, double> bar_fill() {
        const Box move = group_box(0);
        return {move.cx(), move.y0 - 3};
    }

    Json fixture_;
    Box canvas_;
    std::pair<int, int> origin_;
};

}  // namespace zelto::gui_test
