#pragma once
// How the server is started: where it listens, where it keeps its data and what it tells clients
// about itself. Read from the command line and an optional `key = value` file.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "zelto/collab/management.hpp"
#include "zelto/collab_net/ip_address.hpp"
#include "zelto/server/server_limits.hpp"

namespace zelto::server {

inline constexpr std::uint16_t kDefaultPort = 47910;
inline constexpr std::string_view kDefaultDataDir = "./zelto-server-data";

struct ServerConfig {
    std::string data_dir = std::string(kDefaultDataDir);
    std::string bind = "127.0.0.1";
    std::uint16_t port = kDefaultPort;
    std::string db;  // empty: SQLite in the data folder
    std::string tls_cert;
    std::string tls_key;
    // Anyone may publish without the key.
    bool open = false;
    std::string operator_name;
    std::string terms;
    std::uint64_t idle_secs = 30ULL * 24 * 3600;
    std::uint64_t max_file_mb = kDefaultMaxFileMb;
    // The people one file's live session takes at most.
    std::uint64_t max_guests = kMaxGuestsPerFile;
    unsigned threads = 0;  // 0: one per core
    // Proxies whose X-Forwarded-For names the client, for address blocks and per-address limits;
    // from any other peer the header is ignored. None by default.
    std::vector<IpAddress> trusted_proxies;
};

struct ServerCommand {
    bool print_key = false;
    ServerConfig config;
};

// The arguments after the program's name; a failure is the sentence to print.
[[nodiscard]] std::expected<ServerCommand, std::string> server_parse_args(const std::vector<std::string>& args);
// `key = value` lines, '#' comments; unknown keys are refused by name.
[[nodiscard]] std::expected<void, std::string> server_read_config(const std::string& text, ServerConfig& config);
manage::HostInfo server_host_info(const ServerConfig& config);

}  // namespace zelto::server
