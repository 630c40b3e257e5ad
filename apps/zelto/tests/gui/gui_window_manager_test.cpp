// The program under a window manager, as a desktop runs it: the stacking of the file chooser it starts,
// and the first context menu as the screen shows it before anything else draws a frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include <fmt/format.h>

#include "gui_program.hpp"
#include "gui_window_fixture.hpp"
#include "window_manager.hpp"
#include "x_display.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto::gui_test {
namespace {

bool program_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (std::size_t at = 0; at <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        if (::access((std::filesystem::path(dirs.substr(at, end - at)) / name).c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
}

// A screen of its own for each test (its size is the test's), openbox managing it, and the program on it.
class UnderWindowManager : public ::testing::Test {
protected:
    void start(int width, int height) {
        ZELTO_REQUIRE_INSTALLED(WindowManager::installed(),
                                "openbox is not on PATH: a program's stacking and placing is tried only under a window manager");
        width_ = width;
        height_ = height;
        screen_ = std::make_unique<VirtualScreen>(width, height, 24);
        ZELTO_REQUIRE_SCREEN(screen_->display());
        wm_ = std::make_unique<WindowManager>(screen_->display());
        ASSERT_TRUE(wm_->running()) << "openbox did not take the screen";
        program_ = std::make_unique<GuiProgram>(screen_->display());
        ASSERT_TRUE(program_->ready()) << "the program did not report its control port";
        input_ = std::make_unique<XInput>(screen_->display());
        ASSERT_TRUE(input_->connected());
        ASSERT_TRUE(input_->has_xtest());
        ASSERT_TRUE(app().frames_until([&] { return main_window().has_value(); })) << "openbox never managed the window";
    }
    void TearDown() override {
        if (!program_ || !program_->ready()) return;
        EXPECT_EQ(app().call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
        EXPECT_EQ(app().wait_exit(), 0) << app().stderr_tail();
    }
    GuiProgram& app() { return *program_; }
    std::optional<unsigned long> main_window() { return wm_->window_of(app().pid(), "Zelto"); }
    // A key pressed with the modifier held, each held over a frame as a hand holds it.
    void chord(const char* modifier, const char* key) {
        input_->key(modifier, true);
        input_->key(key, true);
        app().await_frames(1);
        input_->key(key, false);
        input_->key(modifier, false);
        app().settle();
    }
    void click_at(int x, int y, int button = 1) {
        input_->move(x, y);
        app().await_frames(1);
        input_->click(button);
        app().settle();
    }

    // The whole screen, window manager's frames and all, kept as a PNG when ZELTO_GUI_SHOTS names a folder.
    std::optional<Pixmap> keep_screen(const std::string& name) {
        std::optional<Pixmap> shot = grab_screen(screen_->display(), width_, height_);
        if (const char* keep = std::getenv("ZELTO_GUI_SHOTS"); keep && shot)
            if (auto png = render_encode_png(*shot))
                std::ofstream(std::filesystem::path(keep) / (name + ".png"), std::ios::binary)
                    .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        return shot;
    }

    int width_ = 0, height_ = 0;
    std::unique_ptr<VirtualScreen> screen_;
    std::unique_ptr<WindowManager> wm_;
    std::unique_ptr<GuiProgram> program_;
    std::unique_ptr<XInput> input_;
};

// zenity's file chooser takes no parent from the command line: a click on the program's window, outside
// the chooser, must leave the chooser over it (and raise nothing over it), as a dialog of the program's own.
TEST_F(UnderWindowManager, AFileChooserStaysOverTheWindowItWasOpenedFrom) {
    ZELTO_REQUIRE_INSTALLED(program_on_path("zenity"), "zenity is not on PATH");
    start(1600, 1000);
    if (HasFatalFailure() || IsSkipped()) return;
    const unsigned long main = *main_window();
    const std::array<int, 4> whole = *wm_->framed_rect(main);
    // File ▸ Open… from the keyboard, the window having it.
    click_at((whole[0] + whole[2]) / 2, (whole[1] + whole[3]) / 2);
    chord("Control_L", "o");
    std::optional<unsigned long> chooser;
    ASSERT_TRUE(app().frames_until([&] { return (chooser = wm_->window_not_of(app().pid())).has_value(); },
                                   std::chrono::seconds(60)))
        << "no chooser window came";
    // Its hints are in before a hand could reach the window behind it: the program looks at the chooser as
    // it comes, and the window manager at the hints as they change.
    (void)app().frames_until([&] { return wm_->transient_for(*chooser).has_value(); }, std::chrono::seconds(20));
    ASSERT_TRUE(wm_->caught_up());
    std::vector<unsigned long> order = wm_->stacking();
    const auto above = [&](unsigned long top, unsigned long below) {
        const auto t = std::find(order.begin(), order.end(), top), b = std::find(order.begin(), order.end(), below);
        return t != order.end() && b != order.end() && t > b;
    };
    ASSERT_TRUE(above(*chooser, main)) << "the chooser opened behind the window";
    // A point of the program's window that the chooser (with its frame) leaves free: left of it, else right.
    const std::array<int, 4> dialog = *wm_->framed_rect(*chooser);
    const int x = dialog[0] - whole[0] > 40 ? (whole[0] + dialog[0]) / 2 : (dialog[2] + whole[2]) / 2;
    ASSERT_TRUE(x > whole[0] && x < whole[2] && (x < dialog[0] || x > dialog[2]))
        << "the chooser covers the whole window: " << dialog[0] << ".." << dialog[2];
    const int y = (whole[1] + whole[3]) / 2;
    input_->move(x, y);
    input_->click(1);
    ASSERT_TRUE(wm_->caught_up());
    app().settle();
    order = wm_->stacking();
    keep_screen("chooser-after-click");
    EXPECT_TRUE(above(*chooser, main)) << "a click on the window sent the chooser behind it";
    EXPECT_EQ(wm_->transient_for(*chooser), main);
    // Closed as its close button does: the program goes on, the chooser gone.
    EXPECT_TRUE(input_->request_close(*chooser));
    EXPECT_TRUE(app().frames_until([&] { return !wm_->window_not_of(app().pid()).has_value(); }, std::chrono::seconds(60)))
        << "the chooser stayed after it was closed";
}

// The menu on the screen as it shows: the box of its dark fill, and whether it shows whole.
struct MenuSeen {
    Box box;
    bool whole = false;
};
// The menu is the widest run of its fill on a row (interface texts in the same dark are short), followed
// up and down its left padding, which no row's highlight nor separator reaches. It shows whole when its
// rounded corners do: one cut off at an edge (or drawn where it stood before it was moved, its rows
// clipped there) ends in a straight edge of fill.
std::optional<MenuSeen> menu_on_screen(const Pixmap& screen, const std::array<int, 4>& within) {
    const auto fill = [&](int x, int y) { return color_near(screen, x, y, kMenuFill, 4).ok; };
    int best = 0, bx = 0, by = 0;
    for (int y = within[1]; y < within[3]; y += 2)
        for (int x = within[0]; x < within[2];) {
            if (!fill(x, y)) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < within[2] && fill(x, y)) ++x;
            if (x - from > best) best = x - from, bx = from, by = y;
        }
    if (best < 150) return std::nullopt;
    const int column = bx + 6;
    int top = by, bottom = by;
    while (top > within[1] && fill(column, top - 1)) --top;
    while (bottom + 1 < within[3] && fill(column, bottom + 1)) ++bottom;
    MenuSeen seen{Box{double(bx), double(top), double(bx + best - 1), double(bottom)}, false};
    seen.whole = !fill(bx, top) && !fill(bx + best - 1, top) && !fill(bx, bottom) && !fill(bx + best - 1, bottom);
    return seen;
}

struct FirstMenuCase {
    const char* name;
    int width, height;
    // Where the right click goes, at these shares of the window: on the empty canvas, or on a layer there
    // (whose menu is taller than the window's room below it).
    bool on_layer;
    double fx, fy;
    // A menu opened once before on the empty canvas near its bottom, shorter: the layer's is placed by that
    // height.
    bool after_a_shorter_one;
};

void PrintTo(const FirstMenuCase& c, std::ostream* os) { *os << c.name; }

// The context menu the first right click after a start opens, placed by a height it learns only as it
// shows, is drawn whole where it stands by the frames the click brings, before anything else draws one:
// not with its top entries cut off. The screen is looked at as the X server holds it, which asks the
// program for no frame (every look through the control channel draws one).
class FirstContextMenu : public UnderWindowManager, public ::testing::WithParamInterface<FirstMenuCase> {};

TEST_P(FirstContextMenu, ShowsWholeBeforeAnythingElseDraws) {
    const FirstMenuCase c = GetParam();
    start(c.width, c.height);
    if (HasFatalFailure() || IsSkipped()) return;
    const std::array<int, 4> win = *wm_->framed_rect(*main_window());
    const auto at = [&](double fx, double fy) {
        return std::pair{static_cast<int>(win[0] + fx * (win[2] - win[0])), static_cast<int>(win[1] + fy * (win[3] - win[1]))};
    };
    // Waits for the menu as the screen shows it, asking the program for nothing; the last box seen. A menu
    // opened again may show a frame at the size it had before it takes its new entries' (the layer's,
    // of some twenty entries, is taller than `least`).
    const auto menu_shown = [&](const std::string& what, double least) {
        std::optional<MenuSeen> seen;
        const auto shown_whole = [&] { return seen && seen->whole && seen->box.y1 - seen->box.y0 >= least; };
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!shown_whole() && std::chrono::steady_clock::now() < end) {
            const std::optional<Pixmap> screen = grab_screen(screen_->display(), width_, height_);
            if (!screen) break;
            seen = menu_on_screen(*screen, win);
        }
        keep_screen(std::string(c.name) + "-" + what);
        EXPECT_TRUE(shown_whole()) << what << ": the menu never showed whole before anything else drew a frame"
                                         << (seen ? fmt::format(" (its fill {} {} {} {})", seen->box.x0, seen->box.y0,
                                                                seen->box.x1, seen->box.y1)
                                                  : std::string(" (none showed)"));
        return seen ? std::optional<Box>(seen->box) : std::nullopt;
    };
    std::pair<int, int> click = at(c.fx, c.fy);
    if (c.on_layer) {
        // A rectangle under that point, through the canvas's mapping from the page to the window.
        const Json look = app().call("ui.inspect");
        const Box canvas = box_of(look["canvas"]["rect"]);
        const Json v = app().execute("view.get");
        const double z = std::max(v["zoom"].get<double>(), 1e-9);
        const std::array<int, 4> client = *input_->window_rect(*main_window());
        const double px = (click.first - client[0] - canvas.x0) / z + (v["cx"].get<double>() - v["vw"].get<double>() * 0.5 / z);
        const double py = (click.second - client[1] - canvas.y0) / z + (v["cy"].get<double>() - v["vh"].get<double>() * 0.5 / z);
        app().execute("node.create", Json{{"type", "rectangle"}, {"x", px - 40}, {"y", py - 30}, {"width", 80}, {"height", 60}});
        app().execute("select.set", Json{{"ids", Json::array()}});
        app().settle();
    }
    if (c.after_a_shorter_one) {
        const auto [x, y] = at(0.45, 0.9);
        input_->move(x, y);
        input_->click(3);
        (void)menu_shown("shorter", 0);
        input_->key("Escape", true);
        input_->key("Escape", false);
        app().settle();
        input_->move(click.first, click.second);
        app().settle();
    } else {
        input_->move(click.first, click.second);
    }
    input_->click(3);
    const std::optional<Box> shown = menu_shown("menu", c.on_layer ? 400 : 0);
    ASSERT_TRUE(shown);
    // What it shows then is where it stays: frames drawn now show the same menu.
    app().settle();
    const std::optional<Pixmap> later = grab_screen(screen_->display(), width_, height_);
    ASSERT_TRUE(later);
    const std::optional<MenuSeen> settled = menu_on_screen(*later, win);
    ASSERT_TRUE(settled);
    EXPECT_TRUE(settled->whole);
    const auto text = [](const Box& b) { return fmt::format("{},{} - {},{}", b.x0, b.y0, b.x1, b.y1); };
    EXPECT_EQ(*shown, settled->box) << "the menu moved after it showed: " << text(*shown) << " then " << text(settled->box);
}

INSTANTIATE_TEST_SUITE_P(
    UnderWindowManager, FirstContextMenu,
    ::testing::Values(FirstMenuCase{"canvas_800x600", 800, 600, false, 0.6, 0.85, false},
                      FirstMenuCase{"canvas_1280x800", 1280, 800, false, 0.78, 0.93, false},
                      FirstMenuCase{"layer_1440x900", 1440, 900, true, 0.7, 0.8, false},
                      FirstMenuCase{"layer_after_canvas_1280x800", 1280, 800, true, 0.6, 0.55, true}),
    [](const ::testing::TestParamInfo<FirstMenuCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace zelto::gui_test
