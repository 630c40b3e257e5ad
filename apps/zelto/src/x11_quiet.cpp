// Compiled alone: the X11 headers' macros (None, Bool, Status) break other sources.
#include "x11_quiet.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

#include <X11/Xlib.h>

namespace zelto {

namespace {

std::mutex g_quiet_m;
std::vector<Display*> g_quiet;              // under g_quiet_m
XErrorHandler g_handler_before = nullptr;  // set once, before the first display is kept quiet

int quiet_x_error(Display* d, XErrorEvent* e) {
    {
        std::lock_guard lock(g_quiet_m);
        if (std::find(g_quiet.begin(), g_quiet.end(), d) != g_quiet.end()) return 0;
    }
    return g_handler_before ? g_handler_before(d, e) : 0;
}

}  // namespace

void x11_quiet_begin(Display* display) {
    static std::once_flag handler;
    std::call_once(handler, [] { g_handler_before = XSetErrorHandler(quiet_x_error); });
    std::lock_guard lock(g_quiet_m);
    g_quiet.push_back(display);
}

void x11_quiet_end(Display* display) {
    std::lock_guard lock(g_quiet_m);
    std::erase(g_quiet, display);
}

}  // namespace zelto
