#pragma once
// How the server is started: where it listens, where it keeps its data and what it tells clients
// about itself. Read from the command line and an optional `key = value` file.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/collab/management.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/ip_address.hpp"
#include "zelto/server/server_limits.hpp"

namespace zelto::server {

inline constexpr std::uint16_t kDefaultPort = kServerDefaultPort;
inline constexpr std::string_view kDefaultDataDir = "./zelto-server-data";

// What the log tells: failures (the database's among them), then refusals, then each publish, join
// and file opened from storage. No line holds a key, token or code.
enum class ServerLogLevel : std::uint8_t { error, warning, info };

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
    // Seconds a join code joins after it was made; 0: for good.
    std::uint64_t code_secs = 7ULL * 24 * 3600;
    std::uint64_t max_file_mb = kDefaultMaxFileMb;
    // The people one file's live session takes at most.
    std::uint64_t max_guests = kMaxGuestsPerFile;
    StoreBounds bounds;
    ServerLogLevel log_level = ServerLogLevel::info;
    // What connections that haven't said their hello may hold together, in megabytes.
    std::uint64_t max_unproven_mb = kDefaultUnprovenMb;
    // What one address (an IPv4 address, an IPv6 /48) may hold of it: connections, and at most an eighth of its bytes.
    std::uint64_t max_unproven_per_address = kDefaultUnprovenPerAddress;
    unsigned threads = 0;  // 0: one per core
    // The store's threads, and its read connections as many; the requests' threads.
    std::size_t store_threads = kDefaultStoreThreads;
    std::size_t request_threads = kDefaultRequestThreads;
    // Proxies whose X-Forwarded-For names the client, for address blocks and per-address limits;
    // from any other peer the header is ignored. None by default.
    std::vector<IpAddress> trusted_proxies;
    // The names clients dial the server by ("host" for any port, or "host:port"): a member's identity
    // proof names one of them, or the address the connection came to, or is made over that very TLS
    // connection. Without names or TLS, members aren't asked to prove a key and are known by name.
    std::vector<std::string> names;
};

struct ServerCommand {
    bool print_key = false;
    ServerConfig config;
};

// The arguments after the program's name; a failure is the sentence to print.
[[nodiscard]] std::expected<ServerCommand, std::string> server_parse_args(const std::vector<std::string>& args);
// `key = value` lines, '#' comments; unknown keys are refused by name.
[[nodiscard]] std::expected<void, std::string> server_read_config(const std::string& text, ServerConfig& config);
// Every setting a settings file may give; the sample file names each.
inline constexpr std::string_view kServerConfigKeys[] = {
    "port", "bind", "data", "db", "tls_cert", "tls_key", "open", "operator", "terms", "idle_secs", "code_secs",
    "max_file_mb", "max_guests", "max_reports_per_file", "max_reports", "max_library_versions", "max_library_mb",
    "max_plugin_versions", "max_plugins_mb", "max_files", "max_comments_per_file", "log_level", "max_unproven_mb",
    "max_unproven_per_address", "threads", "store_threads", "request_threads", "trusted_proxies", "names"};
// A settings file is a few lines: a larger one isn't one.
inline constexpr std::uint64_t kServerConfigMaxBytes = std::uint64_t{1} << 20;
// The settings of the file at `path` over `config`: a regular file of at most kServerConfigMaxBytes, which
// holds a database password only if no one but its owner may read it. A failure names the path.
[[nodiscard]] std::expected<void, std::string> server_config_file_read(const std::string& path, ServerConfig& config);
// The refusal of a settings file others may read that holds the database's password.
std::string server_config_password_loose(std::string_view path);
manage::HostInfo server_host_info(const ServerConfig& config);

// A database URL that carries a password, which every local user would see in the process list.
inline constexpr std::string_view kDbPasswordRefused =
    "the database URL holds a password, which anyone on this machine can read in the process list: "
    "leave it out and set PGPASSWORD or put it in ~/.pgpass";
bool server_db_has_password(std::string_view url);

}  // namespace zelto::server
