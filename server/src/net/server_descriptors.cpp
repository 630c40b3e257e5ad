#include "server_descriptors.hpp"

#include <sys/resource.h>

#include <fmt/format.h>

#include <algorithm>

#include "zelto/server/server_limits.hpp"

namespace zelto::server {

namespace {

// Descriptors kept for what isn't a connection: the listener, the database and its files, the log,
// and the connections read before their hello or as probes.
constexpr std::uint64_t kSpareDescriptors = 128 + kMaxProbes;
// What a network context holds open: its epoll set, the descriptor that wakes it, its timer.
constexpr std::uint64_t kContextDescriptors = 3;

}  // namespace

SrvDescriptors srv_raise_descriptors() {
    SrvDescriptors d;
    d.connections = kMaxConnections;
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) != 0) return d;
    d.before = lim.rlim_cur;
    d.after = lim.rlim_cur;
    if (lim.rlim_cur < lim.rlim_max) {
        rlimit raised = lim;
        raised.rlim_cur = lim.rlim_max;
        // A hard limit of "unlimited" is more than the kernel takes: as many as the connections need.
        if (lim.rlim_max == RLIM_INFINITY) raised.rlim_cur = std::max<rlim_t>(lim.rlim_cur, kMaxConnections + kSpareDescriptors);
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) d.after = raised.rlim_cur;
    }
    const std::uint64_t room = d.after > kSpareDescriptors + 16 ? d.after - kSpareDescriptors : 16;
    d.connections = std::min<std::uint64_t>(kMaxConnections, room);
    return d;
}

unsigned srv_network_contexts(unsigned wanted, SrvDescriptors& d) {
    const std::uint64_t affordable = d.connections / 4 / kContextDescriptors;
    const auto extra = static_cast<unsigned>(std::min<std::uint64_t>(wanted > 0 ? wanted - 1 : 0, affordable));
    d.connections -= std::uint64_t{extra} * kContextDescriptors;
    return extra + 1;
}

std::string srv_descriptors_line(const SrvDescriptors& d) {
    std::string line = d.after == d.before ? fmt::format("descriptors: {}", d.after)
                                           : fmt::format("descriptors: {} (raised from {})", d.after, d.before);
    if (d.connections < kMaxConnections)
        line += fmt::format("; connections limited to {} of {} by them (raise LimitNOFILE)", d.connections, kMaxConnections);
    return line;
}

}  // namespace zelto::server
