#pragma once
// What the link's tests share: a waker that can be waited on, and the events polled so far.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "zelto/collab_net/inbox.hpp"
#include "zelto/collab_net/link/network_link.hpp"

namespace zelto::link_test {

// A link whose waker can be waited on; collects every event it polls.
struct Polled {
    std::mutex mutex;
    std::condition_variable cv;
    std::uint64_t wakes = 0;
    std::vector<std::pair<std::uint64_t, NetEvent>> seen;

    RepaintWaker waker() {
        return [this] {
            {
                std::lock_guard lock(mutex);
                ++wakes;
            }
            cv.notify_all();
        };
    }
    // True once `pred` holds over everything polled; false after a minute without it.
    bool until(NetworkLink& link,
               const std::function<bool(const std::vector<std::pair<std::uint64_t, NetEvent>>&)>& pred) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            std::uint64_t before = 0;
            {
                std::lock_guard lock(mutex);
                before = wakes;
            }
            for (auto& e : link.poll_events()) seen.push_back(std::move(e));
            if (pred(seen)) return true;
            std::unique_lock lock(mutex);
            if (!cv.wait_until(lock, give_up, [&] { return wakes != before; })) return false;
        }
    }
};

}  // namespace zelto::link_test
