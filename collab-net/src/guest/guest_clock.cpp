#include "zelto/collab_net/guest/guest_clock.hpp"

#include <boost/asio/steady_timer.hpp>

#include "guest_strand_state.hpp"

namespace zelto {

namespace {

class GuestSteadyTimer final : public GuestTimer {
public:
    explicit GuestSteadyTimer(GuestStrand& strand) : state_(strand.state()), timer_(strand.state().strand) {}
    void arm(NetInstant at, std::function<void()> fire) override {
        const std::uint64_t n = ++*armed_;
        timer_.expires_at(at);
        // A wait that completed just as it was cancelled, armed again or its timer dropped still comes
        // with no error: the arming's number tells it, and outlives the timer.
        timer_.async_wait([armed = armed_, n, fire = std::move(fire), &state = state_](boost::system::error_code ec) mutable {
            // Fired only while armed: the timer and the strand it is bound to are still there.
            if (!ec && n == *armed) guest_strand_run(state, fire);
        });
    }
    void cancel() override {
        ++*armed_;
        timer_.cancel();
    }
    ~GuestSteadyTimer() override { ++*armed_; }

private:
    GuestStrand::State& state_;
    boost::asio::steady_timer timer_;
    std::shared_ptr<std::uint64_t> armed_ = std::make_shared<std::uint64_t>(0);
};

class GuestSteadyClock final : public GuestClock {
public:
    NetInstant now() override { return NetClock::now(); }
    std::unique_ptr<GuestTimer> timer(GuestStrand& strand, GuestTimerKind) override {
        return std::make_unique<GuestSteadyTimer>(strand);
    }
};

}  // namespace

std::shared_ptr<GuestClock> guest_steady_clock() { return std::make_shared<GuestSteadyClock>(); }

}  // namespace zelto
