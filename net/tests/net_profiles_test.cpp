/*
 * Pins the limits of the hub and server profiles to literal values, so changing a limit checked
 * here means changing this test too. Size and count limits go through two parallel tables compared
 * by index, while timeouts and rates are checked one by one after them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "zelto/net/net_limits.hpp"

using namespace zelto::net;
using namespace std::chrono_literals;

namespace {

// The shift is done in 64 bits, so products such as 512 * kMiB (536,870,912) are computed in that
// width as well.
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

}  // namespace

// The numbers each side had before they shared one record: a profile that drifts changes what a peer
// is refused.
TEST(NetProfiles, EachSideKeepsItsNumbers) {
    constexpr NetLimits hub = NetLimits::hub_profile();
    constexpr NetLimits server = NetLimits::server_profile();
    // A default-constructed NetLimits must equal the hub's profile, so changing a member's default
    // changes the hub too.
    EXPECT_EQ(hub, NetLimits{});
    struct Row {
        const char* what;
        std::uint64_t hub, server;
    };
    const Row rows[] = {
        {"max_connections", hub.max_connections, server.max_connections},
        {"max_message_bytes", hub.max_message_bytes, server.max_message_bytes},
        {"max_hello_bytes", hub.max_hello_bytes, server.max_hello_bytes},
        {"max_request_head_bytes", hub.max_request_head_bytes, server.max_request_head_bytes},
        {"queued_budget_per_connection", hub.queued_budget_per_connection, server.queued_budget_per_connection},
        {"read_budget_total", hub.read_budget_total, server.read_budget_total},
        {"default_connections_per_address", hub.default_connections_per_address, server.default_connections_per_address},
        {"max_probe_bytes", hub.max_probe_bytes, server.max_probe_bytes},
        {"max_probes", hub.max_probes, server.max_probes},
        {"read_piece_bytes", hub.read_piece_bytes, server.read_piece_bytes},
        {"small_piece_bytes", hub.small_piece_bytes, server.small_piece_bytes},
        {"max_unread_bytes", hub.max_unread_bytes, server.max_unread_bytes},
    };
    // Row i holds the hub's and then the server's value for rows[i], so a limit added or moved
    // there needs the same change here. The second row, for example, expects max_message_bytes to
    // be 67,108,864 for the hub and 268,435,456 for the server.
    const std::uint64_t want[][2] = {
        {64, 20'000},
        {64 * kMiB, 256 * kMiB},
        {64 * 1024, 16 * 1024},
        {16 * 1024, 16 * 1024},
        {160 * kMiB, 512 * kMiB},
        {256 * kMiB, 256 * kMiB},
        {8, 8},
        {2 * 1024, 2 * 1024},
        {64, 64},
        {kMiB, kMiB},
        {64, 64},
        {kMiB + 64 * 1024, kMiB + 64 * 1024},
    };
    // Catches a row added to one table only; it compares lengths, not order.
    static_assert(std::size(rows) == std::size(want));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // EXPECT rather than ASSERT lets one run report every drifted limit, and the streamed name
        // tells which row failed.
        EXPECT_EQ(rows[i].hub, want[i][0]) << rows[i].what;
        EXPECT_EQ(rows[i].server, want[i][1]) << rows[i].what;
    }
    EXPECT_EQ(hub.handshake_read_timeout, 10s);
    EXPECT_EQ(server.handshake_read_timeout, 30s);
    EXPECT_EQ(hub.session_read_timeout, 45s);
    EXPECT_EQ(server.session_read_timeout, 120s);
    EXPECT_EQ(hub.unproven_timeout, 4s);
    EXPECT_EQ(server.unproven_timeout, 20s);
    // These limits are the same on both sides, so one set of values serves both profiles.
    for (const NetLimits& l : {hub, server}) {
        EXPECT_EQ(l.connect_timeout, 5s);
        EXPECT_EQ(l.close_linger, 2s);
        EXPECT_EQ(l.message_rate, 100.0);
        EXPECT_EQ(l.message_burst, 400.0);
        EXPECT_EQ(l.signal_rate, 20.0);
        EXPECT_EQ(l.signal_burst, 40.0);
    }
}
