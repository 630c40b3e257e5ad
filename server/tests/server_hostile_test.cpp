// Clients that send what they shouldn't: each gets a sentence or a close, and the server keeps
// serving everyone else.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

#include <chrono>
#include <fstream>

#include "raw_ws_client.hpp"
#include "server_test_app.hpp"
#include "server_test_dir.hpp"
#include "zelto/testkit/wait_until.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/manage/manage_requests.hpp"
#include "raw_frames.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/server/server_limits.hpp"

namespace zelto::server {
namespace {

using HostileSeen = test::AppSeen;

struct HostileApp : test::ServerTestApp {
    std::size_t accepted_count(std::uint64_t session) const { return accepted(session).size(); }
};

class ServerHostile : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string data = dir_.path + "/data";
        auto k = test::server_key_of(data);
        ASSERT_TRUE(k);
        key_ = *k;
        auto s = test::start_configured(data, "open = true\nmax_file_mb = 1\n");
        ASSERT_TRUE(s);
        server_ = std::move(*s);
        // A guest in a file of its own, whose edits must keep going through.
        PublishOptions o;
        o.server = server_.url("?key=" + key_);
        o.name = "Calm";
        o.user_name = "Ann";
        o.document = std::make_shared<const Document>(doc_new_document("Calm"));
        ASSERT_TRUE(calm_.link.publish(1, o));
        ASSERT_TRUE(calm_.settled(1));
        ASSERT_FALSE(calm_.failure(1)) << *calm_.failure(1);
    }

    // The local guest's edit comes back accepted.
    void expect_round_trip() {
        const std::size_t before = calm_.accepted_count(1);
        calm_.link.send(1, ClientChanges{{ChangeOp{ChangeSetDoc{DocKey::name, Json(fmt::format("n{}", ++batch_))}}}, 0, batch_});
        EXPECT_TRUE(calm_.polled.until(calm_.link, [&](const HostileSeen&) { return calm_.accepted_count(1) > before; }));
    }

    // The metrics page's line of open connections.
    std::string connections_gauge() const {
        const std::string page = test::http_get(server_.port, "/metrics");
        const std::size_t at = page.find("\nzelto_connections ");
        return at == std::string::npos ? std::string() : page.substr(at + 1, page.find('\n', at + 1) - at - 1);
    }

    ManageTarget target() const {
        ManageTarget t;
        t.server = ServerAddress{"127.0.0.1:" + std::to_string(server_.port), "/", false};
        return t;
    }

    test::TempDir dir_;
    std::string key_;
    test::ServerProcess server_;
    HostileApp calm_;
    std::uint64_t batch_ = 0;
};

TEST_F(ServerHostile, WrongKeysAndTokensGetSentences) {
    auto wrong = manage_with_key(target(), "not-the-key", {manage::admin::Links{"x"}});
    ASSERT_FALSE(wrong);
    EXPECT_NE(wrong.error().text.find("the server key is wrong"), std::string::npos) << wrong.error().text;

    HostileApp intruder;
    ASSERT_TRUE(intruder.link.join(2, server_.url("?file=nosuchfile&token=0123456789abcdef0123"), "Eve"));
    ASSERT_TRUE(intruder.settled(2));
    ASSERT_TRUE(intruder.failure(2));
    EXPECT_NE(intruder.failure(2)->find("no such file"), std::string::npos) << *intruder.failure(2);

    // The right file with a made-up token.
    const std::string file = [&] {
        for (const auto& [id, e] : calm_.polled.seen)
            if (const auto* p = std::get_if<net_event::Published>(&e)) return p->file.file;
        return std::string();
    }();
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(intruder.link.join(3, server_.url(fmt::format("?file={}&token=0123456789abcdef0123", file)), "Eve"));
    ASSERT_TRUE(intruder.settled(3));
    ASSERT_TRUE(intruder.failure(3));
    EXPECT_NE(intruder.failure(3)->find("wrong session token"), std::string::npos) << *intruder.failure(3);
    expect_round_trip();
}

TEST_F(ServerHostile, AnOversizedPublishIsRefusedWithTheLimit) {
    HostileApp big;
    PublishOptions o;
    o.server = server_.url();
    o.name = "Huge";
    o.user_name = "Bob";
    o.document = std::make_shared<const Document>(doc_new_document(std::string(3 << 20, 'x')));
    ASSERT_TRUE(big.link.publish(2, o));
    ASSERT_TRUE(big.settled(2));
    ASSERT_TRUE(big.failure(2));
    EXPECT_NE(big.failure(2)->find("more than the 1 MB this server takes"), std::string::npos) << *big.failure(2);
    expect_round_trip();
}

TEST_F(ServerHostile, GarbageFramesAreClosedWithTheReason) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> payload;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "empty message"},
        {"wrong version", {7, 0}, "wire version 7"},
        {"variant out of range", {1, 99}, "can't decode"},
        {"bytes after the message", {1, 4, 0, 0, 0}, "bytes after the message"},
        {"a request before any hello", *wire_encode_client_msg(AdminCall{manage::admin::Links{"f"}}), "say hello first"},
        // The management hellos have their protocol checked as a live hello has.
        {"a management hello of another protocol", *wire_encode_client_msg(AdminHello{1, key_, "0.5.1"}),
         "protocol 1 isn't supported (this server speaks 2)"},
        {"a publishing hello of another protocol", *wire_encode_client_msg(PublishHello{3, "0.5.1", "", ""}),
         "protocol 3 isn't supported"},
        {"a library hello of another protocol", *wire_encode_client_msg(LibraryHello{1, "f", "t", "0.5.1"}),
         "protocol 1 isn't supported"},
        {"a plugin directory hello of another protocol", *wire_encode_client_msg(PluginsHello{1, "", "0.5.1"}),
         "protocol 1 isn't supported"},
        {"a code look-up of another protocol", *wire_encode_client_msg(Resolve{1, "0.5.1", "ABCDEFGHJ"}),
         "protocol 1 isn't supported"},
    };
    const std::string before = connections_gauge();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto conn = manage_open(target());
        ASSERT_TRUE(conn) << conn.error().text;
        ASSERT_TRUE(conn->ws.send_binary(c.payload));
        std::optional<std::string> reason;
        for (int i = 0; i < 4 && !reason; ++i) {
            auto in = conn->ws.read_next();
            if (!in) break;
            if (in->kind == WsIncoming::Kind::close) reason = in->close_reason.value_or("");
        }
        ASSERT_TRUE(reason);
        EXPECT_NE(reason->find(c.reason), std::string::npos) << *reason;
    }
    // Each refused connection ends once its close is done, though no read was left waiting on it.
    EXPECT_TRUE(testkit::wait_until([&] { return connections_gauge() == before; }, std::chrono::seconds(30)))
        << connections_gauge() << " connections, " << before << " before";
    expect_round_trip();
}

// What a connection shows before it ends: "answer" for each message, "close: REASON" for the close.
std::vector<std::string> hostile_replies(ManageConnection& conn) {
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        auto in = conn.ws.read_next();
        if (!in) break;
        if (in->kind == WsIncoming::Kind::close) {
            seen.push_back("close: " + in->close_reason.value_or(""));
            break;
        }
        if (in->kind == WsIncoming::Kind::binary) seen.emplace_back("answer");
    }
    return seen;
}

TEST_F(ServerHostile, AMessageBeforeTheHelloIsSmallAfterItLarge) {
    // A hello of 20 KiB, the right key and all, is past what a connection may send before its hello.
    auto big = manage_open(target());
    ASSERT_TRUE(big) << big.error().text;
    ASSERT_TRUE(big->ws.send_binary(*wire_encode_client_msg(AdminHello{2, key_, "0.5.1 " + std::string(20 << 10, 'x')})));
    const auto big_seen = hostile_replies(*big);
    EXPECT_TRUE(big_seen.empty() || big_seen.front() != "answer") << big_seen.front();

    // A hello as an app sends it opens the connection to large requests.
    auto conn = manage_open(target());
    ASSERT_TRUE(conn) << conn.error().text;
    ASSERT_TRUE(manage_send(*conn, AdminHello{2, key_, "0.5.1"}));
    auto ready = manage_await_admin(*conn);
    ASSERT_TRUE(ready) << ready.error().text;
    ASSERT_TRUE(manage_send(*conn, AdminCall{manage::admin::Links{std::string(100 << 10, 'f')}}));
    auto links = manage_await_admin(*conn);
    ASSERT_TRUE(links) << links.error().text;
    expect_round_trip();
}

TEST_F(ServerHostile, PingAndFragmentFloodsAreCutOff) {
    // Pings before any hello: each would be answered; the connection is cut within its allowance.
    {
        auto conn = manage_open(target());
        ASSERT_TRUE(conn) << conn.error().text;
        std::vector<std::uint8_t> pings;
        for (int i = 0; i < 3000; ++i) {
            const auto f = ws_frame(WsOpcode::ping, std::vector<std::uint8_t>{1, 2}, true, ws_new_mask());
            pings.insert(pings.end(), f.begin(), f.end());
        }
        ASSERT_TRUE(conn->ws.writer().write(pings));
        int pongs = 0;
        for (;;) {
            auto in = conn->ws.read_next();
            if (!in || in->kind == WsIncoming::Kind::close) break;
            if (in->kind == WsIncoming::Kind::pong) ++pongs;
        }
        EXPECT_LT(pongs, 1000);
    }
    // A request in one-byte fragments after the hello: cut before it is answered.
    {
        auto conn = manage_open(target());
        ASSERT_TRUE(conn) << conn.error().text;
        ASSERT_TRUE(manage_send(*conn, AdminHello{2, key_, "0.5.1"}));
        ASSERT_TRUE(manage_await_admin(*conn));
        const auto request = *wire_encode_client_msg(AdminCall{manage::admin::Links{std::string(3000, 'f')}});
        std::vector<std::uint8_t> frames;
        for (std::size_t i = 0; i < request.size(); ++i) {
            const auto f = ws_frame(i == 0 ? WsOpcode::binary : WsOpcode::continuation, std::span(&request[i], 1),
                                    i + 1 == request.size(), ws_new_mask());
            frames.insert(frames.end(), f.begin(), f.end());
        }
        ASSERT_TRUE(conn->ws.writer().write(frames));
        EXPECT_EQ(hostile_replies(*conn), std::vector<std::string>{});
    }
    // Empty fragments inside a request, each its own frame that is not the last: nothing a reader of
    // messages sees, but their bytes are counted, and the connection is cut before the request ends.
    {
        auto conn = manage_open(target());
        ASSERT_TRUE(conn) << conn.error().text;
        ASSERT_TRUE(manage_send(*conn, AdminHello{2, key_, "0.5.1"}));
        ASSERT_TRUE(manage_await_admin(*conn));
        const auto request = *wire_encode_client_msg(AdminCall{manage::admin::Links{"f"}});
        std::vector<std::uint8_t> frames = ws_frame(WsOpcode::binary, std::span(request.data(), 1), false, ws_new_mask());
        const auto empty = ws_frame(WsOpcode::continuation, std::span<const std::uint8_t>(), false, ws_new_mask());
        while (frames.size() < 2 * kMaxUnreadBytes) frames.insert(frames.end(), empty.begin(), empty.end());
        const auto rest = ws_frame(WsOpcode::continuation, std::span(request).subspan(1), true, ws_new_mask());
        frames.insert(frames.end(), rest.begin(), rest.end());
        (void)conn->ws.writer().write(frames);  // the cut may meet the write
        EXPECT_EQ(hostile_replies(*conn), std::vector<std::string>{});
    }
    expect_round_trip();
}

TEST(ServerHostileBudget, ConnectionsWithoutAHelloShareOneBudget) {
    test::TempDir dir;
    const std::string data = dir.path + "/data";
    auto key = test::server_key_of(data);
    ASSERT_TRUE(key);
    // 1 MB holds about 60 upgraded connections waiting for their hello (each counted at its request and
    // the most its hello may come to), an address at most four: 64 from one /24 fill it, and the oldest of
    // them makes room for a connection from another address.
    auto server = test::start_configured(data, "max_unproven_mb = 1\n");
    ASSERT_TRUE(server);
    std::vector<std::unique_ptr<zelto::test::RawGuest>> quiet;
    for (int i = 0; i < 64; ++i) {
        auto g = std::make_unique<zelto::test::RawGuest>(server->port, fmt::format("127.0.3.{}", 1 + i / 4).c_str());
        ASSERT_TRUE(g->upgrade({}, "/")) << i;
        quiet.push_back(std::move(g));
    }
    ManageTarget t;
    t.server = ServerAddress{"127.0.0.1:" + std::to_string(server->port), "/", false};
    EXPECT_TRUE(manage_open(t)) << "a connection from another address with the budget full";
    // An operator's probe is still answered.
    const std::string health = test::http_get(server->port, "/healthz");
    EXPECT_NE(health.find(" 200 "), std::string::npos) << health;
    EXPECT_NE(health.find("ok"), std::string::npos) << health;
    // Their shares come back as they go, and the key's requests are answered again. The server gives a
    // share back before it closes the socket, so each one's end is seen once the server closes it.
    for (auto& g : quiet) {
        ::shutdown(g->fd.get(), SHUT_WR);
        while (g->frame()) {
        }
    }
    quiet.clear();
    auto answered = manage_with_key(t, *key, {manage::admin::Links{"x"}});
    EXPECT_TRUE(answered) << answered.error().text;
}

// No request before a hello has a body: one is refused at its header instead of read into memory
// that no budget counts.
TEST_F(ServerHostile, ARequestWithABodyIsNotReadBeforeAHello) {
    constexpr std::size_t kBody = 900'000;
    const std::string req = fmt::format("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: {}\r\n\r\n", kBody) +
                            std::string(kBody, 'x');
    const std::string answer = test::http_exchange(server_.port, req);
    EXPECT_EQ(answer.find(" 200 "), std::string::npos) << answer.substr(0, 200);
    EXPECT_NE(test::http_get(server_.port, "/healthz").find(" 200 "), std::string::npos);
    expect_round_trip();
}

TEST_F(ServerHostile, AManagementConnectionAnswersPingsAndEndsOnALiveMessage) {
    auto conn = manage_open(target());
    ASSERT_TRUE(conn) << conn.error().text;
    ASSERT_TRUE(manage_send(*conn, AdminHello{2, key_, "0.5.1"}));
    ASSERT_TRUE(manage_send(*conn, Ping{}));
    ASSERT_TRUE(manage_send(*conn, ClientChanges{}));
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        auto in = conn->ws.read_next();
        if (!in) break;
        if (in->kind == WsIncoming::Kind::close) {
            seen.push_back("close: " + in->close_reason.value_or(""));
            break;
        }
        if (in->kind != WsIncoming::Kind::binary) continue;
        auto m = wire_decode_server_msg(in->payload, in->payload.size());
        ASSERT_TRUE(m);
        if (const auto* r = std::get_if<Refused>(&*m))
            seen.push_back("Refused: " + r->reason);
        else
            seen.push_back(std::holds_alternative<Pong>(*m) ? "Pong" : std::holds_alternative<AdminAnswer>(*m) ? "Admin" : "other");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Admin", "Pong", "Refused: a management connection carries only requests",
                                              "close: a management connection carries only requests"}));
    expect_round_trip();
}

TEST_F(ServerHostile, GuessingJoinCodesIsCutOffPerAddress) {
    std::vector<std::string> answers;
    for (int i = 0; i < 12; ++i) {
        auto r = manage_resolve_code(target(), "ABCDEFGHJ");
        ASSERT_FALSE(r);
        answers.push_back(r.error().text);
    }
    EXPECT_NE(answers.front().find("no file has that join code"), std::string::npos) << answers.front();
    EXPECT_NE(answers.back().find("too many join codes"), std::string::npos) << answers.back();
    expect_round_trip();
}

// The quiet signals `app` was sent in `session` about `client`, in order ("on", then "" once heard).
std::vector<std::string> hostile_quiet_told(const HostileApp& app, std::uint64_t session, std::uint32_t client) {
    std::vector<std::string> told;
    for (const auto& [id, e] : app.polled.seen)
        if (const auto* s = std::get_if<net_event::Signal>(&e); id == session && s && s->client_id == client && s->signal.kind == "quiet")
            told.push_back(s->signal.text);
    return told;
}

// A member the server hears nothing from for six seconds is shown to the others as not responding, and
// to those who join later, until it is heard again; what a guest says of itself as quiet goes nowhere.
TEST_F(ServerHostile, ASilentMemberIsToldQuietUntilItIsHeardAgain) {
    const std::string link = [&] {
        for (const auto& [id, e] : calm_.polled.seen)
            if (const auto* p = std::get_if<net_event::Published>(&e)) return p->file.edit;
        return std::string();
    }();
    auto invite = parse_invite_link(link);
    ASSERT_TRUE(invite) << link;
    // Bob joins and then says nothing, as an app that froze.
    zelto::test::RawGuest bob(server_.port);
    ASSERT_TRUE(bob.upgrade({}, "/?file=" + invite->file));
    Hello hello = zelto::test::raw_hello(invite->token);
    hello.file = invite->file;
    hello.name = "Bob";
    hello.version = "0.5.1 signals";
    bob.send_msg(hello);
    const auto welcome = bob.next_message();
    ASSERT_TRUE(welcome && std::holds_alternative<Welcome>(*welcome));
    const std::uint32_t bob_id = std::get<Welcome>(*welcome).client_id;
    ASSERT_TRUE(calm_.until([&](const HostileSeen&) { return !hostile_quiet_told(calm_, 1, bob_id).empty(); }));
    EXPECT_EQ(hostile_quiet_told(calm_, 1, bob_id), std::vector<std::string>{"on"});

    HostileApp cat;
    ASSERT_TRUE(cat.link.join(2, link, "Cat"));
    ASSERT_TRUE(cat.until([&](const HostileSeen&) { return !hostile_quiet_told(cat, 2, bob_id).empty() || cat.failure(2); }));
    EXPECT_EQ(hostile_quiet_told(cat, 2, bob_id), std::vector<std::string>{"on"});
    const Welcome* cat_in = cat.welcome(2);
    ASSERT_NE(cat_in, nullptr);
    // Cat's own "quiet" is dropped: by the time its edit is back, nobody was told it.
    cat.link.send(2, ClientSignal{PeerSignal{"quiet", "on"}});
    cat.rename_doc(2, "after the forged signal", 1);
    ASSERT_TRUE(calm_.until([&](const HostileSeen&) { return calm_.names(1).size() == 1; }));
    EXPECT_TRUE(hostile_quiet_told(calm_, 1, cat_in->client_id).empty());

    // Bob is heard again: everyone is told at once.
    bob.send_msg(Ping{});
    ASSERT_TRUE(calm_.until([&](const HostileSeen&) { return hostile_quiet_told(calm_, 1, bob_id).size() == 2; }));
    EXPECT_EQ(hostile_quiet_told(calm_, 1, bob_id), (std::vector<std::string>{"on", ""}));
    ASSERT_TRUE(cat.until([&](const HostileSeen&) { return hostile_quiet_told(cat, 2, bob_id).size() == 2; }));
    expect_round_trip();
}

TEST_F(ServerHostile, HealthAndMetricsAnswerPlainHttp) {
    const std::string health = test::http_get(server_.port, "/healthz");
    EXPECT_NE(health.find("200 OK"), std::string::npos) << health;
    EXPECT_NE(health.find("ok"), std::string::npos);
    expect_round_trip();
    const std::string metrics = test::http_get(server_.port, "/metrics");
    EXPECT_NE(metrics.find("zelto_files_open 1"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("\nzelto_guests 1\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("\nzelto_batches_total 1\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("\nzelto_batches_per_second "), std::string::npos);
    EXPECT_NE(metrics.find("\nzelto_bytes_received_per_second "), std::string::npos);
    EXPECT_NE(metrics.find("zelto_refusals_total{reason=\"key\"} 0"), std::string::npos) << metrics;
    // The guest's join and its batch, each committed.
    EXPECT_NE(metrics.find("zelto_store_commit_seconds_bucket{le=\"+Inf\"} 2\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("\nzelto_store_commit_seconds_count 2\n"), std::string::npos) << metrics;
    EXPECT_NE(test::http_get(server_.port, "/nothing").find("404"), std::string::npos);
    // A request line of garbage gets nothing and harms nothing.
    EXPECT_EQ(test::http_get(server_.port, "\x01\x02 /"), "");
    expect_round_trip();
}

TEST_F(ServerHostile, SigtermClosesSessionsAndExitsCleanly) {
    expect_round_trip();
    const int status = server_.run->stop(SIGTERM);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The guest is told rather than cut: it is reconnecting or ended, with the server's reason seen.
    EXPECT_TRUE(calm_.polled.until(calm_.link, [&](const HostileSeen& seen) {
        for (const auto& [id, e] : seen)
            if (const auto* s = std::get_if<net_event::Status>(&e))
                if (std::holds_alternative<status::Reconnecting>(s->status) || std::holds_alternative<status::Failed>(s->status))
                    return true;
        return calm_.failure(1).has_value();
    }));
}

}  // namespace
}  // namespace zelto::server
