#pragma once
// A name's lookup on a thread of its own, owned by the opening that waits for it. The system's lookup
// can't be cut short (nor can Asio's asynchronous one, whose resolver thread its context joins as it goes):
// an opening that gives up on one drops it, its answer is thrown away, and its thread ends in its own time
// holding nothing but what it shares with the lookup. So a lookup stuck in the resolver holds neither its
// opening, nor the context the opening ran on, nor the process's exit; one that has answered is joined.
#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace zelto::net {

class LookupThread {
public:
    // Runs `body` on a lookup thread; the system's text when no thread could be made.
    [[nodiscard]] static std::expected<LookupThread, std::string> start(std::function<void()> body);
    LookupThread(LookupThread&&) noexcept = default;
    LookupThread& operator=(LookupThread&&) = delete;
    LookupThread(const LookupThread&) = delete;
    // Joins a lookup that has ended; one still in the resolver is let go (and counted).
    ~LookupThread();
    // For a lookup whose answer is in: it is past the resolver, and ends at once.
    void join();

    // The lookups let go in this process so far.
    static std::uint64_t let_go();

private:
    LookupThread(std::thread thread, std::shared_ptr<std::atomic<bool>> done)
        : thread_(std::move(thread)), done_(std::move(done)) {}
    std::thread thread_;
    std::shared_ptr<std::atomic<bool>> done_;
};

}  // namespace zelto::net
