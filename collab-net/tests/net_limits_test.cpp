/*
 * Pins the default values of the network limits, checks that a copy shares nothing with its
 * source, and tests the two helpers that turn limits into usable numbers. One helper raises small
 * outbox capacities to a floor, the other converts a duration to whole milliseconds for a socket
 * option. The tests are independent and touch no network.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "zelto/net/net_limits.hpp"

using namespace zelto;
using namespace std::chrono_literals;

TEST(NetLimits, BuiltInValuesAreFinite) {
    const net::NetLimits l;
    EXPECT_EQ(l.handshake_read_timeout, 10s);
    EXPECT_EQ(l.session_read_timeout, 45s);
    EXPECT_EQ(l.ping_interval, 2s);
    EXPECT_EQ(l.write_timeout, 10s);
    EXPECT_EQ(l.request_read_timeout, 45s);
    EXPECT_EQ(l.max_connections, 64U);
    EXPECT_EQ(l.max_message_bytes, 67'108'864U);
    EXPECT_EQ(l.max_hello_bytes, 65'536U);
    EXPECT_EQ(l.server_message_max, 67'108'864U);
    EXPECT_EQ(l.message_rate, 100.0);
    EXPECT_EQ(l.message_burst, 400.0);
    EXPECT_EQ(l.outbox_capacity, 1024U);
    EXPECT_EQ(l.max_connections_per_address, 0U);
    // 160 MiB, room for two messages of the largest size (64 MiB each) and half of a third.
    EXPECT_EQ(l.queued_budget_per_connection, 167'772'160U);
    // A few guests sending 64 MiB messages at the full rate must run into these, not into the
    // host's memory.
    EXPECT_EQ(l.queued_budget_per_address, 512U << 20);
    // 1 GiB, so two addresses that each use their full 512 MiB reach it.
    EXPECT_EQ(l.queued_budget_total, std::uint64_t{1} << 30);
    EXPECT_EQ(l.read_budget_per_address, 256U << 20);
    EXPECT_EQ(l.read_budget_total, 256U << 20);
    EXPECT_EQ(l.inbound_budget, 256U << 20);
    EXPECT_EQ(l.max_plugin_browse_bytes, 65'536U);
    EXPECT_EQ(l.request_reserve, 0U);
    EXPECT_FALSE(l.trusted_proxy);
}

TEST(NetLimits, CopiesAreIndependent) {
    const net::NetLimits facade;
    net::NetLimits copy = facade;
    EXPECT_EQ(copy, facade);
    copy.max_connections = 1;
    EXPECT_EQ(facade.max_connections, 64U);
    const net::NetLimits t = net::NetLimits::for_tests();
    EXPECT_LT(t.session_read_timeout, 1s);
    EXPECT_LT(t.max_message_bytes, facade.max_message_bytes);
    // A share larger than the total could never be used up.
    EXPECT_LE(t.read_budget_per_address, t.read_budget_total);
}

TEST(NetLimits, SocketTimeoutsAndOutboxFloor) {
    net::NetLimits l;
    l.outbox_capacity = 2;
    // Capacities below four are raised to four; from there on the configured number counts, as 5
    // shows.
    EXPECT_EQ(net::net_outbox_items(l), 4U);
    l.outbox_capacity = 5;
    EXPECT_EQ(net::net_outbox_items(l), 5U);
    EXPECT_EQ(net::net_socket_timeout_ms(0ns), 0U);
    // Rounding is upward, because a short wait cut down to 0 could not be set as a socket timeout.
    EXPECT_EQ(net::net_socket_timeout_ms(1ns), 1U);
    EXPECT_EQ(net::net_socket_timeout_ms(1ms), 1U);
    EXPECT_EQ(net::net_socket_timeout_ms(1001us), 2U);
    // 200 years are about 6.3 × 10^12 ms, far beyond 32 bits, so the result stops at the maximum
    // instead of wrapping to a short timeout.
    EXPECT_EQ(net::net_socket_timeout_ms(std::chrono::hours(24 * 365 * 200)), std::numeric_limits<std::uint32_t>::max());
}
