#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "echo_server.hpp"
#include "zelto/net/ws_client.hpp"

namespace zelto::net {
namespace {

using test::EchoServer;
using test::bytes_of;
using test::kPatience;
using test::setup_for;

TEST(WsClient, MessagesGoBothWaysAndTheCloseIsAnswered) {
    EchoServer server;
    auto c = WsClient::open(setup_for(server));
    ASSERT_TRUE(c) << c.error().text;
    for (const std::string_view text : {"one", "two"}) {
        ASSERT_TRUE(c->write(bytes_of(text), kPatience));
        auto got = c->read(kPatience);
        ASSERT_TRUE(got) << got.error().text;
        EXPECT_TRUE(got->binary);
        EXPECT_EQ(std::string(got->payload.begin(), got->payload.end()), text);
    }
    c->close(kPatience);
    c->close(kPatience);  // once per connection
}

// Each way a read ends is told apart by its kind.
TEST(WsClient, AReadEndsWithTheKindOfItsFailure) {
    struct Case {
        const char* ask;
        WsClientError::Kind want;
        std::chrono::milliseconds wait;
    };
    for (const Case& c : {Case{"close", WsClientError::Kind::closed, kPatience},
                          Case{"big", WsClientError::Kind::too_large, kPatience},
                          Case{"quiet", WsClientError::Kind::timed_out, std::chrono::milliseconds(50)}}) {
        SCOPED_TRACE(c.ask);
        EchoServer server;
        auto client = WsClient::open(setup_for(server));
        ASSERT_TRUE(client) << client.error().text;
        ASSERT_TRUE(client->write(bytes_of(c.ask), kPatience));
        auto got = client->read(c.wait);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error().kind, c.want) << got.error().text;
        if (c.want == WsClientError::Kind::closed) {
            EXPECT_EQ(got.error().close.code, 4000);
            EXPECT_EQ(got.error().close.reason, "bye");
        }
        // Whatever ended the connection, closing it again ends at once.
        client->close(kPatience);
    }
}

TEST(WsClient, NoListenerIsAConnectFailure) {
    std::string port;
    {
        EchoServer gone;
        port = gone.port();
    }
    WsClientSetup s;
    s.host = "127.0.0.1";
    s.port = port;
    s.host_field = "127.0.0.1:" + port;
    s.target = "/";
    auto c = WsClient::open(s);
    ASSERT_FALSE(c);
    EXPECT_EQ(c.error().kind, WsClientError::Kind::connect) << c.error().text;
}

// The lookup runs under the connect deadline: one that doesn't answer is cut by it while it still
// runs, one that answers late is not taken, and a name looked up leads to its server.
TEST(WsClient, TheNamesLookupIsCutByTheConnectDeadline) {
    EchoServer server;
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    bool looking = false;
    WsClientSetup s = setup_for(server);
    s.host = "slow.example";
    s.connect_timeout = std::chrono::milliseconds(200);
    s.lookup = [&](const std::string&, const std::string&) -> std::expected<std::vector<WsHostAddress>, std::string> {
        std::unique_lock lock(m);
        looking = true;
        cv.wait(lock, [&] { return release; });
        return std::vector<WsHostAddress>{{"127.0.0.1", static_cast<std::uint16_t>(std::stoi(server.port()))}};
    };
    auto c = WsClient::open(s);
    ASSERT_FALSE(c);
    EXPECT_EQ(c.error().kind, WsClientError::Kind::connect) << c.error().text;
    {
        std::lock_guard lock(m);
        EXPECT_TRUE(looking);
        release = true;
        cv.notify_all();
    }

    s.connect_timeout = kPatience;
    s.lookup = [&](const std::string& host, const std::string& port) -> std::expected<std::vector<WsHostAddress>, std::string> {
        EXPECT_EQ(host, "slow.example");
        return std::vector<WsHostAddress>{{"127.0.0.1", static_cast<std::uint16_t>(std::stoi(port))}};
    };
    auto reached = WsClient::open(s);
    ASSERT_TRUE(reached) << reached.error().text;
    ASSERT_TRUE(reached->write(bytes_of("one"), kPatience));
    auto got = reached->read(kPatience);
    ASSERT_TRUE(got) << got.error().text;

    s.lookup = [](const std::string&, const std::string&) -> std::expected<std::vector<WsHostAddress>, std::string> {
        return std::unexpected(std::string("no such name"));
    };
    auto unknown = WsClient::open(s);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().kind, WsClientError::Kind::resolve);
    EXPECT_EQ(unknown.error().text, "no such name");
}

}  // namespace
}  // namespace zelto::net
