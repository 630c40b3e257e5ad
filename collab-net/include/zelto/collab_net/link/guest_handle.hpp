#pragma once
// The link's hold on a thread it started: a joined session's thread with the sending end of its
// command channel, or a request's thread. Dropping a session's handle asks its thread to leave and
// never waits; the link keeps every thread still running and joins it later, at the latest when the
// link itself goes.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "zelto/collab_net/guest/guest_records.hpp"

namespace zelto {

// Set by a thread as its last act; the owner can wait for it with a deadline.
class ThreadDone {
public:
    void set() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        cv_.notify_all();
    }
    bool is_set() const {
        std::lock_guard lock(mutex_);
        return done_;
    }
    bool wait_until(std::chrono::steady_clock::time_point deadline) const {
        std::unique_lock lock(mutex_);
        return cv_.wait_until(lock, deadline, [&] { return done_; });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    bool done_ = false;
};

// A thread whose body has been asked to end, or will end by itself.
struct OwnedThread {
    std::thread thread;
    std::shared_ptr<ThreadDone> done;
};

// Starts `body` on a thread named `name`; the flag is set when the body returns (or throws).
[[nodiscard]] OwnedThread owned_thread_start(std::function<void()> body, const char* name);

struct GuestHandle {
    std::shared_ptr<GuestChannel> commands;
    std::optional<OwnedThread> thread;
    std::shared_ptr<LeaveGate> leave_gate{};
};

// Closes the session's leave gate and sends Leave (a closed channel is ignored), then joins the
// thread when it has finished; a thread still running is handed back, unjoined, for its owner to
// join later.
[[nodiscard]] std::optional<OwnedThread> guest_session_handle_drop(GuestHandle handle);

// Joins every thread: those that end within `bound` at once, the rest after one warning each, since
// a thread is never left running unowned.
void owned_threads_join(std::vector<OwnedThread>& threads, std::chrono::milliseconds bound, const NetLogWarn& warn);
// Joins the threads that have finished; the others stay.
void owned_threads_reap(std::vector<OwnedThread>& threads);

}  // namespace zelto
