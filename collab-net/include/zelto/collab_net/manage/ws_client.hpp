#pragma once
// The client side of a WebSocket connection over a ConnStream pair: the upgrade request for a
// server's URL (no extra header, no sub-protocol), whole messages read with a size limit while pings
// are answered, and masked sends through the writing stream.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/net_error.hpp"
#include "zelto/collab_net/transport/conn_stream.hpp"
#include "zelto/collab_net/transport/ws_frame.hpp"
#include "zelto/collab_net/transport/ws_server.hpp"
#include "zelto/collab_net/wire/wire_await.hpp"

namespace zelto {

class WsClient {
public:
    // Upgrades the connection for `server`'s URL; the failure is the handshake's own text, of kind
    // answer when the server answered something other than the upgrade, else connection.
    [[nodiscard]] static std::expected<WsClient, NetError> handshake(ConnParts parts, const ServerAddress& server,
                                                                     std::uint64_t max_message);

    // The next message or control frame: pings are answered before they are handed over; a close
    // frame carries its reason. Failures are the connection's.
    [[nodiscard]] std::expected<WsIncoming, NetError> read_next();
    [[nodiscard]] std::expected<void, NetError> send_binary(std::span<const std::uint8_t> payload);
    // A close frame without code or reason, once per connection.
    void send_close();

    ConnStream& reader() { return parts_.reader; }
    ConnStream& writer() { return parts_.writer; }
    int socket() const { return parts_.socket.get(); }

private:
    WsClient(ConnParts parts, std::uint64_t max_message) : parts_(std::move(parts)), max_message_(max_message) {}
    [[nodiscard]] std::expected<void, NetError> fill(std::size_t want);
    [[nodiscard]] std::expected<void, NetError> send_frame(WsOpcode op, std::span<const std::uint8_t> payload);

    ConnParts parts_;
    std::uint64_t max_message_ = 0;
    WsReadBuffer in_;
};

}  // namespace zelto
