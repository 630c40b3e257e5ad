#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <future>
#include <thread>

#include "guest_test_support.hpp"
#include "link_test_support.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab_net/lease_proof.hpp"
#include "zelto/collab_net/link/guest_handle.hpp"
#include "zelto/collab_net/link/net_link.hpp"
#include "zelto/testkit/wait_until.hpp"
#include "raw_frames.hpp"

using namespace zelto;
using namespace zelto::guest_test;
using std::chrono::milliseconds;
using std::chrono::seconds;

namespace {

// Reads the hello, welcomes it and then reads everything the guest writes until it ends.
void welcome_and_record(HostConn& c, ScriptedHost& host, std::optional<std::uint16_t>& close_code) {
    if (auto h = c.next()) host.record(std::move(*h));
    c.send(welcome_of(7, 3, 0));
    for (;;) {
        auto m = c.next();
        if (!m) break;
        host.record(std::move(*m));
    }
    const auto& cl = c.ws.close_received();
    if (cl) close_code = cl->code;
}

std::vector<std::size_t> kinds(const std::vector<ClientMessage>& ms) {
    std::vector<std::size_t> out;
    for (const auto& m : ms) out.push_back(m.index());
    return out;
}

// The client messages these tests wait for, by their place in the variant (1, a change batch, is not among them).
constexpr std::size_t kHello = 0, kPresence = 2, kPing = 4;

// Runs a guest on virtual time against `host` until the guest ends, its command channel in `commands`
// first for the host's script to drive it, then stops the host.
void run_commanded_guest(ScriptedHost& host, Events& events, VirtualTime& clock,
                         std::shared_ptr<GuestChannel>& commands) {
    GuestConfig c = guest_config(host.address(), events, &clock);
    commands = c.commands;
    Guest::run(c);
    host.stop();
}

}  // namespace

TEST(GuestWithAScriptedHost, PingsAfterTwoIdleSecondsAndPresenceHeldUntilTheWelcome) {
    Events events;
    VirtualTime clock;
    clock.jumps = 3;
    clock.leave_when_done = true;
    std::optional<std::uint16_t> close_code;
    ScriptedHost host([&](HostConn& c, ScriptedHost& h) { welcome_and_record(c, h, close_code); });
    GuestConfig c = guest_config(host.address(), events, &clock);
    // Sent before the welcome: the batch is dropped, only the last presence goes out, after it.
    c.commands->send(guest_command::Send{ClientChanges{}});
    PeerPresence last;
    last.selection = std::vector<NodeId>{42};
    c.commands->send(guest_command::Presence{PeerPresence{}});
    c.commands->send(guest_command::Presence{last});
    Guest::run(c);
    host.stop();
    EXPECT_EQ(count_of<net_event::Joined>(events.all()), 1U);
    const auto got = host.received();
    EXPECT_EQ(kinds(got), (std::vector<std::size_t>{kHello, kPresence, kPing, kPing, kPing}));
    ASSERT_GE(got.size(), 2U);
    EXPECT_EQ(std::get<ClientPresence>(got[1]).presence.selection, last.selection);
    for (const auto w : clock.idle_waits()) EXPECT_EQ(w, seconds(2));
    EXPECT_EQ(close_code, 1000);
    EXPECT_FALSE(failure_of(events.all()));
}

// Presence more often than the ping interval puts pings off while the host is heard; a host that says
// nothing is pinged every interval all the same, between the presences, so its answers show it is there.
TEST(GuestWithAScriptedHost, PresenceMoreOftenThanThePingIntervalMeansNoPingsWhileTheHostIsHeard) {
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "heard" : "silent");
        Events events;
        VirtualTime clock;
        clock.jumps = 100;
        clock.leave_when_done = true;
        clock.presence_every = milliseconds(1500);
        const NetInstant start = clock.now();
        // The host's answer to the last presence is in before time moves on (the jump takes no time).
        clock.hold_jump = [&] { return answers && events.inbox().last_heard() < clock.last_handed(); };
        clock.before_jump = [&] {
            if (clock.now() >= start + seconds(5)) clock.jumps = 0;
        };
        ScriptedHost host([&](HostConn& c, ScriptedHost& h) {
            if (auto hello = c.next()) h.record(std::move(*hello));
            c.send(welcome_of(7, 3, 0));
            while (auto m = c.next()) {
                h.record(std::move(*m));
                if (answers) c.send(Pong{});
            }
        });
        GuestConfig c = guest_config(host.address(), events, &clock);
        Guest::run(c);
        host.stop();
        const auto sent = kinds(host.received());
        if (answers) {
            // Presence at 1.5, 3 and 4.5 s, perhaps 6 s, and nothing else.
            ASSERT_GE(sent.size(), 4U);
            EXPECT_EQ(std::count(sent.begin(), sent.end(), kPresence), static_cast<std::ptrdiff_t>(sent.size() - 1));
        } else {
            EXPECT_EQ(sent, (std::vector<std::size_t>{kHello, kPresence, kPing, kPresence, kPing, kPresence, kPing}));
        }
    }
}

// Every message read is stamped on the session's clock where the app reads it, answers to pings
// included; nothing else of them reaches the app.
TEST(GuestWithAScriptedHost, EveryMessageFromTheHostIsStampedPongsIncluded) {
    Events events;
    VirtualTime clock;
    clock.jumps = 2;
    clock.leave_when_done = true;
    std::vector<std::optional<NetInstant>> heard;
    ScriptedHost host([&](HostConn& c, ScriptedHost& h) {
        if (auto hello = c.next()) h.record(std::move(*hello));
        c.send(welcome_of(7, 3, 0));
        while (auto m = c.next()) {
            if (std::holds_alternative<Ping>(*m)) c.send(Pong{});
            h.record(std::move(*m));
        }
    });
    // Each jump waits for the host's word at the time jumped from: the welcome, then the pong.
    clock.hold_jump = [&] { return events.inbox().last_heard() < clock.now(); };
    clock.before_jump = [&] { heard.push_back(events.inbox().last_heard()); };
    EXPECT_FALSE(events.inbox().last_heard());
    GuestConfig c = guest_config(host.address(), events, &clock);
    const NetInstant start = clock.now();
    Guest::run(c);
    host.stop();
    EXPECT_EQ(kinds(host.received()), (std::vector<std::size_t>{kHello, kPing, kPing}));
    ASSERT_EQ(heard.size(), 2U);
    EXPECT_EQ(heard[0], start);
    EXPECT_EQ(heard[1], start + seconds(2));
    EXPECT_EQ(count_of<net_event::Server>(events.all()), 1U);  // the welcome alone
}

TEST(GuestWithAScriptedHost, ARestartingServerIsRejoinedFromTheResumePointAndAGoingAwayOneEndsTheSession) {
    Events events;
    VirtualTime clock;
    ScriptedHost host([](HostConn& c, ScriptedHost& h) {
        auto hello = c.next();
        if (!hello) return;
        h.record(*hello);
        if (c.index == 0) {
            // The secret its welcome gives goes back with the rejoin, with the point moved on.
            Welcome w = welcome_of(7, 3, 10);
            w.secret = "s3cret";
            c.send(w);
            ServerChanges ch;
            ch.accepted.seq = 11;
            c.send(ch);
            c.close(1012, "");
        } else {
            c.send(welcome_of(7, 3, 11));
            c.close(1001, "The host ended the session\x1b[2J");
        }
        (void)c.until_end();
    });
    GuestConfig c = guest_config(host.address(), events, &clock);
    Guest::run(c);
    host.stop();
    const auto got = host.received();
    ASSERT_EQ(got.size(), 2U);
    EXPECT_FALSE(std::get<Hello>(got[0]).rejoin);
    EXPECT_EQ(std::get<Hello>(got[1]).rejoin, (HelloRejoin{7, 11, 3, "s3cret"}));
    const auto ev = events.all();
    EXPECT_EQ(status_count<status::Connecting>(ev), 1U);
    EXPECT_EQ(status_count<status::Reconnecting>(ev), 1U);
    EXPECT_EQ(count_of<net_event::Joined>(ev), 2U);
    ASSERT_EQ(count_of<net_event::Ended>(ev), 1U);
    EXPECT_EQ(std::get<net_event::Ended>(ev.back()).reason, "The host ended the session[2J");
    EXPECT_EQ(clock.reconnect_pauses(), (std::vector<NetClock::duration>{std::chrono::milliseconds(500)}));
    EXPECT_FALSE(failure_of(ev));
}

// A host that breaks the protocol ends the join in one failure; one that was reached and then went
// silent or dropped the connection before any welcome is tried again, as a frozen process behind a
// proxy would be, until the tries run out.
TEST(GuestWithAScriptedHost, AHostileHostEndsInOneFailure) {
    struct Case {
        const char* name;
        std::function<void(HostConn&)> act;  // after the hello
        std::string want;
        bool handshake = true;
        bool tried_again = false;
    };
    const std::vector<std::uint8_t> garbage = {1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const std::string text = "hello";
    std::vector<Case> cases = {
        {"text message",
         [&](HostConn& c) {
             (void)c.send_raw(ws_frame(WsOpcode::text, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
         },
         "The host refused: the host sent a text message"},
        {"garbage", [&](HostConn& c) { (void)c.send_raw(ws_frame(WsOpcode::binary, garbage)); }, ""},
        {"oversized frame",
         [](HostConn& c) {
             // A frame header announcing a terabyte: refused before any of it is read.
             std::vector<std::uint8_t> head = {0x82, 127, 0, 0, 1, 0, 0, 0, 0, 0};
             (void)c.send_raw(head);
         },
         "The host refused: the host sent a message over the size limit"},
        {"refusal", [](HostConn& c) { c.send(Refused{"you are not on the list\x07"}); },
         "The host refused: you are not on the list"},
        {"close 1008", [](HostConn& c) { c.close(1008, "full"); }, "The host refused: full"},
        {"endless pings",
         [](HostConn& c) {
             while (c.send_raw(ws_frame(WsOpcode::ping, {}))) std::this_thread::yield();
         },
         "Couldn't join the live session: timed out", true, true},
        // Nothing after the handshake: the read waits out the socket's own timeout.
        {"silent host", [](HostConn&) {}, "Couldn't join the live session: timed out", true, true},
        {"not a websocket server",
         [](HostConn& c) {
             const std::string_view no = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
             (void)c.send_raw(std::span(reinterpret_cast<const std::uint8_t*>(no.data()), no.size()));
         },
         "", false},
        // The request is read and the connection dropped: a lost connection, not a wrong kind of server.
        {"gone before answering",
         [](HostConn& c) {
             std::string head;
             char b = 0;
             while (!head.ends_with("\r\n\r\n") && ::recv(c.parts.socket.get(), &b, 1, 0) == 1) head += b;
             shutdown_socket(c.parts.socket.get());
         },
         "Couldn't join the live session: end of stream", false, true},
    };
    for (auto& k : cases) {
        Events events;
        ScriptedHost host(
            [&](HostConn& c, ScriptedHost&) {
                if (k.handshake) (void)c.next();
                k.act(c);
                (void)c.until_end();
            },
            k.handshake);
        GuestConfig c = guest_config(host.address(), events);
        c.limits.session_read_timeout = std::chrono::milliseconds(300);
        c.limits.write_timeout = std::chrono::seconds(1);
        c.backoff_base = std::chrono::milliseconds(1);
        c.backoff_max = std::chrono::milliseconds(1);
        c.max_attempts = 2;
        if (k.want.empty() && k.handshake)
            k.want = "The host refused: the host sent a message this version can't read (";
        if (k.want.empty() && !k.handshake)
            k.want = fmt::format("Couldn't join the live session: {} doesn't answer as a Zelto session: it answered "
                                 "\"HTTP/1.1 404 Not Found\"",
                                 host.address().host_port);
        Guest::run(c);
        host.stop();
        const auto ev = events.all();
        const auto failure = failure_of(ev);
        ASSERT_TRUE(failure) << k.name;
        EXPECT_TRUE(failure->starts_with(k.want)) << k.name << ": " << *failure;
        EXPECT_EQ(status_count<status::Failed>(ev), 1U) << k.name;
        EXPECT_EQ(status_count<status::Reconnecting>(ev), k.tried_again ? 2U : 0U) << k.name;
    }
}

// A proxy with no process to send the upgrade to (its processes away while their database is) answers
// 502, 503 or 504 itself: not a wrong kind of server but one that isn't there yet. The session, first
// join or rejoin, keeps trying however many times that comes, none of them counted toward giving up,
// and comes in once a process answers.
TEST(GuestWithAScriptedHost, AProxysUnavailableAnswersAreWaitedOutPastTheTryLimit) {
    constexpr std::uint32_t kLimit = 2;
    constexpr int kUnavailable = 3 * static_cast<int>(kLimit) + 1;
    for (const bool welcomed_first : {false, true}) {
        SCOPED_TRACE(welcomed_first ? "after a welcome" : "a first join");
        Events events;
        VirtualTime clock;
        const int first_away = welcomed_first ? 1 : 0;
        ScriptedHost host(
            [&](HostConn& c, ScriptedHost&) {
                if (c.index >= first_away && c.index < first_away + kUnavailable) {
                    std::string head;
                    char b = 0;
                    while (!head.ends_with("\r\n\r\n") && ::recv(c.parts.socket.get(), &b, 1, 0) == 1) head += b;
                    static constexpr std::string_view kCodes[] = {"502 Bad Gateway", "503 Service Unavailable",
                                                                  "504 Gateway Timeout"};
                    const std::string_view body = "every process is away: retrying\nsecond line";
                    const std::string no = fmt::format("HTTP/1.1 {}\r\nContent-Length: {}\r\n\r\n{}",
                                                       kCodes[c.index % 3], body.size(), body);
                    (void)c.send_raw(std::span(reinterpret_cast<const std::uint8_t*>(no.data()), no.size()));
                    return;
                }
                if (!c.ws.handshake() || !c.next()) return;
                c.send(welcome_of(7, 3, 0));
                if (c.index + 1 == first_away) c.close(1012, "");
                else c.close(1001, "over");
                (void)c.until_end();
            },
            false);
        GuestConfig c = guest_config(host.address(), events, &clock);
        c.max_attempts = kLimit;
        std::vector<std::string> warned;
        c.warn = [&](std::string_view, std::string_view text) { warned.emplace_back(text); };
        Guest::run(c);
        host.stop();
        const auto ev = events.all();
        EXPECT_FALSE(failure_of(ev)) << *failure_of(ev);
        EXPECT_EQ(count_of<net_event::Joined>(ev), welcomed_first ? 2U : 1U);
        EXPECT_EQ(count_of<net_event::Ended>(ev), 1U);
        std::size_t unavailable = 0;
        for (const auto& e : ev)
            if (const auto* st = std::get_if<net_event::Status>(&e))
                if (const auto* r = std::get_if<status::Reconnecting>(&st->status); r && r->reason.starts_with("the server is unavailable")) {
                    EXPECT_TRUE(r->asked) << r->reason;
                    ++unavailable;
                }
        EXPECT_EQ(unavailable, static_cast<std::size_t>(kUnavailable));
        // The page's first line goes to the log as what the proxy said.
        EXPECT_NE(std::ranges::find_if(warned, [](const std::string& w) { return w.ends_with("every process is away: retrying"); }),
                  warned.end());
    }
}

TEST(GuestWithAScriptedHost, AFirstConnectionThatFailsIsNotRetried) {
    Events events;
    ServerAddress nowhere;
    {
        ScriptedHost host([](HostConn&, ScriptedHost&) {});
        nowhere = host.address();
    }  // the port no longer listens
    GuestConfig c = guest_config(nowhere, events);
    Guest::run(c);
    const auto ev = events.all();
    ASSERT_TRUE(failure_of(ev));
    EXPECT_TRUE(failure_of(ev)->starts_with("Couldn't join the live session: no answer from 127.0.0.1:")) << *failure_of(ev);
    EXPECT_EQ(status_count<status::Reconnecting>(ev), 0U);
    EXPECT_EQ(ev.size(), 2U);  // Connecting, Failed
}

TEST(GuestWithAScriptedHost, LeaveDuringAReconnectWaitEndsTheRunAtOnceAndSilently) {
    Events events;
    ScriptedHost host([](HostConn& c, ScriptedHost&) {
        if (!c.next()) return;
        c.send(welcome_of(7, 3, 0));
        c.close(1012, "");
        (void)c.until_end();
    });
    GuestConfig c = guest_config(host.address(), events);
    c.backoff_base = std::chrono::hours(1);  // a pause only the Leave can end
    c.backoff_max = std::chrono::hours(1);
    auto commands = c.commands;
    std::thread guest([&] { Guest::run(c); });
    ASSERT_TRUE(events.wait_for([](const auto& seen) { return status_count<status::Reconnecting>(seen) == 1; }));
    commands->send(guest_command::Leave{});
    guest.join();
    host.stop();
    const auto ev = events.all();
    EXPECT_TRUE(std::holds_alternative<net_event::Status>(ev.back()));
    EXPECT_TRUE(std::holds_alternative<status::Reconnecting>(std::get<net_event::Status>(ev.back()).status));
    EXPECT_EQ(count_of<net_event::Ended>(ev), 0U);
}

// A session left while its request was held (as a proxy retrying a dead server holds it) never
// says hello: it would take the member's place from the session that followed it.
TEST(GuestWithAScriptedHost, LeaveWhileTheRequestIsHeldSendsNoHello) {
    Events events;
    std::promise<void> accepted;
    std::promise<void> left;
    std::optional<std::uint16_t> close_code;
    ScriptedHost host(
        [&](HostConn& c, ScriptedHost& h) {
            accepted.set_value();
            left.get_future().wait();
            if (!c.ws.handshake()) return;
            while (auto m = c.next()) h.record(std::move(*m));
            if (const auto& cl = c.ws.close_received()) close_code = cl->code;
        },
        false);
    GuestConfig c = guest_config(host.address(), events);
    auto commands = c.commands;
    std::thread guest([&] { Guest::run(c); });
    accepted.get_future().wait();
    commands->send(guest_command::Leave{});
    left.set_value();
    guest.join();
    host.stop();
    EXPECT_TRUE(host.received().empty());
    // The leave cuts the opening where it stands; one the host answered first is closed as a leave closes.
    EXPECT_TRUE(!close_code || *close_code == 1000) << *close_code;
    EXPECT_EQ(failure_of(events.all()), std::nullopt);
}

// The app closes the session after the guest's last look for a Leave and before its hello is
// written: once the close has returned, no hello goes out, since a late one would take the member's
// place from a session the app starts next from the same point. The session's clock is first read
// for the hello's send time, which holds the guest at that point.
TEST(GuestWithAScriptedHost, ASessionClosedJustBeforeItsHelloNeverSaysOne) {
    std::optional<std::uint16_t> close_code;
    ScriptedHost host([&](HostConn& c, ScriptedHost& h) {
        while (auto m = c.next()) h.record(std::move(*m));
        if (const auto& cl = c.ws.close_received()) close_code = cl->code;
    });
    std::promise<void> reached;
    std::promise<void> go;
    auto going = go.get_future().share();
    std::atomic<bool> first_read{true};
    NetLinkSeams seams;
    // The steady clock, held at its first reading.
    struct HeldOnce final : GuestClock {
        std::function<void()> hold;
        std::shared_ptr<GuestClock> steady = guest_steady_clock();
        NetInstant now() override {
            if (hold) std::exchange(hold, {})();
            return steady->now();
        }
        std::unique_ptr<GuestTimer> timer(GuestStrand& strand, GuestTimerKind kind) override {
            return steady->timer(strand, kind);
        }
    };
    seams.guest_config_hook = [&](GuestConfig c) {
        c.time.clock = [&](GuestStrand&) {
            auto clock = std::make_shared<HeldOnce>();
            clock->hold = [&] {
                if (!first_read.exchange(false)) return;
                reached.set_value();
                (void)going.wait_for(std::chrono::minutes(1));
            };
            return clock;
        };
        return c;
    };
    link_test::Polled polled;
    {
        NetLink link(polled.waker(), std::move(seams));
        ASSERT_TRUE(link.join_with(1, invite_ws_link(Invite{host.address(), "f1", std::string(22, 't'), std::nullopt}), "Ann",
                                   std::nullopt));
        const bool held = reached.get_future().wait_for(std::chrono::minutes(1)) == std::future_status::ready;
        if (held) link.close_session(1);  // never waits for the guest held before its hello
        go.set_value();
        ASSERT_TRUE(held);
    }  // the link joins the session's thread
    host.stop();
    EXPECT_TRUE(host.received().empty()) << "a hello went out after the close";
    EXPECT_EQ(close_code, std::optional<std::uint16_t>(1000));
}

// The app leaves while the guest's hello is on its way to a host that stopped reading: the leave, made as
// the app's interface thread makes it, returns without waiting for the write, and the session still ends.
TEST(GuestWithAScriptedHost, ALeaveWhileTheHostStopsReadingTheHelloReturnsAtOnceAndTheSessionEnds) {
    std::promise<void> stalled;
    std::promise<void> read_on;
    std::atomic<bool> saw_end{false};
    ScriptedHost host([&](HostConn& c, ScriptedHost&) {
        // One byte in: the hello is on its way, and the host reads no more.
        std::uint8_t byte = 0;
        if (!socket_recv(c.parts.socket.get(), {&byte, 1})) return;
        stalled.set_value();
        (void)read_on.get_future().wait_for(std::chrono::minutes(1));
        std::vector<std::uint8_t> buf(1 << 16);
        for (;;) {
            auto n = socket_recv(c.parts.socket.get(), buf);
            if (!n || *n == 0) break;
        }
        saw_end = true;
    });
    Events events;
    GuestConfig c = guest_config(host.address(), events);
    // More than the sockets between them hold: the write waits for the host to read.
    c.name = std::string(std::size_t{32} << 20, 'n');
    c.limits.write_timeout = std::chrono::minutes(10);
    GuestHandle handle{c.commands, std::nullopt, c.leave_gate};
    std::thread guest([&] { Guest::run(c); });
    const bool hello_started = stalled.get_future().wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    auto left = std::async(std::launch::async, [&] { (void)guest_session_handle_drop(std::move(handle)); });
    const bool returned = left.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    read_on.set_value();
    left.wait();
    guest.join();
    host.stop();
    EXPECT_TRUE(hello_started);
    EXPECT_TRUE(returned) << "the leave waited for the hello's write";
    EXPECT_TRUE(saw_end) << "the session's connection never ended";
    EXPECT_EQ(failure_of(events.all()), std::nullopt);
}

TEST(GuestWithAScriptedHost, ABurstOfPresenceSendsTheFirstAtOnceAndTheLastAfterThirtyThreeMilliseconds) {
    Events events;
    VirtualTime clock;
    clock.jumps = 5;  // presences at +10, +20, +30 and +40 ms, then the throttle's deadline
    clock.leave_when_done = true;
    clock.presence_every = std::chrono::milliseconds(10);
    std::optional<std::uint16_t> close_code;
    ScriptedHost host([&](HostConn& c, ScriptedHost& h) { welcome_and_record(c, h, close_code); });
    GuestConfig c = guest_config(host.address(), events, &clock);
    Guest::run(c);
    host.stop();
    const auto got = host.received();
    ASSERT_EQ(kinds(got), (std::vector<std::size_t>{kHello, kPresence, kPresence}));
    EXPECT_EQ(std::get<ClientPresence>(got[1]).presence.cursor->x, 1);
    EXPECT_EQ(std::get<ClientPresence>(got[2]).presence.cursor->x, 4);
    const auto waits = clock.idle_waits();
    ASSERT_EQ(waits.size(), 5U);
    EXPECT_EQ(waits.back(), std::chrono::milliseconds(3));  // from +40 ms to the first send's +33 ms
}

TEST(GuestWithAScriptedHost, AJoinCodeIsLookedUpFirstAndThenJoined) {
    Events events;
    VirtualTime clock;
    clock.leave_when_done = true;
    std::optional<std::uint16_t> close_code;
    ScriptedHost host([&](HostConn& c, ScriptedHost& h) { welcome_and_record(c, h, close_code); });
    ServerAddress at = host.address();
    at.path = "/team/";
    GuestConfig c = guest_config(at, events, &clock);
    c.file.clear();
    c.token.clear();
    c.code = "ABCDEFGHJ";
    c.resolve = [](const ServerAddress&, std::string_view, const net::NetLimits&, net::NetLimits::Duration) {
        return std::expected<ResolvedCode, NetError>(ResolvedCode{"file-7", std::string(16, 'k')});
    };
    Guest::join(c);
    host.stop();
    const auto got = host.received();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(std::get<Hello>(got[0]).file, "file-7");
    EXPECT_EQ(std::get<Hello>(got[0]).token, std::string(16, 'k'));
    // The request names the looked-up file after the server's path, for a proxy to route by, and proves
    // the looked-up link, for a server process to take the file's lease for it.
    ASSERT_FALSE(host.targets().empty());
    EXPECT_EQ(host.targets()[0], "/team/?file=file-7&lease=" + lease_proof(std::string(16, 'k')));
    EXPECT_EQ(status_count<status::Connecting>(events.all()), 2U);
}

TEST(GuestWithAScriptedHost, AnEarlierConnectionsReaderCantEndTheCurrentOne) {
    Events events;
    VirtualTime clock;
    std::shared_ptr<GuestChannel> commands;
    ScriptedHost host([&](HostConn& c, ScriptedHost&) {
        if (!c.next()) return;
        if (c.index == 0) {
            c.send(welcome_of(7, 3, 0));
            c.close(1012, "");
        } else {
            // Generation 2 waits for its welcome: an end from generation 1 is stale.
            commands->send(guest_command::ReaderEnded{end_reason::Lost{"stale"}, 1});
            c.send(welcome_of(7, 3, 0));
            c.close(1001, "");
        }
        (void)c.until_end();
    });
    run_commanded_guest(host, events, clock, commands);
    const auto ev = events.all();
    EXPECT_EQ(status_count<status::Reconnecting>(ev), 1U);
    ASSERT_EQ(count_of<net_event::Ended>(ev), 1U);
    EXPECT_EQ(std::get<net_event::Ended>(ev.back()).reason, "The host ended the session");
}

// A batch the app made before it took the welcome of the connection that came back belongs to the
// connection before: the app's replica sends it again, behind its older unconfirmed batches, once it
// takes that welcome. Sent ahead of them, the host would take it and drop the older ones as past.
TEST(GuestWithAScriptedHost, ABatchMadeBeforeTheAppTookTheNewWelcomeWaitsForTheReplicasResend) {
    Events events;
    VirtualTime clock;
    std::shared_ptr<GuestChannel> commands;
    ScriptedHost host([&](HostConn& c, ScriptedHost& h) {
        auto hello = c.next();
        if (!hello) return;
        h.record(*hello);
        if (c.index == 0) {
            c.send(welcome_of(7, 3, 0));
            c.close(1012, "");
            (void)c.until_end();
            return;
        }
        c.send(welcome_of(7, 3, 0));
        // The guest has the welcome (its reader told the app); the app hasn't taken it yet.
        (void)events.wait_for([](const auto& ev) { return count_of<net_event::Joined>(ev) == 2; });
        (void)commands->send(guest_command::Send{ClientChanges{{}, 0, 2}, 1});
        (void)commands->send(guest_command::Send{ClientChanges{{}, 0, 1}, 2});
        (void)commands->send(guest_command::Send{ClientChanges{{}, 0, 2}, 2});
        for (;;) {
            auto m = c.next();
            if (!m) break;
            const auto* batch = std::get_if<ClientChanges>(&*m);
            h.record(std::move(*m));
            if (batch && batch->batch_id == 2) break;
        }
        c.close(1001, "");
        (void)c.until_end();
    });
    run_commanded_guest(host, events, clock, commands);
    std::vector<std::uint64_t> batches;
    for (const ClientMessage& m : host.received())
        if (const auto* b = std::get_if<ClientChanges>(&m)) batches.push_back(b->batch_id);
    EXPECT_EQ(batches, (std::vector<std::uint64_t>{1, 2}));
}

// A guest with its install's key says so in its hello and answers a welcome that asks with the key's
// proof before anything else; a welcome that asks nothing (an older host's) gets none.
TEST(GuestWithAScriptedHost, AnswersAWelcomeThatAsksWithItsKeysProofFirst) {
    const auto key = std::make_shared<const IdentitySigner>(
        *collab_identity_signer(std::vector<std::uint8_t>(kIdentitySeedSize, 3)));
    struct Case {
        const char* what;
        std::optional<std::string> nonce;
    };
    for (const auto& [what, nonce] : std::to_array<Case>({{"asked", "n0nce"}, {"not asked", std::nullopt}})) {
        SCOPED_TRACE(what);
        Events events;
        VirtualTime clock;
        clock.jumps = 1;
        clock.leave_when_done = true;
        clock.presence_every = milliseconds(1500);
        ScriptedHost host([&](HostConn& c, ScriptedHost& h) {
            if (auto hello = c.next()) h.record(std::move(*hello));
            Welcome w = welcome_of(7, 3, 0);
            w.secret = "s";
            w.identity_nonce = nonce;
            c.send(w);
            for (;;) {
                auto m = c.next();
                if (!m) break;
                h.record(std::move(*m));
            }
        });
        GuestConfig c = guest_config(host.address(), events, &clock);
        c.identity = key;
        c.file = "f";
        Guest::run(c);
        host.stop();
        const auto got = host.received();
        EXPECT_FALSE(failure_of(events.all())) << *failure_of(events.all());
        EXPECT_EQ(count_of<net_event::Joined>(events.all()), 1U);
        ASSERT_GE(got.size(), 2U);
        EXPECT_TRUE(collab_hello_has_feature(std::get<Hello>(got[0]).version, "identity-place"));
        const auto* proof = std::get_if<Identify>(&got[1]);
        std::string fingerprint;
        for (const auto& e : events.all())
            if (const auto* joined = std::get_if<net_event::Joined>(&e)) fingerprint = joined->info.identity_key;
        if (nonce) {
            ASSERT_NE(proof, nullptr);
            EXPECT_EQ(collab_bytes_text(proof->public_key), key->public_key);
            // Made for the host as dialled, over a plain connection.
            const IdentityPlace place{host.address().host_port, ""};
            EXPECT_EQ(proof->host, place.host);
            EXPECT_EQ(proof->channel, place.channel);
            EXPECT_TRUE(collab_identity_verify(collab_bytes_text(proof->public_key), collab_bytes_text(proof->signature),
                                               collab_identity_payload(*nonce, 7, 3, "f", place)));
            EXPECT_EQ(fingerprint, collab_identity_fingerprint(key->public_key));
        } else {
            EXPECT_EQ(proof, nullptr);
            EXPECT_EQ(fingerprint, "");
        }
        for (const auto& m : got) EXPECT_EQ(std::holds_alternative<Identify>(m), nonce && &m == &got[1]);
    }
}

// A message the session is slow to take (the app's wake-up held here, as a large decode would) holds
// only the session: a large batch already going out reaches the host meanwhile, since the link's
// thread only moves bytes.
TEST(GuestWithAScriptedHost, AMessageTakenSlowlyDoesntHoldWhatIsGoingOut) {
    std::mutex m;
    std::condition_variable cv;
    bool hold = false;  // the next wake-up waits for the host to have the batch
    bool host_has_it = false;
    std::optional<bool> had_it_while_held;
    InboxHandle inbox([&] {
        std::unique_lock lock(m);
        cv.notify_all();
        if (!std::exchange(hold, false)) return;
        cv.wait_for(lock, std::chrono::minutes(1), [&] { return host_has_it; });
        had_it_while_held = host_has_it;
        cv.notify_all();
    });
    // Larger than the socket's buffers hold while the host doesn't read.
    const std::size_t size = std::size_t{24} << 20;
    ScriptedHost host([&](HostConn& c, ScriptedHost&) {
        if (!c.next()) return;
        c.send(welcome_of(7, 3, 0));
        // The batch's first bytes are here, the rest still to go out: now a peer comes.
        pollfd in{c.parts.socket.get(), POLLIN, 0};
        if (::poll(&in, 1, 60'000) != 1) return;
        {
            std::lock_guard lock(m);
            hold = true;
        }
        Peer bo;
        bo.client_id = 5;
        bo.name = "Bo";
        c.send(PeerJoined{bo});
        const auto got = c.next();
        const auto* batch = got ? std::get_if<ClientSignal>(&*got) : nullptr;
        {
            std::lock_guard lock(m);
            host_has_it = batch && batch->signal.text.size() == size;
            cv.notify_all();
        }
        c.until_end();
    });
    GuestConfig c;
    c.server = host.address();
    c.file = "f";
    c.token = "tok";
    c.name = "Ann";
    c.inbox = inbox;
    c.limits.ping_interval = std::chrono::hours(1);  // the batch is the first thing after the welcome
    std::shared_ptr<GuestChannel> commands = c.commands;
    guest_command::Send batch{ClientSignal{PeerSignal{"batch", std::string(size, 'x')}}};
    std::thread guest([&] { Guest::run(c); });
    const auto joined = [&] {
        for (const auto& e : inbox.drain())
            if (std::holds_alternative<net_event::Joined>(e)) return true;
        return false;
    };
    {
        std::unique_lock lock(m);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!joined() && std::chrono::steady_clock::now() < give_up) cv.wait_for(lock, milliseconds(50));
    }
    commands->send(std::move(batch));
    {
        std::unique_lock lock(m);
        cv.wait_for(lock, std::chrono::minutes(2), [&] { return had_it_while_held.has_value(); });
    }
    commands->send(guest_command::Leave{});
    guest.join();
    host.stop();
    EXPECT_EQ(had_it_while_held, std::optional<bool>(true)) << "the batch waited for the message to be taken";
}

// On its strand the session takes the app's commands from several threads at once while its own timer
// pings a silent host every millisecond: each thread's batches reach the host whole and in the order
// it sent them, with pings among them, and the session's throttle and send times see one handler at a time.
TEST(GuestWithAScriptedHost, CommandsFromSeveralThreadsAndTheTimersPingsTakeTurns) {
    Events events;
    ScriptedHost host([&](HostConn& c, ScriptedHost& h) {
        if (auto hello = c.next()) h.record(std::move(*hello));
        c.send(welcome_of(7, 3, 0));
        while (auto m = c.next()) h.record(std::move(*m));
    });
    GuestConfig c = guest_config(host.address(), events);
    c.limits.ping_interval = milliseconds(1);
    const auto commands = c.commands;
    std::thread session([&c] { Guest::run(c); });
    ASSERT_TRUE(events.wait_for([](const auto& ev) { return count_of<net_event::Joined>(ev) == 1 || failure_of(ev); }));
    constexpr int kThreads = 3, kEach = 100;
    std::vector<std::thread> apps;
    for (int a = 0; a < kThreads; ++a)
        apps.emplace_back([&commands, a] {
            for (int i = 0; i < kEach; ++i) {
                (void)commands->send(guest_command::Send{ClientChanges{{}, 0, static_cast<std::uint64_t>(a * 1000 + i)}});
                PeerPresence p;
                p.cursor = PresenceCursor{1, static_cast<double>(i), 0};
                (void)commands->send(guest_command::Presence{std::move(p)});
            }
        });
    for (auto& t : apps) t.join();
    // Every batch in, and a ping after the last of them.
    const auto all_in = [&] {
        std::size_t batches = 0;
        bool pinged = false;
        for (const ClientMessage& m : host.received()) {
            batches += std::holds_alternative<ClientChanges>(m) ? 1 : 0;
            if (std::holds_alternative<Ping>(m) && batches == kThreads * kEach) pinged = true;
        }
        return pinged;
    };
    (void)testkit::wait_until(all_in, std::chrono::minutes(1), milliseconds(2));
    (void)commands->send(guest_command::Leave{});
    session.join();
    host.stop();
    std::vector<std::vector<std::uint64_t>> by_thread(kThreads);
    std::size_t pings = 0;
    for (const ClientMessage& m : host.received()) {
        if (const auto* b = std::get_if<ClientChanges>(&m)) by_thread.at(b->batch_id / 1000).push_back(b->batch_id % 1000);
        pings += std::holds_alternative<Ping>(m) ? 1 : 0;
    }
    for (int a = 0; a < kThreads; ++a) {
        std::vector<std::uint64_t> want(kEach);
        for (int i = 0; i < kEach; ++i) want[static_cast<std::size_t>(i)] = static_cast<std::uint64_t>(i);
        EXPECT_EQ(by_thread[static_cast<std::size_t>(a)], want) << "thread " << a;
    }
    EXPECT_GE(pings, 1U);
    EXPECT_FALSE(failure_of(events.all()));
}
