#pragma once
// The hub's main loop: it owns the session state and takes events from a channel that never blocks
// its senders, on a strand of the hub's io_context (or a thread of its own), so one event at a time
// reaches the state. Up to 256 events make a cycle; then due presences go out and everything the cycle
// produced is sent. A stop request ends it after telling everyone.
#include <boost/asio/any_io_executor.hpp>

namespace boost::asio {
class io_context;
}

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <variant>

#include "zelto/collab_net/channel.hpp"
#include "zelto/collab_net/hub/hub_core.hpp"

namespace zelto {

namespace hub_event {
struct Message {
    std::uint64_t conn_no = 0;
    ClientMessage message;
    std::uint64_t bytes = 0;
};
struct Closed {
    std::uint64_t conn_no = 0;
};
struct HostMessage {
    ClientMessage message;
};
struct Stop {};
}  // namespace hub_event

struct HubNewConnectionEvent {
    HubNewConnection conn;
    std::uint64_t bytes = 0;
};

using HubEvent = std::variant<HubNewConnectionEvent, hub_event::Message, hub_event::Closed, hub_event::HostMessage,
                              hub_event::Stop>;

inline constexpr std::size_t kHubEventsPerCycle = 256;

struct HubLoopStats {
    std::atomic<std::uint64_t> cycles{0};
    std::atomic<std::uint64_t> failures{0};
};

class HubLoop {
public:
    using Clock = std::function<NetInstant()>;

    // Runs on `strand` (which some other thread's io_context runs) or, without one, on a thread of its
    // own; `inbound` is lowered by each message's size as it is taken.
    HubLoop(HubCore core, std::shared_ptr<std::atomic<std::uint64_t>> inbound, HubLog log = {}, Clock clock = {},
            std::optional<boost::asio::any_io_executor> strand = std::nullopt);
    HubLoop(const HubLoop&) = delete;
    HubLoop& operator=(const HubLoop&) = delete;
    // Stops, and joins its own thread.
    ~HubLoop();

    // Never waits; false once the loop has ended.
    bool send(HubEvent e);
    // Something was sent on the channel directly: the loop takes it.
    void wake();
    // Waits until everyone was told; the strand's context must still run.
    void stop();
    const HubLoopStats& stats() const;
    std::shared_ptr<Channel<HubEvent>> events() const;

    struct Run;

private:
    // Its own context when no strand was given; it outlives what runs on it.
    std::unique_ptr<boost::asio::io_context> own_;
    std::shared_ptr<Run> run_;
    std::thread thread_;
};

}  // namespace zelto
