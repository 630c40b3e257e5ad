#pragma once
// A virtual X screen for window tests and real input sent into it through the XTEST extension.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "zelto/render/pixmap.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto/testkit/required_install.hpp"

struct _XDisplay;

namespace zelto::gui_test {

// In a test's set-up: fails the test under CI, or skips it, when `display` is empty.
#define ZELTO_REQUIRE_SCREEN(display) ZELTO_REQUIRE_INSTALLED(!(display).empty(), "no virtual X screen could be started")

// An X server without a screen of its own, started on a free display number it reports itself.
class VirtualScreen {
public:
    VirtualScreen(int width, int height, int depth);
    // ":N", empty when the server did not start or name its display in time.
    const std::string& display() const { return display_; }

private:
    std::unique_ptr<testkit::ChildProcess> server_;
    std::string display_;
};

// The screen as the X server holds it (what the windows put on it last), as an image of straight RGBA pixels.
std::optional<Pixmap> grab_screen(const std::string& display, int width, int height);

// Synthetic input through XTEST, at positions of the screen.
class XInput {
public:
    explicit XInput(const std::string& display);
    ~XInput();
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    bool connected() const { return dpy_ != nullptr; }
    bool has_xtest() const { return xtest_; }

    // The top-left corner on the screen of the first top-level window whose title holds `title`.
    std::optional<std::pair<int, int>> window_origin(const std::string& title);

    // Gives the keyboard to the first top-level window whose title holds `title`: without a window
    // manager nothing else does, and key presses would reach no window.
    bool focus(const std::string& title);
    // The same for one window (from `window_titled`).
    bool focus(unsigned long window);

    // Puts a top-level window (from `window_titled`) above the others, as a window manager does when
    // it is clicked: without one a window opened later covers it. False without a display.
    bool raise(unsigned long window);

    // Asks the first top-level window whose title holds `title` to close (WM_DELETE_WINDOW), as a
    // window manager does for its close button; false when there is no such window.
    bool request_close(const std::string& title);
    // The same for one window (from `window_titled`), when several share a title.
    bool request_close(unsigned long window);

    // A top-level window's place and size on the screen, x0, y0, x1, y1 (from `window_titled`).
    std::optional<std::array<int, 4>> window_rect(unsigned long window);
    // Moves and sizes a top-level window as a window manager does when a user does: without one the
    // program takes the new size from the server's notice.
    bool move_resize(unsigned long window, int x, int y, int width, int height);

    void move(int x, int y);
    // Button 1 primary, 2 middle, 3 secondary, 4/5 wheel up/down.
    void button(int number, bool down);
    void click(int number) {
        button(number, true);
        button(number, false);
    }
    // Both clicks reach the program in one read: the toolkit counts a second click by the time between
    // the presses it pumps, and a round trip after each event let a loaded program pump them apart.
    void double_click(int number);
    void key(const char* keysym_name, bool down);
    // The screen's key repeat, off for every test (see the constructor): on, a held key repeats after
    // 20 ms every 10 ms. True when the server took it.
    bool auto_repeat(bool on);
    void flush();
    // The whole title (UTF-8) of the first top-level window whose title holds `part`; empty for none.
    std::string window_title(const std::string& part);

    // The first top-level window whose title holds `title`.
    std::optional<unsigned long> window_titled(const std::string& title);
    // Every top-level window whose title holds `title`, in stacking order.
    std::vector<unsigned long> windows_titled(const std::string& title);
    // The whole title of one window (from `window_titled`).
    std::string title_of(unsigned long window) { return window_name(window); }

private:
    std::string window_name(unsigned long window);
    std::string window_name_unchecked(unsigned long window);

    ::_XDisplay* dpy_ = nullptr;
    bool xtest_ = false;
};

}  // namespace zelto::gui_test
