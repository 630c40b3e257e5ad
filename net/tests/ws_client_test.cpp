#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include "echo_server.hpp"
#include "zelto/base/unique_fd.hpp"
#include "zelto/net/ws_client.hpp"

extern char** environ;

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
    // A port bound and never listened on refuses every connect, and stays ours: a port freed instead can be
    // taken by a test running beside this one.
    const UniqueFd held(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_GE(held.get(), 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(held.get(), reinterpret_cast<const sockaddr*>(&at), sizeof at), 0);
    socklen_t len = sizeof at;
    ASSERT_EQ(::getsockname(held.get(), reinterpret_cast<sockaddr*>(&at), &len), 0);
    const std::string port = std::to_string(ntohs(at.sin_port));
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

// In a copy of this program told so: a connect whose lookup never leaves the resolver gives up at its
// deadline, and the program then ends as programs end, its lookup still stuck.
TEST(WsClient, ALookupStuckInTheResolverHoldsNoExit) {
    if (std::getenv("ZELTO_STUCK_LOOKUP_CHILD") == nullptr) GTEST_SKIP() << "run by the test beside it";
    EchoServer server;
    WsClientSetup s = setup_for(server);
    s.host = "stuck.example";
    s.connect_timeout = std::chrono::milliseconds(100);
    auto never = std::make_shared<std::promise<void>>();
    s.lookup = [never, stuck = never->get_future().share()](const std::string&, const std::string&)
        -> std::expected<std::vector<WsHostAddress>, std::string> {
        stuck.wait();
        return std::unexpected(std::string("answered"));
    };
    auto c = WsClient::open(s);
    ASSERT_FALSE(c);
    EXPECT_EQ(c.error().kind, WsClientError::Kind::connect) << c.error().text;
    // And one opening on a context of the caller's, cancelled there: the context ends as contexts end.
    boost::asio::io_context io{1};
    std::optional<std::expected<WsClient, WsClientError>> opened;
    auto opening = WsClient::open_on(io, s, [&opened](std::expected<WsClient, WsClientError> got) { opened = std::move(got); });
    boost::asio::post(io, [opening] { opening->cancel(); });
    io.run();
    ASSERT_TRUE(opened);
    EXPECT_FALSE(*opened);
}

TEST(WsClient, AProgramWhoseLookupIsStuckInTheResolverStillEnds) {
    if (std::getenv("ZELTO_STUCK_LOOKUP_CHILD") != nullptr) GTEST_SKIP();
    // The child holds the pipe's writing end until it has ended.
    int ended[2];
    ASSERT_EQ(::pipe2(ended, O_CLOEXEC), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, ended[1], 3);
    std::vector<std::string> env_text{"ZELTO_STUCK_LOOKUP_CHILD=1"};
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("GTEST_")) env_text.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe";
    std::string filter = "--gtest_filter=WsClient.ALookupStuckInTheResolverHoldsNoExit";
    char* argv[] = {exe.data(), filter.data(), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&fa);
    ::close(ended[1]);
    pollfd p{ended[0], POLLIN, 0};
    const bool over = ::poll(&p, 1, 60'000) == 1;
    ::close(ended[0]);
    if (!over) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(over) << "the program's end waited for the stuck lookup";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace zelto::net
