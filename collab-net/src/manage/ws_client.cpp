/*
 * Client end of a WebSocket: it upgrades an open connection, then reads and writes frames over it.
 * handshake must succeed before there is a WsClient to use. Incoming bytes gather in in_, from
 * which read_next takes whole frames, while outgoing ones pass through send_frame. The close_sent
 * flag, shared through the writer, ties the two directions together: once it is set, pings are no
 * longer answered.
 */
#include "zelto/collab_net/manage/ws_client.hpp"

#include <fmt/format.h>

namespace zelto {

namespace {

std::unexpected<NetError> ws_client_lost(const WsReadFailure& f) {
    return std::unexpected(NetError{NetErrorKind::connection, f.timed_out ? std::string("timed out") : f.text});
}

}  // namespace

std::expected<WsClient, NetError> WsClient::handshake(ConnParts parts, const ServerAddress& server,
                                                      std::uint64_t max_message) {
    using enum NetErrorKind;
    // The upgrade reads through the client's own in_, so bytes left there behind the server's
    // response are still there for read_next.
    WsClient c(std::move(parts), max_message);
    auto ok = ws_client_upgrade(c.parts_.writer, c.parts_.reader, c.in_, server.host_port, server.path, std::nullopt);
    if (!ok) {
        switch (ok.error().kind) {
        case WsUpgradeError::Kind::status:
            // The server's text is cut to 200 bytes, so a long status can't swell the message.
            return std::unexpected(NetError{answer, fmt::format("the server answered \"{}\" instead of switching to WebSocket",
                                                                std::string_view(ok.error().text).substr(0, 200))});
        case WsUpgradeError::Kind::accept:
            return std::unexpected(NetError{answer, "the server's Sec-WebSocket-Accept doesn't match"});
        case WsUpgradeError::Kind::io: break;
        }
        return std::unexpected(NetError{connection, ok.error().text});
    }
    return c;
}

std::expected<void, NetError> WsClient::fill(std::size_t want) {
    auto ok = in_.fill(parts_.reader, want, std::nullopt);
    if (!ok) return ws_client_lost(ok.error());
    return {};
}

std::expected<WsIncoming, NetError> WsClient::read_next() {
    using Kind = WsIncoming::Kind;
    WsIncoming msg;
    bool in_message = false;
    for (;;) {
        auto h = in_.next_head(parts_.reader, std::nullopt, false, in_message, msg.payload.size(), max_message_);
        if (!h) return ws_client_lost(h.error());
        const unsigned op = h->op;
        const bool fin = h->fin;
        const std::size_t head = h->size;
        // Other opcodes leave `kind` alone, so a continuation frame keeps the kind set by the
        // message's first frame.
        if (op == 1 || op == 2) msg.kind = op == 1 ? Kind::text : Kind::binary;
        const std::uint64_t len = h->payload;
        const std::size_t n = static_cast<std::size_t>(len);
        // The whole frame, head and payload, must be in the buffer before `payload` is laid over
        // it.
        if (auto ok = fill(head + n); !ok) return std::unexpected(ok.error());
        const std::span<const std::uint8_t> payload(in_.data() + head, n);
        if (op == static_cast<unsigned>(WsOpcode::ping)) {
            // Copied before consume, because `payload` only points into in_ and the echo is needed
            // after those bytes are given up.
            const std::vector<std::uint8_t> echo(payload.begin(), payload.end());
            in_.consume(head + n);
            if (!parts_.writer.shared().close_sent.load()) (void)send_frame(WsOpcode::pong, echo);
            if (!in_message) return WsIncoming{Kind::ping, echo, std::nullopt};
            continue;
        }
        if (op == static_cast<unsigned>(WsOpcode::pong)) {
            in_.consume(head + n);
            if (!in_message) return WsIncoming{Kind::pong, {}, std::nullopt};
            continue;
        }
        if (op == static_cast<unsigned>(WsOpcode::close)) {
            WsIncoming close{Kind::close, std::vector<std::uint8_t>(payload.begin(), payload.end()), std::string()};
            // A close payload starts with a two-byte status code, so the reason begins at byte 2:
            // a payload of 7 bytes holds 5 of text. With 2 or fewer the reason stays empty.
            if (n > 2) close.close_reason = std::string(reinterpret_cast<const char*>(payload.data()) + 2, n - 2);
            in_.consume(head + n);
            return close;
        }
        msg.payload.insert(msg.payload.end(), payload.begin(), payload.end());
        in_.consume(head + n);
        if (fin) return msg;
    }
}

std::expected<void, NetError> WsClient::send_frame(WsOpcode op, std::span<const std::uint8_t> payload) {
    // Frames from a client must be masked, each with a fresh mask.
    if (auto ok = parts_.writer.write(ws_frame(op, payload, true, ws_new_mask())); !ok)
        return std::unexpected(NetError{NetErrorKind::connection, ok.error().text});
    parts_.writer.flush();
    return {};
}

std::expected<void, NetError> WsClient::send_binary(std::span<const std::uint8_t> payload) {
    return send_frame(WsOpcode::binary, payload);
}

void WsClient::send_close() {
    // The exchange sets the flag and tells whether it was set before, so of several callers only
    // the first sends a close frame.
    if (parts_.writer.shared().close_sent.exchange(true)) return;
    (void)send_frame(WsOpcode::close, {});
}

}  // namespace zelto
