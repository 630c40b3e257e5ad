// Hostile clients against a hosted hub over loopback: strangers who never show the token, plugin and
// library hellos kept alive by pings, and floods of control frames. Members still get in and the
// hub says in its log what it refused.
#include <gtest/gtest.h>

#include <poll.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "raw_ws_client.hpp"

namespace zelto {
namespace {

using test::RawGuest;

// Closed by the hub without a byte: the end of the stream comes first.
bool closed_unanswered(RawGuest& g) { return !g.fill(1) && g.buf.empty(); }

// Whether the hub has cut the connection within `ms` (nothing read, or the end read).
bool cut_within(RawGuest& g, int ms) {
    pollfd p{g.fd.get(), POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return false;
    return closed_unanswered(g);
}

struct Lines {
    std::mutex m;
    std::vector<std::string> lines;
    bool has(std::string_view part) {
        std::lock_guard lock(m);
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

std::unique_ptr<HubServer> start_logged_hub(net::NetLimits limits, const std::shared_ptr<Lines>& lines) {
    const HubLog log = [lines](std::string_view l) {
        std::lock_guard lock(lines->m);
        lines->lines.emplace_back(l);
    };
    HubCore core(collab_hub_new(doc_new_document("D"), HubLimits{}, [] { return std::uint64_t{7}; }), "f", "tok",
                 limits, InboxHandle{}, log);
    EXPECT_TRUE(core.admit_host("Host"));
    HubServer::Options o;
    o.bind = *parse_ip_address("127.0.0.1");
    o.port = 0;
    o.limits = limits;
    o.log = log;
    auto hub = HubServer::start(std::move(core), o);
    EXPECT_TRUE(hub) << (hub ? "" : hub.error().text);
    return std::move(*hub);
}

net::NetLimits stranger_limits() {
    net::NetLimits l = test::raw_hub_limits();
    l.max_connections = 8;
    l.max_unproven = 3;
    l.max_unproven_per_address = 2;
    // Long, so that no stranger leaves by its deadline while the test looks.
    l.handshake_read_timeout = std::chrono::seconds(30);
    l.unproven_timeout = std::chrono::seconds(30);
    return l;
}

// Idle connections that never say anything can't fill the hub: each address holds only a few, all
// of them a part of the slots, and past that the oldest makes room, so a member always gets in.
TEST(HubAttack, IdleStrangersNeverLockMembersOut) {
    auto lines = std::make_shared<Lines>();
    auto hub = start_logged_hub(stranger_limits(), lines);
    std::vector<std::unique_ptr<RawGuest>> idle;
    for (const char* from : {"127.0.0.2", "127.0.0.2", "127.0.0.2", "127.0.0.2", "127.0.0.1", "127.0.0.1",
                             "127.0.0.3", "127.0.0.3", "127.0.0.4", "127.0.0.4"})
        idle.push_back(std::make_unique<RawGuest>(hub->port(), from));
    // The third and fourth from one address cut the first and second from there, whatever else is open.
    EXPECT_TRUE(cut_within(*idle[0], 10'000));
    EXPECT_TRUE(cut_within(*idle[1], 10'000));
    // Members still join, from an address of their own and from one strangers use too.
    for (const char* from : {"127.0.0.5", "127.0.0.6", "127.0.0.7"}) {
        SCOPED_TRACE(from);
        RawGuest member(hub->port(), from);
        EXPECT_TRUE(test::raw_joins(member));
    }
    // Never more strangers than their share: the oldest ones were cut to make room.
    EXPECT_TRUE(cut_within(*idle[4], 10'000));
    EXPECT_TRUE(lines->has("reason=unproven_per_address"));
    EXPECT_TRUE(lines->has("reason=unproven_oldest"));
}

// Many idle sockets from a guest's own address (the same machine, one NAT) never keep its join out:
// each newcomer from there cuts the address's oldest stranger, so the join showing the token gets in.
TEST(HubAttack, IdleSocketsFromTheGuestsOwnAddressNeverKeepItsJoinOut) {
    auto lines = std::make_shared<Lines>();
    net::NetLimits limits = stranger_limits();
    limits.max_connections = 96;
    limits.max_unproven = 16;
    limits.max_unproven_per_address = 4;
    auto hub = start_logged_hub(limits, lines);
    std::vector<std::unique_ptr<RawGuest>> idle;
    for (int i = 0; i < 64; ++i) idle.push_back(std::make_unique<RawGuest>(hub->port(), "127.0.0.1"));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        RawGuest member(hub->port(), "127.0.0.1");
        EXPECT_TRUE(test::raw_joins(member));
        // More idle ones come between the joins.
        for (int i = 0; i < 8; ++i) idle.push_back(std::make_unique<RawGuest>(hub->port(), "127.0.0.1"));
    }
    EXPECT_TRUE(cut_within(*idle.front(), 10'000));
    EXPECT_TRUE(lines->has("event=shed ip=127.0.0.1 reason=unproven_per_address"));
}

// Plugin-directory and library hellos on a hub an app hosts are refused with a sentence, not
// answered Ready and kept open by pings; more of them than the hub has slots leave every slot to
// the members.
TEST(HubAttack, PluginAndLibraryHellosAreRefusedAndHoldNoSlot) {
    auto lines = std::make_shared<Lines>();
    net::NetLimits limits = test::raw_hub_limits();
    limits.max_connections = 4;
    auto hub = start_logged_hub(limits, lines);
    LibraryHello library;
    library.file = "f";
    library.token = "tok";
    struct Case {
        const char* name;
        ClientMessage first;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"plugin browsing", PluginsHello{}, "this session is hosted by an app: plugin directories live on a zelto-server"},
        {"library, with the token", library, "this session is hosted by an app: team libraries live on a zelto-server"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // More than the hub has slots, one after the other, each pinging after its hello.
        for (int i = 0; i < 6; ++i) {
            {
                RawGuest g(hub->port(), i % 2 ? "127.0.0.2" : "127.0.0.3");
                ASSERT_TRUE(g.upgrade());
                g.send_msg(c.first);
                g.send_msg(Ping{});
                const auto got = g.until_close();
                ASSERT_EQ(got.size(), 2U);
                EXPECT_EQ(test::raw_reason_of(got[0]), c.reason);
                EXPECT_EQ(test::raw_reason_of(got[1]), "close 1008 " + c.reason);
            }
            // A refused guest sees its close before the hub's thread for it has ended: the slot is free
            // once that thread is gone, not at the close.
            auto& live = hub->stats().live;
            for (auto n = live.load(); n > 0; n = live.load()) live.wait(n);
        }
    }
    RawGuest member(hub->port(), "127.0.0.4");
    EXPECT_TRUE(test::raw_joins(member));
    hub.reset();
    EXPECT_TRUE(lines->has("reason=plugins_hello"));
    EXPECT_TRUE(lines->has("reason=library_hello"));
}

// WebSocket pings and pongs spend the connection's message allowance: a flood of them ends the
// connection with "too many messages" like a flood of messages does, and is logged.
TEST(HubAttack, AFloodOfPingFramesEndsTheConnection) {
    auto lines = std::make_shared<Lines>();
    auto hub = start_logged_hub(test::raw_hub_limits(), lines);
    for (const WsOpcode op : {WsOpcode::ping, WsOpcode::pong}) {
        SCOPED_TRACE(static_cast<int>(op));
        RawGuest flood(hub->port(), op == WsOpcode::ping ? "127.0.0.2" : "127.0.0.3");
        ASSERT_TRUE(test::raw_joins(flood));
        std::vector<std::uint8_t> burst;
        const auto frame = ws_frame(op, std::vector<std::uint8_t>{'p'}, true, test::kRawMask);
        // Well past the burst of messages a connection may send at once.
        for (int i = 0; i < 2000; ++i) burst.insert(burst.end(), frame.begin(), frame.end());
        (void)socket_send_all(flood.fd.get(), burst);
        std::vector<ServerMessage> got;
        // Pongs come back for the first pings; the close follows.
        for (auto f = flood.frame(); f; f = flood.frame()) {
            if (f->first == 8) {
                got.push_back(Refused{std::string(f->second.begin() + 2, f->second.end())});
                break;
            }
            if (f->first == 2) got.push_back(*wire_decode_server_msg(f->second, 1U << 26));
        }
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(test::raw_reason_of(got.back()), "too many messages");
    }
    EXPECT_TRUE(lines->has("sends too many control frames"));
}

}  // namespace
}  // namespace zelto
