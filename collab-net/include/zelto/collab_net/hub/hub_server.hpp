#pragma once
// The hosted session on the network: a listener and every connection on an io_context the hub owns on
// two threads of its own, each connection's reader and writer on its strand, and the main loop.
// Stopping tells every guest why and ends in bounded time.
#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "zelto/collab_net/hub/hub_core.hpp"
#include "zelto/collab_net/hub/hub_loop.hpp"
#include "zelto/collab_net/ip_address.hpp"
#include "zelto/net/net_limits.hpp"
#include "zelto/collab_net/rate_bucket.hpp"

namespace zelto {

inline constexpr std::uint16_t kHubDefaultPort = 47900;

inline constexpr double kHubSignalRate = net::NetLimits::hub_profile().signal_rate;
inline constexpr double kHubSignalBurst = net::NetLimits::hub_profile().signal_burst;


// What a connection's opening message sets for the rest of it; nothing for a message that opens
// nothing. Requests are kept out of the slots the reserve holds for members.
struct HubOpening {
    net::NetLimits::Duration read_timeout{};
    std::uint64_t message_limit = 0;
    bool request = false;
};
std::optional<HubOpening> hub_opening(const ClientMessage& first, const net::NetLimits& limits);

// Hands an opening the reader has charged to the inbound count over to the main loop; when there
// is nothing to hand over or the loop is gone, the charge is given back.
bool hub_hand_over(Channel<HubEvent>& events, std::atomic<std::uint64_t>& inbound, std::optional<HubNewConnection> nc,
                   std::uint64_t bytes);

struct HubServerStats {
    std::atomic<std::uint64_t> accepted{0};
    std::atomic<std::uint64_t> turned_away{0};
    std::atomic<std::uint64_t> failures{0};
    std::atomic<std::uint64_t> live{0};
    // Times the listener waited, out of descriptors or memory.
    std::atomic<std::uint64_t> accept_pauses{0};
};

class HubServer {
public:
    struct Options {
        IpAddress bind;
        // Nothing: 47900, or any free port when that one is taken.
        std::optional<std::uint16_t> port;
        // With no port or any port (0) asked for: tried first (a session taken up again), then as if it weren't.
        std::optional<std::uint16_t> earlier_port;
        net::NetLimits limits;
        // Called from the hub's threads, one line at a time.
        HubLog log;
    };
    [[nodiscard]] static std::expected<std::unique_ptr<HubServer>, NetError> start(HubCore core, Options options);
    ~HubServer();
    HubServer(const HubServer&) = delete;
    HubServer& operator=(const HubServer&) = delete;

    std::uint16_t port() const;
    const HubServerStats& stats() const;
    // Bytes read and not yet taken by the main loop.
    std::uint64_t inbound_bytes() const;
    // The host's own message or presence, taken by the main loop like a member's; false once stopped.
    bool host_send(ClientMessage m);
    // Every guest gets close 1001 "The host ended the session" after what was queued for it, and the
    // listener and its connection stay until it answered (or its bounds passed); joins every thread.
    void stop();

    struct State;

private:
    explicit HubServer(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace zelto
