// Compiled alone: the X11 headers' macros (None, Bool, Status) break other sources.
#include "x11_own.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "zelto/base/spawn_owned.hpp"

#include <X11/Xlib.h>

namespace zelto {

namespace {

std::mutex g_own_m;
std::vector<Display*> g_own;              // under g_own_m
XErrorHandler g_handler_before = nullptr;  // set once, before the first connection is kept

// Xlib calls this for errors of any connection in the process. The lock ends before the earlier
// handler runs, so that handler never runs under it.
int own_x_error(Display* d, XErrorEvent* e) {
    {
        std::lock_guard lock(g_own_m);
        if (std::find(g_own.begin(), g_own.end(), d) != g_own.end()) return 0;
    }
    return g_handler_before ? g_handler_before(d, e) : 0;
}

}  // namespace

std::unique_ptr<X11Own> X11Own::open() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return nullptr;
    Display* d = XOpenDisplay(name);
    if (!d) return nullptr;
    const int wake = ::eventfd(0, EFD_CLOEXEC);
    if (wake < 0) {
        XCloseDisplay(d);
        return nullptr;
    }
    return std::make_unique<X11Own>(d, wake);
}

X11Own::X11Own(Display* display, int wake) : display_(display), wake_(wake) {
    static std::once_flag handler;
    // Once only: a second XSetErrorHandler would return own_x_error itself as the handler before,
    // and an error of a foreign connection would then call it without end.
    std::call_once(handler, [] { g_handler_before = XSetErrorHandler(own_x_error); });
    std::lock_guard lock(g_own_m);
    g_own.push_back(display_);
}

X11Own::~X11Own() {
    stop();
    {
        std::lock_guard lock(g_own_m);
        // Taken off the list before the display is freed, so a foreign connection later given the
        // same address isn't mistaken for one of these.
        std::erase(g_own, display_);
    }
    XCloseDisplay(display_);
    ::close(wake_);
}

void X11Own::wake() const {
    // An eventfd adds up what is written, so several wakes before a read count as one.
    const std::uint64_t one = 1;
    (void)::write(wake_, &one, sizeof one);
}

bool X11Own::start(const char* name, std::function<void()> body) {
    auto t = spawn_owned(name, std::move(body));
    if (!t) return false;
    thread_ = std::move(*t);
    return true;
}

void X11Own::stop() {
    // Never started or already joined: nothing to do, which lets the destructor call this after an
    // owner did.
    if (!thread_.joinable()) return;
    wake();
    thread_.join();
}

}  // namespace zelto
