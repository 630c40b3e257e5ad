#pragma once
// A guest connection's strand: one handler at a time, whichever thread of the client's io_context runs
// it. Every handler posted through it is counted until it has run, so a clock standing in for the
// steady one can tell that nothing is posted and nothing runs, and move time only then.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace boost::asio {
class io_context;
}

namespace zelto {

class GuestStrand {
public:
    using Handler = std::function<void()>;
    // Posts while the count's lock is held: for a step taken while the strand is idle.
    using HeldPost = std::function<void(Handler)>;

    explicit GuestStrand(boost::asio::io_context& io);
    GuestStrand(const GuestStrand&) = delete;
    GuestStrand& operator=(const GuestStrand&) = delete;
    ~GuestStrand();

    // From any thread. A handler that throws is counted as run; what it threw goes to `on_throw`'s handler,
    // or else on to the context's run.
    void post(Handler fn);
    // Before the first handler: what a handler of the strand's (a post or a timer) throws is caught and
    // `failed` runs on the strand instead, so one session's fault ends it alone on a shared context.
    void on_throw(std::function<void()> failed);
    // Waits up to `budget` for nothing posted and nothing running (and, given `after`, for more than
    // that many posts made in all), then runs `step` with the count's lock held and the posts made so
    // far: no other thread posts until it returns, and what it posts is counted. False past the budget.
    bool when_idle(const std::function<void(const HeldPost&, std::uint64_t posts)>& step, std::chrono::milliseconds budget,
                   std::optional<std::uint64_t> after = std::nullopt);
    // Off the strand: once nothing posted is left to run (up to `budget`), what is posted later is dropped
    // unrun, so the handlers' owner can go while the context runs on. False past the budget.
    bool close(std::chrono::milliseconds budget);
    // True when the calling thread runs a handler of this strand.
    bool running_here() const;

    // Its strand and count, for the timers bound to it (src/guest/guest_strand_state.hpp).
    struct State;
    State& state() const { return *s_; }

private:
    std::shared_ptr<State> s_;
};

}  // namespace zelto
