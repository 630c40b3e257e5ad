#include "zelto/net/net_limits.hpp"

#include <algorithm>
#include <limits>

namespace zelto::net {

NetLimits NetLimits::for_tests() {
    using std::chrono::milliseconds;
    NetLimits l;
    l.handshake_read_timeout = milliseconds(200);
    l.session_read_timeout = milliseconds(500);
    l.ping_interval = milliseconds(50);
    l.write_timeout = milliseconds(200);
    l.request_read_timeout = milliseconds(500);
    l.max_connections = 8;
    l.max_message_bytes = 64 * 1024;
    l.max_hello_bytes = 4 * 1024;
    l.server_message_max = 64 * 1024;
    l.outbox_capacity = 16;
    l.queued_budget_per_connection = 256 * 1024;
    l.queued_budget_per_address = 512 * 1024;
    l.queued_budget_total = 1024 * 1024;
    l.read_budget_per_address = 256 * 1024;
    l.read_budget_total = 256 * 1024;
    l.inbound_budget = 256 * 1024;
    l.max_plugin_browse_bytes = 4 * 1024;
    return l;
}

std::uint64_t net_outbox_items(const NetLimits& limits) { return std::max<std::uint64_t>(limits.outbox_capacity, 4); }

std::uint32_t net_socket_timeout_ms(std::chrono::nanoseconds d) {
    if (d.count() <= 0) return 0;
    constexpr std::int64_t kNsPerMs = 1'000'000;
    const std::int64_t ns = d.count();
    const std::int64_t ms = ns / kNsPerMs + (ns % kNsPerMs != 0 ? 1 : 0);
    constexpr std::int64_t kMax = std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(std::min(ms, kMax));
}

}  // namespace zelto::net
