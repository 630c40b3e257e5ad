// The server's door under one hostile address: what connections without a hello may hold, the
// descriptors it runs with, an accept loop out of them, and wire pings past the allowance.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "raw_ws_client.hpp"
#include "server_test_app.hpp"
#include "server_test_dir.hpp"
#include "zelto/collab_net/manage/manage_requests.hpp"
#include "zelto/collab_net/manage/manage_upload.hpp"
#include "zelto/document/document.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto/testkit/wait_until.hpp"

namespace zelto::server {
namespace {

using zelto::test::RawGuest;

// A plain TCP connection from `from` (a loopback address) that sends nothing; invalid when it can't connect.
UniqueFd door_idle(std::uint16_t port, const char* from) {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in src{};
    src.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &src.sin_addr);
    sockaddr_in dst{};
    dst.sin_family = AF_INET;
    dst.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &dst.sin_addr);
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&src), sizeof src) != 0 ||
        ::connect(fd.get(), reinterpret_cast<sockaddr*>(&dst), sizeof dst) != 0)
        return {};
    return fd;
}

// One counter of the metrics page, or -1 when the page doesn't answer or lacks it.
double door_metric(std::uint16_t port, std::string_view name) {
    const std::string page = test::http_get(port, "/metrics");
    const std::string head = "\n" + std::string(name) + " ";
    const std::size_t at = page.find(head);
    if (at == std::string::npos) return -1;
    return std::stod(page.substr(at + head.size()));
}

// The descriptors the process has open.
std::size_t door_open_descriptors(pid_t pid) {
    std::error_code ec;
    std::size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(fmt::format("/proc/{}/fd", pid), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++n;
    return n;
}

// A server of the test's own with the key, and a file uploaded to it whose edit link guests join.
struct DoorServer {
    test::TempDir dir;
    std::string key;
    test::ServerProcess process;
    std::string file;
    std::string token;

    bool start(std::string_view config, const rlimit* nofile = nullptr, bool upload = true) {
        const std::string data = dir.path + "/data";
        auto k = test::server_key_of(data);
        if (!k) return false;
        key = *k;
        auto p = test::start_configured(data, config, {}, 0, 0, false, nofile);
        if (!p) return false;
        process = std::move(*p);
        if (!upload) return true;
        auto up = manage_upload(target(), key, "Door", doc_new_document("Door"));
        EXPECT_TRUE(up) << up.error().text;
        if (!up) return false;
        file = up->join_file;
        token = up->join_token;
        return true;
    }
    ManageTarget target() const {
        ManageTarget t;
        t.server = ServerAddress{"127.0.0.1:" + std::to_string(process.port), "/", false};
        return t;
    }
    Hello hello(std::string name) const {
        Hello h;
        h.file = file;
        h.token = token;
        h.name = std::move(name);
        h.version = "0.5.1 signals hosting secrets";
        return h;
    }
    // A guest from `from` with the edit link: whether it is welcomed.
    bool joins_from(const char* from) const {
        RawGuest g(process.port, from);
        if (!g.upgrade({}, "/?file=" + file)) return false;
        g.send_msg(hello("Ann"));
        const auto m = g.next_message();
        return m && std::holds_alternative<Welcome>(*m);
    }
    bool healthy() const { return test::http_get(process.port, "/healthz").find(" 200 ") != std::string::npos; }
};

// Upgraded, then the head of a large first frame and two bytes of it: a hello that never ends.
void door_half_open(RawGuest& g) {
    if (!g.upgrade({}, "/")) return;
    const std::uint8_t head[] = {0x82, 0x80 | 126, 0x3E, 0x80, 1, 2, 3, 4, 0x10, 0x20};
    g.send_raw(std::string_view(reinterpret_cast<const char*>(head), sizeof head));
}

// One address holds only its share of the connections without a hello, idle sockets from the moment
// they are accepted and half-open upgrades alike; past it they wait their turn, and past as many waiting
// as may they are refused as such: a guest with a valid link from another address still gets in, and an
// operator's probe is answered.
TEST(ServerDoor, OneAddressHoldsOnlyItsShareBeforeAHello) {
    // 1 MB: an address holds 4 connections without a hello, and 1,024 more wait.
    DoorServer s;
    ASSERT_TRUE(s.start("max_unproven_mb = 1\n"));
    std::vector<RawGuest> half;
    half.reserve(4);
    for (int i = 0; i < 4; ++i) door_half_open(half.emplace_back(s.process.port, "127.0.0.3"));
    std::vector<UniqueFd> idle;
    for (int i = 0; i < 1100; ++i) idle.push_back(door_idle(s.process.port, "127.0.0.3"));
    // Accepted in order, the probe and the join after every one of those.
    EXPECT_TRUE(s.healthy());
    EXPECT_TRUE(s.joins_from("127.0.0.2"));
    EXPECT_GE(door_metric(s.process.port, "zelto_refusals_total{reason=\"unproven\"}"), 50);
    // The address that held its share gets in once its connections are gone.
    idle.clear();
    half.clear();
    EXPECT_TRUE(testkit::wait_until([&] { return s.joins_from("127.0.0.3"); }, std::chrono::seconds(60)));
}

// Idle sockets from many addresses, each address at its share and one more waiting: what they hold is
// counted, not their most, and past the budget the oldest of the address group holding most makes room,
// so a join and a probe from another address are answered.
TEST(ServerDoor, IdleSocketsFromManyAddressesLeaveAJoinAndAProbeFromAnother) {
    struct Flood {
        const char* config;
        int addresses;
        int each;
    };
    // 1 MB, an address 4 at most: 600 idle sockets are past what it holds. The default 256 MB and 16 an
    // address: 600 addresses. And 5,000 addresses over 25 groups, two sockets each.
    rlimit own{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
    for (const Flood& f : {Flood{"max_unproven_mb = 1\n", 150, 4}, Flood{"", 600, 16}, Flood{"", 5000, 1}}) {
        SCOPED_TRACE(fmt::format("{} addresses, {}", f.addresses, f.config));
        const auto sockets = static_cast<rlim_t>(f.addresses * (f.each + 1));
        if (own.rlim_max < sockets + 1024) {
            std::printf("left out: %d addresses need %zu descriptors, the hard limit here is %zu\n", f.addresses,
                        static_cast<std::size_t>(sockets + 1024), static_cast<std::size_t>(own.rlim_max));
            continue;
        }
        // This process holds the clients' ends.
        rlimit mine = own;
        mine.rlim_cur = own.rlim_max;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &mine), 0);
        DoorServer s;
        ASSERT_TRUE(s.start(f.config));
        std::vector<UniqueFd> idle;
        idle.reserve(static_cast<std::size_t>(sockets));
        for (int a = 0; a < f.addresses; ++a)
            for (int i = 0; i <= f.each; ++i)
                idle.push_back(door_idle(s.process.port,
                                         fmt::format("127.10.{}.{}", 1 + a / 200, 1 + a % 200).c_str()));
        EXPECT_TRUE(s.healthy());
        EXPECT_TRUE(s.joins_from("127.0.9.1"));
        EXPECT_TRUE(s.joins_from("127.0.9.2"));
        idle.clear();
        ::setrlimit(RLIMIT_NOFILE, &own);
    }
}

// A crowd behind one address opens a link together, far more than the address's share before a hello:
// every one is connected before any says a word, and each past the share waits for one of those to be
// taken instead of being cut, so all are welcomed.
TEST(ServerDoor, ABurstOfJoinsFromOneAddressWaitsItsTurn) {
    constexpr int kPeople = 64;
    DoorServer s;
    ASSERT_TRUE(s.start(""));
    std::vector<std::unique_ptr<RawGuest>> crowd;
    for (int i = 0; i < kPeople; ++i) crowd.push_back(std::make_unique<RawGuest>(s.process.port, "127.0.0.5"));
    std::vector<char> welcomed(kPeople, 0);
    std::vector<std::thread> people;
    for (int i = 0; i < kPeople; ++i)
        people.emplace_back([&, i] {
            RawGuest& g = *crowd[static_cast<std::size_t>(i)];
            if (!g.upgrade({}, "/?file=" + s.file)) return;
            g.send_msg(s.hello(fmt::format("P{}", i)));
            const auto m = g.next_message();
            welcomed[static_cast<std::size_t>(i)] = m && std::holds_alternative<Welcome>(*m) ? 1 : 0;
        });
    for (auto& t : people) t.join();
    EXPECT_EQ(std::count(welcomed.begin(), welcomed.end(), 1), kPeople);
    EXPECT_EQ(door_metric(s.process.port, "zelto_refusals_total{reason=\"unproven\"}"), 0);
}

// The soft descriptor limit is raised to the hard one at start: 2,000 connections under a soft limit
// of 1,024.
TEST(ServerDoor, TheDescriptorLimitIsRaisedAtStart) {
    constexpr int kConnections = 2000;
    rlimit own{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
    if (own.rlim_max < 4096) GTEST_SKIP() << "the hard descriptor limit here is " << own.rlim_max;
    // This process holds the clients' ends.
    rlimit mine = own;
    mine.rlim_cur = own.rlim_max;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &mine), 0);
    const rlimit child{1024, 4096};
    DoorServer s;
    ASSERT_TRUE(s.start("", &child, false));
    std::vector<std::unique_ptr<RawGuest>> held;
    for (int i = 0; i < kConnections; ++i) {
        // Spread over addresses: each says its hello, so none stays among those without one.
        auto g = std::make_unique<RawGuest>(s.process.port, fmt::format("127.0.1.{}", 1 + i % 200).c_str());
        ASSERT_TRUE(g->upgrade({}, "/")) << i;
        g->send_msg(AdminHello{2, s.key, "0.5.1"});
        const auto ready = g->next_message();
        ASSERT_TRUE(ready && std::holds_alternative<AdminAnswer>(*ready)) << i;
        held.push_back(std::move(g));
    }
    EXPECT_EQ(door_metric(s.process.port, "zelto_connections"), kConnections);
    ::setrlimit(RLIMIT_NOFILE, &own);
}

// Out of descriptors, the accept loop waits instead of spinning: the server spends little CPU while
// the connections it can't take wait, counts the pauses, and takes connections again once some end.
TEST(ServerDoor, AnAcceptLoopOutOfDescriptorsDoesNotSpin) {
    // Few enough that the connections before a hello the server keeps (half its connections, each with a
    // descriptor to cut it by) are more than it has.
    const rlimit child{28, 28};
    DoorServer s;
    ASSERT_TRUE(s.start("", &child, false));
    // A request answered first: the sanitizer build's checks learn the connection's types while they
    // still have descriptors to look with.
    ASSERT_TRUE(s.healthy());
    std::vector<UniqueFd> idle;
    for (int a = 0; a < 24; ++a)
        for (int i = 0; i < 16; ++i) idle.push_back(door_idle(s.process.port, fmt::format("127.0.2.{}", a + 1).c_str()));
    // The server takes what it can until every descriptor it may have is open; the backlog holds the rest.
    ASSERT_TRUE(testkit::wait_until([&] { return door_open_descriptors(s.process.run->pid) >= child.rlim_cur; },
                                    std::chrono::seconds(60)))
        << door_open_descriptors(s.process.run->pid) << " descriptors open";
    const double before = testkit::process_cpu_secs(s.process.run->pid);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const double spent = testkit::process_cpu_secs(s.process.run->pid) - before;
    EXPECT_LT(spent, 1.5) << "seconds of CPU over 5 s";
    idle.clear();
    double pauses = -1;
    ASSERT_TRUE(testkit::wait_until([&] { return (pauses = door_metric(s.process.port, "zelto_accept_pauses_total")) >= 0; },
                                    std::chrono::seconds(60)));
    EXPECT_GT(pauses, 0);
}

// Wire pings spend the connection's allowance, as control frames do, on every kind of connection: a
// flood is cut with "too many messages" and 1008 instead of answered without end.
TEST(ServerDoor, APingFloodIsCutOnEveryKindOfConnection) {
    DoorServer s;
    ASSERT_TRUE(s.start(""));
    struct Case {
        const char* what;
        std::string target;
        ClientMessage hello;
    };
    const std::vector<Case> cases{
        {"management", "/", AdminHello{2, s.key, "0.5.1"}},
        {"plugin directory", "/", PluginsHello{2, "", "0.5.1"}},
        {"live", "/?file=" + s.file, s.hello("Ann")},
    };
    const auto ping = *wire_encode_client_msg(Ping{});
    const auto one = ws_frame(WsOpcode::binary, ping, true, zelto::test::kRawMask);
    for (const Case& k : cases) {
        RawGuest g(s.process.port);
        ASSERT_TRUE(g.upgrade({}, k.target)) << k.what;
        g.send_msg(k.hello);
        ASSERT_TRUE(g.next_message()) << k.what;
        std::vector<std::uint8_t> flood;
        for (int i = 0; i < 5000; ++i) flood.insert(flood.end(), one.begin(), one.end());
        (void)socket_send_all(g.fd.get(), flood);  // the cut may meet the write
        std::size_t pongs = 0;
        std::string closed;
        for (const ServerMessage& m : g.until_close()) {
            if (std::holds_alternative<Pong>(m)) ++pongs;
            if (const auto* r = std::get_if<Refused>(&m); r && r->reason.starts_with("close ")) closed = r->reason;
        }
        EXPECT_EQ(closed, "close 1008 too many messages") << k.what;
        EXPECT_LT(pongs, 5000U) << k.what;
    }
    EXPECT_TRUE(s.joins_from("127.0.0.1"));
}

}  // namespace
}  // namespace zelto::server
