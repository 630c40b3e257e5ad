#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

// What the process tests share besides the app's link: a server started on its data folder with a
// configuration written for it, and a plain HTTP request to it.
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server_app_link.hpp"
#include "server_process.hpp"

namespace zelto::server::test {

// The app's link as the process tests use it (server_app_link.hpp).
using AppSeen = Seen;
using ServerTestApp = AppLink;

// `req` sent whole on a connection of its own; the whole answer (what came before the server stopped
// taking it, when it did).
inline std::string http_exchange(std::uint16_t port, std::string_view req) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string got;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        for (std::size_t at = 0; at < req.size();) {
            const ssize_t n = ::send(fd, req.data() + at, req.size() - at, MSG_NOSIGNAL);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        char buf[4096];
        for (ssize_t n = 0; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return got;
}

// One plain HTTP request on a connection of its own; the whole answer.
inline std::string http_get(std::uint16_t port, std::string_view path) {
    return http_exchange(port, fmt::format("GET {} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", path));
}

// The server on `data` with `config_text` written beside it as its configuration, and `extra` arguments.
inline std::optional<ServerProcess> start_configured(const std::string& data, std::string_view config_text,
                                                     std::vector<std::string> extra = {}, std::uint16_t port = 0,
                                                     std::uint64_t file_limit = 0, bool log = false,
                                                     const rlimit* nofile = nullptr) {
    const std::string config = data + ".conf";
    std::ofstream(config) << config_text;
    extra.insert(extra.begin(), {"--config", config});
    return ServerProcess::start(data, std::move(extra), port, file_limit, log, nofile);
}

}  // namespace zelto::server::test
