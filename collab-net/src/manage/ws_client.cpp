#include "zelto/collab_net/manage/ws_client.hpp"

#include <fmt/format.h>
#include <openssl/rand.h>

#include <array>

#include "zelto/base/ascii.hpp"
#include "zelto/base/base64.hpp"

namespace zelto {

namespace {

constexpr std::size_t kClientReadChunk = 131072;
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
    std::size_t end = std::string_view::npos;
    for (;;) {
        const std::string_view seen(reinterpret_cast<const char*>(c.buf_.data()), c.buf_.size());
        end = seen.find("\r\n\r\n");
        if (end != std::string_view::npos) break;
        if (c.buf_.size() >= kClientMaxAnswerHead) return std::unexpected("the answer's head is too large");
        if (auto ok = c.fill(c.buf_.size() + 1); !ok) return std::unexpected(ok.error());
    }
    const std::string head(reinterpret_cast<const char*>(c.buf_.data()), end + 4);
    c.consume(end + 4);
    const std::string_view status = std::string_view(head).substr(0, head.find("\r\n"));
    if (!status.starts_with("HTTP/1.1 101"))
        return std::unexpected(fmt::format("the server answered \"{}\" instead of switching to WebSocket", status.substr(0, 200)));
    if (head_header(head, "Sec-WebSocket-Accept") != ws_accept_key(key))
        return std::unexpected("the server's Sec-WebSocket-Accept doesn't match");
    return c;
}

std::expected<void, std::string> WsClient::fill(std::size_t want) {
    while (buf_.size() - start_ < want) {
        const std::size_t old = buf_.size();
        buf_.resize(old + kClientReadChunk);
        const auto got = parts_.reader.read(std::span(buf_).subspan(old));
        if (!got) {
            buf_.resize(old);
            return std::unexpected(got.error().timed_out ? std::string("timed out") : got.error().text);
        }
        buf_.resize(old + *got);
        if (*got == 0) return std::unexpected("end of stream");
    }
    return {};
}

void WsClient::consume(std::size_t n) {
    start_ += n;
    if (start_ == buf_.size()) {
        buf_.clear();
        start_ = 0;
    } else if (start_ > kClientReadChunk) {
        buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
}

std::expected<WsIncoming, std::string> WsClient::read_next() {
    using Kind = WsIncoming::Kind;
    WsIncoming msg;
    bool in_message = false;
    for (;;) {
        if (auto ok = fill(2); !ok) return std::unexpected(ok.error());
        const std::uint8_t b0 = buf_[start_];
        const std::uint8_t b1 = buf_[start_ + 1];
        const bool fin = (b0 & 0x80U) != 0;
        const unsigned op = b0 & 0x0FU;
        if ((b0 & 0x70U) != 0) return std::unexpected("reserved bits set");
        if ((b1 & 0x80U) != 0) return std::unexpected("masked frame from the server");
        const unsigned len7 = b1 & 0x7FU;
        const std::size_t ext = len7 == 126 ? 2 : len7 == 127 ? 8 : 0;
        if (auto ok = fill(2 + ext); !ok) return std::unexpected(ok.error());
        std::uint64_t len = len7;
        if (ext > 0) {
            len = 0;
            for (std::size_t i = 0; i < ext; ++i) len = (len << 8) | buf_[start_ + 2 + i];
        }
        const bool control = op >= 8;
        if (control && (!fin || len > 125)) return std::unexpected("bad control frame");
        if (control && op > 10) return std::unexpected("unknown opcode");
        if (!control) {
            const bool starts = op == 1 || op == 2;
            if (op != 0 && !starts) return std::unexpected("unknown opcode");
            if (starts == in_message) return std::unexpected("bad fragment");
            // Checked before the payload is read: an announced size can't make us buffer it.
            if (len > max_message_ || msg.payload.size() + len > max_message_) return std::unexpected("message too large");
            if (starts) msg.kind = op == 1 ? Kind::text : Kind::binary;
            in_message = true;
        }
        const std::size_t head = 2 + ext;
        const std::size_t n = static_cast<std::size_t>(len);
        if (auto ok = fill(head + n); !ok) return std::unexpected(ok.error());
        const std::span<const std::uint8_t> payload(buf_.data() + start_ + head, n);
        if (op == static_cast<unsigned>(WsOpcode::ping)) {
            const std::vector<std::uint8_t> echo(payload.begin(), payload.end());
            consume(head + n);
            if (!parts_.writer.shared().close_sent.load()) (void)send_frame(WsOpcode::pong, echo);
            if (!in_message) return WsIncoming{Kind::ping, echo, std::nullopt};
            continue;
        }
        if (op == static_cast<unsigned>(WsOpcode::pong)) {
            consume(head + n);
            if (!in_message) return WsIncoming{Kind::pong, {}, std::nullopt};
            continue;
        }
        if (op == static_cast<unsigned>(WsOpcode::close)) {
            WsIncoming close{Kind::close, std::vector<std::uint8_t>(payload.begin(), payload.end()), std::string()};
            if (n > 2) close.close_reason = std::string(reinterpret_cast<const char*>(payload.data()) + 2, n - 2);
            consume(head + n);
            return close;
        }
        msg.payload.insert(msg.payload.end(), payload.begin(), payload.end());
        consume(head + n);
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
