#pragma once
// A window manager on a virtual screen, for the window tests of what only one shows: the stacking of a
// program's windows and the place and size it gives them. Every other window test runs without one.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zelto/testkit/process.hpp"

struct _XDisplay;

namespace zelto::gui_test {

class WindowManager {
public:
    // Whether openbox is on PATH.
    static bool installed();
    // Starts openbox on `display` with a home of its own and waits until it manages the screen.
    explicit WindowManager(const std::string& display);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool running() const { return dpy_ != nullptr && managing_; }
    // The windows it manages, bottom to top.
    std::vector<unsigned long> stacking();
    // The first managed window that process `pid` says it owns and whose title holds `title`.
    std::optional<unsigned long> window_of(int pid, const std::string& title = {});
    // The first managed window that no process `pid` owns, of a process that says which it is.
    std::optional<unsigned long> window_not_of(int pid);
    // The window its hint says it stands over; none without the hint.
    std::optional<unsigned long> transient_for(unsigned long window);
    // The window's place on the screen with its frame, x0, y0, x1, y1.
    std::optional<std::array<int, 4>> framed_rect(unsigned long window);
    // Returns once the manager has handled everything that reached the screen so far (the input sent by
    // then included): it answers a request for a window's frame in turn. False when no answer came.
    bool caught_up();

private:
    long owner_pid(unsigned long window);
    std::string title(unsigned long window);

    std::string home_;
    std::unique_ptr<testkit::ChildProcess> process_;
    ::_XDisplay* dpy_ = nullptr;
    bool managing_ = false;
    void* handler_before_ = nullptr;  // the X error handler there was before
};

}  // namespace zelto::gui_test
