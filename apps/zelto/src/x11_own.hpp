#pragma once
// A display connection of the program's own and the thread that serves it, woken through a descriptor.
// X errors are handled process-wide: those of such a connection (a window or requestor gone before a
// request on it reached the server) are dropped, the others go to the handler there was before.
#include <functional>
#include <memory>
#include <thread>

struct _XDisplay;

namespace zelto {

class X11Own {
public:
    // To the display DISPLAY names; none off X11, when it can't be reached or no descriptor is left.
    static std::unique_ptr<X11Own> open();
    X11Own(_XDisplay* display, int wake);
    // Joins the thread (an owner whose thread reads its own members calls `stop` first) and closes.
    ~X11Own();
    X11Own(const X11Own&) = delete;
    X11Own& operator=(const X11Own&) = delete;

    _XDisplay* display() const { return display_; }
    // Readable once `wake` was called, until the serving thread reads it.
    int wake_fd() const { return wake_; }
    void wake() const;
    // Starts the serving thread on `body`; false when no thread starts.
    bool start(const char* name, std::function<void()> body);
    // Wakes the thread and waits for it: its body returns once woken and told to stop.
    void stop();

private:
    _XDisplay* display_;
    int wake_;
    std::thread thread_;
};

}  // namespace zelto
