#pragma once
// The server side of a WebSocket connection over a ConnStream: the plain health probe answered
// before any upgrade, the upgrade handshake, and reading whole messages with a size limit while
// pings are answered and a close is echoed once.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/collab_net/transport/conn_stream.hpp"

namespace zelto {

inline constexpr std::string_view kHealthAnswer =
    "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 3\r\nCache-Control: no-store\r\n"
    "Connection: close\r\n\r\nok\n";

enum class ProbeVerdict : std::uint8_t { not_probe, need_more, health };

// What the bytes peeked so far make of a connection: a GET whose path ends in "/healthz", surely
// not one, or too early to tell.
ProbeVerdict ws_probe_verdict(std::string_view peeked);

// Peeks until the verdict is known or `deadline`; answers a probe and shuts the sending side.
// True when the connection was a probe (and is finished); nothing is consumed otherwise.
bool ws_answer_health_probe(int fd, std::chrono::steady_clock::time_point deadline);

struct WsRequest {
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct WsMessage {
    bool text = false;
    std::vector<std::uint8_t> bytes;
};

enum class WsFailure : std::uint8_t { closed, too_large, protocol, io, busy };

struct WsReadFailure {
    WsFailure kind = WsFailure::io;
    std::string text;
};

class WsServerConn {
public:
    explicit WsServerConn(ConnStream& stream) : stream_(stream) {}

    // Reads the upgrade request (at most 16 KiB) and answers it.
    [[nodiscard]] std::expected<WsRequest, std::string> handshake();
    // The next text or binary message of at most `limit` bytes (whole, after its fragments).
    [[nodiscard]] std::expected<WsMessage, WsReadFailure> read_message(std::uint64_t limit);
    ConnStream& stream() { return stream_; }
    // Until cleared, every read waits only for what is left until `deadline`: a peer trickling
    // bytes can't stretch a per-read time-out forever.
    void set_deadline(std::optional<std::chrono::steady_clock::time_point> deadline) { deadline_ = deadline; }

private:
    [[nodiscard]] std::expected<void, WsReadFailure> fill(std::size_t want);
    void consume(std::size_t n);

    ConnStream& stream_;
    std::vector<std::uint8_t> buf_;
    std::size_t start_ = 0;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
};

// One binary message; the close frame only once per connection, whoever sends it first.
[[nodiscard]] std::expected<void, SocketError> ws_send_binary(ConnStream& stream, std::span<const std::uint8_t> payload);
void ws_send_close(ConnStream& stream, std::uint16_t code, std::string_view reason);

}  // namespace zelto
