// The guest's timers on its strand: the steady form the program runs, and the virtual one the
// session tests drive.
#include <gtest/gtest.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "virtual_guest_clock.hpp"
#include "zelto/collab_net/guest/guest_clock.hpp"
#include "zelto/collab_net/guest/guest_strand.hpp"
#include "zelto/testkit/wait_until.hpp"

namespace zelto {
namespace {

using namespace std::chrono_literals;
using guest_test::VirtualGuestClock;

// A client io_context run by `n` threads until it goes.
class ClockIo {
public:
    explicit ClockIo(int n) : work_(io.get_executor()) {
        for (int i = 0; i < n; ++i) threads_.emplace_back([this] { io.run(); });
    }
    ~ClockIo() {
        work_.reset();
        for (auto& t : threads_) t.join();
    }
    boost::asio::io_context io;

private:
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    std::vector<std::thread> threads_;
};

// Runs `fn` on the strand and waits for it.
template <class F>
auto on_strand(GuestStrand& strand, F fn) {
    std::packaged_task<decltype(fn())()> task(std::move(fn));
    auto result = task.get_future();
    strand.post([&task] { task(); });
    return result.get();
}

// The shape of the guest's connection: a ping once `interval` has passed without a send, commands
// posted by the app's thread, both on the strand; what went out, with its time (-1 a ping).
struct PingingConn {
    PingingConn(GuestStrand& s, GuestClock& c, NetClock::duration every)
        : strand(s), clock(c), ping(c.timer(s, GuestTimerKind::session)), interval(every) {}
    void start() {
        strand.post([this] {
            last_send = clock.now();
            arm();
        });
    }
    // A command whose handling lasts until `done` holds.
    void command(int n, std::function<bool()> done) {
        strand.post([this, n, done = std::move(done)] {
            Inside in(*this);
            EXPECT_TRUE(testkit::wait_until(done, std::chrono::minutes(1), 0ms));
            sent_now(n);
        });
    }
    bool ping_due() { return clock.now() >= last_send + interval; }
    void arm() {
        ping->arm(last_send + interval, [this] {
            Inside in(*this);
            sent_now(-1);
        });
    }
    void sent_now(int n) {
        last_send = clock.now();
        sent.emplace_back(last_send, n);
        arm();
    }
    // Two handlers of one connection at once would both count here.
    struct Inside {
        explicit Inside(PingingConn& conn) : c(conn) {
            if (c.running.fetch_add(1) != 0) c.overlapped = true;
        }
        ~Inside() { c.running.fetch_sub(1); }
        PingingConn& c;
    };

    GuestStrand& strand;
    GuestClock& clock;
    std::unique_ptr<GuestTimer> ping;
    NetClock::duration interval;
    NetInstant last_send{};
    std::vector<std::pair<NetInstant, int>> sent;  // on the strand only
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
};

// The virtual clock moves only once the strand is idle: a command still being handled when the ping
// would be due puts the ping off from its own send, as the session's idle wait does; each step sees
// what the last one's handler armed.
TEST(GuestClock, AVirtualClockRunsATimerOnlyOnceTheStrandIsIdle) {
    ClockIo io(2);
    GuestStrand strand(io.io);
    VirtualGuestClock clock(strand);
    PingingConn conn(strand, clock, 2s);
    const NetInstant t0 = clock.now();
    conn.start();
    ASSERT_TRUE(clock.step().ran);  // the ping at +2 s
    std::atomic<bool> stepping{false};
    conn.command(1, [&] { return stepping.load(); });  // handled at +2 s, still running as the step begins
    for (int i = 0; i < 2; ++i) {
        stepping = true;
        const auto step = clock.step();
        ASSERT_TRUE(step.idle);
        ASSERT_TRUE(step.ran);
        EXPECT_EQ(step.ran->kind, GuestTimerKind::session);
    }
    const auto sent = on_strand(strand, [&] { return conn.sent; });
    const std::vector<std::pair<NetInstant, int>> want{{t0 + 2s, -1}, {t0 + 2s, 1}, {t0 + 4s, -1}, {t0 + 6s, -1}};
    EXPECT_EQ(sent, want);
    EXPECT_FALSE(conn.overlapped);
    on_strand(strand, [&] { conn.ping->cancel(); });
    EXPECT_FALSE(clock.step().ran);  // nothing armed
    on_strand(strand, [&] { conn.ping.reset(); });  // a timer is dropped on its strand
}

// Arming again replaces the earlier arming and a cancel drops it, even when it was due already (its
// handler queued behind the one that re-armed); a timer dropped with a handler queued never runs it.
TEST(GuestClock, AReplacedCancelledOrDroppedArmingNeverRuns) {
    enum class Then { arm_again, cancel, drop };
    for (const bool steady : {true, false}) {
        for (const Then then : {Then::arm_again, Then::cancel, Then::drop}) {
            SCOPED_TRACE(::testing::Message() << (steady ? "steady" : "virtual") << " " << static_cast<int>(then));
            ClockIo io(2);
            GuestStrand strand(io.io);
            VirtualGuestClock virtual_clock(strand);
            const auto steady_clock = guest_steady_clock();
            GuestClock& clock = steady ? *steady_clock : static_cast<GuestClock&>(virtual_clock);
            std::atomic<int> first{0}, second{0};
            std::atomic<bool> after_due{false};
            boost::asio::steady_timer after(io.io);  // not on the strand: the context's other thread runs it
            std::unique_ptr<GuestTimer> timer;
            on_strand(strand, [&] {
                timer = clock.timer(strand, GuestTimerKind::session);
                const NetInstant due = clock.now();
                timer->arm(due, [&] { ++first; });  // due at once
                // The steady timer's wait completes meanwhile, its handler queued behind this one: only
                // the arming's number stops it. A plain timer due just after it has run once it has.
                if (steady) {
                    after.expires_at(due + 1ms);
                    after.async_wait([&](boost::system::error_code) { after_due = true; });
                    EXPECT_TRUE(testkit::wait_until([&] { return after_due.load(); }, std::chrono::minutes(1), 0ms));
                }
                if (then == Then::arm_again) timer->arm(clock.now(), [&] { ++second; });
                if (then == Then::cancel) timer->cancel();
                if (then == Then::drop) timer.reset();
            });
            if (steady) {
                if (then == Then::arm_again) (void)testkit::wait_until([&] { return second != 0; }, std::chrono::minutes(1), 1ms);
                on_strand(strand, [] {});  // what was queued behind the arming handler has run
            } else {
                (void)virtual_clock.step();
                ASSERT_TRUE(virtual_clock.settle().idle);
            }
            EXPECT_EQ(first, 0);
            EXPECT_EQ(second, then == Then::arm_again ? 1 : 0);
            on_strand(strand, [&] { timer.reset(); });
        }
    }
}

// Four threads run the context: the app's commands and the steady timer's pings still take turns.
TEST(GuestClock, CommandsAndTimersOfOneConnectionNeverRunAtOnce) {
    ClockIo io(4);
    GuestStrand strand(io.io);
    const auto clock = guest_steady_clock();
    PingingConn conn(strand, *clock, 1ms);
    conn.start();
    std::vector<std::thread> apps;
    for (int a = 0; a < 3; ++a)
        apps.emplace_back([&, a] {
            for (int i = 0; i < 200; ++i) conn.command(a * 1000 + i, [&] { return conn.ping_due(); });
        });
    for (auto& t : apps) t.join();
    const int commands = on_strand(strand, [&] {
        conn.ping->cancel();
        conn.ping.reset();  // on its strand: a cancelled wait's handler may still be about to run there
        return static_cast<int>(std::ranges::count_if(conn.sent, [](const auto& s) { return s.second >= 0; }));
    });
    EXPECT_EQ(commands, 600);
    EXPECT_FALSE(conn.overlapped);
    EXPECT_FALSE(strand.running_here());
}

// Each session has its own clock: stepping one moves no other, and a reconnect pause says what it is.
TEST(GuestClock, TwoSessionsKeepTheirOwnTimes) {
    ClockIo io(2);
    GuestStrand a_strand(io.io), b_strand(io.io);
    VirtualGuestClock a(a_strand), b(b_strand);
    std::unique_ptr<GuestTimer> a_pause = on_strand(a_strand, [&] {
        auto t = a.timer(a_strand, GuestTimerKind::reconnect);
        t->arm(a.now() + 10s, [] {});
        return t;
    });
    std::unique_ptr<GuestTimer> b_ping = on_strand(b_strand, [&] {
        auto t = b.timer(b_strand, GuestTimerKind::session);
        t->arm(b.now() + 2s, [] {});
        return t;
    });
    const NetInstant b_start = b.now();
    const auto step = a.step();
    ASSERT_TRUE(step.ran);
    EXPECT_EQ(step.ran->kind, GuestTimerKind::reconnect);
    EXPECT_EQ(a.now(), b_start + 10s);
    EXPECT_EQ(b.now(), b_start);
    EXPECT_EQ(b.step().ran->at, b_start + 2s);
    on_strand(a_strand, [&] { a_pause.reset(); });
    on_strand(b_strand, [&] { b_ping.reset(); });
}

}  // namespace
}  // namespace zelto
