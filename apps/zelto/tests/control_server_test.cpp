#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "zelto/app/control.hpp"
#include "zelto/base/spawn_owned.hpp"
#include "zelto/engine/control_requests.hpp"
#include "zelto/testkit/loopback.hpp"

namespace zelto {
namespace {

// A stand-in UI thread: drains the queue and answers {"method","params"} back, drops "drop" and keeps
// "hold" unanswered until it ends; "park" is kept as work beside the loop until a "release" answers it.
class FakeUi {
public:
    explicit FakeUi(std::chrono::milliseconds timeout = kControlTimeout) {
        queue = std::make_shared<ControlQueue>();
        slot = std::make_shared<ContextSlot>();
        server = ControlServer::start(0, queue, slot, timeout);
        port = server ? server->port() : 0;
        thread = std::thread([this] {
            std::vector<ControlRequest> held;
            std::vector<ControlRequest> parked;
            while (!stop) {
                std::vector<ControlRequest> hand;
                take_control_requests(*queue, hand);
                for (auto& r : hand) {
                    if (r.method == "drop") continue;  // dropped unanswered
                    if (r.method == "hold") {
                        held.push_back(std::move(r));
                        count_held();
                    } else if (r.method == "park") {
                        r.reply.park();
                        parked.push_back(std::move(r));
                        count_held();
                    } else if (r.method == "release") {
                        for (auto& p : parked) p.reply.send({p.id, Json{{"released", true}}, nullptr});
                        parked.clear();
                        r.reply.send({r.id, Json{{"method", r.method}}, nullptr});
                    }
                    else if (r.method == "fail") r.reply.send({r.id, std::unexpected(std::string("it failed")), nullptr});
                    else r.reply.send({r.id, Json{{"method", r.method}, {"params", r.params}}, nullptr});
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~FakeUi() {
        if (server) server->stop();
        stop = true;
        thread.join();
    }
    std::shared_ptr<ControlQueue> queue;
    std::shared_ptr<ContextSlot> slot;
    std::unique_ptr<ControlServer> server;
    std::uint16_t port = 0;
    std::atomic<bool> stop{false};
    std::atomic<int> holding{0};
    std::thread thread;

    // Whether `n` requests are held or parked, waited for on the stand-in's own word.
    bool held_at_least(int n) {
        std::unique_lock lock(held_mutex);
        return held_changed.wait_for(lock, std::chrono::seconds(60), [&] { return holding >= n; });
    }

private:
    void count_held() {
        std::lock_guard lock(held_mutex);
        ++holding;
        held_changed.notify_all();
    }
    std::mutex held_mutex;
    std::condition_variable held_changed;
};

// One connection, made at once; a reply waits at most `wait` (only so a lost reply fails before the
// test run's own time-out; the longest lines take over a minute in a loaded sanitizer build).
class Client : public testkit::LineConnection {
public:
    explicit Client(std::uint16_t port, std::chrono::seconds wait = std::chrono::seconds(30))
        : LineConnection(port, 1, std::chrono::microseconds(0), wait) {
        EXPECT_TRUE(connected());
    }
    // One reply line, or "<closed>".
    std::string line() { return read_line().value_or("<closed>"); }
};

TEST(ControlServer, RequestsAndReplies) {
    FakeUi ui;
    Client c(ui.port);
    c.send("{\"id\":7,\"method\":\"x.y\",\"params\":{\"a\":1}}\n");
    EXPECT_EQ(c.line(), R"({"id":7,"ok":true,"result":{"method":"x.y","params":{"a":1}}})");
    // Blank lines get no reply; CR LF ends a line like LF; `{}` has null id, empty method and params.
    c.send("\n  \n\r\n{}\r\n");
    EXPECT_EQ(c.line(), R"({"id":null,"ok":true,"result":{"method":"","params":{}}})");
    c.send("{\"id\":{\"k\":[1]},\"method\":\"fail\"}\n");
    EXPECT_EQ(c.line(), R"({"error":"it failed","id":{"k":[1]},"ok":false})");
    // Bad JSON is answered and the connection stays.
    c.send("{nope\n");
    std::string bad = c.line();
    EXPECT_TRUE(bad.starts_with(R"({"error":"bad JSON: )")) << bad;
    EXPECT_NE(bad.find(" at line 1 column "), std::string::npos) << bad;
    c.send("[1,2]\n");
    EXPECT_EQ(c.line(), R"({"id":null,"ok":true,"result":{"method":"","params":{}}})");
    std::string deep(128, '[');
    c.send(deep + std::string(128, ']') + "\n");
    EXPECT_TRUE(c.line().starts_with(R"({"error":"bad JSON: )"));
}

TEST(ControlServer, DroppedRequestAnswersAtOnceAndNotUtf8IsAnsweredAndReadOn) {
    // A wait of a day: only the drop itself can answer before the test runner's timeout.
    FakeUi ui(std::chrono::hours(24));
    Client c(ui.port);
    c.send("{\"id\":1,\"method\":\"drop\"}\n");
    EXPECT_EQ(c.line(), R"~({"error":"timed out waiting for the UI (is the window visible?)","id":1,"ok":false})~");
    // A line that isn't UTF-8 gets the sentence zelto-run gives, and the connection reads on.
    c.send("\xff\xfe\n");
    EXPECT_EQ(c.line(), R"({"error":"bad request: the line is not valid UTF-8","id":null,"ok":false})");
    c.send("{\"id\":2,\"method\":\"drop\"}\n");
    EXPECT_EQ(c.line(), R"~({"error":"timed out waiting for the UI (is the window visible?)","id":2,"ok":false})~");
}

// Work the interface took beside its loop answers however long it takes: only the wait for the interface
// itself times out. The parked request waits longer than a held one that timed out meanwhile.
TEST(ControlServer, AParkedRequestIsAnsweredPastTheTimeOutAndAHeldOneIsNot) {
    FakeUi ui(std::chrono::milliseconds(300));
    Client parked(ui.port);
    parked.send("{\"id\":1,\"method\":\"park\"}\n");
    ASSERT_TRUE(ui.held_at_least(1));
    ASSERT_EQ(ui.holding, 1);
    Client held(ui.port);
    held.send("{\"id\":2,\"method\":\"hold\"}\n");
    EXPECT_EQ(held.line(), R"~({"error":"timed out waiting for the UI (is the window visible?)","id":2,"ok":false})~");
    held.send("{\"id\":3,\"method\":\"release\"}\n");
    EXPECT_EQ(held.line(), R"({"id":3,"ok":true,"result":{"method":"release"}})");
    EXPECT_EQ(parked.line(), R"({"id":1,"ok":true,"result":{"released":true}})");
    // A parked request still ends when the server stops.
    parked.send("{\"id\":4,\"method\":\"park\"}\n");
    ASSERT_TRUE(ui.held_at_least(3));
    ASSERT_EQ(ui.holding, 3);
    ui.server->stop();
    EXPECT_EQ(parked.line(), R"~({"error":"timed out waiting for the UI (is the window visible?)","id":4,"ok":false})~");
}

TEST(ControlServer, HttpRequestLineClosedWithoutReply) {
    FakeUi ui;
    {
        Client c(ui.port);
        c.send("POST /x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n{\"method\":\"engine.execute\"}\n");
        EXPECT_EQ(c.line(), "<closed>");
    }
    std::lock_guard lock(ui.queue->mutex);
    EXPECT_TRUE(ui.queue->requests.empty());
    EXPECT_TRUE(looks_like_http_request("GET / HTTP/1.0"));
    EXPECT_FALSE(looks_like_http_request("{\"method\":\"GET / HTTP/1.1\"}"));
    EXPECT_FALSE(looks_like_http_request("get / HTTP/1.1"));
}

TEST(ControlServer, Token) {
    FakeUi ui;
    ::setenv("ZELTO_CONTROL_TOKEN", "s3cret", 1);
    Client c(ui.port);
    const char* unauthorized = R"({"error":"unauthorized: missing or invalid control token","id":1,"ok":false})";
    c.send("{\"id\":1,\"method\":\"m\"}\n");
    EXPECT_EQ(c.line(), unauthorized);
    c.send("{\"id\":1,\"method\":\"m\",\"token\":\"s3cret\"}\n");
    EXPECT_TRUE(c.line().starts_with(R"({"id":1,"ok":true)"));
    c.send("{\"id\":1,\"method\":\"m\",\"token\":\"wrong\",\"params\":{\"token\":\"s3cret\"}}\n");
    EXPECT_EQ(c.line(), unauthorized);
    c.send("{\"id\":1,\"method\":\"m\",\"token\":5,\"params\":{\"token\":\"s3cret\"}}\n");
    EXPECT_TRUE(c.line().starts_with(R"({"id":1,"ok":true)"));
    c.send("{\"id\":1,\"method\":\"m\",\"token\":\"s3cre\"}\n");
    EXPECT_EQ(c.line(), unauthorized);
    ::setenv("ZELTO_CONTROL_TOKEN", "", 1);
    c.send("{\"id\":1,\"method\":\"m\"}\n");
    EXPECT_EQ(c.line(), unauthorized);
    c.send("{\"id\":1,\"method\":\"m\",\"token\":\"\"}\n");
    EXPECT_TRUE(c.line().starts_with(R"({"id":1,"ok":true)"));
    ::unsetenv("ZELTO_CONTROL_TOKEN");
}

TEST(ControlServer, LineLengthCap) {
    // The server gives a reply as long as a request as much time as any line: a loaded sanitizer build can need
    // more than the usual limit to send 32 MiB and parse it on the other side.
    FakeUi ui(std::chrono::minutes(5));
    {
        Client c(ui.port, std::chrono::minutes(5));
        // Exactly the limit is read (and is bad JSON); one more byte is too large.
        c.send(std::string(kControlMaxLine, ' ') + "x\n");
        EXPECT_EQ(c.line(), R"({"error":"message too large","id":null,"ok":false})");
        EXPECT_EQ(c.line(), "<closed>");
    }
    {
        Client c(ui.port, std::chrono::minutes(5));
        std::string body = "{\"id\":2,\"method\":\"m\",\"params\":\"";
        body += std::string(kControlMaxLine - body.size() - 2, 'a') + "\"}";
        ASSERT_EQ(body.size(), kControlMaxLine);
        c.send(body + "\n");
        std::string r = c.line();
        EXPECT_TRUE(r.starts_with(R"({"id":2,"ok":true)")) << r.substr(0, 80);
    }
}

TEST(ControlServer, NinthConnectionClosed) {
    FakeUi ui;
    std::vector<std::unique_ptr<Client>> open;
    for (int i = 0; i < kControlMaxConnections; ++i) {
        open.push_back(std::make_unique<Client>(ui.port));
        open.back()->send("{\"id\":1}\n");
        EXPECT_TRUE(open.back()->line().starts_with(R"({"id":1,"ok":true)"));
    }
    Client ninth(ui.port);
    ninth.send("{\"id\":9}\n");
    EXPECT_EQ(ninth.line(), "<closed>");
    open.pop_back();
    // The freed place is taken by the next connection once its thread has ended.
    std::string got;
    for (int tries = 0; tries < 50 && !got.starts_with("{"); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Client next(ui.port);
        next.send("{\"id\":10}\n");
        got = next.line();
    }
    EXPECT_TRUE(got.starts_with(R"({"id":10,"ok":true)")) << got;
}

TEST(ControlQueue, TakesAtMostEightAndSkipsAbandoned) {
    ControlQueue q;
    std::vector<ControlRequest> hand;
    auto req = [](int id) {
        return ControlRequest{Json(id), "m", Json::object(), ReplySender(nullptr), std::make_shared<std::atomic<bool>>(false)};
    };
    for (int i = 0; i < 3; ++i) hand.push_back(req(100 + i));
    for (int i = 0; i < 8; ++i) q.requests.push_back(req(i));
    q.requests[1].abandoned->store(true);
    take_control_requests(q, hand);
    ASSERT_EQ(hand.size(), 8u);
    std::vector<int> ids;
    for (auto& r : hand) ids.push_back(r.id.get<int>());
    EXPECT_EQ(ids, (std::vector<int>{100, 101, 102, 0, 2, 3, 4, 5}));
    ASSERT_EQ(q.requests.size(), 2u);
    EXPECT_EQ(q.requests[0].id, 6);
    take_control_requests(q, hand);
    EXPECT_EQ(q.requests.size(), 2u);  // the hand is full
}

TEST(ControlServer, ThreadNameFitsLinux) {
    std::thread([] {
        thread_name_set("zelto-control-conn");
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        EXPECT_STREQ(name, "zelto-control-c");
    }).join();
}

TEST(ControlServer, ReachableOnlyThroughLoopback) {
    FakeUi ui;
    Client local(ui.port);
    local.send("{\"id\":1}\n");
    EXPECT_TRUE(local.line().starts_with(R"({"id":1,"ok":true)"));
    // Every other address of this machine refuses the port.
    ifaddrs* list = nullptr;
    ASSERT_EQ(::getifaddrs(&list), 0);
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        sockaddr_in a = *reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        if ((ntohl(a.sin_addr.s_addr) >> 24) == 127) continue;
        a.sin_port = htons(ui.port);
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_NE(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << i->ifa_name;
        ::close(fd);
    }
    ::freeifaddrs(list);
}

TEST(ControlServer, BindFailureReported) {
    auto q = std::make_shared<ControlQueue>();
    auto s = std::make_shared<ContextSlot>();
    auto first = ControlServer::start(0, q, s);
    ASSERT_TRUE(first);
    EXPECT_FALSE(ControlServer::start(first->port(), q, s));
}

// The deadline runs from a line's first byte: a byte now and then does not keep a line open forever. The
// bytes go on for eight times the deadline: a deadline that each byte renewed would never close the line.
TEST(ControlServer, SlowLineTimedOutFromItsFirstByte) {
    FakeUi ui(std::chrono::milliseconds(600));
    Client c(ui.port);
    bool closed = false;
    for (int i = 0; i < 25 && !closed; ++i) {
        c.send("{");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        closed = c.closed_by_server();
    }
    EXPECT_TRUE(closed);
    // A connection that stays silent is closed too, and one that keeps answering lines is not.
    Client silent(ui.port);
    EXPECT_EQ(silent.line(), "<closed>");
    Client busy(ui.port);
    for (int i = 0; i < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        busy.send("{\"id\":" + std::to_string(i) + "}\n");
        EXPECT_TRUE(busy.line().starts_with("{\"id\":" + std::to_string(i) + ",\"ok\":true")) << i;
    }
}

// Eight clients that never finish a line do not lock everyone out; connections that got a request
// through keep their places.
TEST(ControlServer, SilentClientsGiveWayWhenEveryPlaceIsTaken) {
    FakeUi ui;
    std::vector<std::unique_ptr<Client>> silent;
    for (int i = 0; i < kControlMaxConnections; ++i) {
        silent.push_back(std::make_unique<Client>(ui.port));
        silent.back()->send(i % 2 ? "{\"id\":" : "");
    }
    std::vector<std::unique_ptr<Client>> working;
    for (int i = 0; i < kControlMaxConnections; ++i) {
        working.push_back(std::make_unique<Client>(ui.port));
        working.back()->send("{\"id\":" + std::to_string(i) + "}\n");
        EXPECT_TRUE(working.back()->line().starts_with("{\"id\":" + std::to_string(i) + ",\"ok\":true")) << i;
    }
    for (auto& s : silent) EXPECT_EQ(s->line(), "<closed>");
    Client ninth(ui.port);
    ninth.send("{\"id\":9}\n");
    EXPECT_EQ(ninth.line(), "<closed>");
    for (auto& w : working) {
        w->send("{\"id\":1}\n");
        EXPECT_TRUE(w->line().starts_with(R"({"id":1,"ok":true)"));
    }
}

// Stopping closes the listener and every connection, a request waiting for the UI included, and
// returns once their threads have ended.
TEST(ControlServer, StopClosesEverythingAndJoins) {
    FakeUi ui;
    Client waiting(ui.port);
    waiting.send("{\"id\":1,\"method\":\"hold\"}\n");
    Client mid_line(ui.port);
    mid_line.send("{\"id\":");
    Client idle(ui.port);
    ASSERT_TRUE(ui.held_at_least(1));
    ASSERT_EQ(ui.holding, 1);
    ui.server->stop();
    EXPECT_EQ(waiting.line(), R"~({"error":"timed out waiting for the UI (is the window visible?)","id":1,"ok":false})~");
    EXPECT_EQ(waiting.line(), "<closed>");
    EXPECT_EQ(mid_line.line(), "<closed>");
    EXPECT_EQ(idle.line(), "<closed>");
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(ui.port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_NE(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(fd);
    ui.server->stop();  // twice is harmless
}

double cpu_seconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Out of descriptors, accept fails while the peer stays queued: the server waits before trying again
// instead of spinning, and serves the peer once descriptors are free.
TEST(ControlServer, AcceptWithoutDescriptorsBacksOff) {
    FakeUi ui;
    auto client = std::make_unique<Client>(ui.port);
    client->send("{\"id\":0}\n");
    ASSERT_TRUE(client->line().starts_with(R"({"id":0,"ok":true)"));
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    rlimit old{};
    ::getrlimit(RLIMIT_NOFILE, &old);
    // Every descriptor from the lowest free one up is refused now.
    int lowest = ::dup(0);
    ::close(lowest);
    rlimit low = old;
    low.rlim_cur = static_cast<rlim_t>(lowest);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(ui.port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int connected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    double cpu0 = cpu_seconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    double spent = cpu_seconds() - cpu0;
    ::setrlimit(RLIMIT_NOFILE, &old);
    ASSERT_EQ(connected, 0);
    EXPECT_LT(spent, 0.3);
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    const char req[] = "{\"id\":1}\n";
    ::send(fd, req, sizeof req - 1, MSG_NOSIGNAL);
    char buf[64] = {};
    EXPECT_GT(::recv(fd, buf, sizeof buf - 1, 0), 0);
    EXPECT_TRUE(std::string(buf).starts_with(R"({"id":1,"ok":true)")) << buf;
    ::close(fd);
}

}  // namespace
}  // namespace zelto
