#pragma once
// The one way a thread of ours starts: named, its body run inside a guard, so that no failure in it
// (a broken invariant, memory run out, any exception) ends the program. A failure is logged once per
// thread name and kind, counted, and handed to the owner, who answers it through the job's channel.
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <stop_token>
#include <string_view>
#include <thread>

namespace zelto {

struct ThreadFailure {
    std::string_view kind;  // "internal error", "out of memory", "exception" or "unknown"
    std::string what;
};
using ThreadFailed = std::function<void(const ThreadFailure&)>;

// Runs `body` here, inside the guard: true when it returned, false when it failed (logged, counted
// and given to `on_failure`, whose own failure is swallowed).
bool run_owned(std::string_view name, const std::function<void()>& body, const ThreadFailed& on_failure = {});

// Starts `body` through run_owned on a new thread named `name`; the reason when no thread could start.
[[nodiscard]] std::expected<std::thread, std::string> spawn_owned(std::string name, std::function<void()> body,
                                                                 ThreadFailed on_failure = {});

// The same for a body that is asked to stop: the thread's stop is requested, then it is joined,
// when the handle goes.
[[nodiscard]] std::expected<std::jthread, std::string> spawn_owned_stoppable(std::string name,
                                                                           std::function<void(std::stop_token)> body,
                                                                           ThreadFailed on_failure = {});

// Names the calling thread: its first 15 bytes, what the system keeps.
void thread_name_set(std::string_view name);

// The failures of owned threads in this process so far: of one kind, or of all with none named.
std::uint64_t owned_thread_failures(std::string_view kind = {});

}  // namespace zelto
