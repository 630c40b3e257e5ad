#pragma once
// Join codes of live sessions: a server's 9-symbol code, and the 20-symbol local network code that
// carries the host's IPv4 address, port and 44-bit session key with a check against typing mistakes;
// the local invite link such a code stands for; the access word of a share.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "zelto/collab/messages.hpp"

namespace zelto {

// An IPv4 address, first octet most significant.
using Ipv4Address = std::uint32_t;

struct ServerCode {
    std::string text;
    friend bool operator==(const ServerCode&, const ServerCode&) = default;
};
struct LocalCode {
    std::uint64_t key = 0;  // 44 bits
    Ipv4Address address = 0;
    std::uint16_t port = 0;
    friend bool operator==(const LocalCode&, const LocalCode&) = default;
};
using JoinCode = std::variant<ServerCode, LocalCode>;

[[nodiscard]] std::expected<std::string, std::string> collab_join_code_normalize(std::string_view text);
// "K7M-2QX-9TD" for 9 characters, groups of 5 otherwise.
[[nodiscard]] std::string collab_join_code_display(std::string_view code);
[[nodiscard]] std::expected<JoinCode, std::string> collab_join_code_parse(std::string_view text);

[[nodiscard]] std::string encode_id_code(std::uint64_t key, Ipv4Address address, std::uint16_t port);
// `count` symbols, the most significant first.
[[nodiscard]] std::string crockford_base32_encode(unsigned __int128 value, std::size_t count);

// "zelto://join?host=a.b.c.d:port&file=local&token=local-<11 hex digits>".
[[nodiscard]] std::string local_join_link(std::uint64_t key, Ipv4Address address, std::uint16_t port);
[[nodiscard]] std::optional<LocalCode> local_join_link_parse(std::string_view link);
// The value of the first `name=value` piece; not percent-decoded.
[[nodiscard]] std::optional<std::string_view> query_param_value(std::string_view query, std::string_view name);
// None for anything but "edit" or "view" (trimmed, any case).
[[nodiscard]] std::optional<Access> join_access_parse(std::string_view text);

}  // namespace zelto
