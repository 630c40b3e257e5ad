#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "raw_ws_client.hpp"
#include "test_child.hpp"
#include "zelto/collab_net/accept_pause.hpp"
#include "zelto/collab_net/hub/hub_server.hpp"
#include "raw_socket.hpp"
#include "raw_frames.hpp"
#include "raw_ws_server.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/document/document.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto/testkit/wait_until.hpp"

using namespace zelto;
using zelto::test::kRawMask;
using zelto::test::raw_answers_ping;
using zelto::test::raw_hello;
using zelto::test::raw_hub_limits;
using zelto::test::raw_joins;
using zelto::test::raw_reason_of;
using zelto::test::RawGuest;
using zelto::test::start_raw_hub;

TEST(HubServer, HealthProbeAndAGuestThatJoinsAndIsToldWhenTheHostStops) {
    auto hub = start_raw_hub();
    {
        RawGuest probe(hub->port());
        probe.send_raw("GET /x/healthz?probe=1 HTTP/1.1\r\nHost: h\r\n\r\n");
        probe.fill(SIZE_MAX);
        EXPECT_EQ(std::string(probe.buf.begin(), probe.buf.end()), kHealthAnswer);
    }
    RawGuest g(hub->port());
    ASSERT_TRUE(raw_joins(g));
    EXPECT_TRUE(raw_answers_ping(g));
    hub->stop();
    const auto rest = g.until_close();
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(raw_reason_of(rest.back()), "close 1001 The host ended the session");
    EXPECT_EQ(hub->inbound_bytes(), 0U);
}

// A member that reads the end late, as on a machine far busier than this one, still finds the host there:
// the stop lasts until its answer, and a guest dialling in meanwhile is told the session ended instead of
// finding no one. One that never answers is cut at the end linger.
TEST(HubServer, AStopWaitsForEachMemberToHearTheEndAndTellsANewcomerToo) {
    net::NetLimits limits = raw_hub_limits();
    limits.end_linger = std::chrono::minutes(2);
    auto hub = start_raw_hub(limits);
    RawGuest late(hub->port());
    ASSERT_TRUE(raw_joins(late));
    std::atomic<bool> stopped{false};
    std::jthread stopping([&] {
        hub->stop();
        stopped.store(true);
    });
    // A close answered, and the connection ended from its side, as a guest's library does.
    const auto answer = [](RawGuest& g) {
        const bool sent =
            socket_send_all(g.fd.get(), ws_frame(WsOpcode::close, testkit::ws_close_payload(1001, ""), true, kRawMask))
                .has_value();
        return sent && ::shutdown(g.fd.get(), SHUT_WR) == 0;
    };
    // The end is there after all it was sent; it answers only later.
    const auto rest = late.until_close();
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(raw_reason_of(rest.back()), "close 1001 The host ended the session");
    RawGuest newcomer(hub->port());
    ASSERT_TRUE(newcomer.upgrade());
    newcomer.send_msg(raw_hello());
    const auto told = newcomer.until_close();
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(raw_reason_of(told.back()), "close 1001 The host ended the session");
    EXPECT_TRUE(answer(newcomer));
    EXPECT_FALSE(stopped.load()) << "the host left before its member answered the end";
    EXPECT_TRUE(answer(late));
    stopping.join();
    EXPECT_TRUE(stopped.load());

    // Never answered: the stop ends all the same.
    limits.end_linger = std::chrono::milliseconds(300);
    auto other = start_raw_hub(limits);
    RawGuest silent(other->port());
    ASSERT_TRUE(raw_joins(silent));
    other->stop();
    const auto heard = silent.until_close();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(raw_reason_of(heard.back()), "close 1001 The host ended the session");
}

// Each bucket starts full: the message after its burst is the first refused, and time brings back
// `rate` a second, never more than the burst.
TEST(RateBucket, BurstThenRate) {
    struct Case {
        const char* name;
        double rate;
        double burst;
    };
    const net::NetLimits defaults;
    for (const Case& c : {Case{"messages", defaults.message_rate, defaults.message_burst},
                          Case{"signals", kHubSignalRate, kHubSignalBurst}}) {
        SCOPED_TRACE(c.name);
        const NetInstant t0{};
        RateBucket b{c.rate, c.burst, c.burst, t0};
        const auto taken = [&](NetInstant at, int tries) {
            int n = 0;
            for (int i = 0; i < tries; ++i) n += b.take(at) ? 1 : 0;
            return n;
        };
        EXPECT_EQ(taken(t0, static_cast<int>(c.burst) + 5), static_cast<int>(c.burst));
        EXPECT_FALSE(b.take(t0));
        // One token back after 1/rate seconds, and only one.
        const auto one = std::chrono::duration_cast<NetClock::duration>(std::chrono::duration<double>(1.0 / c.rate)) +
                         std::chrono::microseconds(1);
        EXPECT_EQ(taken(t0 + one, 3), 1);
        // A long pause fills the bucket to its burst, not beyond.
        EXPECT_EQ(taken(t0 + std::chrono::hours(1), static_cast<int>(c.burst) * 2), static_cast<int>(c.burst));
        // A clock that seems to step back gives nothing.
        EXPECT_FALSE(b.take(t0));
    }
}

// Signals past their burst are dropped one by one: the sender stays connected and its other
// messages are answered, and the others get only what was let through.
TEST(HubServer, SignalsPastTheirBurstAreDroppedAndTheConnectionStays) {
    net::NetLimits limits = raw_hub_limits();
    // Room for every relayed signal, so the receiving guest is never cut for falling behind.
    limits.outbox_capacity = 512;
    auto hub = start_raw_hub(limits);
    RawGuest sender(hub->port());
    ASSERT_TRUE(raw_joins(sender));
    RawGuest other(hub->port(), "127.0.0.3");
    ASSERT_TRUE(raw_joins(other));
    constexpr int kSent = 200;
    std::vector<std::uint8_t> burst;
    const auto frame = ws_frame(WsOpcode::binary, *wire_encode_client_msg(ClientSignal{PeerSignal{"chat", "hi"}}), true, kRawMask);
    for (int i = 0; i < kSent; ++i) burst.insert(burst.end(), frame.begin(), frame.end());
    ASSERT_TRUE(socket_send_all(sender.fd.get(), burst));
    EXPECT_TRUE(raw_answers_ping(sender));
    // The sender's pong came after the hub relayed what it let through: the other's own pong
    // follows all of it.
    other.send_msg(Ping{});
    int relayed = 0;
    bool ponged = false;
    while (auto m = other.next_message()) {
        if (std::holds_alternative<Pong>(*m)) {
            ponged = true;
            break;
        }
        // Only the sender's own: the hub may tell the others something of its own too.
        if (const auto* sig = std::get_if<ServerSignal>(&*m); sig && sig->signal == PeerSignal{"chat", "hi"}) ++relayed;
    }
    ASSERT_TRUE(ponged);
    // At least the burst; the rest only as fast as the rate refills while the burst is read.
    EXPECT_GE(relayed, static_cast<int>(kHubSignalBurst));
    EXPECT_LT(relayed, kSent);
    EXPECT_EQ(hub->stats().failures.load(), 0U);
}

TEST(HubServer, HostilePeersGetAnswersAndTheHubStaysUp) {
    std::vector<std::string> logs;
    auto hub = start_raw_hub(raw_hub_limits(), &logs);
    struct Case {
        std::string name;
        std::function<void(RawGuest&)> act;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"wrong token", [](RawGuest& g) { g.send_msg(raw_hello("tak")); }, "wrong session token"},
        {"not a hello", [](RawGuest& g) { g.send_msg(Ping{}); }, "say hello first"},
        {"text frame", [](RawGuest& g) { (void)socket_send_all(g.fd.get(), ws_frame(WsOpcode::text, std::vector<std::uint8_t>{'h'}, true, kRawMask)); },
         "only binary messages are spoken here"},
        {"garbage", [](RawGuest& g) { (void)socket_send_all(g.fd.get(), ws_frame(WsOpcode::binary, std::vector<std::uint8_t>{9, 9, 9}, true, kRawMask)); },
         "that message couldn't be read"},
    };
    for (const auto& c : cases) {
        RawGuest g(hub->port());
        ASSERT_TRUE(g.upgrade()) << c.name;
        c.act(g);
        const auto got = g.until_close();
        ASSERT_EQ(got.size(), 2U) << c.name;
        EXPECT_EQ(raw_reason_of(got[0]), c.reason) << c.name;
        EXPECT_EQ(raw_reason_of(got[1]), "close 1008 " + c.reason) << c.name;
    }
    // A frame whose head announces more than the hub takes is closed at once with 1009, whether its bytes
    // follow or not: at the opening and once the opening is in, up to the largest length a head can say.
    const auto head_of = [](std::uint64_t length) {
        std::vector<std::uint8_t> head{0x82, 0x80 | 127};
        for (int i = 7; i >= 0; --i) head.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
        head.insert(head.end(), {1, 2, 3, 4, 9});
        return head;
    };
    for (const bool opened : {false, true})
        for (const std::uint64_t length : {std::uint64_t{70000}, std::uint64_t{1} << 40, (std::uint64_t{1} << 63) - 1}) {
            RawGuest g(hub->port());
            ASSERT_TRUE(g.upgrade());
            if (opened) {
                g.send_msg(raw_hello());
                ASSERT_TRUE(g.next_message());
            }
            (void)socket_send_all(g.fd.get(), head_of(length));
            const auto got = g.until_close();
            ASSERT_FALSE(got.empty()) << length;
            EXPECT_EQ(raw_reason_of(got.back()), "close 1009 ") << length << (opened ? " opened" : "");
        }
    {
        // Unmasked frames break the protocol: the connection ends with the protocol's own code.
        RawGuest g(hub->port());
        ASSERT_TRUE(g.upgrade());
        (void)socket_send_all(g.fd.get(), ws_frame(WsOpcode::binary, std::vector<std::uint8_t>{1}));
        const auto got = g.until_close();
        ASSERT_EQ(got.size(), 1U);
        EXPECT_EQ(raw_reason_of(got[0]), "close 1002 ");
    }
    {
        RawGuest flood(hub->port());
        ASSERT_TRUE(flood.upgrade());
        flood.send_msg(raw_hello());
        std::vector<std::uint8_t> burst;
        // Acks get no answer, so only the rate limit can end this connection.
        const auto ping = ws_frame(WsOpcode::binary, *wire_encode_client_msg(Ack{0}), true, kRawMask);
        for (int i = 0; i < 1000; ++i) burst.insert(burst.end(), ping.begin(), ping.end());
        (void)socket_send_all(flood.fd.get(), burst);
        const auto got = flood.until_close();
        ASSERT_GE(got.size(), 2U);
        // Nothing the hub's loop queues meanwhile (a welcome, a peer's arrival) comes between them.
        EXPECT_EQ(raw_reason_of(got[got.size() - 2]), "too many messages")
            << "variant " << got[got.size() - 2].index() << " of " << got.size();
        EXPECT_EQ(raw_reason_of(got.back()), "close 1008 too many messages");
    }
    // The hub holds at most eight connections, and a refused guest sees its close before the hub's
    // thread for it has ended: wait until those threads are gone.
    auto& live = hub->stats().live;
    for (auto n = live.load(); n > 0; n = live.load()) live.wait(n);
    // Another address, so what the flood spent of its own address's allowance can't refuse it.
    RawGuest fine(hub->port(), "127.0.0.9");
    EXPECT_TRUE(raw_joins(fine));
    hub.reset();  // its threads are joined: every line is in
    for (const auto& l : logs) EXPECT_EQ(l.find("tok"), std::string::npos) << l;
}

TEST(HubServer, TricklersAreCutAtTheDeadlineAndAddressesAreLimited) {
    net::NetLimits limits = raw_hub_limits();
    limits.max_connections_per_address = 2;
    limits.handshake_read_timeout = std::chrono::seconds(1);
    auto hub = start_raw_hub(limits);
    {
        // One byte at a time, each well inside a per-read time-out: the total deadline still ends it.
        RawGuest t(hub->port());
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
    RawGuest a(hub->port(), "127.0.0.2");
    RawGuest b(hub->port(), "127.0.0.2");
    for (RawGuest* g : {&a, &b}) {
        ASSERT_TRUE(g->upgrade());
        g->send_msg(raw_hello());
        ASSERT_TRUE(g->next_message());
    }
    RawGuest third(hub->port(), "127.0.0.2");
    ASSERT_TRUE(third.upgrade());
    const auto refused = third.until_close();
    ASSERT_FALSE(refused.empty());
    EXPECT_EQ(raw_reason_of(refused.front()), "too many connections from your address: close some and try again");
    RawGuest other(hub->port(), "127.0.0.3");
    EXPECT_TRUE(raw_joins(other));
}

TEST(HubServer, AGuestThatVanishesMidBroadcastLeavesTheHostRunning) {
    auto hub = start_raw_hub();
    RawGuest watcher(hub->port());
    ASSERT_TRUE(raw_joins(watcher));
    {
        RawGuest gone(hub->port());
        ASSERT_TRUE(raw_joins(gone));
        for (int i = 0; i < 50; ++i) ASSERT_TRUE(hub->host_send(ClientSignal{PeerSignal{"chat", std::string(4000, 'x')}}));
        // A reset instead of an orderly close, while frames are on their way to it.
        linger lin{1, 0};
        ::setsockopt(gone.fd.get(), SOL_SOCKET, SO_LINGER, &lin, sizeof lin);
    }
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(hub->host_send(ClientSignal{PeerSignal{"chat", std::string(4000, 'y')}}));
    // From another address: the hub may not have counted the vanished guest out of its address yet, and
    // two connections from one address are all it admits.
    RawGuest late(hub->port(), "127.0.0.4");
    ASSERT_TRUE(late.upgrade());
    late.send_msg(raw_hello());
    const auto answer = late.next_message();
    ASSERT_TRUE(answer) << "closed before an answer";
    EXPECT_TRUE(std::holds_alternative<Welcome>(*answer)) << raw_reason_of(*answer) << " (variant " << answer->index() << ")";
    EXPECT_EQ(hub->stats().failures.load(), 0U);
}

// Out of descriptors, the hub's listener waits instead of spinning: little CPU while the connections it
// can't take wait in the backlog, each pause counted, and a guest gets in once descriptors are back.
TEST(HubServer, AListenerOutOfDescriptorsDoesNotSpin) {
    auto hub = start_raw_hub();
    // One guest first: the sanitizer build's checks learn the connection's types while they still have
    // descriptors to look with. Its end is waited for: let go under the limit, its descriptor would let
    // the listener take a waiting connection, and its last types would be looked at with none to look with.
    const std::size_t fds_before = testkit::open_descriptors();
    {
        RawGuest warm(hub->port());
        ASSERT_TRUE(raw_joins(warm));
    }
    ASSERT_TRUE(testkit::wait_until([&] { return testkit::open_descriptors() <= fds_before; }, std::chrono::seconds(60)))
        << testkit::open_descriptors() << " descriptors open, " << fds_before << " before the warm guest";
    // The clients' sockets are made before the limit comes down; connecting them takes none.
    std::vector<UniqueFd> waiting;
    for (int i = 0; i < 8; ++i) waiting.emplace_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &was), 0);
    int highest = 0;
    for (int fd = 0; fd < 65536 && fd < static_cast<int>(was.rlim_cur); ++fd)
        if (::fcntl(fd, F_GETFD) != -1) highest = fd;
    rlimit low = was;
    low.rlim_cur = static_cast<rlim_t>(highest) + 1;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    // The numbers below the highest that are free are taken too, so no accept finds one.
    std::vector<UniqueFd> fillers;
    for (;;) {
        UniqueFd f(::fcntl(0, F_DUPFD_CLOEXEC, 0));
        if (!f.valid()) break;
        fillers.push_back(std::move(f));
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(hub->port());
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    // Each from an address of its own: should a descriptor come free, one address's connections would be
    // taken, refused for their address and closed in turn, draining the backlog without a pause; taken,
    // each only waits for its hello.
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, fmt::format("127.0.0.{}", 10 + i).c_str(), &from.sin_addr);
        (void)::bind(waiting[i].get(), reinterpret_cast<sockaddr*>(&from), sizeof from);
        (void)::connect(waiting[i].get(), reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    const bool paused = testkit::wait_until([&] { return hub->stats().accept_pauses.load() > 0; }, std::chrono::seconds(60));
    // Ten more pauses, each a timer's wait: a listener that spun would count them at once. A timer
    // never ends early, so a loaded machine only makes the span longer.
    constexpr std::uint64_t kMore = 10;
    const std::uint64_t first = hub->stats().accept_pauses.load();
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    const auto began = std::chrono::steady_clock::now();
    const bool paused_more =
        testkit::wait_until([&] { return hub->stats().accept_pauses.load() >= first + kMore; }, std::chrono::seconds(60));
    const auto span = std::chrono::steady_clock::now() - began;
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    fillers.clear();
    ::setrlimit(RLIMIT_NOFILE, &was);
    ASSERT_TRUE(paused);
    ASSERT_TRUE(paused_more);
    EXPECT_GE(span, (kMore - 1) * kAcceptPause);
    const auto secs = [](const rusage& r) {
        return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    };
    EXPECT_LT(secs(after) - secs(before), 0.6) << "seconds of CPU over " << kMore << " pauses";
    waiting.clear();
    RawGuest later(hub->port());
    EXPECT_TRUE(raw_joins(later));
}

TEST(HubServer, ConnectionsBeyondTheLimitAreClosedUnanswered) {
    net::NetLimits limits = raw_hub_limits();
    limits.max_connections = 3;
    auto hub = start_raw_hub(limits);
    std::vector<std::unique_ptr<RawGuest>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<RawGuest>(hub->port()));
        ASSERT_TRUE(held.back()->upgrade());
        held.back()->send_msg(raw_hello());
        ASSERT_TRUE(held.back()->next_message());
    }
    RawGuest extra(hub->port());
    extra.send_raw("GET /healthz HTTP/1.1\r\n\r\n");
    EXPECT_FALSE(extra.fill(1));
    EXPECT_TRUE(extra.buf.empty());
    EXPECT_EQ(hub->stats().turned_away.load(), 1U);
}

TEST(HubServer, OpeningsSetTheirTimeOutsLimitsAndReserve) {
    net::NetLimits l = raw_hub_limits();
    l.session_read_timeout = std::chrono::seconds(11);
    l.request_read_timeout = std::chrono::seconds(22);
    PluginsHello keyed;
    keyed.key = "k";
    struct Case {
        std::string name;
        ClientMessage first;
        std::optional<HubOpening> want;
    };
    const std::vector<Case> cases{
        {"hello", raw_hello(), HubOpening{l.session_read_timeout, l.max_message_bytes, false}},
        {"manage", AdminHello{}, HubOpening{l.session_read_timeout, l.max_message_bytes, false}},
        {"library", LibraryHello{}, HubOpening{l.request_read_timeout, l.max_message_bytes, true}},
        {"plugins, no key", PluginsHello{}, HubOpening{l.request_read_timeout, l.max_plugin_browse_bytes, true}},
        {"plugins, a key", keyed, HubOpening{l.request_read_timeout, l.max_message_bytes, true}},
        {"host", PublishHello{}, HubOpening{l.request_read_timeout, l.max_message_bytes, true}},
        {"resolve", Resolve{}, HubOpening{l.request_read_timeout, l.max_message_bytes, true}},
        {"ping", Ping{}, std::nullopt},
        {"batch", ClientChanges{}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = hub_opening(c.first, l);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
        if (!got) continue;
        EXPECT_EQ(got->read_timeout, c.want->read_timeout) << c.name;
        EXPECT_EQ(got->message_limit, c.want->message_limit) << c.name;
        EXPECT_EQ(got->request, c.want->request) << c.name;
    }
}

TEST(HubServer, RequestsKeepOutOfTheReserveAndPluginBrowsingIsRefused) {
    net::NetLimits limits = raw_hub_limits();
    limits.max_connections = 6;
    limits.request_reserve = 4;
    auto hub = start_raw_hub(limits);
    RawGuest member(hub->port());
    ASSERT_TRUE(raw_joins(member));
    {
        // Two live with this one: within 6 − 4, so the opening reaches the hub, which has no plugin
        // directory to offer and says so.
        RawGuest browser(hub->port());
        ASSERT_TRUE(browser.upgrade());
        browser.send_msg(PluginsHello{});
        const auto got = browser.until_close();
        ASSERT_EQ(got.size(), 2U);
        EXPECT_EQ(raw_reason_of(got[0]), "this session is hosted by an app: plugin directories live on a zelto-server");
    }
    RawGuest second(hub->port(), "127.0.0.4");
    ASSERT_TRUE(raw_joins(second));
    // Three live now (four while the browser's threads end): a request is turned away, a member
    // still joins.
    RawGuest library(hub->port(), "127.0.0.5");
    ASSERT_TRUE(library.upgrade());
    LibraryHello lh;
    lh.file = "f";
    lh.token = "tok";
    library.send_msg(lh);
    const auto refused = library.until_close();
    ASSERT_EQ(refused.size(), 2U);
    EXPECT_EQ(raw_reason_of(refused[0]), "the server is busy: try again in a moment");
    RawGuest third(hub->port(), "127.0.0.6");
    EXPECT_TRUE(raw_joins(third));
    EXPECT_EQ(hub->inbound_bytes(), 0U);
}

TEST(HubServer, ForwardedAddressesAreCountedInTheirBuckets) {
    std::vector<std::string> logs;
    net::NetLimits limits = raw_hub_limits();
    limits.max_connections = 64;
    limits.max_connections_per_address = 2;
    limits.trusted_proxy = *parse_ip_address("127.0.0.1");
    auto hub = start_raw_hub(limits, &logs);
    std::vector<std::unique_ptr<RawGuest>> held;
    // Joins through the proxy for `client`; the refusal text when turned away.
    const auto join = [&](std::string_view client) -> std::string {
        held.push_back(std::make_unique<RawGuest>(hub->port()));
        RawGuest& g = *held.back();
        if (!g.upgrade("X-Forwarded-For: 10.9.9.9, " + std::string(client) + "\r\n")) return "no upgrade";
        g.send_msg(raw_hello());
        auto m = g.next_message();
        if (!m) return "nothing";
        return std::holds_alternative<Welcome>(*m) ? "joined" : raw_reason_of(*m);
    };
    const std::string full = "too many connections from your address: close some and try again";
    // An IPv4-mapped address is its IPv4 address.
    EXPECT_EQ(join("::ffff:192.0.2.7"), "joined");
    EXPECT_EQ(join("192.0.2.7"), "joined");
    EXPECT_EQ(join("::ffff:192.0.2.7"), full);
    // Four /64 networks of one /56 fill it: the fifth is turned away though its own /64 is empty.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(join(fmt::format("2001:db8:1:{:x}::1", i)), "joined") << i;
    EXPECT_EQ(join("2001:db8:1:4::1"), full);
    EXPECT_EQ(join("2001:db8:1:100::1"), "joined");
    hub.reset();  // its threads are joined: every line is in
    bool logged = false;
    for (const auto& l : logs) logged = logged || l == "event=refused ip=192.0.2.7 reason=connections_per_address";
    EXPECT_TRUE(logged);
}

// Guests in processes of their own: this program started again with the plan in its environment
// runs the child test below, and reports on descriptor 3; descriptor 4 tells it to start sending.
namespace {

using test::child_say;
using test::kChildGo;
constexpr int kChildBatches = 20;
constexpr int kAllBatches = 3 * kChildBatches;

void run_child(std::string_view plan_text) {
    std::istringstream plan{std::string(plan_text)};
    unsigned port = 0;
    std::string mode;
    plan >> port >> mode;
    Hello h = raw_hello();
    h.name = "P";
    HelloRejoin back;
    if (plan >> back.session >> back.client_id >> back.seq) h.rejoin = back;
    RawGuest g(static_cast<std::uint16_t>(port));
    if (!g.upgrade()) return child_say("no upgrade");
    g.send_msg(h);
    std::vector<std::string> seen;
    const auto note = [&](const Accepted& a) { seen.push_back(fmt::format("acc {} {} {}", a.seq, a.author, a.batch_id)); };
    std::uint64_t seq = 0;
    for (;;) {
        auto m = g.next_message();
        if (!m) return child_say("no welcome");
        if (const auto* w = std::get_if<Welcome>(&*m)) {
            if (const auto* d = std::get_if<DeltaCatchUp>(&w->catch_up))
                for (const auto& a : d->batches) note(a);
            seq = w->seq;
            child_say(fmt::format("ready {} {} {}", w->session, w->client_id, w->seq));
            break;
        }
    }
    if (mode == "half") {
        // Half a batch's frame, then nothing until the parent kills this process.
        const auto bytes = *wire_encode_client_msg(ClientChanges{{ChangeOp{ChangeSetDoc{DocKey::name, Json("half")}}}, seq, 1});
        const auto f = ws_frame(WsOpcode::binary, bytes, true, kRawMask);
        (void)socket_send_all(g.fd.get(), std::span(f).first(f.size() / 2));
        child_say("half");
        for (;;) ::pause();
    }
    char go = 0;
    if (::read(kChildGo, &go, 1) != 1) return child_say("no go");
    for (int i = 0; i < kChildBatches; ++i)
        g.send_msg(ClientChanges{{ChangeOp{ChangeSetDoc{DocKey::name, Json(fmt::format("n{}", i))}}}, seq,
                                 static_cast<std::uint64_t>(i + 1)});
    while (seen.size() < kAllBatches) {
        auto f = g.frame();
        if (!f) return child_say("ended early");
        if (f->first == 8) return child_say("closed " + std::string(f->second.begin() + 2, f->second.end()));
        if (f->first != 2) continue;
        const auto m = wire_decode_server_msg(f->second, 1U << 26);
        if (!m) return child_say("unreadable");
        if (const auto* c = std::get_if<ServerChanges>(&*m)) note(c->accepted);
        if (const auto* r = std::get_if<Refused>(&*m)) return child_say("refused " + r->reason);
    }
    for (const auto& l : seen) child_say(l);
    child_say("done");
}

using test::Child;

std::unique_ptr<Child> spawn_child(const std::string& plan) {
    return test::spawn_child("ZELTO_HUB_CHILD", plan, "HubProcesses.Child");
}

// "ready {session} {client} {seq}" as the words after "ready".
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

TEST(HubProcesses, Child) {
    const char* plan = std::getenv("ZELTO_HUB_CHILD");
    if (!plan) GTEST_SKIP() << "runs only as a guest process of HubProcesses tests";
    run_child(plan);
}

TEST(HubProcesses, AGuestKilledMidFrameRejoinsAndEveryoneHoldsTheSameOrder) {
    // Queues as long as a real hub's: the three guests' bursts land in one cycle.
    net::NetLimits limits = raw_hub_limits();
    limits.outbox_capacity = 1024;
    auto hub = start_raw_hub(limits);
    const std::string port = std::to_string(hub->port());
    auto a = spawn_child(port + " steady");
    auto b = spawn_child(port + " steady");
    auto c = spawn_child(port + " half");
    std::map<Child*, std::vector<std::string>> ready;
    for (Child* ch : {a.get(), b.get(), c.get()}) {
        auto l = ch->line();
        ASSERT_TRUE(l && l->starts_with("ready ")) << l.value_or("nothing");
        ready[ch] = words(*l);
    }
    auto half = c->line();
    ASSERT_EQ(half.value_or(""), "half");
    ::kill(c->pid, SIGKILL);
    const int status = c->wait();
    EXPECT_TRUE(WIFSIGNALED(status));

    // The same guest again, picking up where its welcome left it.
    const auto& was = ready[c.get()];
    auto again = spawn_child(port + " steady " + was[1] + " " + was[2] + " " + was[3]);
    auto l = again->line();
    ASSERT_TRUE(l && l->starts_with("ready ")) << l.value_or("nothing");
    const auto back = words(*l);
    EXPECT_EQ(back[2], was[2]) << "the rejoin keeps its client number";

    for (Child* ch : {a.get(), b.get(), again.get()}) ASSERT_EQ(::write(ch->go.get(), "g", 1), 1);
    std::vector<std::vector<std::string>> logs;
    for (Child* ch : {a.get(), b.get(), again.get()}) {
        std::vector<std::string> got;
        while (auto line = ch->line()) {
            if (*line == "done") break;
            got.push_back(*line);
        }
        EXPECT_EQ(got.size(), static_cast<std::size_t>(kAllBatches));
        EXPECT_EQ(ch->wait(), 0);
        logs.push_back(std::move(got));
    }
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_EQ(logs[0], logs[2]);
    // Every guest's batches are all there, in the hub's one order.
    std::map<std::string, int> per_author;
    std::uint64_t last = 0;
    for (const auto& line : logs[0]) {
        const auto w = words(line);
        ASSERT_EQ(w.size(), 4U);
        const std::uint64_t seq = std::stoull(w[1]);
        EXPECT_GT(seq, last);
        last = seq;
        ++per_author[w[2]];
    }
    for (Child* ch : {a.get(), b.get()}) EXPECT_EQ(per_author[ready[ch][2]], kChildBatches);
    EXPECT_EQ(per_author[back[2]], kChildBatches);
}

TEST(HubServer, OpeningsNeverHandedOverGiveTheirBytesBack) {
    Channel<HubEvent> events;
    events.close();
    std::atomic<std::uint64_t> inbound{0};
    for (int i = 0; i < 100; ++i) {
        inbound.fetch_add(700);
        HubNewConnection nc;
        nc.outbox.queue = std::make_shared<WriterQueue>(4);
        // Half with the loop gone, half with no socket to hand it.
        EXPECT_FALSE(hub_hand_over(events, inbound, i % 2 ? std::optional(std::move(nc)) : std::nullopt, 700));
    }
    EXPECT_EQ(inbound.load(), 0U);
    Channel<HubEvent> open;
    inbound.fetch_add(5);
    EXPECT_TRUE(hub_hand_over(open, inbound, HubNewConnection{}, 5));
    EXPECT_EQ(inbound.load(), 5U);
}

TEST(HubServer, AGuestSendingLargeMessagesFlatOutLeavesTheHubWithinBudgetAndOthersServed) {
    const net::NetLimits limits = raw_hub_limits();
    auto hub = start_raw_hub(limits);
    RawGuest watcher(hub->port(), "127.0.0.7");
    ASSERT_TRUE(raw_joins(watcher));
    std::atomic<bool> flooding{true};
    std::atomic<std::uint64_t> most_inbound{0};
    std::thread sampler([&] {
        while (flooding) {
            const std::uint64_t now = hub->inbound_bytes();
            if (now > most_inbound) most_inbound = now;
            std::this_thread::yield();
        }
    });
    // The watcher keeps reading what the flood makes the hub send it.
    std::atomic<bool> watcher_closed{false};
    std::thread reader([&] {
        while (flooding) {
            pollfd p{watcher.fd.get(), POLLIN, 0};
            if (watcher.buf.empty() && ::poll(&p, 1, 50) <= 0) continue;
            auto f = watcher.frame();
            if (!f || f->first == 8) {
                watcher_closed = true;
                return;
            }
        }
    });
    {
        // Near the message limit each, as fast as the socket takes them, never reading an answer.
        RawGuest flood(hub->port(), "127.0.0.8");
        ASSERT_TRUE(flood.upgrade());
        flood.send_msg(raw_hello());
        // A hub that stops reading the flood (its budget spent) ends it instead of blocking the test.
        const timeval send_wait{2, 0};
        ::setsockopt(flood.fd.get(), SOL_SOCKET, SO_SNDTIMEO, &send_wait, sizeof send_wait);
        const std::string big(limits.max_message_bytes - 64, 'x');
        const auto frame = ws_frame(WsOpcode::binary,
                                    *wire_encode_client_msg(ClientChanges{{ChangeOp{ChangeSetDoc{DocKey::name, Json(big)}}}, 0, 1}),
                                    true, kRawMask);
        for (int i = 0; i < 200; ++i)
            if (!socket_send_all(flood.fd.get(), frame)) break;
    }
    flooding = false;
    sampler.join();
    reader.join();
    EXPECT_FALSE(watcher_closed);
    EXPECT_LE(most_inbound.load(), limits.inbound_budget);
    // The watcher still gets answers, and a newcomer still joins.
    EXPECT_TRUE(raw_answers_ping(watcher));
    RawGuest late(hub->port(), "127.0.0.9");
    EXPECT_TRUE(raw_joins(late));
}

namespace {

// A loopback relay to the hub that delays what it passes upstream and cuts both ways once `cut_at`
// upstream bytes have gone through (mid-frame, as likely as not).
struct CuttingProxy {
    TcpListener listener = *tcp_listen(*parse_ip_address("127.0.0.1"), 0);
    std::thread thread;
    std::atomic<bool> cut{false};

    CuttingProxy(std::uint16_t hub_port, std::size_t cut_at, unsigned seed) {
        thread = std::thread([this, hub_port, cut_at, seed] {
            auto client = tcp_accept(listener.fd.get());
            if (!client) return;
            auto hub = tcp_connect(SocketAddress{*parse_ip_address("127.0.0.1"), hub_port});
            if (!hub) return;
            const int c = client->fd.get();
            const int h = hub->get();
            std::size_t up = 0;
            unsigned rng = seed;
            std::vector<std::uint8_t> buf(4096);
            while (!cut) {
                pollfd p[2]{{c, POLLIN, 0}, {h, POLLIN, 0}};
                if (::poll(p, 2, 10'000) <= 0) break;
                if (p[1].revents) {
                    auto got = socket_recv(h, buf);
                    if (!got || *got == 0 || !socket_send_all(c, std::span(buf).first(*got))) break;
                }
                if (p[0].revents) {
                    rng = rng * 1103515245U + 12345U;
                    // Small pieces, now and then held back, so this guest's batches meet the others'
                    // in an order of their own.
                    const std::size_t piece = std::min<std::size_t>(1 + (rng >> 16) % 64, cut_at - up);
                    auto got = socket_recv(c, std::span(buf).first(piece));
                    if (!got || *got == 0 || !socket_send_all(h, std::span(buf).first(*got))) break;
                    up += *got;
                    if (up >= cut_at) break;
                    if ((rng >> 8) % 4 == 0) std::this_thread::yield();
                }
            }
            cut = true;
            shutdown_socket(c);
            shutdown_socket(h);
        });
    }
    ~CuttingProxy() { thread.join(); }
};

ClientChanges rename(std::string name, std::uint64_t id) {
    return ClientChanges{{ChangeOp{ChangeSetDoc{DocKey::name, Json(std::move(name))}}}, 0, id};
}

}  // namespace

TEST(HubProcesses, ACutConnectionLosesNothingConfirmedAndTheOthersAgree) {
    net::NetLimits limits = raw_hub_limits();
    limits.outbox_capacity = 1024;
    // Room for the rounds' connections that still linger after their guests went.
    limits.max_connections = 64;
    auto hub = start_raw_hub(limits);
    for (const unsigned seed : {1U, 2U, 3U}) {
        // Each round from addresses of its own: the last round's connections may still hold their
        // address's budgets while the hub lets them go.
        const std::string a_from = "127.0.0." + std::to_string(10 + 2 * seed);
        const std::string b_from = "127.0.0." + std::to_string(11 + 2 * seed);
        RawGuest a(hub->port(), a_from.c_str());
        RawGuest b(hub->port(), b_from.c_str());
        ASSERT_TRUE(raw_joins(a));
        ASSERT_TRUE(raw_joins(b));
        CuttingProxy proxy(hub->port(), 300 + 97 * seed, seed);
        RawGuest c(proxy.listener.port);
        std::uint32_t c_client = 0;
        {
            ASSERT_TRUE(c.upgrade());
            c.send_msg(raw_hello());
            auto w = c.next_message();
            ASSERT_TRUE(w && std::holds_alternative<Welcome>(*w));
            c_client = std::get<Welcome>(*w).client_id;
        }
        // C sends until the cut (well before its last batch) while A and B send theirs.
        for (std::uint64_t i = 1; i <= 60; ++i) {
            if (i <= 20) {
                a.send_msg(rename("a", i));
                b.send_msg(rename("b", i));
            }
            c.send_msg(rename("c", i));
        }
        // What C saw confirmed before its connection went.
        std::vector<std::uint64_t> c_confirmed;
        while (auto m = c.next_message())
            if (const auto* ch = std::get_if<ServerChanges>(&*m); ch && ch->accepted.author == c_client)
                c_confirmed.push_back(ch->accepted.batch_id);
        // Everything of A's, B's and C's that the hub took, in the hub's order, as A and B see it.
        const auto collect = [&](RawGuest& g) {
            std::vector<std::string> log;
            bool c_left = false;
            bool marker = false;
            while (!marker) {
                auto m = g.next_message();
                if (!m) break;
                if (const auto* l = std::get_if<PeerLeft>(&*m); l && l->client_id == c_client) {
                    c_left = true;
                    if (&g == &a) a.send_msg(rename("end", 999));
                }
                if (const auto* ch = std::get_if<ServerChanges>(&*m)) {
                    const Accepted& acc = ch->accepted;
                    if (acc.batch_id == 999) {
                        marker = true;
                        continue;
                    }
                    log.push_back(fmt::format("{} {} {}", acc.seq, acc.author, acc.batch_id));
                }
            }
            EXPECT_TRUE(c_left);
            return log;
        };
        const auto log_a = collect(a);
        const auto log_b = collect(b);
        EXPECT_EQ(log_a, log_b) << seed;
        for (const std::uint64_t id : c_confirmed) {
            bool found = false;
            for (const auto& l : log_a) found = found || l.ends_with(fmt::format(" {} {}", c_client, id));
            EXPECT_TRUE(found) << "seed " << seed << ": C's confirmed batch " << id << " is missing";
        }
        EXPECT_TRUE(proxy.cut);
        EXPECT_LT(c_confirmed.size(), 60U) << "the cut came after C's last batch";
    }
}
