#pragma once
// An IP address and a socket address as plain values: the limits name a trusted proxy by one. Reading
// and writing their texts sits with the collaboration network.
#include <array>
#include <cstdint>

namespace zelto {

struct IpAddress {
    bool v6 = false;
    std::array<std::uint8_t, 16> bytes{};  // IPv4 in the first four
    friend bool operator==(const IpAddress&, const IpAddress&) = default;
};

struct SocketAddress {
    IpAddress ip;
    std::uint16_t port = 0;
    friend bool operator==(const SocketAddress&, const SocketAddress&) = default;
};

}  // namespace zelto
