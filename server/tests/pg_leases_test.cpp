// The PostgreSQL leases while a server runs: their queries go through one queue on the network
// context, a lease session that stops answering or is ended is a failed check and starts over, and
// no network thread waits on any of it.
#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <signal.h>
#include <unistd.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <future>
#include <optional>
#include <thread>

#include "cluster_proxy.hpp"
#include "leased_server.hpp"
#include "pg_cluster.hpp"
#include "raw_ws_client.hpp"
#include "server_test_dir.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/manage/manage_upload.hpp"
#include "zelto/document/document.hpp"
#include "zelto/server/file_leases.hpp"
#include "zelto/server/server_store.hpp"
#include "zelto/server/zelto_server.hpp"
#include "zelto/testkit/required_install.hpp"
#include "zelto/testkit/wait_until.hpp"

namespace zelto::server {
namespace {

// Leases served on a context of their own, run by one thread, as a server runs them.
struct ServedLeases {
    explicit ServedLeases(std::unique_ptr<FileLeases> l) : leases(std::move(l)) {
        leases->serve_on(io);
        thread = std::thread([this] {
            serving = std::this_thread::get_id();
            io.run();
        });
    }
    ~ServedLeases() {
        work.reset();
        io.stop();
        thread.join();
        leases->stop_serving();
    }
    // The check's answer, and whether it was told on the serving thread.
    struct Checked {
        std::expected<void, ServerError> ok;
        bool on_serving_thread = false;
    };
    std::future<Checked> check() {
        auto told = std::make_shared<std::promise<Checked>>();
        auto f = told->get_future();
        leases->check([this, told](std::expected<void, ServerError> ok) {
            told->set_value(Checked{std::move(ok), std::this_thread::get_id() == serving.load()});
        });
        return f;
    }
    // A claim's answer, and whether it was told on the serving thread.
    struct Claimed {
        std::expected<LeaseClaim, ServerError> claim;
        bool on_serving_thread = false;
    };
    std::future<Claimed> claim(std::string_view file) {
        auto told = std::make_shared<std::promise<Claimed>>();
        auto f = told->get_future();
        leases->claim(file, [this, told](std::expected<LeaseClaim, ServerError> c) {
            told->set_value(Claimed{std::move(c), std::this_thread::get_id() == serving.load()});
        });
        return f;
    }

    std::unique_ptr<FileLeases> leases;
    boost::asio::io_context io;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work{io.get_executor()};
    std::atomic<std::thread::id> serving;
    std::thread thread;
};

// A plain session of the test's own on the cluster.
struct PgSession {
    explicit PgSession(const std::string& url) : conn(PQconnectdb(url.c_str())) {}
    ~PgSession() { PQfinish(conn); }
    std::optional<std::string> one(const std::string& sql) {
        PGresult* r = PQexec(conn, sql.c_str());
        std::optional<std::string> out;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0) out = PQgetvalue(r, 0, 0);
        PQclear(r);
        return out;
    }
    // The database process of the one session that holds advisory locks.
    std::optional<pid_t> lock_holder() {
        auto pid = one("SELECT pid FROM pg_locks WHERE locktype = 'advisory' AND granted LIMIT 1");
        if (!pid) return std::nullopt;
        return static_cast<pid_t>(std::stol(*pid));
    }
    PGconn* conn;
};

// A database process of the test's cluster stopped where it stands, and let go on leaving the scope.
struct Frozen {
    explicit Frozen(pid_t p) : pid(p) { frozen = ::kill(pid, SIGSTOP) == 0; }
    Frozen(const Frozen&) = delete;
    Frozen& operator=(const Frozen&) = delete;
    ~Frozen() { thaw(); }
    void thaw() {
        if (std::exchange(frozen, false)) ::kill(pid, SIGCONT);
    }
    pid_t pid;
    bool frozen = false;
};

bool freeze_holder(PgSession& s, std::optional<Frozen>& frozen) {
    auto pid = s.lock_holder();
    if (pid) frozen.emplace(*pid);
    return frozen && frozen->frozen;
}

class PgLeases : public ::testing::Test {
protected:
    void SetUp() override {
        pg_ = test::PgCluster::start();
        ZELTO_REQUIRE_INSTALLED(pg_, "no PostgreSQL on this machine");
    }
    std::unique_ptr<FileLeases> open() {
        auto l = open_postgres_leases(pg_->url());
        EXPECT_TRUE(l) << l.error();
        return l ? std::move(*l) : nullptr;
    }
    std::unique_ptr<test::PgCluster> pg_;
};

constexpr auto kBudget = std::chrono::seconds(60);

// Whether the file's lease is taken here once whoever holds it lets go.
bool taken_soon(FileLeases& l, std::string_view file) {
    return testkit::wait_until(
        [&] {
            auto c = test::claim_waited(l, file);
            return c && *c == LeaseClaim::held;
        },
        kBudget);
}

TEST_F(PgLeases, ClaimReleaseCheckAndHandOverGoThroughTheServingContext) {
    auto a_leases = open();
    auto b_leases = open();
    ASSERT_TRUE(a_leases && b_leases);
    ServedLeases a(std::move(a_leases));
    ServedLeases b(std::move(b_leases));

    // Told on the serving thread, as a check is: the caller waits for nothing.
    auto first = a.claim("poster");
    ASSERT_EQ(first.wait_for(kBudget), std::future_status::ready) << "a claim was never answered";
    auto told = first.get();
    EXPECT_TRUE(told.on_serving_thread);
    const auto& held = told.claim;
    ASSERT_TRUE(held) << held.error();
    EXPECT_EQ(*held, LeaseClaim::held);
    auto again = test::claim_waited(*a.leases, "poster");
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(*again, LeaseClaim::held) << "the holder's own session takes its lease again";
    auto other = test::claim_waited(*b.leases, "poster");
    ASSERT_TRUE(other) << other.error();
    EXPECT_EQ(*other, LeaseClaim::elsewhere) << "two processes hold one file";
    auto free_one = test::claim_waited(*b.leases, "flyer");
    ASSERT_TRUE(free_one && *free_one == LeaseClaim::held);

    // The other asks for it; the holder learns it from the answer of a check, told on its context.
    b.leases->want("poster");
    std::vector<std::string> asked;
    ASSERT_TRUE(testkit::wait_until(
        [&] {
            auto c = a.check();
            if (c.wait_for(kBudget) != std::future_status::ready) return false;
            auto got = c.get();
            EXPECT_TRUE(got.ok) << got.ok.error();
            EXPECT_TRUE(got.on_serving_thread);
            for (std::string& w : a.leases->wanted()) asked.push_back(std::move(w));
            return !asked.empty();
        },
        kBudget));
    EXPECT_EQ(asked, std::vector<std::string>{"poster"});
    auto own = b.check().get();
    EXPECT_TRUE(own.ok);
    EXPECT_TRUE(b.leases->wanted().empty()) << "a process's own request came back to it";

    // Released twice (claimed twice), without waiting: the other takes it once both are through.
    a.leases->release("poster");
    a.leases->release("poster");
    EXPECT_TRUE(taken_soon(*b.leases, "poster"));
}

// A lease session lost either way fails the next check, which starts a new session: the old
// session's leases are the database's to give away, and the new one claims afresh.
TEST_F(PgLeases, ALostOrSilentSessionIsAFailedCheckAndANewSessionFollows) {
    struct Case {
        const char* what;
        bool freeze;  // else ended by the database
        const char* told;
    };
    for (const Case& k : {Case{"the database stops answering", true, "didn't answer within"},
                          Case{"the database ends the session", false, "the server's database failed"}}) {
        SCOPED_TRACE(k.what);
        auto opened = open();
        ASSERT_TRUE(opened);
        ServedLeases a(std::move(opened));
        auto held = test::claim_waited(*a.leases, "poster");
        ASSERT_TRUE(held && *held == LeaseClaim::held);
        PgSession admin(pg_->url());
        std::optional<Frozen> frozen;
        if (k.freeze) {
            ASSERT_TRUE(freeze_holder(admin, frozen));
        } else {
            auto pid = admin.lock_holder();
            ASSERT_TRUE(pid);
            ASSERT_EQ(admin.one(fmt::format("SELECT pg_terminate_backend({})", *pid)), std::optional<std::string>("t"));
        }

        // A claim made while the check is under way waits behind it and is answered on the new session.
        auto checked = a.check();
        auto later = a.claim("flyer");
        ASSERT_EQ(checked.wait_for(kBudget), std::future_status::ready) << "a check was never answered";
        auto got = checked.get();
        ASSERT_FALSE(got.ok) << "a lost session passed its check";
        EXPECT_NE(got.ok.error().text.find(k.told), std::string::npos) << got.ok.error();
        // Told as the connection's loss, whichever way it went: every lease may be gone.
        EXPECT_EQ(got.ok.error().kind, ServerErrorKind::unavailable);
        EXPECT_TRUE(got.on_serving_thread);
        ASSERT_EQ(later.wait_for(kBudget), std::future_status::ready);
        auto flyer = later.get().claim;
        EXPECT_TRUE(flyer && *flyer == LeaseClaim::held) << (flyer ? "taken elsewhere" : flyer.error().text);
        auto next = a.check();
        ASSERT_EQ(next.wait_for(kBudget), std::future_status::ready);
        EXPECT_TRUE(next.get().ok) << "the new session doesn't answer";

        // Once the old session is gone, its lease is free: the new session takes it.
        if (frozen) frozen->thaw();
        EXPECT_TRUE(taken_soon(*a.leases, "poster"));
    }
}

// The guest welcomed into a published file, over an upgrade that names it.
template <class Uploaded>
bool welcomed_into(zelto::test::RawGuest& g, const Uploaded& up) {
    Hello hello = zelto::test::raw_hello(up.join_token);
    hello.file = up.join_file;
    if (!g.upgrade({}, "/?file=" + up.join_file)) return false;
    g.send_msg(hello);
    const auto welcomed = g.next_message();
    return welcomed && std::holds_alternative<Welcome>(*welcomed);
}

// The real leases, telling when a claim has begun.
struct ToldLeases final : FileLeases {
    explicit ToldLeases(std::unique_ptr<FileLeases> l) : inner(std::move(l)) {}
    void claim(std::string_view file, Claimed done) override {
        ++claims;
        inner->claim(file, std::move(done));
    }
    void release(std::string_view file) override { inner->release(file); }
    void check(Checked done) override { inner->check(std::move(done)); }
    void want(std::string_view file) override { inner->want(file); }
    std::vector<std::string> wanted() override { return inner->wanted(); }
    void serve_on(boost::asio::io_context& io) override { inner->serve_on(io); }
    void stop_serving() override { inner->stop_serving(); }
    std::unique_ptr<FileLeases> inner;
    std::atomic<int> claims{0};
};

// The idle sweep's claim waits for the lease connection, whose answer needs a network thread: with
// the only one asking for /metrics meanwhile, nothing the sweep holds may be what that page waits for.
TEST_F(PgLeases, TheIdleSweepHoldsNoLockTheNetworkThreadsWaitFor) {
    auto opened = open();
    ASSERT_TRUE(opened);
    auto told = std::make_unique<ToldLeases>(std::move(opened));
    ToldLeases* leases = told.get();
    test::LeasedServer s(std::move(told), 1, true);
    ASSERT_EQ(s.failure, "");
    // One file open (its lease names the lease session), one idle for the sweep.
    auto in_use = s.publish(false);
    auto idle = s.publish(false);
    ASSERT_TRUE(in_use && idle);
    zelto::test::RawGuest ann(s.port);
    ASSERT_TRUE(welcomed_into(ann, *in_use));

    PgSession admin(pg_->url());
    std::optional<Frozen> frozen;
    ASSERT_TRUE(freeze_holder(admin, frozen));
    const int before = leases->claims.load();
    const auto later = static_cast<std::uint64_t>(std::time(nullptr)) + 365ULL * 24 * 3600;
    auto swept = std::async(std::launch::async, [&] { return s.srv->sweep_idle(later); });
    ASSERT_TRUE(testkit::wait_until([&] { return leases->claims.load() > before; }, kBudget));
    const std::uint64_t pages = s.srv->pages_asked();
    auto page = std::async(std::launch::async, [&] { return cluster_http_get(s.port, "/metrics", std::chrono::seconds(50)); });
    // The page's request is in the network thread's hands while the claim waits; then the answer comes.
    ASSERT_TRUE(testkit::wait_until([&] { return s.srv->pages_asked() > pages; }, kBudget));
    frozen->thaw();
    if (swept.wait_for(kBudget) != std::future_status::ready) {
        // The process is stuck for good and can't be stopped: nothing left to do but say so.
        std::fprintf(stderr, "the idle sweep never returned: the server is deadlocked\n");
        std::fflush(stderr);
        std::_Exit(1);
    }
    EXPECT_EQ(swept.get(), std::vector<std::string>{idle->join_file});
    EXPECT_NE(page.get().find("zelto_files_open"), std::string::npos) << "/metrics wasn't answered";
}

// With one network thread, a lease query the database never answers holds nobody: pages are served
// throughout, the check fails at its deadline (the process then says it can't serve, and the open
// file's guest is sent to join again), and once the database answers again the process serves again.
TEST_F(PgLeases, TheNetworkThreadServesWhileALeaseQueryIsStuck) {
    auto leases = open();
    ASSERT_TRUE(leases);
    test::LeasedServer s(std::move(leases), 1);
    ASSERT_EQ(s.failure, "");
    auto up = s.publish();
    ASSERT_TRUE(up) << up.error().text;
    zelto::test::RawGuest ann(s.port);
    ASSERT_TRUE(welcomed_into(ann, *up));

    PgSession admin(pg_->url());
    std::optional<Frozen> frozen;
    ASSERT_TRUE(freeze_holder(admin, frozen));
    bool unanswered = false;
    EXPECT_TRUE(testkit::wait_until(
        [&] {
            const std::string page = cluster_http_get(s.port, "/healthz", std::chrono::seconds(20));
            unanswered = unanswered || page.empty();
            return page.find(" 503 ") != std::string::npos;
        },
        kBudget))
        << "the failed check was never told";
    EXPECT_FALSE(unanswered) << "a page went unanswered while the lease query was stuck";
    // The file whose lease may be gone sends its guest to join again.
    const auto told = ann.until_close();
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(zelto::test::raw_reason_of(told.back()).rfind("close 1012", 0), 0U) << zelto::test::raw_reason_of(told.back());

    frozen->thaw();
    EXPECT_TRUE(testkit::wait_until([&] { return cluster_http_get(s.port, "/healthz", std::chrono::seconds(20)).find(" 200 ") != std::string::npos; },
                                    kBudget));
}

}  // namespace
}  // namespace zelto::server
