#pragma once
// At start the soft descriptor limit is raised to the hard one, and the connections taken are held to
// what the descriptors allow.
#include <cstdint>
#include <string>

namespace zelto::server {

struct SrvDescriptors {
    std::uint64_t before = 0;
    std::uint64_t after = 0;
    std::uint64_t connections = 0;
};

SrvDescriptors srv_raise_descriptors();
// The network contexts to make for `wanted` threads (at least one), each past the first taking a few
// descriptors of its own (its poller, its wake-up, its timers): out of the connections' share, and at
// most a quarter of it, so few descriptors mean fewer threads rather than none left to connect with.
unsigned srv_network_contexts(unsigned wanted, SrvDescriptors& d);
// The log line of what start-up got.
std::string srv_descriptors_line(const SrvDescriptors& d);

}  // namespace zelto::server
