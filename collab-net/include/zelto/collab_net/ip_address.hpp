#pragma once
// IP addresses and socket addresses in their usual text forms, read without the platform's network
// headers: dotted IPv4 (no leading zeros), IPv6 with "::" and an IPv4 tail, "[v6]:port".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/net/ip_address.hpp"

namespace zelto {

std::optional<IpAddress> parse_ipv4_address(std::string_view text);
std::optional<IpAddress> parse_ipv6_address(std::string_view text);
// IPv4 or IPv6, the whole text.
std::optional<IpAddress> parse_ip_address(std::string_view text);
// "a.b.c.d:port" or "[v6]:port", the whole text; port 0 included.
std::optional<SocketAddress> parse_socket_address(std::string_view text);
// An IPv4 address carried as an IPv4-mapped IPv6 one (::ffff:a.b.c.d) as IPv4; others unchanged.
IpAddress ip_canonical(const IpAddress& ip);
// 127.x.x.x or ::1.
bool ip_is_loopback(const IpAddress& ip);
// "10.0.0.2", "::1".
std::string ip_address_text(const IpAddress& ip);
// "host:port" as a link writes it: a v6 address in brackets.
std::string socket_address_text(const IpAddress& ip, std::uint16_t port);

}  // namespace zelto
