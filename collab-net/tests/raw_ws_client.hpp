#pragma once
// A hosted hub on a loopback port and a guest that speaks raw WebSocket to it from a chosen
// loopback address: what a hostile client sends, byte for byte, and what it gets back.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zelto/collab_net/hub/hub_server.hpp"
#include "raw_socket.hpp"
#include "raw_frames.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/document/document.hpp"

namespace zelto::test {

inline constexpr WsMask kRawMask{1, 2, 3, 4};

inline net::NetLimits raw_hub_limits() {
    net::NetLimits l = net::NetLimits::for_tests();
    l.max_hello_bytes = 64 * 1024;
    // Generous: a loaded machine must not take a slow handshake for a trickler.
    l.handshake_read_timeout = std::chrono::seconds(5);
    l.session_read_timeout = std::chrono::seconds(10);
    l.write_timeout = std::chrono::seconds(5);
    // A raw guest answers no close unless a test says so: a stop waits this long for it.
    l.end_linger = std::chrono::seconds(2);
    return l;
}

inline std::unique_ptr<HubServer> start_raw_hub(net::NetLimits limits = raw_hub_limits(), std::vector<std::string>* logs = nullptr,
                                            std::string host_name = "Host") {
    HubCore core(collab_hub_new(doc_new_document("D"), HubLimits{}, [] { return std::uint64_t{7}; }), "f", "tok",
                 limits, InboxHandle{});
    EXPECT_TRUE(core.admit_host(std::move(host_name)));
    HubServer::Options o;
    o.bind = *parse_ip_address("127.0.0.1");
    o.port = 0;
    o.limits = limits;
    if (logs) o.log = [logs](std::string_view l) { logs->emplace_back(l); };
    auto hub = HubServer::start(std::move(core), o);
    EXPECT_TRUE(hub) << (hub ? "" : hub.error().text);
    return std::move(*hub);
}

// A guest speaking raw WebSocket from a chosen loopback address.
struct RawGuest {
    UniqueFd fd;
    std::vector<std::uint8_t> buf;

    RawGuest(std::uint16_t port, const char* from = "127.0.0.1") {
        fd = UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in src{};
        src.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &src.sin_addr);
        EXPECT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&src), sizeof src), 0);
        sockaddr_in dst{};
        dst.sin_family = AF_INET;
        dst.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &dst.sin_addr);
        EXPECT_EQ(::connect(fd.get(), reinterpret_cast<sockaddr*>(&dst), sizeof dst), 0);
        (void)socket_set_recv_timeout(fd.get(), std::chrono::seconds(20));
    }
    void send_raw(std::string_view s) {
        (void)socket_send_all(fd.get(), {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
    }
    bool fill(std::size_t n) {
        std::vector<std::uint8_t> chunk(65536);
        while (buf.size() < n) {
            const auto got = socket_recv(fd.get(), chunk);
            if (!got || *got == 0) return false;
            buf.insert(buf.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(*got));
        }
        return true;
    }
    bool upgrade(std::string_view extra_headers = {}, std::string_view target = "/?file=f") {
        send_raw("GET " + std::string(target) + " HTTP/1.1\r\nHost: h\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n" +
                 std::string(extra_headers) + "\r\n");
        for (;;) {
            const std::string_view seen(reinterpret_cast<const char*>(buf.data()), buf.size());
            if (const auto e = seen.find("\r\n\r\n"); e != std::string_view::npos) {
                const bool ok = seen.starts_with("HTTP/1.1 101");
                buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(e + 4));
                return ok;
            }
            if (!fill(buf.size() + 1)) return false;
        }
    }
    void send_msg(const ClientMessage& m) {
        const auto bytes = *wire_encode_client_msg(m);
        const auto f = ws_frame(WsOpcode::binary, bytes, true, kRawMask);
        (void)socket_send_all(fd.get(), f);
    }
    // The next frame: opcode and payload; nothing at the end of the stream.
    std::optional<std::pair<int, std::vector<std::uint8_t>>> frame() {
        if (!fill(2)) return std::nullopt;
        const int op = buf[0] & 0x0F;
        std::uint64_t len = buf[1] & 0x7F;
        std::size_t head = 2;
        if (len >= 126) {
            const std::size_t ext = len == 126 ? 2 : 8;
            if (!fill(2 + ext)) return std::nullopt;
            len = 0;
            for (std::size_t i = 0; i < ext; ++i) len = (len << 8) | buf[2 + i];
            head += ext;
        }
        if (!fill(head + len)) return std::nullopt;
        std::vector<std::uint8_t> payload(buf.begin() + static_cast<std::ptrdiff_t>(head),
                                          buf.begin() + static_cast<std::ptrdiff_t>(head + len));
        buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(head + len));
        return std::pair{op, std::move(payload)};
    }
    // Server messages until a close frame, which comes back as Refused "close {code} {reason}".
    std::vector<ServerMessage> until_close() {
        std::vector<ServerMessage> out;
        while (auto f = frame()) {
            if (f->first == 8) {
                const auto& p = f->second;
                const int code = p.size() >= 2 ? (p[0] << 8) | p[1] : 0;
                out.push_back(Refused{fmt::format("close {} {}", code, std::string(p.begin() + 2, p.end()))});
                return out;
            }
            if (f->first == 2) out.push_back(*wire_decode_server_msg(f->second, 1U << 26));
        }
        return out;
    }
    std::optional<ServerMessage> next_message() {
        while (auto f = frame()) {
            if (f->first == 2) return *wire_decode_server_msg(f->second, 1U << 26);
            if (f->first == 8) return std::nullopt;
        }
        return std::nullopt;
    }
};

inline Hello raw_hello(std::string token = "tok") {
    Hello h;
    h.file = "f";
    h.token = std::move(token);
    h.name = "G";
    h.version = "0.5.1 signals hosting";
    return h;
}

inline std::string raw_reason_of(const ServerMessage& m) {
    const auto* r = std::get_if<Refused>(&m);
    return r ? r->reason : "not a refusal";
}

// Sends a ping and reads until its pong: false when the connection ends first.
inline bool raw_answers_ping(RawGuest& g) {
    g.send_msg(Ping{});
    while (auto m = g.next_message())
        if (std::holds_alternative<Pong>(*m)) return true;
    return false;
}

// Upgrades, says hello and reads the first answer: true when it is a welcome.
inline bool raw_joins(RawGuest& g, const ClientMessage& first = raw_hello()) {
    if (!g.upgrade()) return false;
    g.send_msg(first);
    auto m = g.next_message();
    return m && std::holds_alternative<Welcome>(*m);
}

}  // namespace zelto::test
