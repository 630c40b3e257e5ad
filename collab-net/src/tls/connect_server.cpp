/*
 * Opens a TCP connection to a server, with TLS over it when the address is secure, and returns it
 * as ConnParts. The host is resolved to a list of addresses, which are tried in order until one
 * connects. The socket then gets its options and timeouts, and after that the TLS session if
 * needed. Both public overloads lead to connect_with and differ only in whose TLS configuration is
 * used.
 */
#include "zelto/collab_net/tls/connect_server.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "zelto/collab_net/tls/tls_session.hpp"

namespace zelto {

namespace {

// One address to try, copied out of the resolver's list so that it outlives freeaddrinfo. `text`
// is the numeric form used in error messages.
struct ResolvedAddress {
    sockaddr_storage addr{};
    socklen_t len = 0;
    int family = 0;
    std::string text;
};

std::string sockaddr_text(const sockaddr* a) {
    char host[NI_MAXHOST] = {};
    char port[NI_MAXSERV] = {};
    const socklen_t len = a->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    if (::getnameinfo(a, len, host, sizeof host, port, sizeof port, NI_NUMERICHOST | NI_NUMERICSERV) != 0) return "?";
    return a->sa_family == AF_INET6 ? fmt::format("[{}]:{}", host, port) : fmt::format("{}:{}", host, port);
}

std::expected<std::vector<ResolvedAddress>, std::string> resolve_host_port(const std::string& host_port) {
    // The last colon is taken because an IPv6 host has colons of its own: "[::1]:8080" splits into
    // "[::1]" and "8080", and the brackets are then removed, as getaddrinfo doesn't accept them.
    const std::size_t colon = host_port.rfind(':');
    std::string host = colon == std::string::npos ? host_port : host_port.substr(0, colon);
    const std::string port = colon == std::string::npos ? "" : host_port.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    if (const int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0)
        return std::unexpected(fmt::format("can't find {}: {}", host_port, ::gai_strerror(rc)));
    std::vector<ResolvedAddress> out;
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        // sockaddr_text and the copy below count on one of these two families, and
        // sockaddr_storage has room for either.
        if (a->ai_family != AF_INET && a->ai_family != AF_INET6) continue;
        ResolvedAddress r;
        std::memcpy(&r.addr, a->ai_addr, a->ai_addrlen);
        r.len = a->ai_addrlen;
        r.family = a->ai_family;
        r.text = sockaddr_text(a->ai_addr);
        out.push_back(std::move(r));
    }
    ::freeaddrinfo(found);
    if (out.empty()) return std::unexpected(fmt::format("can't find {}", host_port));
    return out;
}

// A blocking socket connected within `timeout`, or the system's text.
std::expected<UniqueFd, std::string> connect_within(const ResolvedAddress& to, std::chrono::milliseconds timeout) {
    // Non-blocking at first, so that connect returns at once and the wait can be limited by poll.
    UniqueFd fd(::socket(to.family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.valid()) return std::unexpected(std::string(std::strerror(errno)));
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&to.addr), to.len) != 0) {
        if (errno != EINPROGRESS) return std::unexpected(std::string(std::strerror(errno)));
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            // Rounded up, so a remainder of 0.4 ms still polls for 1 ms instead of counting as run
            // out. Time left is worked out anew each round, so interruptions by signals don't
            // lengthen the wait.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::unexpected(std::string("connection timed out"));
            pollfd p{fd.get(), POLLOUT, 0};
            const int n = ::poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 1 << 30)));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return std::unexpected(std::string(std::strerror(errno)));
            // Back to the top, where the deadline decides whether the time is really up.
            if (n == 0) continue;
            break;
        }
        // Being writable only means the attempt has ended; SO_ERROR tells whether it succeeded.
        int so_error = 0;
        socklen_t len = sizeof so_error;
        ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &so_error, &len);
        if (so_error != 0) return std::unexpected(std::string(std::strerror(so_error)));
    }
    // The socket goes back to blocking, since the read and write timeouts set by connect_with only
    // bear on blocking calls.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// `tls` none: the process's configuration, made only when the address is secure.
std::expected<ConnParts, NetError> connect_with(const ServerAddress& server, std::chrono::milliseconds connect_timeout,
                                                const NetLimits& limits, const TlsConfig* tls) {
    using enum NetErrorKind;
    auto addresses = resolve_host_port(server.host_port);
    if (!addresses) return std::unexpected(NetError{connection, std::move(addresses.error())});
    std::string last;
    // Each address gets the full connect_timeout, so three silent ones can take three times as
    // long. Only a failure to connect moves on to the next; later errors, TLS ones included, end
    // the call at once.
    for (const ResolvedAddress& a : *addresses) {
        auto fd = connect_within(a, connect_timeout);
        if (!fd) {
            // Overwritten on each failure, so the caller hears about the last address tried.
            last = fmt::format("no answer from {}: {}", a.text, fd.error());
            continue;
        }
        socket_set_nodelay(fd->get());
        // The timeouts are set before tls_connect, so they already hold for the socket while TLS
        // is being set up.
        if (auto ok = socket_set_recv_timeout(fd->get(), limits.handshake_read_timeout); !ok)
            return std::unexpected(NetError{local, ok.error().text});
        if (auto ok = socket_set_send_timeout(fd->get(), limits.write_timeout); !ok)
            return std::unexpected(NetError{local, ok.error().text});
        std::shared_ptr<TlsSession> session;
        if (server.secure) {
            auto made = tls_connect(fd->get(), server.host_port, tls != nullptr ? *tls : tls_client_config());
            if (!made) return std::unexpected(made.error());
            session = std::move(*made);
        }
        // Takes over the socket and the session; `session` stays null for an address that isn't
        // secure.
        auto parts = conn_parts_from_socket(std::move(*fd), std::move(session));
        if (!parts) return std::unexpected(NetError{local, parts.error().text});
        return std::move(*parts);
    }
    return std::unexpected(NetError{connection, std::move(last)});
}

}  // namespace

std::expected<ConnParts, NetError> connect_server(const ServerAddress& server, std::chrono::milliseconds connect_timeout,
                                                  const NetLimits& limits) {
    return connect_with(server, connect_timeout, limits, nullptr);
}

std::expected<ConnParts, NetError> connect_server(const ServerAddress& server, std::chrono::milliseconds connect_timeout,
                                                  const NetLimits& limits, const TlsConfig& tls) {
    return connect_with(server, connect_timeout, limits, &tls);
}

}  // namespace zelto
