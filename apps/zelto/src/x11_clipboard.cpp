// Compiled alone: the X11 headers' macros (None, Bool, Status) break other sources.
#include "x11_clipboard.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include <spdlog/spdlog.h>

#include "logging.hpp"
#include "x11_own.hpp"

// Last: their macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace zelto {

namespace {

// Offers come in on the caller's thread, while X events are read and answered on the thread inside
// own_; pending_ carries an offer across to it and answer_ carries the result back, both under m_.
class XlibClipboard final : public X11Clipboard {
public:
    // own_ is declared before d_ and wake_, so it is filled first and they are read from it, the
    // parameter being empty by then.
    explicit XlibClipboard(std::unique_ptr<X11Own> own) : own_(std::move(own)), d_(own_->display()), wake_(own_->wake_fd()) {
        // Never mapped: the window serves to own the selection and to be recognised as its owner.
        win_ = XCreateSimpleWindow(d_, XDefaultRootWindow(d_), -10, -10, 1, 1, 0, 0, 0);
        clipboard_ = XInternAtom(d_, "CLIPBOARD", False);
        targets_ = XInternAtom(d_, "TARGETS", False);
        XFlush(d_);
    }
    ~XlibClipboard() override {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        // The thread reads members of this class, so it is joined here, before they go. m_ has to
        // be free by now, since run takes it to see stop_.
        own_->stop();
        XDestroyWindow(d_, win_);
    }
    bool start() { return own_->start("zelto-clipboard", [this] { run(); }); }
    bool offer(ClipboardOffer types) override {
        std::unique_lock lock(m_);
        pending_ = std::move(types);
        // An answer left from the offer before would end the wait below at once.
        answer_.reset();
        own_->wake();
        // The owner thread takes the selection and says whether the display gave it.
        answered_.wait_for(lock, std::chrono::seconds(5), [&] { return answer_.has_value() || stop_; });
        return answer_.value_or(false);
    }

private:
    void run() {
        pollfd fds[2] = {{XConnectionNumber(d_), POLLIN, 0}, {wake_, POLLIN, 0}};
        ClipboardOffer held;
        for (;;) {
            // Xlib may already have read events into its own queue, where poll can't see them, so
            // that queue is emptied before each wait.
            while (XPending(d_) > 0) {
                XEvent e;
                XNextEvent(d_, &e);
                if (e.type == SelectionClear && e.xselectionclear.selection == clipboard_) held.clear();
                if (e.type == SelectionRequest) answer(e.xselectionrequest, held);
            }
            if (::poll(fds, 2, -1) < 0) continue;
            if (fds[1].revents & POLLIN) {
                // Reading resets the descriptor's counter; left unread, it would make poll return
                // at once from then on.
                std::uint64_t n = 0;
                (void)::read(wake_, &n, sizeof n);
                std::lock_guard lock(m_);
                if (stop_) return;
                if (pending_) {
                    held = std::move(*pending_);
                    pending_.reset();
                    XSetSelectionOwner(d_, clipboard_, win_, CurrentTime);
                    // XSetSelectionOwner doesn't tell whether it succeeded, so the server is asked
                    // who owns the selection now.
                    answer_ = XGetSelectionOwner(d_, clipboard_) == win_;
                    if (!*answer_) held.clear();
                    answered_.notify_all();
                }
            }
        }
    }
    void answer(const XSelectionRequestEvent& r, const ClipboardOffer& held) {
        XSelectionEvent n{};
        n.type = SelectionNotify;
        n.display = r.display;
        n.requestor = r.requestor;
        n.selection = r.selection;
        n.target = r.target;
        n.time = r.time;
        n.property = None;
        // An older requestor may name no property; the target's name serves then. n.property stays
        // None unless data was stored, which tells the requestor it was refused.
        const Atom property = r.property == None ? r.target : r.property;
        // Larger than one request carries: refused rather than sent in pieces.
        const long room = std::max(XExtendedMaxRequestSize(d_), XMaxRequestSize(d_)) * 4 - 1024;
        if (!held.empty() && r.target == targets_) {
            std::vector<Atom> list{targets_};
            for (const auto& [type, bytes] : held) list.push_back(XInternAtom(d_, type.c_str(), False));
            XChangeProperty(d_, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
            n.property = property;
        } else {
            // Both limits count 4-byte units, and the extended one is 0 without its extension, so
            // the larger is taken: 65535 units give 65535 * 4 - 1024 = 261116 bytes, and the
            // content must be shorter than that.
            for (const auto& [type, bytes] : held)
                if (XInternAtom(d_, type.c_str(), True) == r.target && static_cast<long>(bytes.size()) < room) {
                    XChangeProperty(d_, r.requestor, property, r.target, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
                    n.property = property;
                    break;
                }
        }
        // Sent after a refusal too, since the requestor waits for this event either way.
        XEvent out{};
        out.xselection = n;
        XSendEvent(d_, r.requestor, False, NoEventMask, &out);
        XFlush(d_);
    }

    std::unique_ptr<X11Own> own_;
    Display* d_;
    int wake_;
    Window win_ = 0;
    Atom clipboard_ = 0, targets_ = 0;
    std::mutex m_;
    std::condition_variable answered_;
    bool stop_ = false;                      // under m_
    std::optional<ClipboardOffer> pending_;  // under m_
    std::optional<bool> answer_;             // under m_
};

}  // namespace

std::unique_ptr<X11Clipboard> X11Clipboard::open() {
    // A requestor gone before its answer is no fault of ours: the connection's errors are dropped.
    std::unique_ptr<X11Own> own = X11Own::open();
    if (!own) return nullptr;
    auto c = std::make_unique<XlibClipboard>(std::move(own));
    if (!c->start()) {
        log_services()->warn("clipboard: no thread for the clipboard's owner");
        return nullptr;
    }
    return c;
}

}  // namespace zelto
