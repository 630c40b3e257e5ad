#include <gtest/gtest.h>

#include <poll.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>

#include "guest_test_support.hpp"
#include "tls_test_certs.hpp"
#include "link_test_support.hpp"
#include "zelto/collab/identity.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/collab_net/guest/guest_connect.hpp"
#include "zelto/collab_net/hub/hub_server.hpp"
#include "zelto/collab_net/link/net_link.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/testkit/cutting_proxy.hpp"

using namespace zelto;
using namespace zelto::guest_test;
using zelto::testkit::CuttingProxy;
using std::chrono::milliseconds;

namespace {

// The real hub on a loopback port the system chose, its host's events in `host_events`.
// With `rejoin_key`, as an app hosting a file has: members rejoin with their welcomes' secrets.
std::unique_ptr<HubServer> start_hub(Events& host_events, std::string rejoin_key = {}, std::string token = "tok") {
    net::NetLimits limits = net::NetLimits::for_tests();
    limits.max_hello_bytes = 64 * 1024;
    limits.handshake_read_timeout = std::chrono::seconds(5);
    limits.session_read_timeout = std::chrono::seconds(20);
    limits.write_timeout = std::chrono::seconds(5);
    HubDoc doc = collab_hub_new(doc_new_document("D"), HubLimits{}, [] { return std::uint64_t{7}; });
    doc.rejoin_key = std::move(rejoin_key);
    HubCore core(std::move(doc), "f", std::move(token), limits, host_events.inbox());
    EXPECT_TRUE(core.admit_host("Host"));
    HubServer::Options o;
    o.bind = *parse_ip_address("127.0.0.1");
    o.port = 0;
    o.limits = limits;
    auto hub = HubServer::start(std::move(core), o);
    EXPECT_TRUE(hub) << (hub ? "" : hub.error().text);
    return std::move(*hub);
}

ServerAddress loopback(std::uint16_t port) { return ServerAddress{fmt::format("127.0.0.1:{}", port), "/", false}; }

std::vector<Welcome> welcomes(const std::vector<NetEvent>& ev) {
    std::vector<Welcome> out;
    for (const auto& e : ev)
        if (const auto* s = std::get_if<net_event::Server>(&e))
            if (const auto* w = std::get_if<Welcome>(&s->message)) out.push_back(*w);
    return out;
}

// The host accepted a batch of the session's.
bool changes_accepted(const std::vector<NetEvent>& ev) {
    for (const auto& e : ev)
        if (const auto* s = std::get_if<net_event::Server>(&e))
            if (std::holds_alternative<ServerChanges>(s->message)) return true;
    return false;
}

std::vector<std::uint32_t> reconnect_attempts(const std::vector<NetEvent>& ev) {
    std::vector<std::uint32_t> out;
    for (const auto& e : ev)
        if (const auto* s = std::get_if<net_event::Status>(&e))
            if (const auto* r = std::get_if<status::Reconnecting>(&s->status)) out.push_back(r->attempt);
    return out;
}

// Opened once by whichever side comes first; waits until then (false when a minute passes first).
class OpenOnce {
public:
    void open() {
        if (!opened_.exchange(true)) promise_.set_value();
    }
    bool wait() const { return future_.wait_for(std::chrono::minutes(1)) == std::future_status::ready; }

private:
    std::promise<void> promise_;
    std::shared_future<void> future_ = promise_.get_future().share();
    std::atomic<bool> opened_{false};
};

// A session on a thread of its own, left and joined however the test ends; `unblock` frees whatever
// a test's connector holds it in.
class GuestOnThread {
public:
    explicit GuestOnThread(GuestConfig& c, std::function<void()> unblock = {})
        : commands_(c.commands), unblock_(std::move(unblock)), thread_([&c] { Guest::run(c); }) {}
    GuestOnThread(const GuestOnThread&) = delete;
    GuestOnThread& operator=(const GuestOnThread&) = delete;
    ~GuestOnThread() { leave(); }
    void leave() {
        if (!thread_.joinable()) return;
        commands_->send(guest_command::Leave{});
        if (unblock_) unblock_();
        thread_.join();
    }

private:
    std::shared_ptr<GuestChannel> commands_;
    std::function<void()> unblock_;
    std::thread thread_;
};

}  // namespace

TEST(GuestWithTheHub, JoinsFollowsAndLeaves) {
    Events host_events;
    auto hub = start_hub(host_events);
    Events events;
    GuestConfig c = guest_config(loopback(hub->port()), events);
    auto commands = c.commands;
    std::thread guest([&] { Guest::run(c); });
    const bool joined_once = events.wait_for([](const auto& seen) { return welcomes(seen).size() == 1 || failure_of(seen); });
    ASSERT_TRUE(joined_once);
    ASSERT_FALSE(failure_of(events.all())) << *failure_of(events.all());
    ASSERT_TRUE(host_events.wait_for([](const auto& seen) { return count_of<net_event::PeerJoined>(seen) == 1; }));
    const auto ev = events.all();
    const auto& joined = std::get<net_event::Joined>(ev.at(1));
    EXPECT_EQ(joined.info.address, loopback(hub->port()).host_port);
    EXPECT_FALSE(joined.info.network);
    EXPECT_EQ(welcomes(ev).size(), 1U);
    commands->send(guest_command::Leave{});
    guest.join();
    ASSERT_TRUE(host_events.wait_for([](const auto& seen) { return count_of<net_event::PeerLeft>(seen) == 1; }));
    EXPECT_FALSE(failure_of(events.all()));
    hub->stop();
}

// Two sessions on one client context, which runs until both have ended.
struct TwoRuns {
    boost::asio::io_context io{1};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work = boost::asio::make_work_guard(io);
    std::atomic<int> running = 2;
    std::function<void()> finished = [this] {
        if (--running == 0) work.reset();
    };
    GuestRun a;
    GuestRun b;
    TwoRuns(GuestConfig& first, GuestConfig& second) : a(io, first, finished), b(io, second, finished) {}
    void start() {
        a.start();
        b.start();
    }
};

// Sessions share one client context: one whose server took the connection and never answers its upgrade
// holds nothing of another beside it, which joins and is welcomed meanwhile.
TEST(GuestWithTheHub, ASessionWhoseServerNeverAnswersHoldsNoOtherOnTheSameContext) {
    auto silent = tcp_listen(*parse_ip_address("127.0.0.1"), 0);
    ASSERT_TRUE(silent);
    Events host_events;
    auto hub = start_hub(host_events);
    Events stuck_events;
    GuestConfig stuck = guest_config(loopback(silent->port), stuck_events);
    // Longer than any wait of the test: a connect that held the context would hold the other session past it.
    stuck.limits.handshake_read_timeout = std::chrono::minutes(10);
    Events events;
    GuestConfig c = guest_config(loopback(hub->port()), events);
    TwoRuns runs(stuck, c);
    std::thread context([&] { runs.io.run(); });
    runs.start();
    EXPECT_TRUE(events.wait_for([](const auto& ev) { return welcomes(ev).size() == 1 || failure_of(ev); }));
    EXPECT_EQ(welcomes(events.all()).size(), 1U);
    EXPECT_EQ(failure_of(events.all()), std::nullopt);
    EXPECT_EQ(status_count<status::Failed>(stuck_events.all()), 0U) << "the silent server's session still connects";
    c.commands->send(guest_command::Leave{});
    stuck.commands->send(guest_command::Leave{});
    // Its pending connection reset, the stuck opening ends.
    silent->fd.reset();
    context.join();
    hub->stop();
}

// The threads this process runs now.
std::size_t threads_now() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// The loopback connections to `port` whose connect waits for the peer's answer (SYN_SENT).
std::size_t connects_waiting(std::uint16_t port) {
    std::ifstream in("/proc/net/tcp");
    std::string line;
    std::getline(in, line);
    std::size_t n = 0;
    const std::string to = fmt::format("0100007F:{:04X}", port);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (remote == to && state == "02") ++n;
    }
    return n;
}

// A session whose opening waits at one of its steps, forever as far as its time-outs go: its connect
// (the peer's backlog full, its answer never coming), its TLS handshake or its upgrade (a peer that took
// the connection and never says a word). It holds no thread meanwhile; another session on the same client
// context joins and edits; and its leave cancels the step, closing its socket, and ends the run cleanly.
TEST(GuestWithTheHub, ASessionWhoseOpeningWaitsAtAStepHoldsNoThreadNorAnotherAndItsLeaveEndsIt) {
    enum class Step { connect, tls, upgrade };
    const test::TestPki pki;
    for (const Step step : {Step::connect, Step::tls, Step::upgrade}) {
        SCOPED_TRACE(step == Step::connect ? "connect" : step == Step::tls ? "TLS handshake" : "upgrade");
        auto client = GuestClientContext::start();
        ASSERT_TRUE(client);
        Events host_events;
        auto hub = start_hub(host_events);
        // The silent peer: a listener whose backlog takes one connection, filled by connects of the test's
        // own, or one whose connection the test takes and leaves unanswered.
        UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t at_size = sizeof at;
        ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
        ASSERT_EQ(::listen(listener.get(), step == Step::connect ? 0 : 4), 0);
        ASSERT_EQ(::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&at), &at_size), 0);
        const std::uint16_t port = ntohs(at.sin_port);
        std::vector<UniqueFd> fillers;
        if (step == Step::connect) {
            // Connects until one waits: the backlog is full from there on.
            while (connects_waiting(port) == 0 && fillers.size() < 16) {
                fillers.emplace_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
                (void)::connect(fillers.back().get(), reinterpret_cast<sockaddr*>(&at), sizeof at);
            }
            ASSERT_GT(connects_waiting(port), 0U);
        }
        Events stuck_events;
        ServerAddress silent = loopback(port);
        silent.secure = step == Step::tls;
        GuestConfig stuck = guest_config(silent, stuck_events);
        // Longer than any wait of the test.
        stuck.connect_timeout = std::chrono::minutes(10);
        stuck.limits.handshake_read_timeout = std::chrono::minutes(10);
        stuck.connect = [&pki](boost::asio::io_context& io, const ServerAddress& s, net::NetLimits::Duration t,
                               const net::NetLimits& l, GuestOpened done) {
            return guest_open(io, s, t, l, std::move(done), &pki.config);
        };
        const std::size_t waiting_before = connects_waiting(port);
        const std::size_t threads_before = threads_now();
        OpenOnce ended;
        auto stuck_run = std::make_unique<GuestRun>(client->get()->io(), stuck, [&] { ended.open(); }, &client->get()->connections());
        stuck_run->start();
        // The opening is at its step: its connect waits, or its first bytes (the TLS hello, the upgrade) came.
        std::optional<UniqueFd> taken;
        if (step == Step::connect) {
            for (int i = 0; i < 6000 && connects_waiting(port) == waiting_before; ++i) {
                pollfd none{-1, 0, 0};
                (void)::poll(&none, 0, 10);
            }
            ASSERT_GT(connects_waiting(port), waiting_before);
        } else {
            auto conn = tcp_accept(listener.get());
            ASSERT_TRUE(conn);
            taken = std::move(conn->fd);
            pollfd in{taken->get(), POLLIN, 0};
            ASSERT_EQ(::poll(&in, 1, 60'000), 1);
        }
        EXPECT_EQ(threads_now(), threads_before) << "the opening under way holds a thread";

        Events events;
        GuestConfig c = guest_config(loopback(hub->port()), events);
        OpenOnce other_ended;
        auto other = std::make_unique<GuestRun>(client->get()->io(), c, [&] { other_ended.open(); }, &client->get()->connections());
        other->start();
        ASSERT_TRUE(events.wait_for([](const auto& ev) { return welcomes(ev).size() == 1 || failure_of(ev); }));
        c.commands->send(guest_command::Send{ClientChanges{{ChangeOp{ChangeSetDoc{DocKey::name, Json("b1")}}}, 0, 1}});
        EXPECT_TRUE(events.wait_for([](const auto& ev) { return changes_accepted(ev) || failure_of(ev); }));
        EXPECT_EQ(failure_of(events.all()), std::nullopt);

        // The leave ends the run, and the run goes without waiting on its opening.
        stuck.commands->send(guest_command::Leave{});
        OpenOnce gone;
        std::thread dropping([&] {
            (void)ended.wait();
            (void)stuck_run->close(std::chrono::minutes(1));
            stuck_run.reset();
            gone.open();
        });
        EXPECT_TRUE(gone.wait()) << "the run waits on its opening";
        // Its socket is closed: the waiting connect is gone, the peer reads the end.
        if (step == Step::connect) {
            for (int i = 0; i < 6000 && connects_waiting(port) > waiting_before; ++i) {
                pollfd none{-1, 0, 0};
                (void)::poll(&none, 0, 10);
            }
            EXPECT_EQ(connects_waiting(port), waiting_before);
        } else {
            char buf[4096];
            ssize_t got = 1;
            for (int i = 0; i < 1000 && got > 0; ++i) {
                pollfd in{taken->get(), POLLIN, 0};
                if (::poll(&in, 1, 60'000) != 1) break;
                got = ::read(taken->get(), buf, sizeof buf);
            }
            EXPECT_EQ(got, 0) << "the opening's socket is still open";
        }
        EXPECT_EQ(status_count<status::Failed>(stuck_events.all()), 0U);
        // Whatever the run did, what holds its opening goes, so the run's end comes.
        taken.reset();
        listener.reset();
        fillers.clear();
        dropping.join();

        c.commands->send(guest_command::Leave{});
        (void)other_ended.wait();
        (void)other->close(std::chrono::minutes(1));
        other.reset();
        hub->stop();
    }
}

// A handler of one session's that throws ends that session alone, as failed; another on the same context
// joins all the same.
TEST(GuestWithTheHub, ASessionWhoseHandlerThrowsEndsAloneAsFailed) {
    Events host_events;
    auto hub = start_hub(host_events);
    // The steady clock, whose first reading on the session's strand throws.
    struct Throwing final : GuestClock {
        GuestStrand& strand;
        std::atomic<bool> thrown{false};
        std::shared_ptr<GuestClock> steady = guest_steady_clock();
        explicit Throwing(GuestStrand& s) : strand(s) {}
        NetInstant now() override {
            if (strand.running_here() && !thrown.exchange(true)) throw std::runtime_error("a handler's own fault");
            return steady->now();
        }
        std::unique_ptr<GuestTimer> timer(GuestStrand& s, GuestTimerKind kind) override { return steady->timer(s, kind); }
    };
    Events faulty_events;
    GuestConfig faulty = guest_config(loopback(hub->port()), faulty_events);
    faulty.time.clock = [](GuestStrand& s) { return std::make_shared<Throwing>(s); };
    Events events;
    GuestConfig c = guest_config(loopback(hub->port()), events);
    TwoRuns runs(faulty, c);
    // As the client context's own thread: what gets past a session goes on to the next run.
    std::thread context([&] {
        for (;;) {
            try {
                runs.io.run();
                return;
            } catch (...) {
            }
        }
    });
    runs.start();
    EXPECT_TRUE(faulty_events.wait_for([](const auto& ev) { return failure_of(ev).has_value(); }));
    EXPECT_EQ(failure_of(faulty_events.all()), std::optional<std::string>("Lost the connection to the host (the session failed)"));
    EXPECT_TRUE(events.wait_for([](const auto& ev) { return welcomes(ev).size() == 1 || failure_of(ev); }));
    EXPECT_EQ(failure_of(events.all()), std::nullopt);
    c.commands->send(guest_command::Leave{});
    faulty.commands->send(guest_command::Leave{});
    context.join();
    hub->stop();
}

// The link's joined sessions share its one client context: every session's strand runs on the same thread.
TEST(GuestWithTheHub, TheLinksSessionsShareOneClientContext) {
    const std::string token(22, 't');
    Events host_events;
    auto hub = start_hub(host_events, {}, token);
    std::mutex m;
    std::set<std::thread::id> strand_threads;
    // The steady clock, noting the thread of each reading made on the session's strand.
    struct Noting final : GuestClock {
        GuestStrand& strand;
        std::mutex& m;
        std::set<std::thread::id>& seen;
        std::shared_ptr<GuestClock> steady = guest_steady_clock();
        Noting(GuestStrand& s, std::mutex& mm, std::set<std::thread::id>& ids) : strand(s), m(mm), seen(ids) {}
        NetInstant now() override {
            if (strand.running_here()) {
                std::lock_guard lock(m);
                seen.insert(std::this_thread::get_id());
            }
            return steady->now();
        }
        std::unique_ptr<GuestTimer> timer(GuestStrand& s, GuestTimerKind kind) override { return steady->timer(s, kind); }
    };
    NetLinkSeams seams;
    seams.guest_config_hook = [&](GuestConfig c) {
        c.time.clock = [&](GuestStrand& s) { return std::make_shared<Noting>(s, m, strand_threads); };
        return c;
    };
    link_test::Polled polled;
    {
        NetLink link(polled.waker(), std::move(seams));
        const std::string invite = invite_ws_link(Invite{loopback(hub->port()), "f", token, std::nullopt});
        ASSERT_TRUE(link.join_with(1, invite, "Ann", std::nullopt));
        ASSERT_TRUE(link.join_with(2, invite, "Bob", std::nullopt));
        ASSERT_TRUE(polled.until(link, [](const auto& seen) {
            std::set<std::uint64_t> joined;
            for (const auto& [id, e] : seen)
                if (std::holds_alternative<net_event::Joined>(e)) joined.insert(id);
            return joined.size() == 2;
        }));
        link.close_session(1);
        link.close_session(2);
    }  // the link joins the sessions' threads, then its context's
    hub->stop();
    std::lock_guard lock(m);
    EXPECT_EQ(strand_threads.size(), 1U) << "the sessions' strands ran on threads of their own";
}

TEST(GuestWithTheHub, BackOffTimelineAcrossTwoLossesAndTheFinalFailure) {
    Events host_events;
    auto hub = start_hub(host_events);
    Events events;
    VirtualTime clock;
    GuestConfig c = guest_config(loopback(hub->port()), events, &clock);
    std::mutex m;
    std::vector<UniqueFd> live;  // a handle on each connection that reached the hub, to cut it
    int calls = 0;
    c.connect = guest_test::on_a_thread([&](const ServerAddress& s, net::NetLimits::Duration t, const net::NetLimits& l) -> std::expected<net::WsClient, NetError> {
        std::lock_guard lock(m);
        ++calls;
        if (calls != 1 && calls != 4) return std::unexpected(NetError{NetErrorKind::connection, "no route to the host"});
        auto parts = guest_connect_plain(s, t, l);
        if (parts) live.push_back(*fd_duplicate(parts->native_handle()));
        return parts;
    });
    const auto cut = [&](std::size_t i) {
        std::lock_guard lock(m);
        shutdown_socket(live.at(i).get());
    };
    std::thread guest([&] { Guest::run(c); });
    ASSERT_TRUE(events.wait_for([](const auto& seen) { return welcomes(seen).size() == 1; }));
    cut(0);
    ASSERT_TRUE(events.wait_for([](const auto& seen) { return welcomes(seen).size() == 2; }));
    cut(1);
    guest.join();
    const auto ev = events.all();
    EXPECT_EQ(failure_of(ev), "Lost the connection to the host (no route to the host)");
    EXPECT_EQ(reconnect_attempts(ev), (std::vector<std::uint32_t>{1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    const std::vector<NetClock::duration> want = {
        milliseconds(500), milliseconds(1000), milliseconds(2000),  // then a welcome
        milliseconds(500), milliseconds(1000), milliseconds(2000), milliseconds(4000), milliseconds(8000),
        milliseconds(10000), milliseconds(10000), milliseconds(10000), milliseconds(10000), milliseconds(10000),
        milliseconds(10000), milliseconds(10000)};
    EXPECT_EQ(clock.reconnect_pauses(), want);
    // The second connection rejoined as the same client.
    const auto ws = welcomes(ev);
    ASSERT_EQ(ws.size(), 2U);
    EXPECT_EQ(ws[0].client_id, ws[1].client_id);
    hub->stop();
}

TEST(GuestWithTheHub, AnEditMadeWhileTheConnectionIsDownReachesTheHostAfterTheRejoin) {
    Events host_events;
    auto hub = start_hub(host_events);
    CuttingProxy proxy(hub->port());
    Events events;
    GuestConfig c = guest_config(loopback(proxy.port()), events);
    auto commands = c.commands;
    std::thread guest([&] { Guest::run(c); });
    const auto send_all = [&](std::vector<ClientMessage> ms) {
        for (auto& msg : ms) commands->send(guest_command::Send{std::move(msg)});
    };
    ASSERT_TRUE(events.wait_for([](const auto& ev) { return welcomes(ev).size() == 1; }));
    auto replica = replica_from_welcome(ServerMessage{welcomes(events.all())[0]});
    ASSERT_TRUE(replica.has_value());

    proxy.hold();
    proxy.cut();
    ASSERT_TRUE(events.wait_for([](const auto& ev) { return !reconnect_attempts(ev).empty(); }));
    replica_mark_disconnected(*replica);
    Document edited = replica->local.doc;
    ASSERT_TRUE(doc_create_node(edited, edited.pages.at(0), RectangleKind{}, "Made offline", 0, 0, 10, 10));
    auto offline = replica_record_edit(*replica, edited, "Add");
    ASSERT_TRUE(offline.has_value());
    send_all(std::move(*offline));  // the guest drops anything sent before the next welcome
    ASSERT_EQ(replica->pending.size(), 1U);
    const std::uint64_t batch = replica->pending.front().batch_id;

    // The reconnect waits unanswered in the proxy, past its back-off, until released.
    ASSERT_TRUE(proxy.wait_accepted(2));
    proxy.release();
    ASSERT_TRUE(events.wait_for([](const auto& ev) { return welcomes(ev).size() == 2; }));
    auto resend = replica_rejoin(*replica, welcomes(events.all())[1], [](Document&, const Document&, const std::set<NodeId>&) {});
    ASSERT_TRUE(resend.has_value());
    send_all(std::move(*resend));

    const auto has_batch = [batch](const std::vector<NetEvent>& ev) {
        std::size_t n = 0;
        for (const auto& e : ev)
            if (const auto* s = std::get_if<net_event::Server>(&e))
                if (const auto* ch = std::get_if<ServerChanges>(&s->message)) n += ch->accepted.batch_id == batch ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(host_events.wait_for([&](const auto& ev) { return has_batch(ev) >= 1; }));
    commands->send(guest_command::Leave{});
    guest.join();
    hub->stop();
    EXPECT_EQ(has_batch(host_events.all()), 1U);  // in the host's history once
    EXPECT_FALSE(failure_of(events.all()));
}

// A session is left while it reconnects and joined again from where it stood; the old session's
// connection, held until the new one is welcomed, then says its hello: the new session keeps the place.
TEST(GuestWithTheHub, AReplacedSessionsLateHelloLeavesTheNewSessionItsPlace) {
    Events host_events;
    auto hub = start_hub(host_events, std::string(32, 'k'));
    OpenOnce held, release, finish;  // finish: later attempts wait for the test's Leave, then find nobody
    std::mutex m;
    std::optional<UniqueFd> first;
    int calls = 0;
    Events old_events;
    VirtualTime old_clock;  // its reconnect pauses pass at once
    GuestConfig old_c = guest_config(loopback(hub->port()), old_events, &old_clock);
    old_c.connect = guest_test::on_a_thread([&](const ServerAddress& s, net::NetLimits::Duration t, const net::NetLimits& l) -> std::expected<net::WsClient, NetError> {
        int call = 0;
        {
            std::lock_guard lock(m);
            call = ++calls;
        }
        if (call == 2) {
            held.open();
            (void)release.wait();
        }
        if (call > 2) {
            (void)finish.wait();
            return std::unexpected(NetError{NetErrorKind::connection, "no route to the host"});
        }
        auto parts = guest_connect_plain(s, t, l);
        if (parts && call == 1) {
            std::lock_guard lock(m);
            first = *fd_duplicate(parts->native_handle());
        }
        return parts;
    });
    GuestOnThread old_guest(old_c, [&] {
        release.open();
        finish.open();
    });
    ASSERT_TRUE(old_events.wait_for([](const auto& ev) { return welcomes(ev).size() == 1 || failure_of(ev); }));
    const Welcome w1 = welcomes(old_events.all()).at(0);
    ASSERT_TRUE(w1.secret);
    {
        std::lock_guard lock(m);
        shutdown_socket(first->get());
    }
    ASSERT_TRUE(held.wait());

    Events events;
    GuestConfig c = guest_config(loopback(hub->port()), events);
    c.resume = ResumePoint{w1.session, w1.seq, w1.client_id, w1.secret};
    GuestOnThread guest(c);
    ASSERT_TRUE(events.wait_for([](const auto& ev) { return welcomes(ev).size() == 1 || failure_of(ev); }));
    ASSERT_EQ(welcomes(events.all()).at(0).client_id, w1.client_id);

    release.open();
    ASSERT_TRUE(old_events.wait_for(
        [](const auto& ev) { return welcomes(ev).size() == 2 || reconnect_attempts(ev).size() == 2 || failure_of(ev); }));
    EXPECT_EQ(welcomes(old_events.all()).size(), 1U) << "the late hello took the place";
    old_guest.leave();
    // The old session was told to try again, not refused: a guest whose welcome was lost says the same.
    EXPECT_EQ(failure_of(old_events.all()), std::nullopt);

    // The new session's connection never ended, and its edits go through.
    c.commands->send(guest_command::Send{ClientChanges{{ChangeOp{ChangeSetDoc{DocKey::name, Json("b1")}}}, 0, 1}});
    ASSERT_TRUE(events.wait_for([](const auto& ev) { return changes_accepted(ev) || failure_of(ev); }));
    EXPECT_TRUE(reconnect_attempts(events.all()).empty());
    EXPECT_EQ(failure_of(events.all()), std::nullopt);
    guest.leave();
    hub->stop();
}

// The other order: the old session's reconnect was welcomed just before it was left, and the new
// session, joining from the point the old one had, says its hello while the old connection still holds
// the place. It is asked to try again, and gets the place once the old connection has ended.
TEST(GuestWithTheHub, ARejoinFindingItsPlaceStillHeldByTheSessionItReplacesGetsItOnceThatEnds) {
    Events host_events;
    auto hub = start_hub(host_events, std::string(32, 'k'));
    OpenOnce held, release;
    std::mutex m;
    std::optional<UniqueFd> first;
    Events old_events;
    VirtualTime old_clock;
    GuestConfig old_c = guest_config(loopback(hub->port()), old_events, &old_clock);
    old_c.connect = guest_test::on_a_thread([&](const ServerAddress& s, net::NetLimits::Duration t, const net::NetLimits& l) -> std::expected<net::WsClient, NetError> {
        auto parts = guest_connect_plain(s, t, l);
        std::lock_guard lock(m);
        if (parts && !first) first = *fd_duplicate(parts->native_handle());
        return parts;
    });
    GuestOnThread old_guest(old_c);
    ASSERT_TRUE(old_events.wait_for([](const auto& ev) { return welcomes(ev).size() == 1 || failure_of(ev); }));
    const Welcome w1 = welcomes(old_events.all()).at(0);
    {
        std::lock_guard lock(m);
        shutdown_socket(first->get());
    }
    ASSERT_TRUE(old_events.wait_for([](const auto& ev) { return welcomes(ev).size() == 2 || failure_of(ev); }));

    Events events;
    VirtualTime clock;
    GuestConfig c = guest_config(loopback(hub->port()), events, &clock);
    c.resume = ResumePoint{w1.session, w1.seq, w1.client_id, w1.secret};
    std::atomic<int> calls = 0;
    c.connect = guest_test::on_a_thread([&](const ServerAddress& s, net::NetLimits::Duration t, const net::NetLimits& l) {
        if (++calls == 2) {
            held.open();
            (void)release.wait();
        }
        return guest_connect_plain(s, t, l);
    });
    GuestOnThread guest(c, [&] { release.open(); });
    ASSERT_TRUE(events.wait_for([](const auto& ev) { return !reconnect_attempts(ev).empty() || failure_of(ev); }));
    ASSERT_EQ(failure_of(events.all()), std::nullopt);
    EXPECT_TRUE(welcomes(events.all()).empty());
    ASSERT_TRUE(held.wait());

    const std::size_t left_before = count_of<net_event::PeerLeft>(host_events.all());
    old_guest.leave();
    ASSERT_TRUE(host_events.wait_for([&](const auto& ev) { return count_of<net_event::PeerLeft>(ev) > left_before; }));
    release.open();
    ASSERT_TRUE(events.wait_for([](const auto& ev) { return !welcomes(ev).empty() || failure_of(ev); }));
    ASSERT_EQ(failure_of(events.all()), std::nullopt);
    EXPECT_EQ(welcomes(events.all()).at(0).client_id, w1.client_id);
    EXPECT_EQ(reconnect_attempts(events.all()), (std::vector<std::uint32_t>{1}));
    guest.leave();
    hub->stop();
}

TEST(GuestWithTheHub, AHostThatStopsEndsTheSessionWithoutAReconnect) {
    Events host_events;
    auto hub = start_hub(host_events);
    Events events;
    GuestConfig c = guest_config(loopback(hub->port()), events);
    std::thread guest([&] { Guest::run(c); });
    ASSERT_TRUE(events.wait_for([](const auto& seen) { return welcomes(seen).size() == 1; }));
    hub->stop();
    guest.join();
    const auto ev = events.all();
    ASSERT_EQ(count_of<net_event::Ended>(ev), 1U);
    EXPECT_EQ(std::get<net_event::Ended>(ev.back()).reason, "The host ended the session");
    EXPECT_TRUE(reconnect_attempts(ev).empty());
}

// A guest of the hub runs a listener of its own and hands a victim a link to it: it says the victim's
// hello to the hub on its own connection, passes the welcome back and then the victim's proof of its
// key. The proof names the relay, so the hub refuses it and the relay's connection is nobody's person;
// the same steps said by a member that dialled the hub itself hold.
TEST(GuestWithTheHub, AProofRelayedByAnotherHostIsRefusedAndOneMadeForTheHubHolds) {
    Events host_events;
    auto hub = start_hub(host_events, std::string(32, 'k'));
    const ServerAddress real = loopback(hub->port());
    const auto key = std::make_shared<const IdentitySigner>(
        *collab_identity_signer(std::vector<std::uint8_t>(kIdentitySeedSize, 5)));
    const auto read_server = [](net::WsClient& ws) -> std::optional<ServerMessage> {
        auto m = ws.read(milliseconds(20'000));
        if (!m) return std::nullopt;
        auto d = wire_decode_server_msg(m->payload, std::uint64_t{1} << 26);
        return d ? std::optional<ServerMessage>(std::move(*d)) : std::nullopt;
    };
    const auto say = [](net::WsClient& ws, const ClientMessage& m) {
        return ws.write(*wire_encode_client_msg(m), milliseconds(20'000)).has_value();
    };
    // Everything the hub says on a connection after a proof, up to the pong of a ping said behind it.
    const auto after_proof = [&](net::WsClient& ws, const Identify& proof) {
        std::vector<ServerMessage> out;
        if (!say(ws, proof) || !say(ws, Ping{})) return out;
        while (auto m = read_server(ws)) {
            if (std::holds_alternative<Pong>(*m)) break;
            out.push_back(std::move(*m));
        }
        return out;
    };
    const auto refusal = [](const std::vector<ServerMessage>& ms) {
        for (const auto& m : ms)
            if (const auto* r = std::get_if<Refused>(&m)) return r->reason;
        return std::string();
    };
    ServerAddress at = real;
    at.path = "/?file=f";

    // The victim dials the relay by `dialled` (nothing: its own loopback address and port) and signs that.
    const auto relayed_through = [&](std::optional<std::string> dialled) {
        std::vector<ServerMessage> relayed;
        ScriptedHost relay([&](HostConn& victim, ScriptedHost& h) {
            auto hello = victim.next();
            if (!hello) return;
            h.record(*hello);
            auto ws = guest_connect(at, milliseconds(20'000), net::NetLimits::for_tests());
            if (!ws || !say(*ws, *hello)) return;
            auto welcome = read_server(*ws);
            if (!welcome || !victim.send(*welcome)) return;
            for (auto m = victim.next(); m; m = victim.next())
                if (const auto* proof = std::get_if<Identify>(&*m)) {
                    relayed = after_proof(*ws, *proof);
                    break;
                }
            // Ended as a host ends its session: the victim doesn't come back.
            victim.close(1001, "");
            (void)victim.until_end();
        });
        Events events;
        const ServerAddress relay_at = relay.address();
        GuestConfig c = guest_config(ServerAddress{dialled.value_or(relay_at.host_port), "/", false}, events);
        c.connect = guest_test::on_a_thread([relay_at](const ServerAddress& a, net::NetLimits::Duration t, const net::NetLimits& l) {
            ServerAddress to = relay_at;
            to.path = a.path;
            return guest_connect_plain(to, t, l);
        });
        c.identity = key;
        Guest::run(c);
        relay.stop();
        return refusal(relayed);
    };
    // The relay runs on the attacker's machine: the victim dials it by that machine's address (the test
    // reaches it on loopback), and signs that address.
    EXPECT_EQ(relayed_through("203.0.113.9:7000"), "this identity proof was made for another host");
    // Or on the hub's own machine, listening on another loopback port: the proof names that port, and the
    // relay's connection is one without a key (HubAdmission.AProofNamingLoopbackHoldsOnlyForTheHubsOwnPort).
    EXPECT_EQ(relayed_through(std::nullopt), "");
    Events own_events;
    GuestConfig c = guest_config(real, own_events);
    c.identity = key;

    // The proof a member makes for the hub it dialled itself, on the hub's own connection.
    auto ws = guest_connect(at, milliseconds(20'000), net::NetLimits::for_tests());
    ASSERT_TRUE(ws);
    Hello hello = Guest::hello(c, SharedResume{});
    ASSERT_TRUE(say(*ws, hello));
    auto welcome = read_server(*ws);
    ASSERT_TRUE(welcome && std::holds_alternative<Welcome>(*welcome));
    const Welcome& w = std::get<Welcome>(*welcome);
    ASSERT_TRUE(w.identity_nonce);
    const IdentityPlace place{real.host_port, ""};
    const Identify own = collab_identify(
        key->public_key, *key->sign(collab_identity_payload(*w.identity_nonce, w.session, w.client_id, "f", place)), place);
    EXPECT_EQ(refusal(after_proof(*ws, own)), "");
}
