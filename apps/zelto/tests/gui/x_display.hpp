#pragma once
// A virtual X screen for window tests and real input sent into it through the XTEST extension.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "zelto/testkit/process.hpp"

struct _XDisplay;

namespace zelto::gui_test {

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

    void move(int x, int y);
    // Button 1 primary, 2 middle, 3 secondary, 4/5 wheel up/down.
    void button(int number, bool down);
    void click(int number) {
        button(number, true);
        button(number, false);
    }
    void key(const char* keysym_name, bool down);
    // A key held 60 ms, as a hand does: the toolkit's own fields read key state once a frame, and a
    // press released within one frame never reaches them.
    void tap(const char* keysym_name);
    void flush();

private:
    std::optional<unsigned long> window_titled(const std::string& title);

    ::_XDisplay* dpy_ = nullptr;
    bool xtest_ = false;
};

}  // namespace zelto::gui_test
