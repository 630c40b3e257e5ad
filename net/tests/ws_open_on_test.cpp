#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "echo_server.hpp"
#include "zelto/net/ws_link.hpp"

namespace zelto::net {
namespace {

using test::EchoServer;
using test::kPatience;
using test::owned_bytes;
using test::setup_for;

// The caller's context, run on a thread of the test's until the test ends.
struct CallersContext {
    boost::asio::io_context io{1};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work = boost::asio::make_work_guard(io);
    std::thread thread{[this] { io.run(); }};
    ~CallersContext() {
        work.reset();
        thread.join();
    }
    // A handler posted now runs: no step of an opening holds the context.
    bool free() {
        std::promise<void> ran;
        boost::asio::post(io, [&ran] { ran.set_value(); });
        return ran.get_future().wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    }
};

std::size_t threads_now() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// What an opening, and then its link, told.
struct Told {
    std::mutex m;
    std::condition_variable cv;
    std::optional<std::expected<WsClient, WsClientError>> opened;
    std::vector<std::string> messages;
    std::optional<std::optional<WsClientError>> end;

    WsOpened done() {
        return [this](std::expected<WsClient, WsClientError> got) {
            std::lock_guard lock(m);
            opened = std::move(got);
            cv.notify_all();
        };
    }
    bool wait(const std::function<bool()>& pred) {
        std::unique_lock lock(m);
        return cv.wait_for(lock, std::chrono::minutes(1), pred);
    }
};

// A peer on loopback that takes the connection and never says a word.
struct SilentPeer {
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int conn = -1;
    std::uint16_t port = 0;
    SilentPeer() {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
        EXPECT_EQ(::listen(listener, 4), 0);
        EXPECT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size), 0);
        port = ntohs(at.sin_port);
    }
    ~SilentPeer() {
        if (conn >= 0) ::close(conn);
        ::close(listener);
    }
    // Once the peer's first bytes came.
    bool heard() {
        conn = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        pollfd in{conn, POLLIN, 0};
        return conn >= 0 && ::poll(&in, 1, 60'000) == 1;
    }
    // Once the connection ended, what was sent before its end read and dropped.
    bool ended() {
        char buf[4096];
        for (;;) {
            pollfd in{conn, POLLIN, 0};
            if (::poll(&in, 1, 60'000) != 1) return false;
            const ssize_t got = ::read(conn, buf, sizeof buf);
            if (got <= 0) return got == 0;
        }
    }
};

// On the caller's context the opening's steps and the link it makes run with no thread of their own,
// messages go both ways, and the close carries its code.
TEST(WsOpenOn, TheOpeningAndItsLinkRunOnTheCallersContextWithNoThreadOfTheirOwn) {
    EchoServer server;
    CallersContext context;
    const std::size_t before = threads_now();
    Told told;
    auto opening = WsClient::open_on(context.io, setup_for(server), told.done());
    ASSERT_TRUE(told.wait([&] { return told.opened.has_value(); }));
    ASSERT_TRUE(*told.opened) << told.opened->error().text;
    auto link = WsLink::start(
        std::move(**told.opened), "test-link", WsReadWait{},
        [&](WsClientMessage& msg, WsReadWait&) {
            std::lock_guard lock(told.m);
            told.messages.emplace_back(msg.payload.begin(), msg.payload.end());
            told.cv.notify_all();
            return true;
        },
        [&](std::optional<WsClientError> e) {
            std::lock_guard lock(told.m);
            told.end = std::move(e);
            told.cv.notify_all();
        });
    ASSERT_TRUE(link) << link.error();
    EXPECT_EQ(threads_now(), before) << "the opening or its link runs on a thread of its own";
    ASSERT_TRUE(link->send(owned_bytes("one"), kPatience));
    ASSERT_TRUE(told.wait([&] { return told.messages.size() == 1; }));
    EXPECT_EQ(told.messages[0], "one");
    link->close(1000, kPatience);
    EXPECT_EQ(server.closes.wait(1), (std::vector<std::uint16_t>{1000}));
    ASSERT_TRUE(told.wait([&] { return told.end.has_value(); }));
    // Its close's own end comes by itself, the link's thread none.
    for (int i = 0; i < 6000 && !link->finished(); ++i) {
        pollfd none{-1, 0, 0};
        (void)::poll(&none, 0, 10);
    }
    EXPECT_TRUE(link->finished());
}

// An opening cancelled while it waits at a step, its lookup stuck in the resolver, its TLS handshake or
// its upgrade unanswered, ends at once as cancelled, its socket closed; the context runs on meanwhile.
TEST(WsOpenOn, AnOpeningCancelledAtAStepEndsThereAndTheContextRunsOn) {
    enum class Step { lookup, tls, upgrade };
    SSL_CTX* tls = SSL_CTX_new(TLS_client_method());
    ASSERT_NE(tls, nullptr);
    for (const Step step : {Step::lookup, Step::tls, Step::upgrade}) {
        SCOPED_TRACE(step == Step::lookup ? "lookup" : step == Step::tls ? "TLS handshake" : "upgrade");
        CallersContext context;
        SilentPeer peer;
        WsClientSetup s;
        s.host = "127.0.0.1";
        s.port = std::to_string(peer.port);
        s.host_field = "127.0.0.1";
        s.target = "/";
        // Longer than any wait of the test.
        s.connect_timeout = std::chrono::minutes(10);
        s.handshake_timeout = std::chrono::minutes(10);
        auto asked = std::make_shared<std::promise<void>>();
        auto release = std::make_shared<std::promise<void>>();
        if (step == Step::lookup) {
            s.host = "stuck.example";
            s.lookup = [asked, never = release->get_future().share()](const std::string&, const std::string&)
                -> std::expected<std::vector<WsHostAddress>, std::string> {
                asked->set_value();
                never.wait();
                return std::unexpected(std::string("answered"));
            };
        }
        if (step == Step::tls) s.tls = tls;
        Told told;
        auto opening = WsClient::open_on(context.io, s, told.done());
        if (step == Step::lookup)
            ASSERT_EQ(asked->get_future().wait_for(std::chrono::minutes(1)), std::future_status::ready);
        else
            ASSERT_TRUE(peer.heard());
        EXPECT_TRUE(context.free());
        EXPECT_FALSE(told.opened.has_value());
        opening->cancel();
        ASSERT_TRUE(told.wait([&] { return told.opened.has_value(); }));
        ASSERT_FALSE(*told.opened);
        EXPECT_EQ(told.opened->error().text, "the opening was cancelled");
        if (step != Step::lookup) {
            EXPECT_TRUE(peer.ended());
        }
        // Its answer now comes to nobody.
        release->set_value();
        EXPECT_TRUE(context.free());
    }
    SSL_CTX_free(tls);
}

}  // namespace
}  // namespace zelto::net
