#include "zelto/collab_net/guest/guest_connect.hpp"

#include <fmt/format.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace zelto {

namespace {

std::string errno_text(int e) { return std::strerror(e); }

// "host:port" or "[v6]:port" into its parts; the port must be there.
bool split_host_port(std::string_view hp, std::string& host, std::string& port) {
    const std::size_t colon = hp.rfind(':');
    if (colon == std::string_view::npos || colon + 1 == hp.size()) return false;
    std::string_view h = hp.substr(0, colon);
    if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
    host = std::string(h);
    port = std::string(hp.substr(colon + 1));
    return !host.empty();
}

std::string address_text(const sockaddr* sa, socklen_t len) {
    char host[NI_MAXHOST] = {};
    char serv[NI_MAXSERV] = {};
    if (::getnameinfo(sa, len, host, sizeof host, serv, sizeof serv, NI_NUMERICHOST | NI_NUMERICSERV) != 0) return "?";
    return sa->sa_family == AF_INET6 ? fmt::format("[{}]:{}", host, serv) : fmt::format("{}:{}", host, serv);
}

// A connect bounded by `timeout`; the socket is left blocking.
std::expected<UniqueFd, std::string> connect_one(const addrinfo& ai, NetLimits::Duration timeout) {
    UniqueFd fd(::socket(ai.ai_family, ai.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai.ai_protocol));
    if (!fd.valid()) return std::unexpected(errno_text(errno));
    if (::connect(fd.get(), ai.ai_addr, ai.ai_addrlen) != 0) {
        if (errno != EINPROGRESS) return std::unexpected(errno_text(errno));
        pollfd p{fd.get(), POLLOUT, 0};
        const auto ms = static_cast<int>(std::min<std::int64_t>(timeout.count(), 1 << 30));
        int r = 0;
        do r = ::poll(&p, 1, ms);
        while (r < 0 && errno == EINTR);
        if (r == 0) return std::unexpected(std::string("connection timed out"));
        if (r < 0) return std::unexpected(errno_text(errno));
        int err = 0;
        socklen_t len = sizeof err;
        ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &err, &len);
        if (err != 0) return std::unexpected(errno_text(err));
    }
    // Back to blocking: reads and writes wait under the socket's own time-outs.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

}  // namespace

std::expected<ConnParts, NetError> guest_connect_plain(const ServerAddress& server,
                                                       NetLimits::Duration connect_timeout,
                                                       const NetLimits& limits) {
    using enum NetErrorKind;
    const auto fail = [](NetErrorKind kind, std::string text) { return std::unexpected(NetError{kind, std::move(text)}); };
    if (server.secure) return fail(local, fmt::format("can't open a secure connection to {}", server.host_port));
    std::string host;
    std::string port;
    if (!split_host_port(server.host_port, host, port)) return fail(local, fmt::format("can't find {}", server.host_port));
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int r = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); r != 0)
        return fail(connection, fmt::format("can't find {}: {}", server.host_port, ::gai_strerror(r)));
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> list(found, &::freeaddrinfo);
    if (found == nullptr) return fail(connection, fmt::format("can't find {}", server.host_port));
    std::string last;
    for (const addrinfo* ai = found; ai != nullptr; ai = ai->ai_next) {
        auto fd = connect_one(*ai, connect_timeout);
        if (!fd) {
            last = fmt::format("no answer from {}: {}", address_text(ai->ai_addr, ai->ai_addrlen), fd.error());
            continue;
        }
        socket_set_nodelay(fd->get());
        if (auto ok = socket_set_recv_timeout(fd->get(), limits.handshake_read_timeout); !ok)
            return fail(local, ok.error().text);
        if (auto ok = socket_set_send_timeout(fd->get(), limits.write_timeout); !ok) return fail(local, ok.error().text);
        auto parts = conn_parts_from_socket(std::move(*fd));
        if (!parts) return fail(local, parts.error().text);
        return std::move(*parts);
    }
    return fail(connection, std::move(last));
}

}  // namespace zelto
