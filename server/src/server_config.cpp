#include "zelto/server/server_config.hpp"

#include <sys/stat.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <sstream>

#include "zelto/base/file_io.hpp"

namespace zelto::server {

namespace {

// The words of a list setting, apart by commas or spaces; "none" or nothing: none.
std::vector<std::string_view> config_words(std::string_view value) {
    std::vector<std::string_view> out;
    std::string_view rest = value == "none" ? std::string_view() : value;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find_first_of(", \t"), rest.size());
        const std::string_view word = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (!word.empty()) out.push_back(word);
    }
    return out;
}


std::string_view config_trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::expected<std::uint64_t, std::string> config_number(std::string_view name, std::string_view v, std::uint64_t max) {
    std::uint64_t out = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    if (ec != std::errc() || end != v.data() + v.size() || out > max)
        return std::unexpected(fmt::format("{} must be a number from 0 to {}", name, max));
    return out;
}

std::uint64_t* config_bound(StoreBounds& b, std::string_view key) {
    if (key == "max_reports_per_file") return &b.reports_per_file;
    if (key == "max_reports") return &b.reports;
    if (key == "max_library_versions") return &b.library_versions;
    if (key == "max_library_mb") return &b.library_mb;
    if (key == "max_plugin_versions") return &b.plugin_versions;
    if (key == "max_plugins_mb") return &b.plugins_mb;
    if (key == "max_files") return &b.files;
    if (key == "max_comments_per_file") return &b.comments_per_file;
    return nullptr;
}

std::expected<void, std::string> config_set(ServerConfig& c, std::string_view key, std::string_view value) {
    // Only the listed settings, so the sample and the list can't miss one this reads.
    if (std::ranges::find(kServerConfigKeys, key) == std::ranges::end(kServerConfigKeys))
        return std::unexpected(fmt::format("there is no setting {}", key));
    auto number = [&](std::uint64_t max) { return config_number(key, value, max); };
    if (key == "port") {
        auto n = number(65535);
        if (!n) return std::unexpected(n.error());
        c.port = static_cast<std::uint16_t>(*n);
    } else if (key == "bind") {
        if (value == "local")
            c.bind = "127.0.0.1";
        else if (value == "lan")
            c.bind = "0.0.0.0";
        else
            c.bind = std::string(value);
    } else if (key == "data") {
        c.data_dir = std::string(value);
    } else if (key == "db") {
        c.db = std::string(value);
    } else if (key == "tls_cert") {
        c.tls_cert = std::string(value);
    } else if (key == "tls_key") {
        c.tls_key = std::string(value);
    } else if (key == "open") {
        if (value != "true" && value != "false") return std::unexpected(std::string("open must be true or false"));
        c.open = value == "true";
    } else if (key == "operator") {
        c.operator_name = std::string(value);
    } else if (key == "terms") {
        c.terms = std::string(value);
    } else if (key == "idle_secs") {
        auto n = number(UINT32_MAX);
        if (!n) return std::unexpected(n.error());
        c.idle_secs = *n;
    } else if (key == "code_secs") {
        auto n = number(UINT32_MAX);
        if (!n) return std::unexpected(n.error());
        c.code_secs = *n;
    } else if (key == "max_file_mb") {
        auto n = number(kMaxMessageBytes >> 20);
        if (!n) return std::unexpected(n.error());
        c.max_file_mb = *n;
    } else if (key == "max_guests") {
        auto n = number(100'000);
        if (!n) return std::unexpected(n.error());
        if (*n == 0) return std::unexpected(std::string("max_guests must be a number from 1 to 100000"));
        c.max_guests = *n;
    } else if (std::uint64_t* bound = config_bound(c.bounds, key)) {
        auto n = number(UINT32_MAX);
        if (!n) return std::unexpected(n.error());
        *bound = *n;
    } else if (key == "log_level") {
        if (value == "error")
            c.log_level = ServerLogLevel::error;
        else if (value == "warning")
            c.log_level = ServerLogLevel::warning;
        else if (value == "info")
            c.log_level = ServerLogLevel::info;
        else
            return std::unexpected(std::string("log_level must be error, warning or info"));
    } else if (key == "max_unproven_mb") {
        auto n = number(1U << 20);
        if (!n) return std::unexpected(n.error());
        c.max_unproven_mb = *n;
    } else if (key == "max_unproven_per_address") {
        auto n = number(1U << 20);
        if (!n) return std::unexpected(n.error());
        if (*n == 0) return std::unexpected(std::string("max_unproven_per_address must be a number from 1 to 1048576"));
        c.max_unproven_per_address = *n;
    } else if (key == "threads") {
        auto n = number(1024);
        if (!n) return std::unexpected(n.error());
        c.threads = static_cast<unsigned>(*n);
    } else if (key == "store_threads" || key == "request_threads") {
        auto n = number(kMostPoolThreads);
        if (!n || *n == 0) return std::unexpected(fmt::format("{} must be a number from 1 to {}", key, kMostPoolThreads));
        (key == "store_threads" ? c.store_threads : c.request_threads) = *n;
    } else if (key == "trusted_proxies") {
        // Addresses apart by commas or spaces; "none" or nothing: no proxy is trusted.
        c.trusted_proxies.clear();
        for (const std::string_view word : config_words(value)) {
            auto ip = parse_ip_address(word);
            if (!ip) return std::unexpected(fmt::format("trusted_proxies: {} isn't an IP address", word));
            c.trusted_proxies.push_back(ip_canonical(*ip));
        }
    } else if (key == "names") {
        // The names clients dial the server by, "host" (any port) or "host:port", as for trusted_proxies.
        c.names.clear();
        for (const std::string_view word : config_words(value)) {
            if (!server_text_plain(word) || word.find_first_of("/?#@") != std::string_view::npos)
                return std::unexpected(fmt::format("names: {} isn't a host name", word));
            c.names.emplace_back(word);
        }
    } else {
        return std::unexpected(fmt::format("there is no setting {}", key));
    }
    return {};
}

}  // namespace

bool server_db_has_password(std::string_view url) {
    // postgresql://user:password@host/db, or a password=… parameter.
    const std::size_t scheme = url.find("://");
    if (scheme != std::string_view::npos) {
        std::string_view rest = url.substr(scheme + 3);
        rest = rest.substr(0, rest.find_first_of("/?"));
        const std::size_t at = rest.rfind('@');
        if (at != std::string_view::npos && rest.substr(0, at).find(':') != std::string_view::npos) return true;
    }
    const std::size_t q = url.find('?');
    if (q == std::string_view::npos) return false;
    for (std::string_view params = url.substr(q + 1); !params.empty();) {
        const std::size_t amp = params.find('&');
        const std::string_view p = params.substr(0, amp);
        if (p.rfind("password=", 0) == 0) return true;
        params = amp == std::string_view::npos ? std::string_view() : params.substr(amp + 1);
    }
    return false;
}

std::expected<void, std::string> server_read_config(const std::string& text, ServerConfig& config) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string_view l = config_trim(line);
        if (l.empty() || l.front() == '#') continue;
        const std::size_t eq = l.find('=');
        if (eq == std::string_view::npos) return std::unexpected(fmt::format("line {} has no '='", number));
        if (auto ok = config_set(config, config_trim(l.substr(0, eq)), config_trim(l.substr(eq + 1))); !ok)
            return std::unexpected(fmt::format("line {}: {}", number, ok.error()));
    }
    return {};
}

std::expected<void, std::string> server_config_file_read(const std::string& path, ServerConfig& config) {
    // Looked at before it is opened: a named pipe or a device is never read (nor waited on).
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::unexpected(fmt::format("can't read {}: {}", path, std::strerror(errno)));
    if (!S_ISREG(st.st_mode)) return std::unexpected(fmt::format("{} isn't a regular file: the settings are read from a file", path));
    auto bytes = file_read_at_most(path, kServerConfigMaxBytes);
    if (!bytes && bytes.error().too_large)
        return std::unexpected(fmt::format("{} is larger than a settings file may be ({} KiB)", path, kServerConfigMaxBytes >> 10));
    if (!bytes) return std::unexpected(fmt::format("can't read {}", bytes.error().message));
    ServerConfig read = config;
    if (auto ok = server_read_config(std::string(bytes->begin(), bytes->end()), read); !ok)
        return std::unexpected(fmt::format("{}: {}", path, ok.error()));
    // A password others may read is refused as on the command line, and as a key file others may read.
    if (server_db_has_password(read.db) && (st.st_mode & 077) != 0) return std::unexpected(server_config_password_loose(path));
    config = std::move(read);
    return {};
}

std::string server_config_password_loose(std::string_view path) {
    return fmt::format("{} holds the database's password and may be read by others: make it readable by the server's user "
                       "alone (chmod 600), or leave the password out and set PGPASSWORD or put it in ~/.pgpass",
                       path);
}

std::expected<ServerCommand, std::string> server_parse_args(const std::vector<std::string>& args) {
    ServerCommand cmd;
    std::size_t i = 0;
    if (!args.empty() && args[0] == "key") {
        cmd.print_key = true;
        i = 1;
    }
    std::optional<std::string> config_file;
    std::vector<std::pair<std::string, std::string>> given;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        static constexpr std::pair<std::string_view, std::string_view> kOptions[] = {
            {"--data", "data"}, {"--port", "port"}, {"--bind", "bind"}, {"--tls-cert", "tls_cert"},
            {"--tls-key", "tls_key"}, {"--db", "db"}, {"--config", ""}};
        bool known = false;
        for (const auto& [flag, key] : kOptions) {
            if (a != flag) continue;
            known = true;
            if (i + 1 >= args.size()) return std::unexpected(fmt::format("{} needs a value", flag));
            if (cmd.print_key && flag != "--data") return std::unexpected(std::string("zelto-server key takes only --data DIR"));
            if (key.empty())
                config_file = args[++i];
            else
                given.emplace_back(std::string(key), args[++i]);
        }
        if (!known) return std::unexpected(fmt::format("unknown argument {} (see zelto-server --help)", a));
    }
    if (config_file) {
        auto read = server_config_file_read(*config_file, cmd.config);
        if (!read) return std::unexpected(read.error());
    }
    // The command line wins over the file; what it holds every local user can read.
    for (const auto& [key, value] : given) {
        if (key == "db" && server_db_has_password(value)) return std::unexpected(std::string(kDbPasswordRefused));
        if (auto ok = config_set(cmd.config, key, value); !ok) return std::unexpected(ok.error());
    }
    if (cmd.config.tls_cert.empty() != cmd.config.tls_key.empty())
        return std::unexpected(std::string("--tls-cert and --tls-key go together"));
    return cmd;
}

manage::HostInfo server_host_info(const ServerConfig& config) {
    return manage::HostInfo{config.open, config.operator_name, config.terms, config.idle_secs, config.max_file_mb,
                            std::nullopt};
}

}  // namespace zelto::server
