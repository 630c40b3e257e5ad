#include "window_manager.hpp"
#include "x_window.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace zelto::gui_test {
namespace {

// A window closed between a list's answer and the look at it is gone, not a fault: Xlib's own handler
// would end the test program on the BadWindow.
int wm_ignored_x_error(Display*, XErrorEvent*) { return 0; }

std::string wm_program() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::filesystem::path p = std::filesystem::path(dir) / "openbox";
        if (::access(p.c_str(), X_OK) == 0) return p.string();
    }
    return {};
}

std::vector<unsigned long> window_list(Display* d, Window w, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 4096, False, XA_WINDOW, &type, &format, &n, &after,
                           &data) == Success &&
        data && format == 32) {
        const auto* ids = reinterpret_cast<const unsigned long*>(data);
        out.assign(ids, ids + n);
    }
    if (data) XFree(data);
    return out;
}

}  // namespace

bool WindowManager::installed() { return !wm_program().empty(); }

WindowManager::WindowManager(const std::string& display) {
    const std::string program = wm_program();
    if (program.empty()) return;
    char dir[] = "/tmp/zelto_gui_wm_XXXXXX";
    if (!::mkdtemp(dir)) return;
    home_ = dir;
    process_ = std::make_unique<testkit::ChildProcess>(
        program, std::vector<std::string>{"--sm-disable"},
        std::vector<std::string>{"DISPLAY=" + display, "HOME=" + home_, "XDG_CONFIG_HOME=" + home_ + "/config",
                                 "XDG_CACHE_HOME=" + home_ + "/cache", "DBUS_SESSION_BUS_ADDRESS"},
        std::filesystem::path(home_) / "openbox.log");
    if (!process_->started()) return;
    dpy_ = XOpenDisplay(display.c_str());
    if (!dpy_) return;
    handler_before_ = reinterpret_cast<void*>(XSetErrorHandler(wm_ignored_x_error));
    // It manages the screen once the root names its check window: woken by the root's property changes,
    // looking again at each (and at least every 100 ms, to see a manager that died).
    const Window root = DefaultRootWindow(dpy_);
    XSelectInput(dpy_, root, PropertyChangeMask);
    XSync(dpy_, False);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end && testkit::process_state(process_->pid()) != 'Z') {
        if (!window_list(dpy_, root, "_NET_SUPPORTING_WM_CHECK").empty()) {
            managing_ = true;
            break;
        }
        pollfd x{ConnectionNumber(dpy_), POLLIN, 0};
        if (XPending(dpy_) == 0) (void)::poll(&x, 1, 100);
        while (XPending(dpy_) > 0) {
            XEvent ev;
            XNextEvent(dpy_, &ev);
        }
    }
    XSelectInput(dpy_, root, NoEventMask);
}

WindowManager::~WindowManager() {
    if (dpy_) {
        XCloseDisplay(dpy_);
        XSetErrorHandler(reinterpret_cast<XErrorHandler>(handler_before_));
    }
    process_.reset();
    std::error_code ec;
    if (!home_.empty()) std::filesystem::remove_all(home_, ec);
}

std::vector<unsigned long> WindowManager::stacking() {
    if (!dpy_) return {};
    return window_list(dpy_, DefaultRootWindow(dpy_), "_NET_CLIENT_LIST_STACKING");
}

long WindowManager::owner_pid(unsigned long window) {
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(dpy_, window, XInternAtom(dpy_, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type,
                           &format, &n, &after, &data) == Success &&
        data && format == 32 && n == 1)
        pid = static_cast<long>(*reinterpret_cast<const unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

std::string WindowManager::title(unsigned long window) {
    return x_window_title(dpy_, window);
}

std::optional<unsigned long> WindowManager::window_of(int pid, const std::string& part) {
    for (unsigned long w : stacking())
        if (owner_pid(w) == pid && title(w).find(part) != std::string::npos) return w;
    return std::nullopt;
}

std::optional<unsigned long> WindowManager::window_not_of(int pid) {
    for (unsigned long w : stacking())
        if (const long owner = owner_pid(w); owner != 0 && owner != pid) return w;
    return std::nullopt;
}

std::optional<unsigned long> WindowManager::transient_for(unsigned long window) {
    Window over = 0;
    if (!dpy_ || XGetTransientForHint(dpy_, window, &over) == 0 || over == 0) return std::nullopt;
    return over;
}

std::optional<std::array<int, 4>> WindowManager::framed_rect(unsigned long window) {
    if (!dpy_) return std::nullopt;
    const auto rect = x_window_root_rect(dpy_, window);
    if (!rect) return std::nullopt;
    // left, right, top, bottom
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    long e[4] = {0, 0, 0, 0};
    if (XGetWindowProperty(dpy_, window, XInternAtom(dpy_, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL, &type,
                           &format, &n, &after, &data) == Success &&
        data && format == 32 && n == 4)
        for (int i = 0; i < 4; ++i) e[i] = static_cast<long>(reinterpret_cast<const unsigned long*>(data)[i]);
    if (data) XFree(data);
    return std::array<int, 4>{(*rect)[0] - static_cast<int>(e[0]), (*rect)[1] - static_cast<int>(e[2]),
                              (*rect)[2] + static_cast<int>(e[1]), (*rect)[3] + static_cast<int>(e[3])};
}

bool WindowManager::caught_up() {
    if (!running()) return false;
    const Window root = DefaultRootWindow(dpy_);
    const Window probe = XCreateSimpleWindow(dpy_, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom extents = XInternAtom(dpy_, "_NET_FRAME_EXTENTS", False);
    XSelectInput(dpy_, probe, PropertyChangeMask);
    XEvent ask{};
    ask.xclient.type = ClientMessage;
    ask.xclient.window = probe;
    ask.xclient.message_type = XInternAtom(dpy_, "_NET_REQUEST_FRAME_EXTENTS", False);
    ask.xclient.format = 32;
    XSendEvent(dpy_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ask);
    XFlush(dpy_);
    bool answered = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!answered && std::chrono::steady_clock::now() < end) {
        while (!answered && XPending(dpy_) > 0) {
            XEvent e;
            XNextEvent(dpy_, &e);
            answered = e.type == PropertyNotify && e.xproperty.window == probe && e.xproperty.atom == extents;
        }
        pollfd p{XConnectionNumber(dpy_), POLLIN, 0};
        if (!answered) ::poll(&p, 1, 100);
    }
    XDestroyWindow(dpy_, probe);
    XSync(dpy_, False);
    return answered;
}

}  // namespace zelto::gui_test
