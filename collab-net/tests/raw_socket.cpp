/*
 * Wraps the POSIX socket calls so that failures come back as SocketError values and descriptors
 * are owned from the moment they exist. Addresses pass through two converters between IpAddress
 * and the system's structures, used by listen, accept, connect and the peer lookup. Calls that a
 * signal interrupts are repeated here, so callers don't see EINTR from sends and receives.
 */
#include "raw_socket.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "zelto/net/net_limits.hpp"

namespace zelto {

namespace {

SocketError errno_error() {
    // Saved first, because strerror may itself change errno.
    const int e = errno;
    // The last flag marks a timeout: a blocking socket whose receive or send timeout expires
    // reports EAGAIN or EWOULDBLOCK.
    return SocketError{std::strerror(e), e == EADDRINUSE, e == EAGAIN || e == EWOULDBLOCK};
}

// Returns the size of the structure for the address family, which bind and connect need, not the
// size of the whole storage.
socklen_t fill_sockaddr(const IpAddress& ip, std::uint16_t port, sockaddr_storage& out) {
    std::memset(&out, 0, sizeof out);
    if (!ip.v6) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        std::memcpy(&a.sin_addr, ip.bytes.data(), 4);
        std::memcpy(&out, &a, sizeof a);
        return sizeof a;
    }
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(port);
    std::memcpy(&a.sin6_addr, ip.bytes.data(), 16);
    std::memcpy(&out, &a, sizeof a);
    return sizeof a;
}

IpAddress from_sockaddr(const sockaddr_storage& s) {
    IpAddress ip;
    if (s.ss_family == AF_INET6) {
        sockaddr_in6 a{};
        std::memcpy(&a, &s, sizeof a);
        ip.v6 = true;
        std::memcpy(ip.bytes.data(), &a.sin6_addr, 16);
    } else {
        sockaddr_in a{};
        std::memcpy(&a, &s, sizeof a);
        std::memcpy(ip.bytes.data(), &a.sin_addr, 4);
    }
    // Both families end here, so callers compare and count addresses in canonical form.
    return ip_canonical(ip);
}

std::expected<void, SocketError> set_timeout(int fd, int option, std::chrono::nanoseconds d) {
    // Split into seconds and microseconds below: 2500 ms becomes tv_sec 2 and tv_usec 500000.
    const std::uint32_t ms = net::net_socket_timeout_ms(d);
    // A zero timeval would switch the timeout off and let the call block forever, so it is
    // refused.
    if (ms == 0) return std::unexpected(SocketError{"cannot set a 0 duration timeout"});
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
    if (::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv) != 0) return std::unexpected(errno_error());
    return {};
}

}  // namespace

std::expected<TcpListener, SocketError> tcp_listen(const IpAddress& ip, std::uint16_t port) {
    UniqueFd fd(::socket(ip.v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid()) return std::unexpected(errno_error());
    // The option has to be set before bind to have an effect there. Its result is ignored: without
    // it a bind may fail, and that is reported.
    const int one = 1;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_storage addr;
    const socklen_t len = fill_sockaddr(ip, port, addr);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&addr), len) != 0) return std::unexpected(errno_error());
    if (::listen(fd.get(), 128) != 0) return std::unexpected(errno_error());
    sockaddr_storage bound{};
    socklen_t blen = sizeof bound;
    // Asked after bind, because with port 0 the real port is known only then.
    if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&bound), &blen) != 0) return std::unexpected(errno_error());
    std::uint16_t chosen = 0;
    if (bound.ss_family == AF_INET6) {
        sockaddr_in6 a{};
        std::memcpy(&a, &bound, sizeof a);
        chosen = ntohs(a.sin6_port);
    } else {
        sockaddr_in a{};
        std::memcpy(&a, &bound, sizeof a);
        chosen = ntohs(a.sin_port);
    }
    return TcpListener{std::move(fd), chosen};
}

std::expected<AcceptedSocket, SocketError> tcp_accept(int listener) {
    for (;;) {
        sockaddr_storage peer{};
        socklen_t len = sizeof peer;
        const int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
        if (fd >= 0) return AcceptedSocket{UniqueFd(fd), from_sockaddr(peer)};
        // ECONNABORTED concerns one connection that ended while waiting in the queue; the listener
        // still works, so the loop goes on to the next.
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return std::unexpected(errno_error());
    }
}

std::expected<UniqueFd, SocketError> tcp_connect(const SocketAddress& to) {
    UniqueFd fd(::socket(to.ip.v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid()) return std::unexpected(errno_error());
    sockaddr_storage addr;
    const socklen_t len = fill_sockaddr(to.ip, to.port, addr);
    while (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), len) != 0) {
        if (errno != EINTR) return std::unexpected(errno_error());
    }
    socket_set_nodelay(fd.get());
    return fd;
}

std::expected<UniqueFd, SocketError> fd_duplicate(int fd) {
    // Plain dup would drop the close-on-exec flag, and a child program would keep the connection
    // open.
    const int d = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (d < 0) return std::unexpected(errno_error());
    return UniqueFd(d);
}

void socket_set_nodelay(int fd) {
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

std::expected<void, SocketError> socket_set_recv_timeout(int fd, std::chrono::nanoseconds d) {
    return set_timeout(fd, SO_RCVTIMEO, d);
}

std::expected<void, SocketError> socket_set_send_timeout(int fd, std::chrono::nanoseconds d) {
    return set_timeout(fd, SO_SNDTIMEO, d);
}

std::expected<void, SocketError> socket_send_all(int fd, std::span<const std::uint8_t> bytes) {
    // Counts what the kernel took, since one send may take less: of 10 bytes with 6 taken, the
    // next call offers the 4 from offset 6. An empty span succeeds without a call. After an error
    // the caller can't tell how much was sent.
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL: a peer that went away must give an error here, not end the process.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(errno_error());
        }
        // Without this a send that takes nothing would repeat endlessly.
        if (n == 0) return std::unexpected(SocketError{"the connection took no bytes"});
        done += static_cast<std::size_t>(n);
    }
    return {};
}

std::expected<std::size_t, SocketError> socket_recv(int fd, std::span<std::uint8_t> buf) {
    for (;;) {
        const ssize_t n = ::recv(fd, buf.data(), std::min<std::size_t>(buf.size(), 2147483647), 0);
        // An empty buffer also gives 0, so callers must pass room for at least one byte to
        // recognise the end of the stream.
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno == EINTR) continue;
        return std::unexpected(errno_error());
    }
}

std::expected<std::size_t, SocketError> socket_peek(int fd, std::span<std::uint8_t> buf) {
    for (;;) {
        // MSG_PEEK leaves the bytes queued, so the next receive returns them again.
        const ssize_t n = ::recv(fd, buf.data(), buf.size(), MSG_PEEK);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno == EINTR) continue;
        return std::unexpected(errno_error());
    }
}

std::optional<IpAddress> socket_peer_address(int fd) {
    sockaddr_storage peer{};
    socklen_t len = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0) return std::nullopt;
    return from_sockaddr(peer);
}

// Shutdown acts on the connection, not the descriptor: duplicates are affected too, and a thread
// blocked in a receive on one of them wakes up. The descriptor still has to be closed by its
// owner.
void shutdown_socket(int fd) { ::shutdown(fd, SHUT_RDWR); }
void shutdown_receiving(int fd) { ::shutdown(fd, SHUT_RD); }
// The peer sees the end of the stream, while this side can still receive what the peer sends.
void shutdown_sending(int fd) { ::shutdown(fd, SHUT_WR); }

}  // namespace zelto
