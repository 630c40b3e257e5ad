// The widget gallery on a virtual X screen: real clicks, drags and typing change its widgets, the lines
// it prints name the new values, and the screen shows the fills of their states.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <optional>
#include <vector>

#include "gui_program.hpp"
#include "test_dir.hpp"
#include "x_display.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/testkit/process.hpp"

// The X headers come last: their short macro names clash with the test library's.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include "zelto_test_paths.hpp"

#undef None
#undef Bool
#undef Status
#undef True
#undef False
#undef Success

namespace zelto::gui_test {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kAccent = 0x0D99FF, kHoverFill = 0xF5F5F5, kPage = 0xFFFFFF, kRing = 0x006BD1;

struct Place {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double cx() const { return (x0 + x1) / 2; }
    double cy() const { return (y0 + y1) / 2; }
};

// The gallery as a child whose standard output is read line by line as it comes.
class GalleryProcess {
public:
    GalleryProcess(const std::string& display, const std::filesystem::path& err) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        child_.emplace(ZELTO_GALLERY_PATH, std::vector<std::string>{"--frames"},
                       std::vector<std::string>{"DISPLAY=" + display, "SDL_VIDEODRIVER", "WAYLAND_DISPLAY",
                                                "LIBGL_ALWAYS_SOFTWARE=1", "ASAN_OPTIONS=detect_leaks=0"},
                       err, fds[1]);
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~GalleryProcess() {
        child_.reset();
        if (out_ >= 0) ::close(out_);
    }
    GalleryProcess(const GalleryProcess&) = delete;
    GalleryProcess& operator=(const GalleryProcess&) = delete;

    bool started() const { return child_ && child_->started() && out_ >= 0; }

    // The next line not read before that starts with `prefix`, waiting up to `limit`; lines passed over
    // are kept in `seen`.
    std::optional<std::string> line_starting(const std::string& prefix, std::chrono::milliseconds limit = 10s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (true) {
            while (next_ < lines_.size()) {
                const std::string& l = lines_[next_++];
                if (l.rfind(prefix, 0) == 0) return l;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !read_some(left)) return std::nullopt;
        }
    }
    // Skips what was printed so far.
    void drain() {
        while (read_some(0ms)) {}
        next_ = lines_.size();
    }
    // The frames drawn as far as the gallery has said.
    std::uint64_t frames() {
        while (read_some(0ms)) {}
        return frames_;
    }
    // Waits until a frame after `after` has left the gallery owing none (ten seconds at most).
    void until_idle(std::uint64_t after) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!(frames_ > after && idle_)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !read_some(left)) return;
        }
    }
    // Asks the window to close, as the desktop does; the exit code.
    int quit() {
        if (!started()) return -1;
        child_->signal(SIGTERM);
        return child_->wait(30s);
    }

private:
    bool read_some(std::chrono::milliseconds limit) {
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(limit.count())) <= 0) return false;
        char buf[4096];
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n <= 0) return false;
        partial_.append(buf, static_cast<std::size_t>(n));
        for (auto at = partial_.find('\n'); at != std::string::npos; at = partial_.find('\n')) {
            std::string line = partial_.substr(0, at);
            partial_.erase(0, at + 1);
            // "frame N", with " idle" when the frame left none owed, is kept apart from the value lines.
            if (line.starts_with("frame ")) {
                idle_ = line.ends_with(" idle");
                frames_ = std::strtoull(line.c_str() + 6, nullptr, 10);
                continue;
            }
            lines_.push_back(std::move(line));
        }
        return true;
    }

    std::optional<testkit::ChildProcess> child_;
    int out_ = -1;
    std::string partial_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    std::uint64_t frames_ = 0;
    bool idle_ = false;
};

constexpr int kScreenW = 1200, kScreenH = 800;

class Gallery : public ::testing::Test {
protected:
    static void SetUpTestSuite() { screen_ = new VirtualScreen(kScreenW, kScreenH, 24); }
    static void TearDownTestSuite() {
        delete screen_;
        screen_ = nullptr;
    }
    void SetUp() override {
        ZELTO_REQUIRE_SCREEN(screen_->display());
        gallery_ = std::make_unique<GalleryProcess>(screen_->display(), dir_.path / "stderr.txt");
        ASSERT_TRUE(gallery_->started());
        // The places of the widgets come before "ready".
        for (int i = 0; i < 200; ++i) {
            auto line = gallery_->line_starting("", 60s);
            ASSERT_TRUE(line) << "the gallery did not start: " << stderr_text();
            if (*line == "ready") break;
            std::istringstream in(*line);
            std::string word, name;
            Place p;
            if (in >> word >> name >> p.x0 >> p.y0 >> p.x1 >> p.y1 && word == "rect") places_[name] = p;
        }
        input_ = std::make_unique<XInput>(screen_->display());
        ASSERT_TRUE(input_->connected() && input_->has_xtest());
        auto origin = input_->window_origin("Widget gallery");
        ASSERT_TRUE(origin) << "no window titled Widget gallery";
        origin_ = *origin;
        ASSERT_TRUE(input_->focus("Widget gallery"));
    }
    void TearDown() override {
        if (!gallery_ || !gallery_->started()) return;
        EXPECT_EQ(gallery_->quit(), 0) << stderr_text();
    }
    std::string stderr_text() const {
        std::ifstream in(dir_.path / "stderr.txt");
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    Place at(const std::string& name) {
        auto it = places_.find(name);
        EXPECT_NE(it, places_.end()) << "the gallery reported no place for " << name;
        return it == places_.end() ? Place{} : it->second;
    }
    // Sends input and returns once the gallery drew it: every event it gets asks for frames, and it
    // says which frame left none owed.
    void send(const std::function<void()>& input) {
        const std::uint64_t mark = gallery_->frames();
        input();
        gallery_->until_idle(mark);
    }
    void pointer_to(double x, double y) {
        send([&] { input_->move(origin_.first + static_cast<int>(x), origin_.second + static_cast<int>(y)); });
    }
    void button(int number, bool down) {
        send([&] { input_->button(number, down); });
    }
    void key(const char* name, bool down) {
        send([&] { input_->key(name, down); });
    }
    // The pointer rests on the place for a frame before the press, as a hand's does.
    void press_at(double x, double y, int number = 1) {
        pointer_to(x + 1, y);
        pointer_to(x, y);
        button(number, true);
    }
    void click_at(double x, double y, int number = 1) {
        press_at(x, y, number);
        button(number, false);
    }
    // Down and up a frame apart: the toolkit's own fields read key state once a frame.
    void tap(const char* name) {
        key(name, true);
        key(name, false);
    }
    // Ctrl+A: the whole text of the focused editor.
    void select_all() {
        key("Control_L", true);
        tap("a");
        key("Control_L", false);
    }
    // Clicks until the gallery reports `name` (synthetic input into a busy software-rendered window
    // can arrive between two frames and be seen by neither); its value.
    std::string click_for(const std::string& name, double x, double y, int button = 1) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            click_at(x, y, button);
            if (auto line = gallery_->line_starting("value " + name + " ", 3s)) return line->substr(name.size() + 7);
        }
        ADD_FAILURE() << "no value line for " << name << "\n" << stderr_text();
        return {};
    }
    // The next value line about `name`: its value text.
    std::string value_of(const std::string& name) {
        auto line = gallery_->line_starting("value " + name + " ");
        EXPECT_TRUE(line) << "no value line for " << name << "\n" << stderr_text();
        return line ? line->substr(("value " + name + " ").size()) : std::string();
    }
    // The window as it shows now, in window points; kept as a PNG when ZELTO_GUI_SHOTS names a folder.
    Pixmap shot(const std::string& name) {
        auto screen = grab_screen(screen_->display(), kScreenW, kScreenH);
        EXPECT_TRUE(screen);
        if (!screen) return {};
        auto window = Pixmap::create(960, 640);
        for (std::uint32_t y = 0; y < 640; ++y)
            for (std::uint32_t x = 0; x < 960; ++x) {
                const std::uint32_t sx = x + static_cast<std::uint32_t>(origin_.first), sy = y + static_cast<std::uint32_t>(origin_.second);
                if (sx < screen->width && sy < screen->height)
                    std::copy_n(screen->pixel(sx, sy), 4, window->pixel(x, y));
            }
        if (const char* keep = std::getenv("ZELTO_GUI_SHOTS"))
            if (auto png = render_encode_png(*window))
                std::ofstream(std::filesystem::path(keep) / (name + ".png"), std::ios::binary)
                    .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        return std::move(*window);
    }

    inline static VirtualScreen* screen_ = nullptr;
    test::TempDir dir_;
    std::unique_ptr<GalleryProcess> gallery_;
    std::unique_ptr<XInput> input_;
    std::map<std::string, Place> places_;
    std::pair<int, int> origin_;
};

// Every widget reported a place, so each one is on the page.
TEST_F(Gallery, ShowsEveryWidget) {
    for (const char* name : {"primary", "secondary", "disabled", "icon", "check", "radio_Fill", "radio_Fit", "radio_Crop",
                             "disclosure", "header", "row_0", "row_3", "text", "inline", "preset", "area", "name", "scrub",
                             "expr", "mixed", "opacity", "bound", "align", "menu", "segment", "icons", "context",
                             "swatch_0", "swatch_3", "well"})
        EXPECT_TRUE(places_.contains(name)) << name;
    const Pixmap before = shot("gallery_start");
    // Unchecked: the box is an outline on the page; the first swatch is its solid blue.
    const Place check = at("check");
    EXPECT_TRUE(color_near(before, check.x0 + 7, check.cy(), kPage, 4));
    EXPECT_TRUE(color_near(before, at("swatch_0").cx(), at("swatch_0").cy(), kAccent, 6));
}

// Clicks flip the toggles and choose among the radios and segments; the checked box fills with the accent.
TEST_F(Gallery, ClicksChangeToggles) {
    const Place check = at("check");
    EXPECT_EQ(click_for("check", check.x0 + 7, check.cy()), "on");
    const Pixmap on = shot("gallery_checked");
    EXPECT_TRUE(color_near(on, check.x0 + 3, check.cy() - 4, kAccent, 8));

    struct Case {
        std::string widget;
        double dx;  // from the widget's left edge
        std::string value_name, value;
    };
    const Case cases[] = {
        {"radio_Fit", 7, "radio", "Fit"},
        {"disclosure", 10, "disclosure", "open"},
        {"primary", 20, "primary", "1"},
        {"segment", 0, "segment", "Hug"},
    };
    for (const Case& c : cases) {
        const Place p = at(c.widget);
        const double x = c.widget == "segment" ? p.x0 + (p.x1 - p.x0) * 5 / 6 : p.x0 + c.dx;
        EXPECT_EQ(click_for(c.value_name, x, p.cy()), c.value) << c.widget;
    }
    // A disabled button says nothing.
    const Place off = at("disabled");
    gallery_->drain();
    click_at(off.cx(), off.cy());
    EXPECT_FALSE(gallery_->line_starting("value disabled", 0ms));
}

// Hovering a secondary button fills it; the page around stays white.
TEST_F(Gallery, HoverFillsButton) {
    const Place b = at("secondary");
    pointer_to(b.x0 - 20, b.cy());
    const Pixmap idle = shot("gallery_idle");
    EXPECT_TRUE(color_near(idle, b.x0 + 4, b.y0 + 4, kPage, 3));
    pointer_to(b.cx(), b.cy());
    pointer_to(b.cx() + 1, b.cy());
    const Pixmap hover = shot("gallery_hover");
    EXPECT_TRUE(color_near(hover, b.x0 + 4, b.y0 + 5, kHoverFill, 3));
    EXPECT_TRUE(color_near(hover, b.x0 - 6, b.cy(), kPage, 3));
}

// A drop-down opens its rows below it; the row under the pointer is highlighted and a click chooses it.
TEST_F(Gallery, MenuRowsHighlightAndChoose) {
    const Place menu = at("menu");
    ASSERT_EQ(click_for("edit_popup", menu.x0 + 30, menu.cy()), "open");
    // Rows of 26 under a 6-point margin: Cut, Copy, Paste, Snap to pixel.
    const double copy_y = menu.y1 + 6 + 26 + 13;
    pointer_to(menu.x0 + 40, copy_y);
    pointer_to(menu.x0 + 41, copy_y);
    const Pixmap open = shot("gallery_menu");
    EXPECT_TRUE(color_near(open, menu.x0 + 12, copy_y, kAccent, 8));
    EXPECT_FALSE(color_near(open, menu.x0 + 12, copy_y + 26, kAccent, 40));
    EXPECT_EQ(click_for("menu", menu.x0 + 41, copy_y), "Copy");
    EXPECT_EQ(value_of("edit_popup"), "closed");

    // The value drop-down: open, chosen, closed again; Escape closes without a choice.
    const Place align = at("align");
    ASSERT_EQ(click_for("align_popup", align.x0 + 30, align.cy()), "open");
    EXPECT_EQ(click_for("align", align.x0 + 30, align.y1 + 6 + 2 * 26 + 13), "Right");
    EXPECT_EQ(value_of("align_popup"), "closed");
    ASSERT_EQ(click_for("align_popup", align.x0 + 30, align.cy()), "open");
    tap("Escape");
    EXPECT_EQ(value_of("align_popup"), "closed");

    // A secondary click opens the context rows at the pointer.
    const Place ctx_row = at("context");
    ASSERT_EQ(click_for("context_popup", ctx_row.x0 + 20, ctx_row.cy(), 3), "open");
    EXPECT_EQ(click_for("context", ctx_row.x0 + 40, ctx_row.cy() + 6 + 13), "Rename");
}

// Dragging the numeric field's label scrubs the value a unit per point; typing an expression sets its result.
TEST_F(Gallery, NumericFieldScrubAndTyping) {
    const Place scrub = at("scrub");
    const double x = scrub.x0 + 12, y = scrub.cy();
    press_at(x, y);
    for (int dx = 4; dx <= 36; dx += 4) {
        pointer_to(x + dx, y);
    }
    pointer_to(x + 37, y);
    button(1, false);
    std::string last, all;
    while (auto line = gallery_->line_starting("value scrub ", 0ms)) {
        last = *line;
        all += *line + "; ";
    }
    EXPECT_EQ(last, "value scrub 47") << all;

    struct Case {
        std::vector<const char*> keys;
        std::string value;
    };
    const Case cases[] = {
        {{"2", "KP_Add", "3", "KP_Multiply", "4"}, "14"},
        {{"KP_Multiply", "2"}, "28"},  // an operator first acts on the value shown
    };
    const Place expr = at("expr");
    for (const Case& c : cases) {
        click_at(expr.x0 + 60, expr.cy());
        select_all();
        for (const char* k : c.keys) tap(k);
        tap("Return");
        EXPECT_EQ(value_of("expr"), c.value);
    }
}

// Text typed into the text box reaches its value as it is typed.
TEST_F(Gallery, TypingEditsText) {
    const Place text = at("text");
    click_at(text.x1 - 10, text.cy());
    for (const char* k : {"x", "y"}) tap(k);
    std::string last;
    while (auto line = gallery_->line_starting("value text ", 0ms)) last = *line;
    EXPECT_EQ(last, "value text Helloxy");
}

// Dragging a row's grip moves the row; the new order is reported on release.
TEST_F(Gallery, DragListReorders) {
    const Place first = at("row_0"), third = at("row_2");
    press_at(first.x0 + 8, first.cy());
    for (double y = first.cy(); y <= third.y1 - 4; y += 6) pointer_to(first.x0 + 8, y);
    button(1, false);
    EXPECT_EQ(value_of("order"), "Beta,Gamma,Alpha,Delta");
}

// Tab moves keyboard focus; the ring is drawn 2 points outside the focused widget in its colour.
TEST_F(Gallery, TabShowsFocusRing) {
    tap("Tab");
    auto line = gallery_->line_starting("ring ");
    ASSERT_TRUE(line) << stderr_text();
    std::istringstream in(line->substr(5));
    Place ring;
    in >> ring.x0 >> ring.y0 >> ring.x1 >> ring.y1;
    const Pixmap shot1 = shot("gallery_focus_ring");
    EXPECT_TRUE(color_near(shot1, ring.x0 - 1, ring.cy(), kRing, 12));
    // The toolkit strokes a rectangle half a pixel in: the bottom edge's centre lies at y1 + 0.5.
    EXPECT_TRUE(color_near(shot1, ring.cx(), ring.y1 + 0.5, kRing, 12));
    EXPECT_TRUE(color_near(shot1, ring.x0 - 5, ring.cy(), kPage, 6));
    // The next Tab moves the ring on; a click hands it back to the pointer.
    tap("Tab");
    auto moved = gallery_->line_starting("ring ");
    ASSERT_TRUE(moved);
    EXPECT_NE(*moved, *line);
}

}  // namespace
}  // namespace zelto::gui_test
