// The local network address: the one the system would send from towards an outside address. A UDP
// socket is only connected, so no packet leaves the machine.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "zelto/base/unique_fd.hpp"
#include "zelto/collab_net/link/net_link.hpp"

namespace zelto {

bool lan_address_usable(const IpAddress& ip) {
    if (!ip.v6) return !(ip.bytes[0] == 0 && ip.bytes[1] == 0 && ip.bytes[2] == 0 && ip.bytes[3] == 0) && ip.bytes[0] != 127;
    std::array<std::uint8_t, 16> loopback{};
    loopback[15] = 1;
    return ip.bytes != std::array<std::uint8_t, 16>{} && ip.bytes != loopback;
}

std::optional<IpAddress> lan_address_with(const std::function<std::optional<IpAddress>(const SocketAddress&)>& probe) {
    // The first usable answer wins. The second target is a private address, so a machine with a
    // route to 10.x.x.x but none to outside addresses can still get an answer.
    for (const char* target : {"192.0.2.1", "10.255.255.255"}) {
        auto local = probe(SocketAddress{*parse_ip_address(target), 9});
        if (local && lan_address_usable(*local)) return local;
    }
    return std::nullopt;
}

std::optional<IpAddress> lan_address() {
    UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) return std::nullopt;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    // Bound to no particular address, so the connect in the probe is free to choose the local one
    // by the route.
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) return std::nullopt;
    return lan_address_with([&](const SocketAddress& to) -> std::optional<IpAddress> {
        sockaddr_in dst{};
        dst.sin_family = AF_INET;
        dst.sin_port = htons(to.port);
        // The address bytes are already in network order and are copied as they stand; the port is
        // a plain number and needs htons.
        std::memcpy(&dst.sin_addr, to.ip.bytes.data(), 4);
        if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&dst), sizeof dst) != 0) return std::nullopt;
        sockaddr_in local{};
        socklen_t len = sizeof local;
        // After the connect the socket's own name holds the source address that the system picked
        // for this target.
        if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&local), &len) != 0) return std::nullopt;
        IpAddress ip;
        std::memcpy(ip.bytes.data(), &local.sin_addr, 4);
        return ip;
    });
}

}  // namespace zelto
