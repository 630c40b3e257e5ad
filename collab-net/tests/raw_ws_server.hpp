#pragma once
// A hand-written serving side of a WebSocket connection over a ConnStream, for the tests' scripted hosts
// and peers: the upgrade handshake, and reading whole messages with a size limit while pings are
// answered and a close is echoed once. The hub's health probe answer, byte for byte.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/collab_net/net_error.hpp"
#include "zelto/net/net_limits.hpp"
#include "raw_conn_stream.hpp"
#include "raw_frames.hpp"

namespace zelto {

inline constexpr std::string_view kHealthAnswer =
    "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 3\r\nCache-Control: no-store\r\n"
    "Connection: close\r\n\r\nok\n";

struct WsRequest {
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct WsMessage {
    bool text = false;
    std::vector<std::uint8_t> bytes;
};

enum class WsFailure : std::uint8_t { closed, too_large, protocol, io, busy };
inline constexpr std::string_view kWsTooManyMessages = "too many messages";

struct WsReadFailure {
    WsFailure kind = WsFailure::io;
    std::string text;
    bool timed_out = false;
    // Pings and pongs past the connection's allowance (`kWsTooManyMessages`).
    bool flood = false;
};

struct WsFrameHead {
    bool fin = false;
    unsigned op = 0;
    std::size_t size = 0;  // bytes of the head, the mask included
    std::uint64_t payload = 0;
};

// Bytes read from a stream and not yet taken: either side's upgrade head and frames come out of it.
class WsReadBuffer {
public:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;
    // The next frame's head, read whole: `masked` frames only from a client, none from a server;
    // reserved bits, control frames, opcodes and the order of fragments checked; a data frame
    // must keep the message (`so_far` bytes in it) within `limit`. `in_message` follows the fragments.
    [[nodiscard]] std::expected<WsFrameHead, WsReadFailure> next_head(ConnStream& stream, Deadline deadline, bool masked,
                                                                     bool& in_message, std::uint64_t so_far,
                                                                     std::uint64_t limit);
    // Reads until `want` bytes wait; with a deadline each read waits only for what is left of it.
    [[nodiscard]] std::expected<void, WsReadFailure> fill(ConnStream& stream, std::size_t want, Deadline deadline);
    // The HTTP head up to and with its blank line, taken out; "request head too large" past `max`.
    [[nodiscard]] std::expected<std::string, WsReadFailure> take_head(ConnStream& stream, std::size_t max, Deadline deadline);
    void consume(std::size_t n);
    const std::uint8_t* data() const { return bytes_.data() + start_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t start_ = 0;
};

// The close frame a read met: its code (1005 when it had none) and reason.
struct WsClose {
    std::uint16_t code = 1005;
    std::string reason;
};

class WsServerConn {
public:
    explicit WsServerConn(ConnStream& stream, std::uint64_t head_max = net::NetLimits::hub_profile().max_request_head_bytes)
        : stream_(stream), head_max_(head_max) {}

    // Reads the upgrade request (at most `head_max` bytes) and answers it.
    [[nodiscard]] std::expected<WsRequest, NetError> handshake();
    // The next text or binary message of at most `limit` bytes (whole, after its fragments).
    [[nodiscard]] std::expected<WsMessage, WsReadFailure> read_message(std::uint64_t limit);
    ConnStream& stream() { return stream_; }
    // Set once a read ended at the peer's close frame.
    const std::optional<WsClose>& close_received() const { return close_; }
    // Until cleared, every read waits only for what is left until `deadline`: a peer trickling
    // bytes can't stretch a per-read time-out forever.
    void set_deadline(std::optional<std::chrono::steady_clock::time_point> deadline) { deadline_ = deadline; }
    // Asked before each ping or pong frame is taken: false ends the read with `busy` and
    // kWsTooManyMessages, so control frames spend the same allowance as messages.
    void set_control_gate(std::function<bool()> gate) { control_gate_ = std::move(gate); }

private:
    [[nodiscard]] std::expected<void, WsReadFailure> fill(std::size_t want);
    void consume(std::size_t n);

    ConnStream& stream_;
    std::uint64_t head_max_;
    WsReadBuffer in_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    std::optional<WsClose> close_;
    std::function<bool()> control_gate_;
};

// One binary message; the close frame only once per connection, whoever sends it first. A client
// passes a fresh mask for each frame.
[[nodiscard]] std::expected<void, SocketError> ws_send_binary(ConnStream& stream, std::span<const std::uint8_t> payload,
                                                              std::optional<WsMask> mask = std::nullopt);
void ws_send_close(ConnStream& stream, std::uint16_t code, std::string_view reason,
                   std::optional<WsMask> mask = std::nullopt);

}  // namespace zelto
