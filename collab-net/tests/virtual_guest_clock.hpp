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
    // What a step does once the strand is idle: time moved on (to a deadline of the test's own), the
    // earliest armed timer run, and then, outside the strand's count, `then` (a command sent, say).
    struct Choice {
        bool fire = false;
        std::optional<NetInstant> advance_to{};
        std::function<void()> then{};
    };
    // What a step did: whether the strand went idle within the budget, the timer it ran, the posts seen.
    struct Step {
        bool idle = false;
        std::optional<Armed> ran;
        std::uint64_t posts = 0;
    };
    using Decide = std::function<Choice(const std::optional<Armed>& next)>;

    explicit VirtualGuestClock(GuestStrand& strand, NetInstant start = NetInstant{} + std::chrono::hours(1))
        : strand_(strand), now_(start) {}

    NetInstant now() override {
        std::lock_guard lock(m_);
        return now_;
    }
    std::unique_ptr<GuestTimer> timer(GuestStrand&, GuestTimerKind kind) override {
        return std::make_unique<Timer>(*this, kind);
    }

    // Once the strand is idle (and, given `after`, has had more posts than that), `decide` sees the
    // earliest armed timer (none: nothing armed) and chooses.
    Step step(const Decide& decide, std::chrono::milliseconds budget = std::chrono::seconds(60),
              std::optional<std::uint64_t> after = std::nullopt) {
        Step out;
        Choice choice;
        out.idle = strand_.when_idle(
            [&](const GuestStrand::HeldPost& post, std::uint64_t posts) {
                out.posts = posts;
                std::unique_lock lock(m_);
                std::optional<Armed> next;
                if (const auto first = earliest(); first != armed_.end()) next = Armed{first->second.at, first->second.kind};
                lock.unlock();
                choice = decide(next);
                lock.lock();
                if (choice.advance_to) now_ = std::max(now_, *choice.advance_to);
                if (!choice.fire) return;
                // Found again: what ran meanwhile may have armed or cancelled a timer.
                const auto first = earliest();
                if (first == armed_.end()) return;
                out.ran = Armed{first->second.at, first->second.kind};
                now_ = std::max(now_, first->second.at);
                std::function<void()> fire = std::move(first->second.fire);
                armed_.erase(first);
                lock.unlock();
                post(std::move(fire));
            },
            budget, after);
        if (out.idle && choice.then) choice.then();
        return out;
    }
    // Runs the earliest armed timer, whatever it is.
    Step step() {
        return step([](const std::optional<Armed>&) { return Choice{true}; });
    }
    // Waits for the strand to be idle, running nothing.
    Step settle() {
        return step([](const std::optional<Armed>&) { return Choice{}; });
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
    NetInstant now_;
    std::map<const Timer*, Entry> armed_;
};

}  // namespace zelto::guest_test
