#pragma once
// The one record of time-outs, size limits, rates and byte budgets of every hub, guest and server
// connection, with two profiles: the app's hub (and its guests and requests), and the server. Each is
// built with fixed values and copied into every thread that needs it; nothing reads them from outside.
// A field one side doesn't read keeps its default. (The store has its own per-session limits in
// collab/hub.hpp.)
#include <chrono>
#include <cstdint>
#include <optional>

#include "zelto/net/ip_address.hpp"

namespace zelto::net {

struct NetLimits {
    using Duration = std::chrono::milliseconds;
    static constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

    Duration handshake_read_timeout{std::chrono::seconds(10)};
    Duration session_read_timeout{std::chrono::seconds(45)};
    // Well inside the hub's kHubQuietAfter: an idle guest that answers isn't shown as not responding.
    Duration ping_interval{std::chrono::seconds(2)};
    Duration write_timeout{std::chrono::seconds(10)};
    Duration request_read_timeout{std::chrono::seconds(45)};
    // Each TCP connect attempt of a client: a guest's, a request's, a management connection's.
    Duration connect_timeout{std::chrono::seconds(5)};
    // After a hub sends a close, how long it waits for the peer's answer (and, stopping, for its members
    // to end) before it cuts the socket.
    Duration close_linger{std::chrono::seconds(2)};
    // Stopping, how long a hub waits for each member to answer the end it was sent after everything queued
    // for it: a member slow to read, on a busy machine, still hears why before its connection goes; one
    // that doesn't read at all is cut then.
    Duration end_linger{std::chrono::seconds(15)};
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
    // Signals a connection may send beside its messages: past these the rest are dropped, not refused.
    double signal_rate = 20.0;
    double signal_burst = 40.0;
    // With the read budget spent, a few requests of a probe's size are still read, so an operator's
    // probe of a page is answered; an upgrade among them is not taken.
    std::uint64_t max_probe_bytes = 2 * 1024;
    std::uint64_t max_probes = 64;
    // A message is read in pieces of at most this; a piece shorter than the small one before the
    // message is whole counts against the connection's allowance for control frames (a flood of tiny
    // fragments).
    std::uint64_t read_piece_bytes = kMiB;
    std::uint64_t small_piece_bytes = 64;
    // Bytes a connection may send with no piece of a message or control frame coming of them (a piece
    // and its frame headers, and what the socket reads ahead): past it, it floods with empty fragments.
    std::uint64_t max_unread_bytes = read_piece_bytes + 64 * 1024;

    friend bool operator==(const NetLimits&, const NetLimits&) = default;

    // The app's hub, its guests and its server requests: the defaults above.
    static constexpr NetLimits hub_profile() { return {}; }
    // A collaboration server: many connections, larger messages (a whole file's upload), a smaller
    // opening, and until a connection's hello is taken, a longer deadline for it. Its WebSocket
    // handshake has `handshake_read_timeout`, and an open connection silent for `session_read_timeout`
    // is pinged halfway and cut at the end.
    static constexpr NetLimits server_profile() {
        NetLimits l;
        l.handshake_read_timeout = std::chrono::seconds(30);
        l.session_read_timeout = std::chrono::seconds(120);
        l.max_connections = 20'000;
        l.max_message_bytes = 256 * kMiB;
        l.max_hello_bytes = 16 * 1024;
        l.queued_budget_per_connection = 512 * kMiB;
        l.unproven_timeout = std::chrono::seconds(20);
        return l;
    }

    // Millisecond time-outs and small budgets, so tests reach every limit quickly.
    static NetLimits for_tests();
};

// A writer queue never holds fewer than four items.
std::uint64_t net_outbox_items(const NetLimits& limits);

// A time-out as a socket takes it: whole milliseconds, rounded up, at most 4,294,967,295.
std::uint32_t net_socket_timeout_ms(std::chrono::nanoseconds d);

}  // namespace zelto::net
