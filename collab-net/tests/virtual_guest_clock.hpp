#pragma once
// A guest session's clock for tests: it stands still, and `step` moves it to the earliest armed
// timer's deadline and runs that timer, only once the session's strand has nothing posted and nothing
// running, so each step sees what the last one's handler did. One per session: two sessions of a test
// keep their own times.
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "zelto/collab_net/guest/guest_clock.hpp"
#include "zelto/collab_net/guest/guest_strand.hpp"

namespace zelto::guest_test {

class VirtualGuestClock final : public GuestClock {
public:
    struct Armed {
        NetInstant at;
        GuestTimerKind kind;
    };
    // What a step did: the timer it ran, or none when nothing was armed.
    struct Step {
        bool idle = false;  // the strand went idle within the budget
        std::optional<Armed> ran;
    };

    explicit VirtualGuestClock(GuestStrand& strand) : strand_(strand) {}

    NetInstant now() override {
        std::lock_guard lock(m_);
        return now_;
    }
    std::unique_ptr<GuestTimer> timer(GuestStrand&, GuestTimerKind kind) override {
        return std::make_unique<Timer>(*this, kind);
    }

    // Once the strand is idle: `decide` sees the earliest armed timer (none: nothing armed) and says
    // whether to run it; with the count's lock held it may post to the strand instead.
    Step step(const std::function<bool(const std::optional<Armed>&, const GuestStrand::HeldPost&)>& decide,
              std::chrono::milliseconds budget = std::chrono::seconds(60)) {
        Step out;
        out.idle = strand_.when_idle(
            [&](const GuestStrand::HeldPost& post) {
                std::unique_lock lock(m_);
                std::optional<Armed> next;
                if (const auto first = earliest(); first != armed_.end()) next = Armed{first->second.at, first->second.kind};
                lock.unlock();
                if (!decide(next, post) || !next) return;
                lock.lock();
                // Found again: what `decide` posted may have run meanwhile and armed or cancelled a timer.
                const auto first = earliest();
                if (first == armed_.end()) return;
                next = Armed{first->second.at, first->second.kind};
                now_ = std::max(now_, first->second.at);
                std::function<void()> fire = std::move(first->second.fire);
                armed_.erase(first);
                lock.unlock();
                out.ran = next;
                post(std::move(fire));
            },
            budget);
        return out;
    }
    // Runs the earliest armed timer, whatever it is.
    Step step() {
        return step([](const std::optional<Armed>&, const GuestStrand::HeldPost&) { return true; });
    }

private:
    class Timer;
    struct Entry {
        NetInstant at;
        GuestTimerKind kind;
        std::function<void()> fire;
    };
    class Timer final : public GuestTimer {
    public:
        Timer(VirtualGuestClock& clock, GuestTimerKind kind) : clock_(clock), kind_(kind) {}
        ~Timer() override { cancel(); }
        void arm(NetInstant at, std::function<void()> fire) override {
            const std::uint64_t n = ++*armed_;
            std::lock_guard lock(clock_.m_);
            // Posted by a step, it may still be queued when armed again or cancelled: the number tells.
            clock_.armed_[this] = Entry{at, kind_, [armed = armed_, n, fire = std::move(fire)] {
                                            if (n == *armed) fire();
                                        }};
        }
        void cancel() override {
            ++*armed_;
            std::lock_guard lock(clock_.m_);
            clock_.armed_.erase(this);
        }

    private:
        VirtualGuestClock& clock_;
        GuestTimerKind kind_;
        std::shared_ptr<std::uint64_t> armed_ = std::make_shared<std::uint64_t>(0);
    };

    std::map<const Timer*, Entry>::iterator earliest() {
        auto first = armed_.end();
        for (auto it = armed_.begin(); it != armed_.end(); ++it)
            if (first == armed_.end() || it->second.at < first->second.at) first = it;
        return first;
    }

    GuestStrand& strand_;
    std::mutex m_;
    NetInstant now_ = NetInstant{} + std::chrono::hours(1);
    std::map<const Timer*, Entry> armed_;
};

}  // namespace zelto::guest_test
