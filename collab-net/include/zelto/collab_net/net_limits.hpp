#pragma once
// The one record of time-outs, size limits, rates and byte budgets of every hub, guest and server
// connection. Built once with fixed values and copied into every thread that needs it; nothing reads
// them from outside. (The store has its own per-session limits in collab/hub.hpp.)
#include <chrono>
#include <cstdint>
#include <optional>

#include "zelto/collab_net/ip_address.hpp"

namespace zelto {

struct NetLimits {
    using Duration = std::chrono::milliseconds;
    static constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

    Duration handshake_read_timeout{std::chrono::seconds(10)};
    Duration session_read_timeout{std::chrono::seconds(45)};
    // Well inside the hub's kHubQuietAfter: an idle guest that answers isn't shown as not responding.
    Duration ping_interval{std::chrono::seconds(2)};
    Duration write_timeout{std::chrono::seconds(10)};
    Duration request_read_timeout{std::chrono::seconds(45)};
    std::uint64_t max_connections = 64;
    std::uint64_t max_message_bytes = 64 * kMiB;
    std::uint64_t max_hello_bytes = 64 * 1024;
    std::uint64_t server_message_max = 64 * kMiB;
    double message_rate = 100.0;
    double message_burst = 400.0;
    std::uint64_t outbox_capacity = 1024;
    // 0: `default_connections_per_address` for a peer elsewhere, none for one on this machine.
    std::uint64_t max_connections_per_address = 0;
    std::uint64_t default_connections_per_address = 8;
    // An upgrade request, or its answer, has no body: its head is all it may hold.
    std::uint64_t max_request_head_bytes = 16 * 1024;
    std::uint64_t queued_budget_per_connection = 160 * kMiB;
    // Every budget is finite: a few peers sending large messages at the full rate must not be able
    // to make the host hold more than these.
    std::uint64_t queued_budget_per_address = 512 * kMiB;
    std::uint64_t queued_budget_total = 1024 * kMiB;
    std::uint64_t read_budget_per_address = 256 * kMiB;
    std::uint64_t read_budget_total = 256 * kMiB;
    std::uint64_t inbound_budget = 256 * kMiB;
    std::uint64_t max_plugin_browse_bytes = 64 * 1024;
    std::uint64_t request_reserve = 0;
    // Connections that have not shown the session token yet: a short deadline for their opening, a
    // few an address (loopback too) and a part of all slots, so that strangers never fill the rest.
    Duration unproven_timeout{std::chrono::seconds(4)};
    std::uint64_t max_unproven = 16;
    std::uint64_t max_unproven_per_address = 4;
    std::optional<IpAddress> trusted_proxy;

    friend bool operator==(const NetLimits&, const NetLimits&) = default;

    // Millisecond time-outs and small budgets, so tests reach every limit quickly.
    static NetLimits for_tests();
};

// A writer queue never holds fewer than four items.
std::uint64_t net_outbox_items(const NetLimits& limits);

// A time-out as a socket takes it: whole milliseconds, rounded up, at most 4,294,967,295.
std::uint32_t net_socket_timeout_ms(std::chrono::nanoseconds d);

}  // namespace zelto
