/*
 * Ports are found by binding a socket, and closing it again leaves the number for the caller to
 * use. The sending helpers loop over partial sends and turn a vanished peer into a false result.
 * LineConnection reads in chunks and keeps what follows a line break in buf_, so its calls share
 * that buffer and lines come out in the order they arrived.
 */
#include "zelto/testkit/loopback.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <fstream>
#include <random>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "loopback_address.hpp"

namespace zelto::testkit {

std::uint16_t free_loopback_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a = loopback_address(0);
    socklen_t len = sizeof a;
    std::uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

std::uint16_t lasting_loopback_port() {
    // Well clear of the ports services keep below it.
    constexpr unsigned kFrom = 20000;
    unsigned low = 32768;  // the system's default
    if (std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range"); range) range >> low;
    // A range starting at 32768 leaves 20000 to 32767 to pick from. If the file opens but holds no
    // number, the failed read sets low to 0, which also lands in this fallback.
    if (low <= kFrom + 1000 || low > 65535) return free_loopback_port();
    std::mt19937 pick(std::random_device{}());
    std::uniform_int_distribution<unsigned> among(kFrom, low - 1);
    for (int tries = 0; tries < 200; ++tries) {
        const auto port = static_cast<std::uint16_t>(among(pick));
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) break;
        const sockaddr_in a = loopback_address(port);
        // Only a bind is tried, with no listen or connection, so closing the socket leaves nothing
        // lingering on the port.
        const bool free = ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        if (free) return port;
    }
    return free_loopback_port();
}

int loopback_connect(std::uint16_t port) {
    const sockaddr_in a = loopback_address(port);
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    if (::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    const int one = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return s;
}

bool send_all(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // A send may take only part: 6 of 10 bytes gone leaves the last 4 for the next round.
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

LineConnection::LineConnection(std::uint16_t port, int attempts, std::chrono::microseconds pause,
                               std::chrono::seconds reply_limit) {
    const sockaddr_in a = loopback_address(port);
    for (int i = 0; i < attempts && fd_ < 0; ++i) {
        // Each attempt gets a new socket, since one whose connect failed can't be relied on for
        // another try.
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s >= 0 && ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
            fd_ = s;
        } else {
            if (s >= 0) ::close(s);
            std::this_thread::sleep_for(pause);
        }
    }
    if (fd_ >= 0) {
        // The timeout applies to each recv, not to a whole line, and zero would mean waiting
        // without end.
        timeval tv{static_cast<time_t>(reply_limit.count()), 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
}

LineConnection::~LineConnection() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> LineConnection::ask(const std::string& line) {
    if (!send(line + "\n")) return std::nullopt;
    // This gives the oldest unread line, so replies match requests only if every earlier reply was
    // read.
    return read_line();
}

bool LineConnection::send(std::string_view bytes) {
    if (fd_ < 0) return false;
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool LineConnection::closed_by_server() {
    char b;
    // Peeking leaves a waiting byte for read_line. Only 0 means the peer closed; an open but quiet
    // connection gives -1.
    return fd_ >= 0 && ::recv(fd_, &b, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
}

std::optional<std::string> LineConnection::read_line() { return read_line(std::chrono::steady_clock::time_point::max()); }

std::optional<std::string> LineConnection::read_line(std::chrono::steady_clock::time_point deadline) {
    if (fd_ < 0) return std::nullopt;
    for (;;) {
        // Buffered lines are served before the deadline or socket is looked at: after "ab\ncd"
        // arrives this returns "ab" and keeps "cd".
        if (auto nl = buf_.find('\n'); nl != std::string::npos) {
            std::string r = buf_.substr(0, nl);
            buf_.erase(0, nl + 1);
            return r;
        }
        if (deadline != std::chrono::steady_clock::time_point::max()) {
            // Rounded up, so 0.4 ms left polls for 1 ms instead of counting as already passed.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left.count(), INT_MAX)));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return std::nullopt;
        }
        char b[4096];
        const ssize_t n = ::recv(fd_, b, sizeof b, 0);
        // An unfinished line is not returned but stays in buf_, so after a timeout a later call
        // can complete it.
        if (n <= 0) return std::nullopt;
        buf_.append(b, static_cast<std::size_t>(n));
    }
}

}  // namespace zelto::testkit
