#include "raw_ws_server.hpp"

#include <algorithm>
#include <array>
#include <thread>

#include <fmt/format.h>

#include "zelto/base/ascii.hpp"
#include "zelto/base/base64.hpp"
#include "raw_frames.hpp"

namespace zelto {

namespace {

constexpr std::size_t kReadChunk = 131072;

bool has_token(std::string_view list, std::string_view token) {
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        if (ascii_iequal(ascii_trim(list.substr(0, comma)), token)) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

std::string_view header_value(const WsRequest& r, std::string_view name) {
    for (const auto& [k, v] : r.headers)
        if (ascii_iequal(k, name)) return v;
    return {};
}

std::expected<WsRequest, std::string> parse_request_head(std::string_view head) {
    const std::size_t line_end = head.find("\r\n");
    const std::string_view line = head.substr(0, line_end);
    const std::size_t sp1 = line.find(' ');
    const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos) return std::unexpected("bad request line");
    if (line.substr(0, sp1) != "GET") return std::unexpected("not a GET request");
    if (line.substr(sp2 + 1) != "HTTP/1.1") return std::unexpected("not HTTP/1.1");
    WsRequest r;
    r.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
    std::string_view rest = head.substr(line_end + 2);
    while (!rest.empty()) {
        const std::size_t e = rest.find("\r\n");
        const std::string_view h = rest.substr(0, e);
        rest = e == std::string_view::npos ? std::string_view{} : rest.substr(e + 2);
        if (h.empty()) break;
        const std::size_t colon = h.find(':');
        if (colon == std::string_view::npos || colon == 0) return std::unexpected("bad header");
        r.headers.emplace_back(std::string(h.substr(0, colon)), std::string(ascii_trim(h.substr(colon + 1))));
    }
    if (!has_token(header_value(r, "Upgrade"), "websocket")) return std::unexpected("not a websocket upgrade");
    if (!has_token(header_value(r, "Connection"), "upgrade")) return std::unexpected("no Connection: upgrade");
    if (header_value(r, "Sec-WebSocket-Version") != "13") return std::unexpected("unsupported websocket version");
    if (header_value(r, "Sec-WebSocket-Key").empty()) return std::unexpected("no Sec-WebSocket-Key");
    return r;
}

std::uint64_t frame_length(const std::uint8_t* p, int bytes) {
    std::uint64_t n = 0;
    for (int i = 0; i < bytes; ++i) n = (n << 8) | p[i];
    return n;
}

WsReadFailure protocol_fault(std::string text) { return WsReadFailure{WsFailure::protocol, std::move(text)}; }

}  // namespace

std::expected<void, WsReadFailure> WsReadBuffer::fill(ConnStream& stream, std::size_t want, Deadline deadline) {
    while (bytes_.size() - start_ < want) {
        if (start_ > 0 && start_ == bytes_.size()) {
            bytes_.clear();
            start_ = 0;
        }
        if (deadline) {
            const auto left = *deadline - std::chrono::steady_clock::now();
            if (left <= decltype(left)::zero() || !socket_set_recv_timeout(stream.fd(), left))
                return std::unexpected(WsReadFailure{WsFailure::io, "timed out"});
        }
        const std::size_t old = bytes_.size();
        bytes_.resize(old + kReadChunk);
        const auto got = stream.read(std::span(bytes_).subspan(old));
        if (!got) {
            bytes_.resize(old);
            // The socket's own receive timeout is the deadline above reached inside the read: the same words.
            const ReadError& e = got.error();
            return std::unexpected(WsReadFailure{e.busy ? WsFailure::busy : WsFailure::io,
                                                 e.timed_out ? std::string("timed out") : e.text, e.timed_out});
        }
        bytes_.resize(old + *got);
        if (*got == 0) return std::unexpected(WsReadFailure{WsFailure::closed, "end of stream"});
    }
    return {};
}

std::expected<std::string, WsReadFailure> WsReadBuffer::take_head(ConnStream& stream, std::size_t max, Deadline deadline) {
    for (;;) {
        const std::string_view seen(reinterpret_cast<const char*>(data()), bytes_.size() - start_);
        const std::size_t end = seen.find("\r\n\r\n");
        if (end != std::string_view::npos) {
            if (end + 4 > max) return std::unexpected(WsReadFailure{WsFailure::too_large, "request head too large"});
            std::string head(seen.substr(0, end + 4));
            consume(end + 4);
            return head;
        }
        if (seen.size() >= max) return std::unexpected(WsReadFailure{WsFailure::too_large, "request head too large"});
        if (auto ok = fill(stream, seen.size() + 1, deadline); !ok) return std::unexpected(ok.error());
    }
}

std::expected<WsFrameHead, WsReadFailure> WsReadBuffer::next_head(ConnStream& stream, Deadline deadline, bool masked,
                                                                  bool& in_message, std::uint64_t so_far,
                                                                  std::uint64_t limit) {
    if (auto ok = fill(stream, 2, deadline); !ok) return std::unexpected(ok.error());
    const std::uint8_t b0 = data()[0];
    const std::uint8_t b1 = data()[1];
    WsFrameHead h;
    h.fin = (b0 & 0x80U) != 0;
    h.op = b0 & 0x0FU;
    if ((b0 & 0x70U) != 0) return std::unexpected(protocol_fault("reserved bits set"));
    if (masked && (b1 & 0x80U) == 0) return std::unexpected(protocol_fault("unmasked frame from a client"));
    if (!masked && (b1 & 0x80U) != 0) return std::unexpected(protocol_fault("masked frame from the server"));
    const unsigned len7 = b1 & 0x7FU;
    const int ext = len7 == 126 ? 2 : len7 == 127 ? 8 : 0;
    h.size = 2 + static_cast<std::size_t>(ext) + (masked ? 4 : 0);
    if (auto ok = fill(stream, h.size, deadline); !ok) return std::unexpected(ok.error());
    h.payload = ext == 0 ? len7 : frame_length(data() + 2, ext);
    const bool control = h.op >= 8;
    if (control && (!h.fin || h.payload > 125)) return std::unexpected(protocol_fault("bad control frame"));
    if (!control) {
        const bool starts = h.op == 1 || h.op == 2;
        if (h.op != 0 && !starts) return std::unexpected(protocol_fault("unknown opcode"));
        if (starts == in_message) return std::unexpected(protocol_fault("bad fragment"));
        // Checked before the payload is read, so an announced size can't make us buffer it.
        if (h.payload > limit || so_far + h.payload > limit)
            return std::unexpected(WsReadFailure{WsFailure::too_large, "message too large"});
        in_message = true;
    } else if (h.op > 10) {
        return std::unexpected(protocol_fault("unknown opcode"));
    }
    return h;
}

void WsReadBuffer::consume(std::size_t n) {
    start_ += n;
    if (start_ == bytes_.size()) {
        bytes_.clear();
        start_ = 0;
    } else if (start_ > kReadChunk) {
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
}

std::expected<void, WsReadFailure> WsServerConn::fill(std::size_t want) { return in_.fill(stream_, want, deadline_); }

void WsServerConn::consume(std::size_t n) { in_.consume(n); }

// A head too large to read is the peer's doing; any other failure to read it is the connection's.
static NetError ws_head_failure(const WsReadFailure& f) {
    return NetError{f.kind == WsFailure::too_large ? NetErrorKind::answer : NetErrorKind::connection, f.text};
}

std::expected<WsRequest, NetError> WsServerConn::handshake() {
    auto taken = in_.take_head(stream_, head_max_, deadline_);
    if (!taken) return std::unexpected(ws_head_failure(taken.error()));
    const std::string& head = *taken;
    auto req = parse_request_head(head);
    if (!req) {
        constexpr std::string_view kBad = "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
        (void)stream_.write(std::span(reinterpret_cast<const std::uint8_t*>(kBad.data()), kBad.size()));
        return std::unexpected(NetError{NetErrorKind::answer, std::move(req.error())});
    }
    const std::string answer = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                               "Sec-WebSocket-Accept: " +
                               ws_accept_key(header_value(*req, "Sec-WebSocket-Key")) + "\r\n\r\n";
    if (auto ok = stream_.write(std::span(reinterpret_cast<const std::uint8_t*>(answer.data()), answer.size())); !ok)
        return std::unexpected(NetError{NetErrorKind::connection, ok.error().text});
    return std::move(*req);
}

std::expected<WsMessage, WsReadFailure> WsServerConn::read_message(std::uint64_t limit) {
    WsMessage msg;
    bool in_message = false;
    for (;;) {
        // A server is sent only masked frames.
        auto h = in_.next_head(stream_, deadline_, true, in_message, msg.bytes.size(), limit);
        if (!h) return std::unexpected(h.error());
        const unsigned op = h->op;
        const bool fin = h->fin;
        const std::size_t head = h->size;
        if (op == 1 || op == 2) msg.text = op == 1;
        const std::uint64_t len = h->payload;
        const std::size_t n = static_cast<std::size_t>(len);
        if (auto ok = fill(head + n); !ok) return std::unexpected(ok.error());
        const std::uint8_t* p = in_.data() + head;
        std::vector<std::uint8_t> payload(p, p + n);
        const std::uint8_t* mask = in_.data() + head - 4;
        for (std::size_t i = 0; i < n; ++i) payload[i] ^= mask[i % 4];
        consume(head + n);
        const bool control = op == static_cast<unsigned>(WsOpcode::ping) || op == static_cast<unsigned>(WsOpcode::pong);
        if (control && control_gate_ && !control_gate_())
            return std::unexpected(WsReadFailure{WsFailure::busy, std::string(kWsTooManyMessages), false, true});
        if (op == static_cast<unsigned>(WsOpcode::ping)) {
            if (!stream_.shared().close_sent.load()) (void)stream_.write(ws_frame(WsOpcode::pong, payload, true));
            continue;
        }
        if (op == static_cast<unsigned>(WsOpcode::pong)) continue;
        if (op == static_cast<unsigned>(WsOpcode::close)) {
            const bool has_code = payload.size() >= 2;
            const std::uint16_t code = has_code ? static_cast<std::uint16_t>((payload[0] << 8) | payload[1]) : 1000;
            ws_send_close(stream_, code, {});
            close_ = WsClose{};
            if (has_code) close_ = WsClose{code, std::string(payload.begin() + 2, payload.end())};
            return std::unexpected(WsReadFailure{WsFailure::closed, "closed by the peer"});
        }
        msg.bytes.insert(msg.bytes.end(), payload.begin(), payload.end());
        if (fin) return msg;
    }
}

std::expected<void, SocketError> ws_send_binary(ConnStream& stream, std::span<const std::uint8_t> payload,
                                                std::optional<WsMask> mask) {
    if (mask) {
        if (auto ok = stream.write(ws_frame(WsOpcode::binary, payload, true, mask)); !ok) return std::unexpected(ok.error());
    } else {
        std::array<std::uint8_t, 10> head{};
        const std::size_t n = ws_frame_head(WsOpcode::binary, payload.size(), true, head);
        if (auto ok = stream.write(std::span<const std::uint8_t>(head.data(), n), payload); !ok)
            return std::unexpected(ok.error());
    }
    stream.flush();
    return {};
}

void ws_send_close(ConnStream& stream, std::uint16_t code, std::string_view reason, std::optional<WsMask> mask) {
    if (stream.shared().close_sent.exchange(true)) return;
    (void)stream.write(ws_frame(WsOpcode::close, ws_close_payload(code, reason), true, mask));
}

}  // namespace zelto
