#pragma once
// A waker that can be waited on: tests gather events, check them, and sleep until the next wake
// instead of polling on a timer.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "zelto/collab_net/inbox.hpp"

namespace zelto::test {

class WakeWait {
public:
    RepaintWaker waker() {
        return [this] {
            {
                std::lock_guard lock(mutex_);
                ++wakes_;
            }
            cv_.notify_all();
        };
    }

    // Runs `gather` then `done` until `done` holds, waiting for a wake between tries; false after a
    // minute without one.
    template <class Gather, class Done>
    bool until(Gather gather, Done done) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            std::uint64_t before = 0;
            {
                std::lock_guard lock(mutex_);
                before = wakes_;
            }
            gather();
            if (done()) return true;
            std::unique_lock lock(mutex_);
            if (!cv_.wait_until(lock, give_up, [&] { return wakes_ != before; })) return false;
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::uint64_t wakes_ = 0;
};

}  // namespace zelto::test
