// Compiled alone: the X11 headers' macros (None, Bool, Status) break other sources.
#include "dialog_over.hpp"

#include <poll.h>
#include <unistd.h>

#include <set>
#include <vector>

#include <spdlog/spdlog.h>

#include "logging.hpp"
#include "x11_own.hpp"

// Last: their macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zelto {

namespace {

class XlibDialogOver final : public DialogOver {
public:
    XlibDialogOver(std::unique_ptr<X11Own> own, Window parent, pid_t pid)
        : own_(std::move(own)), d_(own_->display()), parent_(parent), pid_(pid) {
        pid_atom_ = XInternAtom(d_, "_NET_WM_PID", False);
    }
    // The thread ends at the first wake-up.
    ~XlibDialogOver() override { own_->stop(); }
    bool start() { return own_->start("zelto-dialog-over", [this] { run(); }); }

private:
    void run() {
        const Window root = XDefaultRootWindow(d_);
        // Told of every window made at the top before the ones there already are looked at, so none
        // made in between is missed. A window manager puts each top-level window in a frame of its own:
        // the chooser's may be a frame's child by now.
        XSelectInput(d_, root, SubstructureNotifyMask);
        for (Window top : children(root)) {
            look_after(top);
            for (Window inner : children(top)) look_after(inner);
        }
        XFlush(d_);
        pollfd fds[2] = {{XConnectionNumber(d_), POLLIN, 0}, {own_->wake_fd(), POLLIN, 0}};
        for (;;) {
            while (XPending(d_) > 0) {
                XEvent e;
                XNextEvent(d_, &e);
                if (e.type == CreateNotify && e.xcreatewindow.parent == root) look_after(e.xcreatewindow.window);
                // The process id and the hint come as properties, possibly after the window.
                if (e.type == PropertyNotify && (e.xproperty.atom == pid_atom_ || e.xproperty.atom == XA_WM_TRANSIENT_FOR))
                    settle(e.xproperty.window);
                if (e.type == DestroyNotify) watched_.erase(e.xdestroywindow.window);
            }
            XFlush(d_);
            if (::poll(fds, 2, -1) < 0) continue;
            if (fds[1].revents & POLLIN) return;
        }
    }
    std::vector<Window> children(Window w) {
        Window root_back = 0, parent_back = 0, *list = nullptr;
        unsigned int n = 0;
        std::vector<Window> out;
        if (XQueryTree(d_, w, &root_back, &parent_back, &list, &n) == 0) return out;
        out.assign(list, list + n);
        if (list) XFree(list);
        return out;
    }
    // Hears of the window's properties from now on, then settles it as it is.
    void look_after(Window w) {
        if (w == parent_ || !watched_.insert(w).second) return;
        XSelectInput(d_, w, PropertyChangeMask | StructureNotifyMask);
        settle(w);
    }
    void settle(Window w) {
        if (owner_pid(w) != pid_) return;
        XWindowAttributes a;
        if (XGetWindowAttributes(d_, w, &a) == 0 || a.override_redirect) return;
        // Its own dialogs stand over the chooser already.
        Window over = 0;
        if (XGetTransientForHint(d_, w, &over) != 0 && over != 0 && over != XDefaultRootWindow(d_)) return;
        XSetTransientForHint(d_, w, parent_);
        XFlush(d_);
    }
    long owner_pid(Window w) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(d_, w, pid_atom_, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
            type == XA_CARDINAL && format == 32 && count == 1 && data)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return pid;
    }

    std::unique_ptr<X11Own> own_;
    Display* d_;
    Window parent_;
    pid_t pid_;
    Atom pid_atom_ = 0;
    std::set<Window> watched_;  // the watching thread's
};

}  // namespace

std::unique_ptr<DialogOver> DialogOver::watch(std::uint64_t parent, pid_t pid) {
    if (parent == 0 || pid <= 0) return nullptr;
    // A window gone between the tree's answer and a look at it is no fault of ours: the connection's
    // errors are dropped.
    std::unique_ptr<X11Own> own = X11Own::open();
    if (!own) return nullptr;
    auto w = std::make_unique<XlibDialogOver>(std::move(own), static_cast<Window>(parent), pid);
    if (!w->start()) {
        log_services()->warn("file dialog: no thread to keep the chooser over its window");
        return nullptr;
    }
    return w;
}

}  // namespace zelto
