#pragma once
// What the window tests' own X connections read of a window (sources that include Xlib and are compiled
// alone): its title as a person sees it, and where it stands on the screen.
#include <X11/Xlib.h>

#include <array>
#include <optional>
#include <string>

namespace zelto::gui_test {

// The UTF-8 title first: a title outside Latin-1 ("Untitled • – Zelto") has no plain WM_NAME text.
inline std::string x_window_title(Display* dpy, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(dpy, window, XInternAtom(dpy, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(dpy, "UTF8_STRING", False), &type, &format, &n, &after, &data) == Success &&
        data)
        out.assign(reinterpret_cast<const char*>(data), n);
    if (data) XFree(data);
    if (!out.empty()) return out;
    char* name = nullptr;
    if (XFetchName(dpy, window, &name) && name) {
        out = name;
        XFree(name);
    }
    return out;
}

// Left, top, right and bottom in the root window's coordinates, without a window manager's frame.
inline std::optional<std::array<int, 4>> x_window_root_rect(Display* dpy, Window window) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy, window, &a)) return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    return std::array<int, 4>{x, y, x + a.width, y + a.height};
}

}  // namespace zelto::gui_test
