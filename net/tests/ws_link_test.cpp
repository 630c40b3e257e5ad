#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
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
using test::owned_bytes;
using test::kPatience;
using test::setup_for;
using namespace std::chrono_literals;

// What the link's thread handed on: the messages, then the end.
struct Seen {
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> messages;
    std::optional<std::optional<WsClientError>> end;
    int ends = 0;
    std::size_t stop_after = 1;  // `take` ends the reading at this message

    WsLink::Take take() {
        return [this](WsClientMessage& msg, WsReadWait&) {
            std::lock_guard lock(m);
            messages.emplace_back(msg.payload.begin(), msg.payload.end());
            cv.notify_all();
            return messages.size() < stop_after;
        };
    }
    WsLink::Ended ended() {
        return [this](std::optional<WsClientError> e) {
            std::lock_guard lock(m);
            end = std::move(e);
            ++ends;
            cv.notify_all();
        };
    }
    bool wait(const std::function<bool()>& pred, std::chrono::milliseconds within = std::chrono::minutes(1)) {
        std::unique_lock lock(m);
        return cv.wait_for(lock, within, pred);
    }
};

WsLink started(const EchoServer& server, Seen& seen, WsReadWait wait = {}, WsReads reads = WsReads::free) {
    auto c = WsClient::open(setup_for(server));
    EXPECT_TRUE(c) << c.error().text;
    auto link = WsLink::start(std::move(*c), "test-link", wait, seen.take(), seen.ended(),
                              NetLimits::hub_profile().queued_budget_per_connection, reads);
    EXPECT_TRUE(link) << link.error();
    return std::move(*link);
}

// Two writers writing while the link's thread reads: one write at a time goes out, every echo comes
// back with each writer's in its order, and the close frame carries the code given.
TEST(WsLink, WritersAndTheReaderRunAtOnceAndTheCloseCarriesItsCode) {
    EchoServer server;
    Seen seen;
    seen.stop_after = 1000;
    WsLink link = started(server, seen);
    constexpr int kCount = 100;
    const auto write_all = [&](char who) {
        for (int i = 0; i < kCount; ++i) ASSERT_TRUE(link.send(owned_bytes(who + std::to_string(i)), kPatience));
    };
    std::thread a(write_all, 'a');
    std::thread b(write_all, 'b');
    a.join();
    b.join();
    ASSERT_TRUE(seen.wait([&] { return seen.messages.size() == 2 * kCount; }));
    int next_a = 0;
    int next_b = 0;
    for (const std::string& got : seen.messages) {
        int& next = got.front() == 'a' ? next_a : next_b;
        EXPECT_EQ(got.substr(1), std::to_string(next)) << got;
        ++next;
    }
    EXPECT_EQ(next_a, kCount);
    EXPECT_EQ(next_b, kCount);
    link.close(1000, kPatience);
    EXPECT_EQ(server.closes.wait(1), (std::vector<std::uint16_t>{1000}));
    ASSERT_TRUE(seen.wait([&] { return seen.end.has_value(); }));
    ASSERT_TRUE(*seen.end);
    EXPECT_EQ((*seen.end)->kind, WsClientError::Kind::io) << (*seen.end)->text;
    // Written after the close: refused.
    EXPECT_FALSE(link.send(owned_bytes("late"), kPatience));
}

// The link's thread held (in `take`) past a write's limit: the caller's buffer, scribbled over and
// freed meanwhile, isn't what goes out; the bytes as given are, once the thread runs again, and the
// write's limit counts from when it starts.
TEST(WsLink, AWriteWhileTheLinksThreadIsHeldSendsTheBytesAsGiven) {
    EchoServer server;
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> got;
    bool held = false;
    bool release = false;
    std::optional<std::optional<WsClientError>> sent;
    auto c = WsClient::open(test::setup_for(server));
    ASSERT_TRUE(c) << c.error().text;
    auto link = WsLink::start(
        std::move(*c), "test-link", WsReadWait{},
        [&](WsClientMessage& msg, WsReadWait&) {
            std::unique_lock lock(m);
            got.emplace_back(msg.payload.begin(), msg.payload.end());
            if (got.size() == 1) {
                held = true;
                cv.notify_all();
                cv.wait(lock, [&] { return release; });
            }
            cv.notify_all();
            return got.size() < 2;
        },
        [](std::optional<WsClientError>) {});
    ASSERT_TRUE(link) << link.error();
    ASSERT_TRUE(link->send(owned_bytes("hold"), kPatience));
    {
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::minutes(1), [&] { return held; }));
    }
    constexpr auto kLimit = 50ms;
    {
        std::vector<std::uint8_t> mine = owned_bytes("the caller's bytes");
        ASSERT_TRUE(link->send(mine, kLimit, [&](std::optional<WsClientError> e) {
            std::lock_guard lock(m);
            sent = std::move(e);
            cv.notify_all();
        }));
        std::fill(mine.begin(), mine.end(), 'X');
    }
    // Past the limit, with the thread still held: the write, not yet started, isn't given up meanwhile.
    std::unique_lock lock(m);
    EXPECT_FALSE(cv.wait_for(lock, 4 * kLimit, [&] { return sent.has_value(); }))
        << "the write was answered before it could start";
    release = true;
    cv.notify_all();
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::minutes(1), [&] { return got.size() == 2 && sent.has_value(); }));
    EXPECT_EQ(got[1], "the caller's bytes");
    EXPECT_FALSE(*sent) << (*sent)->text;
}

// A read waiting for silence takes a message that comes slowly, and `take` ends the reading with no
// failure; a read by a deadline doesn't take it. The server's close ends the reading with its code, a
// cut from another thread as the connection's failure. The reading ends once, whatever ends it.
TEST(WsLink, TheReadingEndsAsItsWaitAndItsPeerSay) {
    struct Case {
        const char* ask;
        std::optional<std::chrono::milliseconds> until;  // from the link's start
        std::chrono::milliseconds silence;
        std::optional<WsClientError::Kind> want;  // none: the message came and `take` ended the reading
        bool cut = false;
    };
    const Case cases[] = {
        {"drip", std::nullopt, 1s, std::nullopt},
        {"drip", 300ms, 1s, WsClientError::Kind::timed_out},
        {"quiet", std::nullopt, 200ms, WsClientError::Kind::timed_out},
        {"close", std::nullopt, WsReadWait{}.silence, WsClientError::Kind::closed},
        {"quiet", std::nullopt, WsReadWait{}.silence, WsClientError::Kind::io, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ask);
        EchoServer server;
        Seen seen;
        WsReadWait wait{std::nullopt, c.silence};
        if (c.until) wait.until = std::chrono::steady_clock::now() + *c.until;
        WsLink link = started(server, seen, wait);
        // A deadline may pass before a loaded machine gets the ask out: the reading still ends by it.
        const bool queued = link.send(owned_bytes(c.ask), kPatience);
        if (!c.until) {
            ASSERT_TRUE(queued);
        }
        if (c.cut) link.cut();
        ASSERT_TRUE(seen.wait([&] { return seen.end.has_value(); }));
        std::lock_guard lock(seen.m);
        EXPECT_EQ(seen.ends, 1);
        if (!c.want) {
            EXPECT_FALSE(*seen.end) << (*seen.end)->text;
            ASSERT_EQ(seen.messages.size(), 1U);
            continue;
        }
        ASSERT_TRUE(*seen.end);
        EXPECT_EQ((*seen.end)->kind, *c.want) << (*seen.end)->text;
        if (c.want == WsClientError::Kind::closed) {
            EXPECT_EQ((*seen.end)->close.code, 4000);
            EXPECT_EQ((*seen.end)->close.reason, "bye");
        }
    }
}

// The WebSocket's own closing closes the socket, and the next socket made takes its number: a link
// cut and dropped after its end leaves that socket alone.
TEST(WsLink, ALinkEndedByItsPeerLeavesTheNextSocketAlone) {
    EchoServer server;
    Seen seen;
    std::optional<WsLink> link = started(server, seen);
    ASSERT_TRUE(link->send(owned_bytes("close"), kPatience));
    ASSERT_TRUE(seen.wait([&] { return seen.end.has_value(); }));
    // Plain calls, so that nothing else takes the lowest free number first.
    const int next = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(next, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(std::stoi(server.port())));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(next, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
    link->cut();
    link.reset();
    const std::string_view ask = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
    EXPECT_EQ(::send(next, ask.data(), ask.size(), MSG_NOSIGNAL), static_cast<ssize_t>(ask.size()));
    char answer[12] = {};
    EXPECT_EQ(::recv(next, answer, sizeof answer, MSG_WAITALL), static_cast<ssize_t>(sizeof answer));
    EXPECT_EQ(std::string(answer, sizeof answer), "HTTP/1.1 404");
    ::close(next);
}

// Paced, a message stays with its taker as long as it likes: writes go out meanwhile and no read's
// deadline runs, the next message is read once asked for, with the wait given then, and a cut while
// nothing is asked for ends the reading all the same, once.
TEST(WsLink, APacedLinkReadsOnlyWhenAskedAndWritesMeanwhile) {
    EchoServer server;
    {
        Seen seen;
        seen.stop_after = 1000;
        WsLink link = started(server, seen, WsReadWait{}, WsReads::paced);
        ASSERT_TRUE(link.send(owned_bytes("a"), kPatience));
        ASSERT_TRUE(seen.wait([&] { return seen.messages.size() == 1; }));
        bool sent = false;
        ASSERT_TRUE(link.send(owned_bytes("b"), kPatience, [&](std::optional<WsClientError> e) {
            std::lock_guard lock(seen.m);
            sent = !e;
            seen.cv.notify_all();
        }));
        ASSERT_TRUE(seen.wait([&] { return sent; }));
        constexpr auto kSilence = 200ms;
        link.read_more(WsReadWait{std::nullopt, kSilence});
        ASSERT_TRUE(seen.wait([&] { return seen.messages.size() == 2; }));
        // Held past several silences: nothing more is read, nothing ends.
        EXPECT_FALSE(seen.wait([&] { return seen.messages.size() > 2 || seen.end.has_value(); }, 5 * kSilence));
        link.read_more();
        ASSERT_TRUE(seen.wait([&] { return seen.end.has_value(); }));
        link.read_more();
        std::lock_guard lock(seen.m);
        EXPECT_EQ(seen.messages, (std::vector<std::string>{"a", "b"}));
        ASSERT_TRUE(*seen.end);
        EXPECT_EQ((*seen.end)->kind, WsClientError::Kind::timed_out) << (*seen.end)->text;
    }
    Seen seen;
    seen.stop_after = 1000;
    WsLink link = started(server, seen, WsReadWait{}, WsReads::paced);
    ASSERT_TRUE(link.send(owned_bytes("a"), kPatience));
    ASSERT_TRUE(seen.wait([&] { return seen.messages.size() == 1; }));
    link.cut();
    ASSERT_TRUE(seen.wait([&] { return seen.end.has_value(); }));
    link.read_more();
    std::lock_guard lock(seen.m);
    EXPECT_EQ(seen.ends, 1);
    EXPECT_TRUE(*seen.end);
}

}  // namespace
}  // namespace zelto::net
