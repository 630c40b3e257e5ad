#pragma once
// A client connection to a zelto-server on loopback, spoken to byte for byte: the WebSocket upgrade, binary
// messages out and the server's messages back, from a loopback address of its own.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/testkit/ws_frames.hpp"

namespace zelto::server {

// One client connection, spoken to byte for byte.
class JoinSocket {
public:
    // From its own loopback address, so a minute of joins doesn't run out of one address's ports.
    JoinSocket(std::uint16_t port, std::uint32_t from) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in src{};
        src.sin_family = AF_INET;
        src.sin_addr.s_addr = htonl(from);
        sockaddr_in dst{};
        dst.sin_family = AF_INET;
        dst.sin_port = htons(port);
        dst.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int on = 1;
        ok_ = fd_ >= 0 && ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0 &&
              ::bind(fd_, reinterpret_cast<sockaddr*>(&src), sizeof src) == 0 &&
              ::connect(fd_, reinterpret_cast<sockaddr*>(&dst), sizeof dst) == 0;
    }
    JoinSocket(const JoinSocket&) = delete;
    JoinSocket& operator=(const JoinSocket&) = delete;
    ~JoinSocket() {
        if (fd_ < 0) return;
        // Reset rather than wait in TIME_WAIT: the port is wanted again within the minute.
        const linger now{1, 0};
        (void)::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &now, sizeof now);
        ::close(fd_);
    }
    bool ok() const { return ok_; }

    bool upgrade(std::uint16_t port, const std::string& file) { return upgrade_to(port, "/?file=" + file); }
    // The upgrade asked of `target`: whether the server switched.
    bool upgrade_to(std::uint16_t port, const std::string& target) {
        const std::string req = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
        if (!write_all(reinterpret_cast<const std::uint8_t*>(req.data()), req.size())) return false;
        for (;;) {
            const std::string_view seen(reinterpret_cast<const char*>(buf_.data()), buf_.size());
            if (const auto end = seen.find("\r\n\r\n"); end != std::string_view::npos) {
                const bool switched = seen.starts_with("HTTP/1.1 101");
                buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(end + 4));
                return switched;
            }
            if (!fill(buf_.size() + 1, -1)) return false;
        }
    }
    bool send(const ClientMessage& m) {
        const auto bytes = wire_encode_client_msg(m);
        if (!bytes) return false;
        const auto frame = testkit::ws_frame(testkit::WsOpcode::binary, *bytes, true, testkit::ws_new_mask());
        return write_all(frame.data(), frame.size());
    }
    bool send_raw(std::string_view bytes) {
        return write_all(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    int fd() const { return fd_; }
    bool send_close() {
        const auto payload = testkit::ws_close_payload(1000, "");
        const auto frame = testkit::ws_frame(testkit::WsOpcode::close, payload, true, testkit::ws_new_mask());
        return write_all(frame.data(), frame.size());
    }
    // The next binary message; none at a close, the end or after `wait_ms` without one (-1: no limit).
    std::optional<ServerMessage> next(int wait_ms = -1) {
        for (;;) {
            const auto f = frame(wait_ms);
            if (!f) return std::nullopt;
            const auto [op, fin, head, len] = *f;
            const std::vector<std::uint8_t> payload(buf_.begin() + static_cast<std::ptrdiff_t>(head),
                                                    buf_.begin() + static_cast<std::ptrdiff_t>(head + len));
            buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(head + len));
            if (op == 8) return std::nullopt;
            if (op != 2) continue;
            auto m = wire_decode_server_msg(payload, 1U << 26);
            if (!m) return std::nullopt;
            return std::move(*m);
        }
    }
    // The next binary message's size, read and not decoded (a large welcome costs the reader as much as the
    // server, and comes in pieces); decoded into `small` when it is one piece under `decode_below`. None at a
    // close, the end or the wait.
    std::optional<std::size_t> next_raw(int wait_ms, std::size_t decode_below, std::optional<ServerMessage>& small) {
        std::size_t total = 0;
        bool pieces = false;
        for (;;) {
            const auto f = frame(wait_ms);
            if (!f) return std::nullopt;
            const auto [op, fin, head, len] = *f;
            small.reset();
            if (op == 2 && fin && len < decode_below)
                if (auto m = wire_decode_server_msg(std::span(buf_).subspan(head, len), 1U << 26)) small = std::move(*m);
            buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(head + len));
            if (op == 8) return std::nullopt;
            if (op == 2 || (op == 0 && pieces)) {
                total += len;
                pieces = !fin;
                if (fin) return total;
            }
        }
    }
    // Until the server closes: its close frame or the end of the stream.
    void drain() {
        while (next(5000)) {
        }
    }
    bool timed_out() const { return timed_out_; }

private:
    struct FrameHead {
        int op = 0;
        bool fin = false;
        std::size_t head = 0;  // the head's bytes before the payload
        std::uint64_t len = 0;
    };
    // The next frame's head, with its whole payload buffered after it.
    std::optional<FrameHead> frame(int wait_ms) {
        if (!fill(2, wait_ms)) return std::nullopt;
        FrameHead f{buf_[0] & 0x0F, (buf_[0] & 0x80) != 0, 2, std::uint64_t(buf_[1] & 0x7F)};
        if (f.len >= 126) {
            const std::size_t ext = f.len == 126 ? 2 : 8;
            if (!fill(2 + ext, wait_ms)) return std::nullopt;
            f.len = 0;
            for (std::size_t i = 0; i < ext; ++i) f.len = (f.len << 8) | buf_[2 + i];
            f.head += ext;
        }
        if (!fill(f.head + f.len, wait_ms)) return std::nullopt;
        return f;
    }
    bool write_all(const std::uint8_t* p, std::size_t n) {
        while (n > 0) {
            const ssize_t put = ::send(fd_, p, n, MSG_NOSIGNAL);
            if (put <= 0) return false;
            p += put;
            n -= static_cast<std::size_t>(put);
        }
        return true;
    }
    bool fill(std::size_t n, int wait_ms) {
        std::uint8_t chunk[16384];
        timed_out_ = false;
        while (buf_.size() < n) {
            if (wait_ms >= 0) {
                pollfd p{fd_, POLLIN, 0};
                const int ready = ::poll(&p, 1, wait_ms);
                if (ready == 0) timed_out_ = true;
                if (ready <= 0) return false;
            }
            const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
            if (got <= 0) return false;
            buf_.insert(buf_.end(), chunk, chunk + got);
        }
        return true;
    }

    int fd_;
    bool ok_ = false;
    bool timed_out_ = false;
    std::vector<std::uint8_t> buf_;
};

}  // namespace zelto::server
