#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstring>
#include <string>
#include <vector>

#include "zelto/collab_net/hub/hub_server.hpp"
#include "zelto/collab_net/transport/socket.hpp"
#include "zelto/collab_net/transport/ws_frame.hpp"
#include "zelto/collab_net/transport/ws_server.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/document/document.hpp"

using namespace zelto;

namespace {

constexpr WsMask kMask{1, 2, 3, 4};

NetLimits test_limits() {
    NetLimits l = NetLimits::for_tests();
    l.max_hello_bytes = 64 * 1024;
    // Generous: a loaded machine must not take a slow handshake for a trickler.
    l.handshake_read_timeout = std::chrono::seconds(5);
    l.session_read_timeout = std::chrono::seconds(10);
    l.write_timeout = std::chrono::seconds(5);
    return l;
}

std::unique_ptr<HubServer> start_hub(NetLimits limits = test_limits(), std::vector<std::string>* logs = nullptr) {
    HubCore core(collab_hub_new(doc_new_document("D"), HubLimits{}, [] { return std::uint64_t{7}; }), "f", "tok",
                 limits, InboxHandle{});
    EXPECT_TRUE(core.admit_host("Host"));
    HubServer::Options o;
    o.bind = *parse_ip_address("127.0.0.1");
    o.port = 0;
    o.limits = limits;
    if (logs) o.log = [logs](std::string_view l) { logs->emplace_back(l); };
    auto hub = HubServer::start(std::move(core), o);
    EXPECT_TRUE(hub) << (hub ? "" : hub.error());
    return std::move(*hub);
}

// A guest speaking raw WebSocket from a chosen loopback address.
struct Guest {
    UniqueFd fd;
    std::vector<std::uint8_t> buf;

    Guest(std::uint16_t port, const char* from = "127.0.0.1") {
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
    bool upgrade() {
        send_raw("GET /?file=f HTTP/1.1\r\nHost: h\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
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
        const auto f = ws_frame(WsOpcode::binary, bytes, true, kMask);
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

Hello hello(std::string token = "tok") {
    Hello h;
    h.file = "f";
    h.token = std::move(token);
    h.name = "G";
    h.version = "0.5.1 signals hosting";
    return h;
}

std::string reason_of(const ServerMessage& m) {
    const auto* r = std::get_if<Refused>(&m);
    return r ? r->reason : "not a refusal";
}

}  // namespace

TEST(HubServer, HealthProbeAndAGuestThatJoinsAndIsToldWhenTheHostStops) {
    auto hub = start_hub();
    {
        Guest probe(hub->port());
        probe.send_raw("GET /x/healthz?probe=1 HTTP/1.1\r\nHost: h\r\n\r\n");
        probe.fill(SIZE_MAX);
        EXPECT_EQ(std::string(probe.buf.begin(), probe.buf.end()), kHealthAnswer);
    }
    Guest g(hub->port());
    ASSERT_TRUE(g.upgrade());
    g.send_msg(hello());
    auto first = g.next_message();
    ASSERT_TRUE(first);
    EXPECT_TRUE(std::holds_alternative<Welcome>(*first));
    g.send_msg(Ping{});
    bool pong = false;
    while (!pong) {
        auto m = g.next_message();
        ASSERT_TRUE(m);
        pong = std::holds_alternative<Pong>(*m);
    }
    hub->stop();
    const auto rest = g.until_close();
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(reason_of(rest.back()), "close 1001 The host ended the session");
    EXPECT_EQ(hub->inbound_bytes(), 0U);
}

TEST(HubServer, HostilePeersGetAnswersAndTheHubStaysUp) {
    std::vector<std::string> logs;
    auto hub = start_hub(test_limits(), &logs);
    struct Case {
        std::string name;
        std::function<void(Guest&)> act;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"wrong token", [](Guest& g) { g.send_msg(hello("tak")); }, "wrong session token"},
        {"not a hello", [](Guest& g) { g.send_msg(Ping{}); }, "say hello first"},
        {"text frame", [](Guest& g) { (void)socket_send_all(g.fd.get(), ws_frame(WsOpcode::text, std::vector<std::uint8_t>{'h'}, true, kMask)); },
         "only binary messages are spoken here"},
        {"garbage", [](Guest& g) { (void)socket_send_all(g.fd.get(), ws_frame(WsOpcode::binary, std::vector<std::uint8_t>{9, 9, 9}, true, kMask)); },
         "that message couldn't be read"},
        {"70,000-byte opening",
         [](Guest& g) { (void)socket_send_all(g.fd.get(), ws_frame(WsOpcode::binary, std::vector<std::uint8_t>(70000, 1), true, kMask)); },
         "message too large: this server takes at most 64 KiB at once here"},
    };
    for (const auto& c : cases) {
        Guest g(hub->port());
        ASSERT_TRUE(g.upgrade()) << c.name;
        c.act(g);
        const auto got = g.until_close();
        ASSERT_EQ(got.size(), 2U) << c.name;
        EXPECT_EQ(reason_of(got[0]), c.reason) << c.name;
        EXPECT_EQ(reason_of(got[1]), "close 1008 " + c.reason) << c.name;
    }
    {
        // Unmasked frames break the protocol: the connection just ends.
        Guest g(hub->port());
        ASSERT_TRUE(g.upgrade());
        (void)socket_send_all(g.fd.get(), ws_frame(WsOpcode::binary, std::vector<std::uint8_t>{1}));
        const auto got = g.until_close();
        ASSERT_EQ(got.size(), 1U);
        EXPECT_EQ(reason_of(got[0]), "close 1000 ");
    }
    {
        Guest flood(hub->port());
        ASSERT_TRUE(flood.upgrade());
        flood.send_msg(hello());
        std::vector<std::uint8_t> burst;
        // Acks get no answer, so only the rate limit can end this connection.
        const auto ping = ws_frame(WsOpcode::binary, *wire_encode_client_msg(Ack{0}), true, kMask);
        for (int i = 0; i < 1000; ++i) burst.insert(burst.end(), ping.begin(), ping.end());
        (void)socket_send_all(flood.fd.get(), burst);
        const auto got = flood.until_close();
        ASSERT_GE(got.size(), 2U);
        EXPECT_EQ(reason_of(got[got.size() - 2]), "too many messages");
        EXPECT_EQ(reason_of(got.back()), "close 1008 too many messages");
    }
    // Another address, so what the flood spent of its own address's allowance can't refuse it.
    Guest fine(hub->port(), "127.0.0.9");
    ASSERT_TRUE(fine.upgrade());
    fine.send_msg(hello());
    auto w = fine.next_message();
    ASSERT_TRUE(w);
    EXPECT_TRUE(std::holds_alternative<Welcome>(*w));
    for (const auto& l : logs) EXPECT_EQ(l.find("tok"), std::string::npos) << l;
}

TEST(HubServer, TricklersAreCutAtTheDeadlineAndAddressesAreLimited) {
    NetLimits limits = test_limits();
    limits.max_connections_per_address = 2;
    limits.handshake_read_timeout = std::chrono::seconds(1);
    auto hub = start_hub(limits);
    {
        // One byte at a time, each well inside a per-read time-out: the total deadline still ends it.
        Guest t(hub->port());
        const std::string req = "GET /?file=f HTTP/1.1\r\nHost: h\r\nX-Padding: " + std::string(400, 'a');
        bool closed = false;
        for (char c : req) {
            t.send_raw(std::string_view(&c, 1));
            pollfd p{t.fd.get(), POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                closed = true;
                break;
            }
        }
        EXPECT_TRUE(closed);
    }
    Guest a(hub->port(), "127.0.0.2");
    Guest b(hub->port(), "127.0.0.2");
    for (Guest* g : {&a, &b}) {
        ASSERT_TRUE(g->upgrade());
        g->send_msg(hello());
        ASSERT_TRUE(g->next_message());
    }
    Guest third(hub->port(), "127.0.0.2");
    ASSERT_TRUE(third.upgrade());
    const auto refused = third.until_close();
    ASSERT_FALSE(refused.empty());
    EXPECT_EQ(reason_of(refused.front()), "too many connections from your address: close some and try again");
    Guest other(hub->port(), "127.0.0.3");
    ASSERT_TRUE(other.upgrade());
    other.send_msg(hello());
    auto w = other.next_message();
    ASSERT_TRUE(w);
    EXPECT_TRUE(std::holds_alternative<Welcome>(*w));
}

TEST(HubServer, AGuestThatVanishesMidBroadcastLeavesTheHostRunning) {
    auto hub = start_hub();
    Guest watcher(hub->port());
    ASSERT_TRUE(watcher.upgrade());
    watcher.send_msg(hello());
    ASSERT_TRUE(watcher.next_message());
    {
        Guest gone(hub->port());
        ASSERT_TRUE(gone.upgrade());
        gone.send_msg(hello());
        ASSERT_TRUE(gone.next_message());
        for (int i = 0; i < 50; ++i) ASSERT_TRUE(hub->host_send(ClientSignal{PeerSignal{"chat", std::string(4000, 'x')}}));
        // A reset instead of an orderly close, while frames are on their way to it.
        linger lin{1, 0};
        ::setsockopt(gone.fd.get(), SOL_SOCKET, SO_LINGER, &lin, sizeof lin);
    }
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(hub->host_send(ClientSignal{PeerSignal{"chat", std::string(4000, 'y')}}));
    Guest late(hub->port());
    ASSERT_TRUE(late.upgrade());
    late.send_msg(hello());
    auto w = late.next_message();
    ASSERT_TRUE(w);
    EXPECT_TRUE(std::holds_alternative<Welcome>(*w));
    EXPECT_EQ(hub->stats().failures.load(), 0U);
}

TEST(HubServer, ConnectionsBeyondTheLimitAreClosedUnanswered) {
    NetLimits limits = test_limits();
    limits.max_connections = 3;
    auto hub = start_hub(limits);
    std::vector<std::unique_ptr<Guest>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<Guest>(hub->port()));
        ASSERT_TRUE(held.back()->upgrade());
        held.back()->send_msg(hello());
        ASSERT_TRUE(held.back()->next_message());
    }
    Guest extra(hub->port());
    extra.send_raw("GET /healthz HTTP/1.1\r\n\r\n");
    EXPECT_FALSE(extra.fill(1));
    EXPECT_TRUE(extra.buf.empty());
    EXPECT_EQ(hub->stats().turned_away.load(), 1U);
}
