#pragma once
// What the link's tests share: a waker that can be waited on, and the events polled so far.
#include <functional>
#include <vector>

#include "wake_wait.hpp"
#include "zelto/collab_net/link/network_link.hpp"

namespace zelto::link_test {

// A link whose waker can be waited on; collects every event it polls.
struct Polled {
    test::WakeWait wake;
    std::vector<std::pair<std::uint64_t, NetEvent>> seen;

    RepaintWaker waker() { return wake.waker(); }
    // True once `pred` holds over everything polled; false after a minute without it.
    bool until(NetworkLink& link,
               const std::function<bool(const std::vector<std::pair<std::uint64_t, NetEvent>>&)>& pred) {
        return wake.until(
            [&] {
                for (auto& e : link.poll_events()) seen.push_back(std::move(e));
            },
            [&] { return pred(seen); });
    }
};

}  // namespace zelto::link_test
