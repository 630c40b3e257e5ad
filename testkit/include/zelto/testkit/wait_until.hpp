#pragma once
// A bounded poll for what another process does in its own time (a file written, a peer's status, an
// edit arriving): asks again after each pause until the answer is yes or the limit has passed.
#include <chrono>
#include <thread>
#include <utility>

namespace zelto::testkit {

// Calls `probe` until it answers true, pausing `step` between calls, for at most `limit`; answers
// whether it did. The probe runs at least once, also with a limit of zero.
template <class Probe>
bool wait_until(Probe&& probe, std::chrono::milliseconds limit,
                std::chrono::milliseconds step = std::chrono::milliseconds(50)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (std::forward<Probe>(probe)()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(step);
    }
}

}  // namespace zelto::testkit
