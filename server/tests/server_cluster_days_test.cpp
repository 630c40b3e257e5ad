// Several server processes behind the proxy through a team's ordinary days: a rolling restart of
// every process, the database restarted or stopped for seconds. Each ends with every guest back in
// its file by itself and every batch it sent stored once.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <utility>

#include "server_cluster_fixture.hpp"
#include "zelto/server/file_leases.hpp"
#include "zelto/testkit/wait_until.hpp"

namespace zelto::server {
namespace {

// One person's app in a file: its batches go again after each welcome until the server has them (as
// the app's replica resends what isn't confirmed), and what it saw accepted, live or in a catch-up.
struct DayGuest {
    DayGuest() = default;
    explicit DayGuest(AppLink::GuestHook hook) : app(std::move(hook)) {}
    AppLink app;
    std::size_t file = 0;
    std::uint32_t client = 0;
    std::uint64_t batch = 0;
    std::uint64_t processed = 0;  // its batches the server has taken, by their ids
    std::size_t welcomes = 0;
    std::size_t read = 0;

    void send(std::uint64_t b) { app.rename_doc(1, fmt::format("b{}", b), b); }
    void edit() { send(++batch); }
    std::vector<std::chrono::steady_clock::time_point> at;
    void poll() {
        for (auto& e : app.link.poll_events()) {
            app.polled.seen.push_back(std::move(e));
            at.push_back(std::chrono::steady_clock::now());
        }
        bool welcomed = false;
        for (; read < app.polled.seen.size(); ++read) {
            const auto* s = std::get_if<net_event::Server>(&app.polled.seen[read].second);
            if (s == nullptr) continue;
            if (const auto* w = std::get_if<Welcome>(&s->message)) {
                welcomed = true;
                ++welcomes;
                client = w->client_id;
                processed = std::max(processed, w->processed.last_batch);
            } else if (const auto* c = std::get_if<ServerChanges>(&s->message); c && c->accepted.author == client) {
                processed = std::max(processed, c->accepted.batch_id);
            }
        }
        if (welcomed)
            for (std::uint64_t b = processed + 1; b <= batch; ++b) send(b);
    }
    bool caught_up() const { return welcomes > 0 && processed == batch; }
    // The tries the proxy answered itself with `status` ("503"), no process there to take them.
    std::size_t proxy_answers(std::string_view status) const {
        std::size_t n = 0;
        for (const auto& [id, e] : app.polled.seen)
            if (const auto* st = std::get_if<net_event::Status>(&e))
                if (const auto* r = std::get_if<status::Reconnecting>(&st->status);
                    r && r->reason.find(fmt::format("\"HTTP/1.1 {} ", status)) != std::string::npos)
                    ++n;
        return n;
    }
};

using DayGuests = std::vector<std::unique_ptr<DayGuest>>;

class ServerClusterDays : public ServerCluster {
protected:
    // `files` published through the proxy, `per_file` guests joined to each.
    void populate(std::size_t files, std::size_t per_file) {
        for (std::size_t f = 0; f < files; ++f) {
            ManageTarget t;
            t.server = cluster_.front;
            auto up = manage_upload(t, key_, fmt::format("File {}", f), doc_new_document("Poster"));
            ASSERT_TRUE(up) << up.error().text;
            ids_.push_back(up->join_file);
            links_.push_back(invite_ws_link(Invite{cluster_.front, up->join_file, up->join_token, std::nullopt}));
            for (std::size_t i = 0; i < per_file; ++i) add_guest(f);
        }
        ASSERT_NO_FATAL_FAILURE(settle("joining"));
    }
    DayGuest& add_guest(std::size_t file) {
        auto& g = guests_.emplace_back(hook_ ? std::make_unique<DayGuest>(*hook_) : std::make_unique<DayGuest>());
        g->file = file;
        EXPECT_TRUE(g->app.link.join(1, links_[file], fmt::format("G{}", guests_.size())));
        return *g;
    }
    // The process with a file open; the count of processes when none has.
    std::size_t serving() const {
        for (std::size_t i = 0; i < cluster_.procs.size(); ++i)
            if (cluster_gauge(cluster_.procs[i]->port, "zelto_files_open") > 0) return i;
        return cluster_.procs.size();
    }

    // Every guest welcomed and every batch it sent taken, by itself: no guest gave up.
    void settle(std::string_view when) {
        const bool all = testkit::wait_until(
            [&] {
                bool done = true;
                for (auto& g : guests_) {
                    g->poll();
                    done = done && g->caught_up();
                }
                return done;
            },
            std::chrono::seconds(180));
        for (auto& g : guests_) {
            EXPECT_EQ(g->app.failure(1), std::nullopt) << when << ": file " << g->file;
            EXPECT_TRUE(g->caught_up()) << when << ": file " << g->file << " has " << g->processed << " of "
                                        << g->batch << " batches, " << g->welcomes << " welcomes";
        }
        ASSERT_TRUE(all) << when;
    }

    std::vector<std::size_t> welcomes() const {
        std::vector<std::size_t> out;
        for (auto& g : guests_) out.push_back(g->welcomes);
        return out;
    }
    // Every guest welcomed again since `before` (welcomes()), by itself.
    bool rejoined(const std::vector<std::size_t>& before) {
        return testkit::wait_until(
            [&] {
                bool all = true;
                for (std::size_t i = 0; i < before.size(); ++i) {
                    guests_[i]->poll();
                    all = all && guests_[i]->welcomes > before[i];
                }
                return all;
            },
            std::chrono::seconds(120));
    }

    void edit_all() {
        for (auto& g : guests_) g->edit();
    }

    // How many files each process has open, in the order started.
    std::vector<std::uint64_t> holders() const {
        std::vector<std::uint64_t> out;
        for (auto& p : cluster_.procs) out.push_back(cluster_gauge(p->port, "zelto_files_open"));
        return out;
    }
    // Every file held once, and no process over half of them unless it held as many before.
    bool spread_as_before(const std::vector<std::uint64_t>& before, const std::vector<std::uint64_t>& h) const {
        std::uint64_t sum = 0;
        for (std::uint64_t n : h) sum += n;
        if (sum != ids_.size() || h.size() != before.size()) return false;
        for (std::size_t i = 0; i < h.size(); ++i)
            if (2 * h[i] > ids_.size() && h[i] > before[i]) return false;
        return true;
    }

    // Each file's log holds seqs 1..N, every guest's batches once each, and nothing else.
    void expect_stored_once() {
        auto store = open_postgres_store(pg_->url());
        ASSERT_TRUE(store) << store.error();
        for (std::size_t f = 0; f < ids_.size(); ++f) {
            auto batches = (*store)->batches_after(ids_[f], 0);
            ASSERT_TRUE(batches) << batches.error();
            std::multiset<std::pair<std::uint32_t, std::uint64_t>> stored;
            for (std::size_t i = 0; i < batches->size(); ++i) {
                EXPECT_EQ((*batches)[i].seq, i + 1) << "file " << f;
                stored.emplace(static_cast<std::uint32_t>((*batches)[i].author), (*batches)[i].batch_id);
            }
            std::multiset<std::pair<std::uint32_t, std::uint64_t>> sent;
            for (auto& g : guests_)
                if (g->file == f)
                    for (std::uint64_t b = 1; b <= g->batch; ++b) sent.emplace(g->client, b);
            EXPECT_EQ(stored, sent) << "file " << f;
        }
    }

    void SetUp() override {
        ServerCluster::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(start_behind_proxy(cluster_));
    }

    ProxiedCluster cluster_;
    // How guests added from here on are set up past the program's own settings.
    std::optional<AppLink::GuestHook> hook_;
    std::vector<std::string> ids_;
    std::vector<std::string> links_;
    DayGuests guests_;
};

// What `systemctl restart` does to each process in turn: a stop (SIGTERM) closes its guests to come
// back, they go on through the proxy to the others, and the process is started again.
TEST_F(ServerClusterDays, ARollingRestartOfEveryProcessThrowsNobodyOut) {
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(populate(4, 3));
    edit_all();
    ASSERT_NO_FATAL_FAILURE(settle("before the restarts"));
    for (std::size_t i = 0; i < cluster_.procs.size(); ++i) {
        SCOPED_TRACE(fmt::format("process {}", i));
        // On their way while the process stops. No later batch goes before the guests are settled: the
        // server drops a batch older than one it has taken, and the replica resends in order.
        edit_all();
        const int status = cluster_.procs[i]->run->stop(SIGTERM);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ASSERT_NO_FATAL_FAILURE(restart(cluster_, i));
        ASSERT_TRUE(testkit::wait_until([&] { return cluster_.proxy->server_state(i) == "UP"; }, std::chrono::seconds(30)));
        ASSERT_NO_FATAL_FAILURE(settle("after a restart"));
        edit_all();
        ASSERT_NO_FATAL_FAILURE(settle("editing after a restart"));
    }
    // Every file was on one of them: each of its guests was sent on and welcomed again.
    for (auto& g : guests_) EXPECT_GE(g->welcomes, 2U) << "file " << g->file;
    ASSERT_NO_FATAL_FAILURE(expect_stored_once());
}

// A rolling restart at a person's pace: each process stopped (SIGTERM), away long enough for the proxy
// to see it down, and started again. Its files are taken up by another process at once and stay there
// once it is back: a guest who comes to such a file afterwards goes straight to its new process, and
// nobody already in is sent on a second time ("this file moves to another server process").
TEST_F(ServerClusterDays, ARollingRestartMovesEachFileOnce) {
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(populate(3, 2));
    edit_all();
    ASSERT_NO_FATAL_FAILURE(settle("before the restarts"));
    for (std::size_t i = 0; i < cluster_.procs.size(); ++i) {
        SCOPED_TRACE(fmt::format("process {}", i));
        edit_all();
        const int status = cluster_.procs[i]->run->stop(SIGTERM);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ASSERT_TRUE(testkit::wait_until(
            [&] {
                for (auto& g : guests_) g->poll();
                return cluster_.proxy->server_state(i).starts_with("DOWN");
            },
            std::chrono::seconds(30)));
        ASSERT_NO_FATAL_FAILURE(settle("with the process away"));
        ASSERT_NO_FATAL_FAILURE(restart(cluster_, i));
        ASSERT_TRUE(testkit::wait_until([&] { return cluster_.proxy->server_state(i) == "UP"; }, std::chrono::seconds(30)));
        // Newcomers to every file, the moved ones among them, once the process is back.
        for (std::size_t f = 0; f < ids_.size(); ++f) add_guest(f);
        ASSERT_NO_FATAL_FAILURE(settle("newcomers after the restart"));
        edit_all();
        ASSERT_NO_FATAL_FAILURE(settle("editing after the restart"));
    }
    // Each loss a guest had: the restarts' own, never a move of a file that had moved already.
    for (std::size_t k = 0; k < guests_.size(); ++k)
        for (const auto& [id, e] : guests_[k]->app.polled.seen) {
            const auto* st = std::get_if<net_event::Status>(&e);
            const auto* r = st ? std::get_if<status::Reconnecting>(&st->status) : nullptr;
            if (r) {
                EXPECT_EQ(r->reason.find(kFileMoves), std::string::npos) << "guest " << k << " of file " << guests_[k]->file;
            }
        }
    // Told, not held to: how long each was out at most, a loaded machine's seconds being longer.
    double longest = 0;
    for (auto& g : guests_) {
        std::optional<std::chrono::steady_clock::time_point> lost;
        for (std::size_t n = 0; n < g->app.polled.seen.size() && n < g->at.size(); ++n) {
            const auto& e = g->app.polled.seen[n].second;
            if (const auto* st = std::get_if<net_event::Status>(&e); st && std::holds_alternative<status::Reconnecting>(st->status)) {
                if (!lost) lost = g->at[n];
            } else if (const auto* sv = std::get_if<net_event::Server>(&e); sv && std::holds_alternative<Welcome>(sv->message) && lost) {
                longest = std::max(longest, std::chrono::duration<double>(g->at[n] - *lost).count());
                lost.reset();
            }
        }
    }
    std::printf("the longest a guest was out in the rolling restart: %.1f s\n", longest);
    ASSERT_NO_FATAL_FAILURE(expect_stored_once());
}

// The database restarted (a fraction of a second away) and stopped outright for seven seconds under
// live sessions: the processes keep trying it, their guests keep reconnecting, and once it is back
// everyone is in again with nothing lost.
TEST_F(ServerClusterDays, ADatabaseRestartAndASevenSecondStopThrowNobodyOut) {
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(populate(3, 2));
    edit_all();
    ASSERT_NO_FATAL_FAILURE(settle("before the database went"));
    struct Outage {
        const char* what;
        bool immediate;
    };
    for (const Outage& o : {Outage{"a restart", false}, Outage{"seven seconds stopped", true}}) {
        SCOPED_TRACE(o.what);
        std::vector<std::size_t> before;
        for (auto& g : guests_) before.push_back(g->welcomes);
        // On their way as the database goes; nothing later is sent before everyone is back (the
        // server drops a batch older than one it has taken, and the replica resends in order).
        edit_all();
        if (o.immediate) {
            ASSERT_TRUE(pg_->stop_now());
            // The outage itself, not a wait for anything: the database stays away this long.
            std::this_thread::sleep_for(std::chrono::seconds(7));
        } else {
            ASSERT_TRUE(pg_->stop());
        }
        ASSERT_TRUE(pg_->restart());
        // Their processes' leases went with the database's sessions: each guest is closed, once the
        // process sees it, and comes back.
        EXPECT_TRUE(rejoined(before));
        ASSERT_NO_FATAL_FAILURE(settle(o.what));
        edit_all();
        ASSERT_NO_FATAL_FAILURE(settle(o.what));
    }
    // Every process is healthy again, the idle ones too.
    for (auto& p : cluster_.procs)
        EXPECT_TRUE(testkit::wait_until([&] { return cluster_gauge(p->port, "zelto_can_serve") == 1; }, std::chrono::seconds(30)));
    ASSERT_NO_FATAL_FAILURE(expect_stored_once());
}

// A database stop longer than a guest's tries last: behind the proxy every process fails its health
// check, so the proxy answers each try itself with a 503. That is the server not there yet, not a
// wrong kind of server: the guests keep trying past their limit, and once the database is back every
// one is in again, what it made meanwhile stored.
TEST_F(ServerClusterDays, BehindTheProxyADatabaseStopOutlastingEveryGuestsTriesThrowsNobodyOut) {
    if (IsSkipped()) return;
    constexpr std::uint32_t kTries = 2;
    hook_ = AppLink::GuestHook{[](GuestConfig c) {
        c.max_attempts = kTries;
        c.backoff_max = std::chrono::milliseconds(500);
        return c;
    }};
    ASSERT_NO_FATAL_FAILURE(populate(2, 2));
    edit_all();
    ASSERT_NO_FATAL_FAILURE(settle("before the database went"));
    std::vector<std::size_t> before = welcomes();
    ASSERT_TRUE(pg_->stop_now());
    // Made while the database is away: kept, and sent once each guest is welcomed again.
    edit_all();
    // The proxy's 503s, each a try, well past what a guest would give up after.
    const bool outlasted = testkit::wait_until(
        [&] {
            bool all = true;
            for (auto& g : guests_) {
                g->poll();
                all = all && g->proxy_answers("503") > 2 * kTries;
            }
            return all;
        },
        std::chrono::seconds(120));
    for (auto& g : guests_) EXPECT_EQ(g->app.failure(1), std::nullopt) << "file " << g->file;
    ASSERT_TRUE(outlasted);
    // The proxy's page says it in the server's words.
    EXPECT_NE(cluster_http_get(cluster_.proxy->port, "/?file=x").find("the server's database is unavailable"), std::string::npos);
    edit_all();
    ASSERT_TRUE(pg_->restart());
    EXPECT_TRUE(rejoined(before));
    ASSERT_NO_FATAL_FAILURE(settle("after the database came back"));
    edit_all();
    ASSERT_NO_FATAL_FAILURE(settle("editing after the database came back"));
    ASSERT_NO_FATAL_FAILURE(expect_stored_once());
}

// A database outage under thirty files, the processes finding the database again one after another:
// each loses its leases and turns its guests away, and the first the proxy sees back takes the files
// of every guest that returns meanwhile (here all of them: the other two are away, killed, until
// everyone is in). Once the others are back the files go back where they were before, so no process
// holds more than half of them unless it did before, and nothing was lost on the way. A guest that
// returns while the proxy has its process down for a moment (a slow program's health check) may stay
// with the one that gave its file back: spread is what is asked, not each file's old place.
TEST_F(ServerClusterDays, AfterADatabaseStopNoProcessHoldsMostFiles) {
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(populate(30, 1));
    edit_all();
    ASSERT_NO_FATAL_FAILURE(settle("before the database went"));
    const auto placed = holders();
    const auto before = welcomes();
    ASSERT_TRUE(pg_->stop_now());
    const auto lost = [&] {
        return std::ranges::all_of(cluster_.procs, [](auto& p) { return cluster_gauge(p->port, "zelto_can_serve") == 0; });
    };
    ASSERT_TRUE(testkit::wait_until(lost, std::chrono::seconds(60)));
    // The others are away until everyone is in again: the database comes back once the proxy has
    // seen them gone, so only the first process can take the returning guests.
    for (std::size_t i = 1; i < cluster_.procs.size(); ++i) cluster_.procs[i]->run->stop(SIGKILL);
    for (std::size_t i = 1; i < cluster_.procs.size(); ++i)
        ASSERT_TRUE(testkit::wait_until([&] { return cluster_.proxy->server_state(i) != "UP"; }, std::chrono::seconds(60)));
    ASSERT_TRUE(pg_->restart());
    ASSERT_TRUE(rejoined(before));
    ASSERT_NO_FATAL_FAILURE(settle("back on the first process"));
    const auto gathered = holders();
    EXPECT_EQ(gathered.front(), ids_.size());
    for (std::size_t i = 1; i < cluster_.procs.size(); ++i) ASSERT_NO_FATAL_FAILURE(restart(cluster_, i));
    for (std::size_t i = 1; i < cluster_.procs.size(); ++i)
        ASSERT_TRUE(testkit::wait_until([&] { return cluster_.proxy->server_state(i) == "UP"; }, std::chrono::seconds(60)));
    const auto up = std::chrono::steady_clock::now();
    std::vector<std::uint64_t> now;
    const bool balanced = testkit::wait_until(
        [&] {
            now = holders();
            bool in = true;
            for (auto& g : guests_) {
                g->poll();
                in = in && g->caught_up();
            }
            return in && spread_as_before(placed, now);
        },
        std::chrono::seconds(180));
    // Told, not held to: a loaded machine's seconds are longer.
    std::printf("files per process: %s before, %s once back, %s %.0f s after the others were up\n",
                fmt::format("{}", fmt::join(placed, "/")).c_str(), fmt::format("{}", fmt::join(gathered, "/")).c_str(),
                fmt::format("{}", fmt::join(now, "/")).c_str(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - up).count());
    EXPECT_TRUE(balanced) << fmt::format("{}", fmt::join(now, "/"));
    edit_all();
    ASSERT_NO_FATAL_FAILURE(settle("editing after the outage"));
    EXPECT_EQ(holders(), now);
    ASSERT_NO_FATAL_FAILURE(expect_stored_once());
}

// After a failover the moved file's guests stay with the process that took it; a soft
// reload starts a proxy whose table is empty, which sends the file's guests where its id hashes: to
// the process that had it first, back by then. That one tells the holder, which hands the file over:
// newcomers get in, and those already in are sent on after it. Nobody is stranded.
TEST_F(ServerClusterDays, ASoftProxyReloadAfterAFailoverStrandsNobody) {
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(populate(1, 2));
    edit_all();
    ASSERT_NO_FATAL_FAILURE(settle("before the failover"));
    const std::size_t first = serving();
    ASSERT_LT(first, cluster_.procs.size());
    const auto before = welcomes();
    cluster_.procs[first]->run->stop(SIGKILL);
    ASSERT_TRUE(rejoined(before));
    ASSERT_NO_FATAL_FAILURE(settle("after the failover"));
    const std::size_t holder = serving();
    ASSERT_LT(holder, cluster_.procs.size());
    ASSERT_NO_FATAL_FAILURE(restart(cluster_, first));
    ASSERT_TRUE(testkit::wait_until([&] { return cluster_.proxy->server_state(first) == "UP"; }, std::chrono::seconds(30)));

    ASSERT_TRUE(cluster_.proxy->reload());
    for (int i = 0; i < 3; ++i) add_guest(0);
    ASSERT_NO_FATAL_FAILURE(settle("joining after the reload"));
    edit_all();
    ASSERT_NO_FATAL_FAILURE(settle("editing after the reload"));
    for (auto& g : guests_) EXPECT_EQ(g->app.welcome(1)->session, guests_.front()->app.welcome(1)->session);
    // The file is where the new proxy sends it, everyone there.
    EXPECT_EQ(cluster_gauge(cluster_.procs[first]->port, "zelto_guests"), guests_.size());
    EXPECT_EQ(cluster_gauge(cluster_.procs[holder]->port, "zelto_files_open"), 0U);
    ASSERT_NO_FATAL_FAILURE(expect_stored_once());
}

// After a failover a moved file stays with the process that took it while it is used; idle past the
// table's time, it goes back where its id hashes, to the process that had it first and is back.
TEST_F(ServerClusterDays, AMovedFileGoesBackWhereItBelongsOnceIdle) {
    if (IsSkipped()) return;
    std::vector<std::uint16_t> ports;
    for (auto& p : cluster_.procs) ports.push_back(p->port);
    cluster_.proxy.reset();
    cluster_.proxy = ClusterProxy::start(dir_.path, ports, {}, "3s");
    ASSERT_TRUE(cluster_.proxy);
    cluster_.front = ServerAddress{"127.0.0.1:" + std::to_string(cluster_.proxy->port), "/", false};
    ASSERT_NO_FATAL_FAILURE(populate(1, 2));
    const std::size_t first = serving();
    ASSERT_LT(first, cluster_.procs.size());
    const auto before = welcomes();
    cluster_.procs[first]->run->stop(SIGKILL);
    ASSERT_TRUE(rejoined(before));
    const std::size_t holder = serving();
    ASSERT_LT(holder, cluster_.procs.size());
    ASSERT_NO_FATAL_FAILURE(restart(cluster_, first));
    ASSERT_TRUE(testkit::wait_until([&] { return cluster_.proxy->server_state(first) == "UP"; }, std::chrono::seconds(30)));

    // Everyone leaves; the table forgets the file once no request has named it for its time.
    for (auto& g : guests_) g->app.link.close_session(1);
    guests_.clear();
    ASSERT_TRUE(testkit::wait_until([&] { return cluster_gauge(cluster_.procs[holder]->port, "zelto_files_open") == 0; },
                                    std::chrono::seconds(30)));
    ASSERT_TRUE(testkit::wait_until([&] { return cluster_.proxy->table().find(ids_[0]) == std::string::npos; },
                                    std::chrono::seconds(60)));
    add_guest(0).edit();
    ASSERT_NO_FATAL_FAILURE(settle("opened again"));
    EXPECT_EQ(serving(), first);
}

}  // namespace
}  // namespace zelto::server
