#pragma once
// Plain POSIX TCP sockets for the network's tests: an owned descriptor, a listener, accept and
// connect, the options every connection sets, and whole sends that never raise SIGPIPE.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>

#include "zelto/base/unique_fd.hpp"
#include "zelto/collab_net/ip_address.hpp"

namespace zelto {

struct SocketError {
    std::string text;
    bool address_in_use = false;
    bool timed_out = false;
};

struct TcpListener {
    UniqueFd fd;
    std::uint16_t port = 0;
};

struct AcceptedSocket {
    UniqueFd fd;
    IpAddress peer;  // canonical
};

// Port 0 lets the system choose; the chosen port is in the result.
[[nodiscard]] std::expected<TcpListener, SocketError> tcp_listen(const IpAddress& ip, std::uint16_t port);
// Blocks until a connection arrives or the listener is shut down.
[[nodiscard]] std::expected<AcceptedSocket, SocketError> tcp_accept(int listener);
// Nagle's algorithm off.
[[nodiscard]] std::expected<UniqueFd, SocketError> tcp_connect(const SocketAddress& to);

[[nodiscard]] std::expected<UniqueFd, SocketError> fd_duplicate(int fd);
void socket_set_nodelay(int fd);
// Zero or negative durations can't be applied: "cannot set a 0 duration timeout".
[[nodiscard]] std::expected<void, SocketError> socket_set_recv_timeout(int fd, std::chrono::nanoseconds d);
[[nodiscard]] std::expected<void, SocketError> socket_set_send_timeout(int fd, std::chrono::nanoseconds d);
// Every byte or an error; an interrupted send is repeated.
[[nodiscard]] std::expected<void, SocketError> socket_send_all(int fd, std::span<const std::uint8_t> bytes);
// One receive; 0 at end of stream.
[[nodiscard]] std::expected<std::size_t, SocketError> socket_recv(int fd, std::span<std::uint8_t> buf);
[[nodiscard]] std::expected<std::size_t, SocketError> socket_peek(int fd, std::span<std::uint8_t> buf);
// The other end's address, canonical.
[[nodiscard]] std::optional<IpAddress> socket_peer_address(int fd);
void shutdown_socket(int fd);
void shutdown_receiving(int fd);
void shutdown_sending(int fd);

}  // namespace zelto
