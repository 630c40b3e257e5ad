#include "x_display.hpp"
#include "x_window.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace zelto::gui_test {
namespace {

// The server program found on PATH.
std::string find_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        std::filesystem::path p = std::filesystem::path(dir) / name;
        if (::access(p.c_str(), X_OK) == 0) return p.string();
    }
    return {};
}

}  // namespace

std::optional<Pixmap> grab_screen(const std::string& display, int width, int height) {
    Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) return std::nullopt;
    XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), ~0UL, ZPixmap);
    std::optional<Pixmap> out;
    if (img) {
        out = Pixmap::create(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
        for (int y = 0; out && y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned long v = XGetPixel(img, x, y);
                std::uint8_t* p = out->pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
                p[0] = static_cast<std::uint8_t>((v & img->red_mask) >> 16);
                p[1] = static_cast<std::uint8_t>((v & img->green_mask) >> 8);
                p[2] = static_cast<std::uint8_t>(v & img->blue_mask);
                p[3] = 255;
            }
        XDestroyImage(img);
    }
    XCloseDisplay(dpy);
    return out;
}

VirtualScreen::VirtualScreen(int width, int height, int depth) {
    const std::string program = find_on_path("Xvfb");
    if (program.empty()) return;
    int fds[2];
    if (::pipe(fds) != 0) return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    // The server writes its display number to the inherited pipe once it accepts clients.
    server_ = std::make_unique<testkit::ChildProcess>(
        program, std::vector<std::string>{"-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"},
        std::vector<std::string>{}, std::filesystem::path("/dev/null"));
    ::close(fds[1]);
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (server_->started() && std::chrono::steady_clock::now() < end && got.find('\n') == std::string::npos) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[32];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (got.find('\n') != std::string::npos) display_ = ":" + got.substr(0, got.find('\n'));
}

XInput::XInput(const std::string& display) {
    dpy_ = XOpenDisplay(display.c_str());
    if (!dpy_) return;
    int event = 0, error = 0, major = 0, minor = 0;
    xtest_ = XTestQueryExtension(dpy_, &event, &error, &major, &minor);
    // On a loaded machine a press and its release can lie further apart than the server's repeat delay, and
    // the repeat would type the key twice: the tests' keys never repeat.
    XAutoRepeatOff(dpy_);
    XSync(dpy_, False);
}

XInput::~XInput() {
    if (dpy_) XCloseDisplay(dpy_);
}

namespace {

// A window its program closed between the tree's listing and the look at its title is gone, not a fault:
// Xlib's own handler would end the test program on the BadWindow.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

std::string XInput::window_name(unsigned long window) {
    XSync(dpy_, False);
    const auto was = XSetErrorHandler(ignore_x_error);
    std::string out = window_name_unchecked(window);
    XSync(dpy_, False);
    XSetErrorHandler(was);
    return out;
}

std::string XInput::window_name_unchecked(unsigned long window) {
    return x_window_title(dpy_, window);
}

std::string XInput::window_title(const std::string& part) {
    auto w = window_titled(part);
    return w ? window_name(*w) : std::string();
}

std::optional<unsigned long> XInput::window_titled(const std::string& title) {
    const std::vector<unsigned long> all = windows_titled(title);
    return all.empty() ? std::nullopt : std::optional(all.front());
}

std::vector<unsigned long> XInput::windows_titled(const std::string& title) {
    std::vector<unsigned long> found;
    if (!dpy_) return found;
    Window root = DefaultRootWindow(dpy_), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy_, root, &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i)
        if (window_name(children[i]).find(title) != std::string::npos) found.push_back(children[i]);
    if (children) XFree(children);
    return found;
}

std::optional<std::pair<int, int>> XInput::window_origin(const std::string& title) {
    auto w = window_titled(title);
    if (!w) return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(dpy_, *w, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
    return std::pair{x, y};
}

std::optional<std::array<int, 4>> XInput::window_rect(unsigned long window) {
    if (!dpy_) return std::nullopt;
    return x_window_root_rect(dpy_, window);
}

bool XInput::move_resize(unsigned long window, int x, int y, int width, int height) {
    if (!dpy_ || width <= 0 || height <= 0) return false;
    XMoveResizeWindow(dpy_, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    flush();
    return true;
}

bool XInput::focus(const std::string& title) {
    auto w = window_titled(title);
    return w && focus(*w);
}

bool XInput::focus(unsigned long window) {
    if (!dpy_) return false;
    XSetInputFocus(dpy_, window, RevertToParent, CurrentTime);
    flush();
    return true;
}

bool XInput::raise(unsigned long window) {
    if (!dpy_) return false;
    XRaiseWindow(dpy_, window);
    flush();
    return true;
}

bool XInput::request_close(const std::string& title) {
    auto w = window_titled(title);
    if (!w) return false;
    return request_close(*w);
}

bool XInput::request_close(unsigned long window) {
    if (!dpy_) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy_, window, False, NoEventMask, &e);
    flush();
    return true;
}

void XInput::move(int x, int y) {
    XTestFakeMotionEvent(dpy_, -1, x, y, CurrentTime);
    flush();
}

void XInput::button(int number, bool down) {
    XTestFakeButtonEvent(dpy_, static_cast<unsigned>(number), down ? True : False, CurrentTime);
    flush();
}

void XInput::double_click(int number) {
    for (int i = 0; i < 4; ++i)
        XTestFakeButtonEvent(dpy_, static_cast<unsigned>(number), i % 2 == 0 ? True : False, CurrentTime);
    flush();
}

void XInput::key(const char* keysym_name, bool down) {
    const KeyCode code = XKeysymToKeycode(dpy_, XStringToKeysym(keysym_name));
    XTestFakeKeyEvent(dpy_, code, down ? True : False, CurrentTime);
    flush();
}

bool XInput::auto_repeat(bool on) {
    if (!dpy_) return false;
    if (on) {
        // Fast, so that a key held over a few frames repeats several times in each.
        if (!XkbSetAutoRepeatRate(dpy_, XkbUseCoreKbd, 20, 10)) return false;
        XAutoRepeatOn(dpy_);
    } else {
        XAutoRepeatOff(dpy_);
    }
    flush();
    XKeyboardState state{};
    XGetKeyboardControl(dpy_, &state);
    return (state.global_auto_repeat == AutoRepeatModeOn) == on;
}

void XInput::flush() { XSync(dpy_, False); }

}  // namespace zelto::gui_test
