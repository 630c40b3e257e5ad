/*
 * Checks websocket framing, the server side of a websocket connection, the accounting of unread
 * bytes and the socket helpers, with real sockets where a connection is needed. In the server
 * tests a OneConnServer thread accepts one client, upgrades it and reads, while the test thread
 * plays that client through RawClient. What the server thread stores in a test's locals is read
 * only after that thread is joined, by hand or by leaving the server's scope, so no lock is
 * needed.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "raw_conn_stream.hpp"
#include "raw_socket.hpp"
#include "raw_frames.hpp"
#include "raw_ws_server.hpp"
#include "zelto/collab_net/hub/conn_outbox.hpp"

using namespace zelto;

namespace {

// A view, not a copy: the text must outlive the span.
std::span<const std::uint8_t> as_bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

IpAddress loopback() { return *parse_ip_address("127.0.0.1"); }

// A fixed key makes masked frames predictable, so a test can spell out each expected byte.
constexpr WsMask kMask{0x37, 0xfa, 0x21, 0x3d};

// A raw client over loopback: writes what a test gives it and reads until it has what it asks for.
struct RawClient {
    UniqueFd fd;
    std::string got;

    // The receive timeout turns an answer that does not come into a failed check instead of a test
    // that hangs.
    explicit RawClient(std::uint16_t port) : fd(*tcp_connect(SocketAddress{loopback(), port})) {
        (void)socket_set_recv_timeout(fd.get(), std::chrono::seconds(10));
    }
    // A failed ASSERT returns from this function only; the calling test runs on.
    void send(std::span<const std::uint8_t> b) { ASSERT_TRUE(socket_send_all(fd.get(), b)); }
    void send(std::string_view s) { send(as_bytes(s)); }
    // Masked with kMask, as a client's frames have to be; a test that wants an unmasked frame
    // builds it with ws_frame and uses `send`.
    void send_frame(WsOpcode op, std::string_view payload, bool fin = true) {
        send(ws_frame(op, as_bytes(payload), fin, kMask));
    }
    // Reads until `n` bytes are held or the stream ends.
    void read_at_least(std::size_t n) {
        std::vector<std::uint8_t> buf(4096);
        // `n` is the total held in `got`, not the number of new bytes, and one receive may
        // overshoot it. An error, a timeout and the end of the stream all return quietly, so
        // callers look at `got`.
        while (got.size() < n) {
            const auto r = socket_recv(fd.get(), buf);
            if (!r || *r == 0) return;
            got.append(reinterpret_cast<const char*>(buf.data()), *r);
        }
    }
    // No string reaches SIZE_MAX, so only the end of the stream, an error or the timeout stops
    // this read.
    void read_to_end() { read_at_least(SIZE_MAX); }
    // Sends the request in two writes, split after `split` bytes.
    void upgrade(std::string_view target = "/?file=f", std::size_t split = 0) {
        const std::string req = "GET " + std::string(target) +
                                " HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
        // With the default split of 0 this write is empty and the next one carries the whole
        // request.
        send(std::string_view(req).substr(0, split));
        send(std::string_view(req).substr(split));
        while (got.find("\r\n\r\n") == std::string::npos) {
            const std::size_t before = got.size();
            // One byte more than is held means waiting for the next chunk, whatever its size. If
            // nothing was added the stream is over, and looping on would spin.
            read_at_least(got.size() + 1);
            if (got.size() == before) return;
        }
    }
};

// A listener whose single accepted connection runs `serve` on its own joined thread.
struct OneConnServer {
    // Listens from construction on, so a client can connect before the thread reaches its accept.
    // Declared before `thread`, it is ready when that thread starts.
    TcpListener listener = *tcp_listen(loopback(), 0);
    std::thread thread;

    template <class F>
    explicit OneConnServer(F serve) {
        thread = std::thread([this, serve] {
            auto acc = tcp_accept(listener.fd.get());
            if (!acc) return;
            serve(std::move(acc->fd));
        });
    }
    // Waits for `serve` to return. Clients are declared after the server, so they are destroyed
    // first and a read still waiting on them can end.
    ~OneConnServer() { thread.join(); }
};

}  // namespace

TEST(WsFrame, LengthFormsAndMasking) {
    struct Case {
        std::size_t size;
        std::size_t header;
        std::uint8_t len_byte;
    };
    // The sizes sit on both sides of each change of form: up to 125 the length fits in its byte,
    // 126 announces two more bytes and 127 eight. So 65535 takes a header of 2 + 2 = 4 and 65536
    // one of 2 + 8 = 10.
    for (const Case c : {Case{0, 2, 0}, Case{125, 2, 125}, Case{126, 4, 126}, Case{65535, 4, 126},
                         Case{65536, 10, 127}}) {
        const std::vector<std::uint8_t> payload(c.size, 0xAB);
        const auto f = ws_frame(WsOpcode::binary, payload);
        EXPECT_EQ(f.size(), c.header + c.size) << c.size;
        // 0x80 marks the final fragment and 2 is the binary opcode.
        EXPECT_EQ(f[0], 0x82);
        EXPECT_EQ(f[1], c.len_byte);
        const auto m = ws_frame(WsOpcode::binary, payload, true, kMask);
        EXPECT_EQ(m.size(), c.header + 4 + c.size);
        // Masking adds the four key bytes and sets the top bit of the length byte: 125 (0x7D)
        // becomes 0xFD.
        EXPECT_EQ(m[1], 0x80 | c.len_byte);
    }
    const auto hello = ws_frame(WsOpcode::text, as_bytes("Hello"), true, kMask);
    // Each payload byte is XORed with the key, which starts over after four: 'H' is 0x48 ^ 0x37 =
    // 0x7f, and the fifth byte, 'o', meets 0x37 again: 0x6f ^ 0x37 = 0x58.
    EXPECT_EQ(hello, (std::vector<std::uint8_t>{0x81, 0x85, 0x37, 0xfa, 0x21, 0x3d, 0x7f, 0x9f, 0x4d, 0x51, 0x58}));
}

TEST(WsFrame, AcceptKeyAndCloseReasons) {
    // RawClient::upgrade sends this same key, so the loopback test looks for the same answer.
    EXPECT_EQ(ws_accept_key("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
    EXPECT_EQ(ws_close_reason("too many messages"), "too many messages");
    // A control frame carries at most 125 bytes and the close code takes two, which leaves 123 for
    // the reason.
    const std::string fits(123, 'a');
    EXPECT_EQ(ws_close_reason(fits + "b"), fits);
    // "é" (2 bytes) starting at byte 122 would straddle the cut: the reason stops before it.
    const std::string straddle = std::string(122, 'a') + "\xc3\xa9" + std::string(76, 'b');
    EXPECT_EQ(ws_close_reason(straddle), std::string(122, 'a'));
    const auto payload = ws_close_payload(1008, straddle);
    // Two bytes of code and the 122 that were kept. The code goes out high byte first: 1008 is
    // 0x03F0.
    EXPECT_EQ(payload.size(), 124U);
    EXPECT_EQ(payload[0], 0x03);
    EXPECT_EQ(payload[1], 0xF0);
}

TEST(WsServer, FragmentsPingsCloseOverLoopback) {
    std::vector<WsMessage> messages;
    WsFailure end = WsFailure::io;
    OneConnServer server([&](UniqueFd fd) {
        auto parts = conn_parts_from_socket(std::move(fd));
        WsServerConn ws(parts->reader);
        if (!ws.handshake()) return;
        for (;;) {
            auto m = ws.read_message(1024);
            if (!m) {
                end = m.error().kind;
                return;
            }
            messages.push_back(std::move(*m));
        }
    });
    RawClient c(server.listener.port);
    c.upgrade();
    ASSERT_NE(c.got.find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"), std::string::npos);
    // Drops the handshake answer so that the last check compares frames alone.
    c.got.clear();
    // The ping falls inside a fragmented message, which the protocol allows for control frames. It
    // must be answered without disturbing the pieces "ab", "cd" and "e", and the first fragment
    // alone makes the message binary.
    c.send_frame(WsOpcode::binary, "ab", false);
    c.send_frame(WsOpcode::ping, "p1");
    c.send_frame(WsOpcode::continuation, "cd", false);
    c.send_frame(WsOpcode::continuation, "e", true);
    c.send_frame(WsOpcode::text, "hi");
    // The body is close code 1000, 0x03E8, high byte first; the echo has to repeat it.
    c.send_frame(WsOpcode::close, std::string("\x03\xe8", 2));
    c.read_to_end();
    server.thread.join();
    // The server's destructor joins again, and joining a thread twice throws, so an empty thread
    // takes its place.
    server.thread = std::thread([] {});
    ASSERT_EQ(messages.size(), 2U);
    EXPECT_FALSE(messages[0].text);
    EXPECT_EQ(std::string(messages[0].bytes.begin(), messages[0].bytes.end()), "abcde");
    EXPECT_TRUE(messages[1].text);
    EXPECT_EQ(end, WsFailure::closed);
    // The pong, then exactly one close echo.
    EXPECT_EQ(c.got, std::string("\x8a\x02p1\x88\x02\x03\xe8", 8));
}

// Pings past the allowance end the read as a flood, which the hub logs; no other failure is one.
TEST(WsServer, PingsPastTheAllowanceAreAFlood) {
    std::optional<WsReadFailure> failure;
    OneConnServer server([&](UniqueFd fd) {
        auto parts = conn_parts_from_socket(std::move(fd));
        WsServerConn ws(parts->reader);
        if (!ws.handshake()) return;
        int allowed = 1;
        // The gate grants one call and refuses the next: 1 > 0 holds, then 0 > 0 does not. So "p1"
        // passes and "p2" ends the read.
        ws.set_control_gate([&allowed] { return allowed-- > 0; });
        for (;;) {
            auto m = ws.read_message(1024);
            if (!m) {
                failure = m.error();
                return;
            }
        }
    });
    RawClient c(server.listener.port);
    c.upgrade();
    c.send_frame(WsOpcode::ping, "p1");
    c.send_frame(WsOpcode::ping, "p2");
    c.read_to_end();
    server.thread.join();
    server.thread = std::thread([] {});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, WsFailure::busy);
    EXPECT_EQ(failure->text, kWsTooManyMessages);
    EXPECT_TRUE(failure->flood);
    // A failure is not a flood unless it is marked as one.
    EXPECT_FALSE(WsReadFailure{}.flood);
}

TEST(WsServer, RefusesBadFramesAndOversizeBeforeThePayload) {
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        WsFailure expected;
    };
    const std::vector<std::uint8_t> big_header = [] {
        // Announces 70,000 bytes and sends none of them.
        auto f = ws_frame(WsOpcode::binary, std::vector<std::uint8_t>(70000), true, kMask);
        // Keeps the header alone: 2 bytes, 8 of extended length and 4 of mask key. The 70,000
        // announced are above the 65,536 that the read allows, so the refusal has to come from the
        // header.
        f.resize(14);
        return f;
    }();
    // Only the first case leaves out the mask, so the other refusals cannot be put down to a
    // missing one.
    const std::vector<Case> cases{
        {"unmasked", ws_frame(WsOpcode::binary, as_bytes("x")), WsFailure::protocol},
        {"oversize", big_header, WsFailure::too_large},
        {"continuation first", ws_frame(WsOpcode::continuation, as_bytes("x"), true, kMask), WsFailure::protocol},
        {"fragmented ping", ws_frame(WsOpcode::ping, as_bytes("x"), false, kMask), WsFailure::protocol},
        {"reserved opcode", ws_frame(static_cast<WsOpcode>(3), as_bytes("x"), true, kMask), WsFailure::protocol},
    };
    for (const auto& c : cases) {
        // Starts as a value that no case expects, so a handshake that fails cannot pass for a
        // refusal.
        WsFailure got = WsFailure::closed;
        {
            OneConnServer server([&](UniqueFd fd) {
                auto parts = conn_parts_from_socket(std::move(fd));
                WsServerConn ws(parts->reader);
                if (!ws.handshake()) return;
                auto m = ws.read_message(65536);
                if (!m) got = m.error().kind;
            });
            RawClient client(server.listener.port);
            client.upgrade();
            client.send(c.bytes);
        }
        // The inner scope has ended: the client has closed and the server thread is joined, so
        // `got` is final.
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(WsServer, HandshakeRefusesNonUpgrades) {
    // A peer that asks for something else is told apart from one that goes before asking.
    struct Case {
        const char* name;
        std::string_view sent;
        NetErrorKind kind;
        std::string_view text;  // empty: the socket's own words
        std::string_view answered;
    };
    const Case cases[] = {
        {"not an upgrade", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", NetErrorKind::answer, "not a websocket upgrade",
         "HTTP/1.1 400"},
        {"gone mid-request", "GET / HTTP/1.1\r\nHo", NetErrorKind::connection, "", ""},
    };
    for (const Case& k : cases) {
        std::optional<NetError> error;
        std::string got;
        {
            OneConnServer server([&](UniqueFd fd) {
                auto parts = conn_parts_from_socket(std::move(fd));
                WsServerConn ws(parts->reader);
                auto r = ws.handshake();
                if (!r) error = r.error();
            });
            RawClient c(server.listener.port);
            c.send(k.sent);
            ::shutdown(c.fd.get(), SHUT_WR);
            // Only the sending side was shut: the server sees the request end there, while its
            // answer can still arrive.
            c.read_to_end();
            got = c.got;
        }
        ASSERT_TRUE(error) << k.name;
        EXPECT_EQ(error->kind, k.kind) << k.name << ": " << error->text;
        // The wording of a socket error comes from the system, so only the kind is compared for
        // it.
        if (!k.text.empty()) {
            EXPECT_EQ(error->text, k.text) << k.name;
        }
        EXPECT_TRUE(got.starts_with(k.answered)) << k.name << ": " << got;
    }
}

namespace {

// Counters and descriptors for two trackers. Real socket pairs let a test watch from the far end
// what a tracker does to its connection.
struct TrackerRig {
    std::shared_ptr<ReadRegistry> registry = std::make_shared<ReadRegistry>();
    std::shared_ptr<std::atomic<std::uint64_t>> group_a = std::make_shared<std::atomic<std::uint64_t>>(0);
    std::shared_ptr<std::atomic<std::uint64_t>> group_b = std::make_shared<std::atomic<std::uint64_t>>(0);
    std::shared_ptr<std::atomic<std::uint64_t>> total = std::make_shared<std::atomic<std::uint64_t>>(0);
    int pair_a[2]{-1, -1};
    int pair_b[2]{-1, -1};
    TrackerRig() {
        ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair_a);
        ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair_b);
    }
    ~TrackerRig() {
        // Each temporary closes its descriptor at once. Trackers are declared after the rig and so
        // go first, while their descriptors are still open.
        for (int fd : {pair_a[0], pair_a[1], pair_b[0], pair_b[1]}) UniqueFd{fd};
    }
};

}  // namespace

TEST(ReadTracker, ShedsTheLargestHolderAndReleasesOnDrop) {
    TrackerRig rig;
    std::vector<std::string> logs;
    rig.registry->log = [&](std::string_view l) { logs.emplace_back(l); };
    // The last two numbers act as the group budget, 1000, and the total budget, 100. Each tracker
    // has a group of its own here, so only the total can run over.
    auto a = ReadTracker::make(1, rig.pair_a[0], rig.registry, rig.group_a, rig.total, 1000, 100);
    auto b = ReadTracker::make(2, rig.pair_b[0], rig.registry, rig.group_b, rig.total, 1000, 100);
    ASSERT_TRUE(a->account(60));
    // B itself pushes the total over: A holds the most, so A is shed and B reads on.
    ASSERT_TRUE(b->account(50));
    EXPECT_TRUE(a->shed());
    EXPECT_EQ(logs, std::vector<std::string>{"event=shed conn=1 reason=reading_bytes"});
    EXPECT_EQ(a->unread(), 0U);
    // 60 + 50 = 110 went over 100; giving back A's 60 leaves B's 50.
    EXPECT_EQ(rig.total->load(), 50U);
    EXPECT_EQ(rig.group_a->load(), 0U);
    // A's socket was shut down, so its peer sees the end of the stream.
    std::uint8_t byte = 0;
    EXPECT_EQ(::recv(rig.pair_a[1], &byte, 1, 0), 0);
    const auto again = a->account(1);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().text, kReadBusyText);
    EXPECT_TRUE(again.error().busy);
    EXPECT_EQ(rig.total->load(), 50U);  // a shed read counts nothing

    // Now B holds the most itself: it fails and sheds no one.
    const auto self = b->account(60);
    ASSERT_FALSE(self);
    EXPECT_FALSE(b->shed());
    // The refused bytes stay counted, 50 + 60 = 110, until the tracker is dropped.
    EXPECT_EQ(rig.total->load(), 110U);
    b.reset();
    EXPECT_EQ(rig.total->load(), 0U);
    EXPECT_EQ(rig.group_b->load(), 0U);
    a.reset();
    // Both trackers are gone by now, and the shed one has left the registry as well.
    EXPECT_TRUE(rig.registry->entries.empty());
}

TEST(ReadTracker, GroupBudgetFailsWithoutShedding) {
    TrackerRig rig;
    auto a = ReadTracker::make(1, rig.pair_a[0], rig.registry, rig.group_a, rig.total, 10, 1000);
    // Shares group_a with the first tracker: 8 + 3 = 11 passes the group budget of 10, while the
    // total stays far below 1000.
    auto b = ReadTracker::make(2, rig.pair_b[0], rig.registry, rig.group_a, rig.total, 10, 1000);
    ASSERT_TRUE(a->account(8));
    EXPECT_FALSE(b->account(3));
    EXPECT_FALSE(a->shed());
    EXPECT_EQ(rig.group_a->load(), 11U);  // stays counted until a message or the drop takes it
    a->release_message();
    // Only A's 8 are given back; the 3 that B was refused remain.
    EXPECT_EQ(rig.group_a->load(), 3U);
}

TEST(Socket, SendToAGonePeerIsAnErrorNotASignal) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    UniqueFd mine(pair[0]);
    // The temporary closes the peer's end at once, before anything is sent.
    UniqueFd{pair[1]};
    const std::vector<std::uint8_t> bytes(1 << 16, 1);
    // An unhandled SIGPIPE would end the whole test program, so getting past this line is part of
    // the check.
    EXPECT_FALSE(socket_send_all(mine.get(), bytes));
    // To the socket option a zero timeout means waiting without limit, so the helper must refuse
    // it instead of passing it on.
    EXPECT_FALSE(socket_set_recv_timeout(mine.get(), std::chrono::nanoseconds(0)));
    EXPECT_EQ(socket_set_recv_timeout(mine.get(), std::chrono::nanoseconds(0)).error().text,
              "cannot set a 0 duration timeout");
}

TEST(Socket, ListenOnPortZeroAndBusyPortIsReported) {
    auto first = tcp_listen(loopback(), 0);
    ASSERT_TRUE(first);
    EXPECT_NE(first->port, 0);
    // `first` still holds its listener, so the port the system picked is certain to be taken.
    auto second = tcp_listen(loopback(), first->port);
    ASSERT_FALSE(second);
    EXPECT_TRUE(second.error().address_in_use);
}
