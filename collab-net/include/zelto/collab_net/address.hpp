#pragma once
// Server addresses and invite links as people type or paste them, checked and written back; every
// failure is one sentence for the user, of kind local.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/collab_net/net_error.hpp"

namespace zelto {

inline constexpr std::size_t kLinkTextMax = 2048;
inline constexpr std::size_t kServerPathMax = 256;
inline constexpr std::size_t kHostNameMax = 253;
// The port a team's server listens on unless told otherwise.
inline constexpr std::uint16_t kServerDefaultPort = 47910;

struct ServerAddress {
    std::string host_port;  // the port always there, the host as written
    std::string path = "/";  // begins and ends with "/"
    bool secure = false;     // wss
    friend bool operator==(const ServerAddress&, const ServerAddress&) = default;
};

// The pairs of a query in their order: keys as written, values percent-decoded; the first of a key
// counts.
using QueryPairs = std::vector<std::pair<std::string, std::string>>;

struct ParsedServer {
    ServerAddress server;
    QueryPairs query;
};

struct Invite {
    ServerAddress server;
    std::string file;   // empty when `code` is there
    std::string token;  // empty when `code` is there
    std::optional<std::string> code;  // a normalised 9-symbol join code
    friend bool operator==(const Invite&, const Invite&) = default;
};

// A file id or token as an invite carries it: `min` to `max` ASCII letters, digits, '-' and '_'.
bool invite_id_text(std::string_view s, std::size_t min, std::size_t max);

// White space, then quotes and angle brackets, off both ends.
std::string_view trim_link_text(std::string_view text);
[[nodiscard]] std::expected<QueryPairs, NetError> parse_query_pairs(std::string_view query);
std::optional<std::string> query_value(const QueryPairs& pairs, std::string_view key);
// The first `key` value, as written (the caller decides what a blank one means).
std::optional<std::string> server_key(const QueryPairs& pairs);
bool is_host_port(std::string_view text);
[[nodiscard]] std::expected<ParsedServer, NetError> parse_server_address(std::string_view text);
[[nodiscard]] std::expected<Invite, NetError> parse_invite_link(std::string_view text);
// As parse_invite_link, refusing a link that names a join code.
[[nodiscard]] std::expected<Invite, NetError> parse_file_invite(std::string_view text);

std::string server_url(const ServerAddress& a);
// How messages name a server: host and port alone for plain ws at "/", else the whole URL.
std::string server_display_text(const ServerAddress& a);
std::string invite_ws_link(const Invite& invite);
std::string invite_app_link(const Invite& invite);
bool is_loopback_address(std::string_view host_port);

// Two addresses name the same server: the same scheme, path and host and port, the host's letter
// case aside.
bool same_server(const ServerAddress& a, const ServerAddress& b);
// The same for typed texts; a text that does not parse matches only the same text.
bool same_server_text(std::string_view a, std::string_view b);

}  // namespace zelto
