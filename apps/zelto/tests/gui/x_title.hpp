#pragma once
// A top-level window's title as a person sees it, for the window tests' own X connections (sources that
// include Xlib and are compiled alone).
#include <X11/Xlib.h>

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

}  // namespace zelto::gui_test
