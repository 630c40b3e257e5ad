/*
 * Starts threads that carry a shared done flag, and ends or collects them by it.
 * guest_session_handle_drop asks a guest to leave and hands its thread back if it still runs; the
 * owner keeps such threads in a list, which owned_threads_reap thins out without a long wait and
 * owned_threads_join empties for good.
 */
#include "zelto/collab_net/link/guest_handle.hpp"

#include <fmt/format.h>

#include <system_error>

#include "zelto/base/spawn_owned.hpp"

namespace zelto {

OwnedThread owned_thread_start(std::function<void()> body, const char* name) {
    auto done = std::make_shared<ThreadDone>();
    auto t = spawn_owned(name, [body = std::move(body), done] {
        // The flag must be set whatever ends the body, or the owner would wait for it in vain.
        struct SetOnExit {
            ThreadDone& d;
            ~SetOnExit() { d.set(); }
        } guard{*done};
        body();
    });
    // No thread: the callers' refusal of a connection that can't start, as before.
    if (!t) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), t.error());
    return OwnedThread{std::move(*t), std::move(done)};
}

// A returned thread is still running, and the caller must keep it and join it later. nullopt means
// there was no thread or it has been joined here.
std::optional<OwnedThread> guest_session_handle_drop(GuestHandle handle) {
    if (handle.leave_gate) handle.leave_gate->close();
    if (handle.commands) (void)handle.commands->send(guest_command::Leave{});
    if (!handle.thread) return std::nullopt;
    if (handle.thread->done->is_set()) {
        if (handle.thread->thread.joinable()) handle.thread->thread.join();
        return std::nullopt;
    }
    return std::move(handle.thread);
}

void owned_threads_reap(std::vector<OwnedThread>& threads) {
    std::erase_if(threads, [](OwnedThread& t) {
        if (!t.done->is_set()) return false;
        if (t.thread.joinable()) t.thread.join();
        return true;
    });
}

void owned_threads_join(std::vector<OwnedThread>& threads, std::chrono::milliseconds bound, const NetLogWarn& warn) {
    // One deadline serves all the threads together. It only decides when the warning is given: the
    // join after it waits as long as the thread takes.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (OwnedThread& t : threads) {
        if (!t.done->wait_until(deadline) && warn)
            warn("zelto_collab_net::link",
                 fmt::format("a network thread is still ending after {} ms; waiting for it", bound.count()));
        if (t.thread.joinable()) t.thread.join();
    }
    threads.clear();
}

}  // namespace zelto
