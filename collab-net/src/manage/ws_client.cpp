#include "zelto/collab_net/manage/ws_client.hpp"

#include <fmt/format.h>
#include <openssl/rand.h>

#include <array>

#include "zelto/base/ascii.hpp"
#include "zelto/base/base64.hpp"

namespace zelto {

namespace {

constexpr std::size_t kClientMaxAnswerHead = 16384;

std::array<std::uint8_t, 4> client_mask() {
    std::array<std::uint8_t, 4> m{};
    (void)RAND_bytes(m.data(), static_cast<int>(m.size()));
    return m;
}

std::string_view head_header(std::string_view head, std::string_view name) {
    std::size_t pos = head.find("\r\n");
    while (pos != std::string_view::npos && pos + 2 < head.size()) {
        const std::size_t start = pos + 2;
        const std::size_t end = head.find("\r\n", start);
        const std::string_view line = head.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && ascii_iequal(ascii_trim(line.substr(0, colon)), name))
            return ascii_trim(line.substr(colon + 1));
        pos = end;
    }
    return {};
}

}  // namespace

std::expected<WsClient, std::string> WsClient::handshake(ConnParts parts, const ServerAddress& server,
                                                         std::uint64_t max_message) {
    WsClient c(std::move(parts), max_message);
    std::array<std::uint8_t, 16> nonce{};
    (void)RAND_bytes(nonce.data(), static_cast<int>(nonce.size()));
    const std::string key = base64_encode(nonce);
    const std::string request = fmt::format(
        "GET {} HTTP/1.1\r\nHost: {}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: {}\r\n"
        "Sec-WebSocket-Version: 13\r\n\r\n",
        server.path, server.host_port, key);
    if (auto ok = c.parts_.writer.write(std::span(reinterpret_cast<const std::uint8_t*>(request.data()), request.size()));
        !ok)
        return std::unexpected(ok.error().text);
    auto taken = c.in_.take_head(c.parts_.reader, kClientMaxAnswerHead, std::nullopt);
    if (!taken) return std::unexpected(taken.error());
    const std::string& head = *taken;
    const std::string_view status = std::string_view(head).substr(0, head.find("\r\n"));
    if (!status.starts_with("HTTP/1.1 101"))
        return std::unexpected(fmt::format("the server answered \"{}\" instead of switching to WebSocket", status.substr(0, 200)));
    if (head_header(head, "Sec-WebSocket-Accept") != ws_accept_key(key))
        return std::unexpected("the server's Sec-WebSocket-Accept doesn't match");
    return c;
}

std::expected<void, std::string> WsClient::fill(std::size_t want) {
    auto ok = in_.fill(parts_.reader, want, std::nullopt);
    if (!ok) return std::unexpected(ok.error().timed_out ? std::string("timed out") : ok.error().text);
    return {};
}

std::expected<WsIncoming, std::string> WsClient::read_next() {
    using Kind = WsIncoming::Kind;
    WsIncoming msg;
    bool in_message = false;
    for (;;) {
        auto h = in_.next_head(parts_.reader, std::nullopt, false, in_message, msg.payload.size(), max_message_);
        if (!h) return std::unexpected(h.error().timed_out ? std::string("timed out") : h.error().text);
        const unsigned op = h->op;
        const bool fin = h->fin;
        const std::size_t head = h->size;
        if (op == 1 || op == 2) msg.kind = op == 1 ? Kind::text : Kind::binary;
        const std::uint64_t len = h->payload;
        const std::size_t n = static_cast<std::size_t>(len);
        if (auto ok = fill(head + n); !ok) return std::unexpected(ok.error());
        const std::span<const std::uint8_t> payload(in_.data() + head, n);
        if (op == static_cast<unsigned>(WsOpcode::ping)) {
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
            if (n > 2) close.close_reason = std::string(reinterpret_cast<const char*>(payload.data()) + 2, n - 2);
            in_.consume(head + n);
            return close;
        }
        msg.payload.insert(msg.payload.end(), payload.begin(), payload.end());
        in_.consume(head + n);
        if (fin) return msg;
    }
}

std::expected<void, std::string> WsClient::send_frame(WsOpcode op, std::span<const std::uint8_t> payload) {
    if (auto ok = parts_.writer.write(ws_frame(op, payload, true, client_mask())); !ok) return std::unexpected(ok.error().text);
    parts_.writer.flush();
    return {};
}

std::expected<void, std::string> WsClient::send_binary(std::span<const std::uint8_t> payload) {
    return send_frame(WsOpcode::binary, payload);
}

void WsClient::send_close() {
    if (parts_.writer.shared().close_sent.exchange(true)) return;
    (void)send_frame(WsOpcode::close, {});
}

}  // namespace zelto
