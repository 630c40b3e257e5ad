#pragma once
// The hub's one thread: it owns the session state and takes events from a channel that never
// blocks its senders. Up to 256 events make a cycle; then due presences go out and everything the
// cycle produced is sent. A stop request, or the last sender gone, ends it after telling everyone.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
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

    // Starts the thread at once; `inbound` is lowered by each message's size as it is taken.
    HubLoop(HubCore core, std::shared_ptr<std::atomic<std::uint64_t>> inbound, HubLog log = {}, Clock clock = {});
    HubLoop(const HubLoop&) = delete;
    HubLoop& operator=(const HubLoop&) = delete;
    // Stops and joins.
    ~HubLoop();

    // Never waits; false once the loop has ended.
    bool send(HubEvent e) { return events_->send(std::move(e)); }
    void stop();
    const HubLoopStats& stats() const { return *stats_; }
    std::shared_ptr<Channel<HubEvent>> events() const { return events_; }

private:
    static void run(HubCore core, std::shared_ptr<Channel<HubEvent>> events,
                    std::shared_ptr<std::atomic<std::uint64_t>> inbound, std::shared_ptr<HubLoopStats> stats,
                    HubLog log, Clock clock);

    std::shared_ptr<Channel<HubEvent>> events_ = std::make_shared<Channel<HubEvent>>();
    std::shared_ptr<HubLoopStats> stats_ = std::make_shared<HubLoopStats>();
    std::thread thread_;
};

}  // namespace zelto
