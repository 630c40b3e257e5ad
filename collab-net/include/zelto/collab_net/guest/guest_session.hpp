#pragma once
// A joined live session: one connection to the host at a time, the user's changes, presence and
// pings written to it, and after a loss, once the session had welcomed us, reconnection with a
// growing pause from where we stood. Everything the user sees goes to the session's inbox. The
// session runs on a strand of its own io_context: the app's commands and what the host sends (decoded
// there) are taken as they come, the pings, the held presence and the reconnect pause are its timers;
// the connection's own thread only moves bytes.
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "zelto/collab_net/guest/guest_records.hpp"

namespace boost::asio {
class io_context;
}

namespace zelto {

// What follows the end of one connection: an event that ends the run, a pause before the next
// attempt, or (neither) a silent end.
struct GuestNext {
    std::optional<NetEvent> final_event;
    std::optional<net::NetLimits::Duration> delay;
};

// The tries since the last welcome: all of them (the back-off's), and those the host didn't ask for
// (capped by max_attempts; a host that answers "try again" is waited out as long as it says so).
struct GuestTries {
    std::uint32_t attempts = 0;
    std::uint32_t unasked = 0;
};

struct Guest {
    // The body of the session thread: a join code looked up first, then the run.
    static void join(GuestConfig config);
    // On the config's client context, this thread waiting for its end; without one, on a context of its
    // own (or, with no thread for one, on this thread alone).
    static void run(GuestConfig& config);
    static Hello hello(const GuestConfig& config, const SharedResume& resume);
    // Raises `tries`, logs and pushes Reconnecting itself when it answers a delay.
    static GuestNext after_end(const EndReason& reason, const GuestConfig& config, bool welcomed, GuestTries& tries);
    // The pause before reconnect attempt `attempt` (from 1): doubling from the base, at most the max.
    static net::NetLimits::Duration backoff(const GuestConfig& config, std::uint32_t attempt);
    // The join code's answer checked, or why the join ends.
    static std::expected<ResolvedCode, EndReason> check_resolved(const GuestConfig& config,
                                                                 std::expected<ResolvedCode, NetError> answer);
};

// Two io_contexts, each on a thread of its own: one for the strands of every session made on it
// (GuestConfig::client), one for their connections, which open and run there with no thread of their
// own. A handler there that throws ends its own session as failed, or its own connection; the others go on.
class GuestClientContext {
public:
    // The system's text when no thread could be made.
    [[nodiscard]] static std::expected<std::shared_ptr<GuestClientContext>, std::string> start();
    GuestClientContext(const GuestClientContext&) = delete;
    GuestClientContext& operator=(const GuestClientContext&) = delete;
    // Its thread runs out once no session is left on it, and is joined.
    ~GuestClientContext();
    boost::asio::io_context& io();
    boost::asio::io_context& connections();

private:
    struct Impl;
    explicit GuestClientContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// A session's run on a strand of `io`, which the caller runs, beside any other sessions on the same
// context, its connections on `connections` (none: on `io` too): no step of it waits there on the
// network or on another thread. `finished` is called on the
// strand once the run is over; `config` outlives the run. Dropped off the strand once finished: an opening
// still under way is cancelled, and a leave's close ends by itself within its linger.
class GuestRun {
public:
    GuestRun(boost::asio::io_context& io, GuestConfig& config, std::function<void()> finished,
             boost::asio::io_context* connections = nullptr);
    GuestRun(const GuestRun&) = delete;
    GuestRun& operator=(const GuestRun&) = delete;
    ~GuestRun();
    void start();
    // Off the strand, once finished, on a context that runs on: waits (up to `budget`) for the run's
    // handlers still posted to have run, and drops any posted later. False past the budget.
    bool close(std::chrono::milliseconds budget);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zelto
