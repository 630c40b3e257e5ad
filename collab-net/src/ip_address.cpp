/*
 * Reads IPv4, IPv6 and address-with-port text into bytes and writes them back as text. An IPv4
 * address uses the first four bytes with v6 unset, an IPv6 address all sixteen, the high byte of
 * each group first. The IPv6 parser calls the IPv4 one for a dotted tail, and parse_socket_address
 * cuts off the port and passes the host on to one of them. Malformed text gives nullopt.
 */
#include "zelto/collab_net/ip_address.hpp"

#include <fmt/format.h>

#include "hex_digit.hpp"

#include <vector>

namespace zelto {

namespace {

// Four digits at most keep the value within 16 bits, so no overflow check is needed: "db8" gives
// (13 * 16 + 11) * 16 + 8 = 3512.
std::optional<std::uint16_t> hex_group(std::string_view g) {
    if (g.empty() || g.size() > 4) return std::nullopt;
    unsigned v = 0;
    for (char c : g) {
        const int d = hex_digit(c);
        if (d < 0) return std::nullopt;
        v = v * 16 + static_cast<unsigned>(d);
    }
    return static_cast<std::uint16_t>(v);
}

// Empty pieces are kept, so "1..2" gives "1", "" and "2", and the callers can refuse the empty
// one.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t at = s.find(sep);
        out.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return out;
        s.remove_prefix(at + 1);
    }
}

// The groups of one side of "::" as 16-bit values; an IPv4 tail only where `tail_allowed`.
std::optional<std::vector<std::uint16_t>> groups(std::string_view side, bool tail_allowed) {
    std::vector<std::uint16_t> out;
    // "::" may stand at either end of an address, so an empty side is valid and has no groups;
    // split would return one empty piece, which hex_group refuses.
    if (side.empty()) return out;
    const auto parts = split(side, ':');
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i + 1 == parts.size() && tail_allowed && parts[i].find('.') != std::string_view::npos) {
            auto v4 = parse_ipv4_address(parts[i]);
            if (!v4) return std::nullopt;
            out.push_back(static_cast<std::uint16_t>((v4->bytes[0] << 8) | v4->bytes[1]));
            out.push_back(static_cast<std::uint16_t>((v4->bytes[2] << 8) | v4->bytes[3]));
            continue;
        }
        auto g = hex_group(parts[i]);
        if (!g) return std::nullopt;
        out.push_back(*g);
    }
    return out;
}

}  // namespace

std::optional<IpAddress> parse_ipv4_address(std::string_view text) {
    const auto parts = split(text, '.');
    if (parts.size() != 4) return std::nullopt;
    IpAddress ip;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string_view p = parts[i];
        // A leading zero is refused because some readers take such a part as octal: "010" could
        // mean 10 or 8. Three digits at most keep v at 999 or below.
        if (p.empty() || p.size() > 3 || (p.size() > 1 && p[0] == '0')) return std::nullopt;
        unsigned v = 0;
        for (char c : p) {
            if (c < '0' || c > '9') return std::nullopt;
            v = v * 10 + static_cast<unsigned>(c - '0');
        }
        if (v > 255) return std::nullopt;
        ip.bytes[i] = static_cast<std::uint8_t>(v);
    }
    return ip;
}

std::optional<IpAddress> parse_ipv6_address(std::string_view text) {
    // 45 is the longest form: six groups of four digits with their colons make 30 characters, and
    // a full IPv4 tail adds 15.
    if (text.size() < 2 || text.size() > 45) return std::nullopt;
    std::vector<std::uint16_t> all;
    const std::size_t gap = text.find("::");
    if (gap != std::string_view::npos) {
        // The second search starts one character on, so ":::" is refused as well as two separate
        // gaps.
        if (text.find("::", gap + 1) != std::string_view::npos) return std::nullopt;
        auto head = groups(text.substr(0, gap), false);
        auto tail = groups(text.substr(gap + 2), true);
        // With seven groups at most, "::" stands for at least one group of zeros.
        if (!head || !tail || head->size() + tail->size() > 7) return std::nullopt;
        all = std::move(*head);
        // Zeros fill the space between head and tail. For "2001:db8::1" the head has 2 groups and
        // the tail 1, so the list grows to 7 and the tail becomes the eighth.
        all.resize(8 - tail->size(), 0);
        all.insert(all.end(), tail->begin(), tail->end());
    } else {
        auto g = groups(text, true);
        if (!g || g->size() != 8) return std::nullopt;
        all = std::move(*g);
    }
    IpAddress ip;
    ip.v6 = true;
    for (std::size_t i = 0; i < 8; ++i) {
        ip.bytes[2 * i] = static_cast<std::uint8_t>(all[i] >> 8);
        ip.bytes[2 * i + 1] = static_cast<std::uint8_t>(all[i]);
    }
    return ip;
}

std::optional<IpAddress> parse_ip_address(std::string_view text) {
    if (auto v4 = parse_ipv4_address(text)) return v4;
    return parse_ipv6_address(text);
}

// The port is what follows the last colon. An IPv6 host must stand in brackets, since its last
// group would otherwise pass for a port: "::1" splits into ":" and "1", and the IPv4 parser
// refuses ":".
std::optional<SocketAddress> parse_socket_address(std::string_view text) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view port_text = text.substr(colon + 1);
    if (port_text.empty() || port_text.size() > 5) return std::nullopt;
    unsigned port = 0;
    for (char c : port_text) {
        if (c < '0' || c > '9') return std::nullopt;
        port = port * 10 + static_cast<unsigned>(c - '0');
    }
    if (port > 65535) return std::nullopt;
    const std::string_view host = text.substr(0, colon);
    std::optional<IpAddress> ip;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        ip = parse_ipv6_address(host.substr(1, host.size() - 2));
    } else {
        ip = parse_ipv4_address(host);
    }
    if (!ip) return std::nullopt;
    return SocketAddress{*ip, static_cast<std::uint16_t>(port)};
}

IpAddress ip_canonical(const IpAddress& ip) {
    if (!ip.v6) return ip;
    for (std::size_t i = 0; i < 10; ++i)
        if (ip.bytes[i] != 0) return ip;
    if (ip.bytes[10] != 0xFF || ip.bytes[11] != 0xFF) return ip;
    IpAddress v4;
    for (std::size_t i = 0; i < 4; ++i) v4.bytes[i] = ip.bytes[12 + i];
    return v4;
}

bool ip_is_loopback(const IpAddress& ip) {
    if (!ip.v6) return ip.bytes[0] == 127;
    for (std::size_t i = 0; i < 15; ++i)
        if (ip.bytes[i] != 0) return false;
    return ip.bytes[15] == 1;
}

std::string ip_address_text(const IpAddress& ip) {
    if (!ip.v6) return fmt::format("{}.{}.{}.{}", ip.bytes[0], ip.bytes[1], ip.bytes[2], ip.bytes[3]);
    std::uint16_t g[8];
    for (std::size_t i = 0; i < 8; ++i) g[i] = static_cast<std::uint16_t>((ip.bytes[2 * i] << 8) | ip.bytes[2 * i + 1]);
    // The longest run of two or more zero groups becomes "::", the first such run on a tie.
    int best = -1, best_len = 0;
    for (int i = 0; i < 8;) {
        if (g[i] != 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j < 8 && g[j] == 0) ++j;
        // A single zero group is written as 0, not shortened.
        if (j - i > best_len && j - i >= 2) {
            best = i;
            best_len = j - i;
        }
        i = j;
    }
    std::string out;
    for (int i = 0; i < 8; ++i) {
        if (i == best) {
            out += "::";
            // The loop's own step then moves past the last zero group of the run.
            i += best_len - 1;
            continue;
        }
        // "::" already ends in a colon, so none is added after it: 2001, db8, five zero groups and
        // 1 come out as "2001:db8::1".
        if (!out.empty() && out.back() != ':') out += ':';
        out += fmt::format("{:x}", g[i]);
    }
    return out;
}

std::string socket_address_text(const IpAddress& ip, std::uint16_t port) {
    const std::string host = ip_address_text(ip);
    return ip.v6 ? fmt::format("[{}]:{}", host, port) : fmt::format("{}:{}", host, port);
}

}  // namespace zelto
