// Several server processes on one PostgreSQL database: each file served by the one process that
// holds its lease, a dead process's files taken over by another, nothing accepted lost and no seq
// given twice.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <future>
#include <functional>
#include <mutex>
#include <filesystem>
#include <fstream>
#include <set>

#include "forwarded_exchange.hpp"
#include "leased_server.hpp"
#include "raw_ws_client.hpp"
#include "server_cluster_fixture.hpp"
#include "server_script_runner.hpp"
#include "zelto_test_paths.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/lease_proof.hpp"
#include "zelto/collab_net/manage/manage_requests.hpp"
#include "zelto/collab_net/manage/manage_upload.hpp"
#include "zelto/server/file_leases.hpp"
#include "zelto/server/server_store.hpp"
#include "zelto/server/zelto_server.hpp"
#include "zelto/testkit/required_install.hpp"
#include "zelto/testkit/wait_until.hpp"

namespace zelto::server {
namespace {

TEST_F(ServerCluster, AFileIsServedByOneProcessAndTakenOverWhenItDies) {
    std::optional<ServerProcess> a;
    std::optional<ServerProcess> b;
    AppLink ann;
    ASSERT_NO_FATAL_FAILURE(start_two_with_ann(a, b, ann));
    ann.rename_doc(1, "a1", 1);
    ann.rename_doc(1, "a2", 2);
    ASSERT_TRUE(ann.until([&](const Seen&) { return ann.names(1).size() == 2; }));

    // The other process can't take the file while the first serves it: the newcomer is sent to try
    // again, counted as a lease's refusal (not as the server's capacity).
    AppLink bob;
    ASSERT_TRUE(bob.link.join(1, edit_link(*b), "Bob"));
    ASSERT_TRUE(cluster_turned_away(bob, 1)) << bob.failure(1).value_or("welcomed");
    const std::string page = cluster_http_get(b->port, "/metrics");
    EXPECT_EQ(page.find("zelto_refusals_total{reason=\"lease\"} 0"), std::string::npos) << page;
    EXPECT_NE(page.find("zelto_refusals_total{reason=\"capacity\"} 0"), std::string::npos) << page;
    bob.link.close_session(1);

    // The first dies; Ann comes back through the other from where she stood.
    const Welcome* first = ann.welcome(1);
    ASSERT_NE(first, nullptr);
    const ResumePoint resume{first->session, ann.accepted(1).back().seq, first->client_id, first->secret};
    a->run->stop(SIGKILL);
    ann.link.close_session(1);
    ASSERT_TRUE(ann.link.join_with(2, edit_link(*b), "Ann", resume));
    ASSERT_TRUE(ann.until([&](const Seen&) { return ann.welcome(2) != nullptr || ann.failure(2); }));
    const Welcome* back = ann.welcome(2);
    ASSERT_NE(back, nullptr) << ann.failure(2).value_or("");
    EXPECT_EQ(back->session, resume.session);
    EXPECT_EQ(back->client_id, resume.client_id);
    const auto* delta = std::get_if<DeltaCatchUp>(&back->catch_up);
    ASSERT_NE(delta, nullptr) << "the rejoin got the whole file again";
    EXPECT_TRUE(delta->batches.empty());
    const std::uint64_t ann_seq = back->seq;
    ann.rename_doc(2, "a3", 3);
    ASSERT_TRUE(ann.until([&](const Seen&) { return ann.names(2) == std::vector<std::string>{"a3"}; }));

    // A fresh join sees everything accepted, each seq stored once.
    AppLink cat;
    ASSERT_TRUE(cat.link.join(1, edit_link(*b), "Cat"));
    ASSERT_TRUE(cat.until([&](const Seen&) { return cat.welcome(1) != nullptr || cat.failure(1); }));
    ASSERT_NE(cat.welcome(1), nullptr) << cat.failure(1).value_or("");
    EXPECT_EQ(ann_seq, 2U);
    EXPECT_EQ(cat.welcome(1)->seq, ann.accepted(2).back().seq);
    EXPECT_EQ(stored_seqs(), (std::vector<std::uint64_t>{1, 2, 3}));

    // A returning process gets the file only once its session is idle: a first join there keeps
    // trying by itself until then.
    auto again = start();
    ASSERT_TRUE(again);
    AppLink dan;
    ASSERT_TRUE(dan.link.join(1, edit_link(*again), "Dan"));
    ASSERT_TRUE(cluster_turned_away(dan, 1)) << dan.failure(1).value_or("welcomed");
    ann.link.close_session(2);
    cat.link.close_session(1);
    ASSERT_TRUE(dan.until([&](const Seen&) { return dan.welcome(1) != nullptr || dan.failure(1); }));
    EXPECT_NE(dan.welcome(1), nullptr) << "the returning process never got the idle file: " << dan.failure(1).value_or("");
}

#ifdef ZELTO_RUN_PATH
// A script's `collab.join` turned away by a process that can't take the file's lease keeps trying, as
// the app does, and is in once the file is free there.
TEST_F(ServerCluster, ARunnersJoinTurnedAwayKeepsTryingUntilItIsIn) {
    std::optional<ServerProcess> a;
    std::optional<ServerProcess> b;
    AppLink ann;
    ASSERT_NO_FATAL_FAILURE(start_two_with_ann(a, b, ann));

    test::ScriptRunner runner;
    ASSERT_FALSE(runner.run("file.new", Json{{"name", "Scripted"}}).contains("error"));
    const Json joined = runner.run("collab.join", Json{{"link", edit_link(*b)}});
    ASSERT_FALSE(joined.contains("error")) << joined.dump();
    auto status_is = [&](std::initializer_list<std::string_view> wanted) {
        std::string last;
        const bool seen = testkit::wait_until(
            [&] {
                last = runner.run("collab.peers", Json::object()).value("status", "");
                return std::ranges::find(wanted, last) != wanted.end();
            },
            std::chrono::seconds(60), std::chrono::milliseconds(20));
        return seen ? last : "never, last " + last;
    };
    EXPECT_EQ(status_is({"reconnecting", "failed", "live"}), "reconnecting");
    ann.link.close_session(1);
    EXPECT_EQ(status_is({"failed", "live"}), "live");
}
#endif

// A guest whose reconnect reaches a process that can't take its file's lease is closed to come
// back, not refused: it keeps trying and is welcomed into its session once the lease is free.
// The answer to a live session's upgrade: the lease header comes only from the process holding
// the file's lease, taken there when it was free by an upgrade that proves a link of the file, so the
// proxy keeps the file nowhere else; a stranger's upgrade takes no lease and opens nothing.
TEST_F(ServerCluster, AnUpgradeSaysTheLeaseIsHeldOnlyWhereItIs) {
    auto a = start();
    auto b = start();
    ASSERT_TRUE(a && b);
    publish(*a);
    // The upgrade's answer, up to the blank line; the connection stays open while `keep` lives.
    auto upgrade = [](std::uint16_t port, std::string_view target, int& keep) {
        bool connected = false;
        keep = cluster_connect(port, connected);
        const std::string req = fmt::format(
            "GET {} HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
            target);
        std::string out;
        if (!connected || ::write(keep, req.data(), req.size()) != static_cast<ssize_t>(req.size())) return out;
        char c = 0;
        while (out.find("\r\n\r\n") == std::string::npos && ::read(keep, &c, 1) == 1) out.push_back(c);
        return out;
    };
    const std::string held = fmt::format("\r\n{}: {}\r\n", kLeaseHeader, kLeaseHeld);
    const std::string here = "/?file=" + file_;
    const std::string proved = fmt::format("{}&{}={}", here, kLeaseProofParam, lease_proof(token_));
    const std::string wrong = fmt::format("{}&{}={}", here, kLeaseProofParam, lease_proof("not-the-token"));
    struct Case {
        const char* what;
        const ServerProcess* at;
        std::string target;
        bool says_held;
    };
    // In order: strangers' upgrades take nothing, then one with the link's proof takes the free lease at
    // `a` and keeps it open.
    const std::vector<Case> cases{
        {"a free lease, an upgrade without a proof", &*a, here, false},
        {"a free lease, an upgrade with a wrong proof", &*a, wrong, false},
        {"a free lease, taken by an upgrade with the link's proof", &*a, proved, true},
        {"the process holding it, with the proof", &*a, proved, true},
        {"the process holding it, without a proof", &*a, here, true},
        {"another process while it is held", &*b, proved, false},
        {"a file nobody stored", &*b, "/?file=nothing-stored-here", false},
        {"no file named", &*b, "/", false},
    };
    std::vector<int> open;
    for (const Case& c : cases) {
        int fd = -1;
        const std::string answer = upgrade(c.at->port, c.target, fd);
        open.push_back(fd);
        EXPECT_NE(answer.find(" 101 "), std::string::npos) << c.what << ": " << answer;
        EXPECT_EQ(answer.find(held) != std::string::npos, c.says_held) << c.what << ": " << answer;
        // Before the proof came, no upgrade opened the file.
        if (c.target != proved && !c.says_held) {
            EXPECT_EQ(cluster_gauge(c.at->port, "zelto_files_open"), 0U) << c.what;
        }
    }
    EXPECT_EQ(cluster_gauge(a->port, "zelto_files_open"), 1U);
    EXPECT_EQ(cluster_gauge(b->port, "zelto_files_open"), 0U);
    // Connections that end before their hello let the lease go: the other process can take it.
    for (int fd : open) ::close(fd);
    ASSERT_TRUE(testkit::wait_until([&] { return cluster_gauge(a->port, "zelto_files_open") == 0; }, std::chrono::seconds(30)));
    // The gauge falls as the file closes, a moment before its lease is let go: until then `b` answers as
    // a process that can't take it, and an app would try again.
    std::string last;
    const bool taken = testkit::wait_until(
        [&] {
            int fd = -1;
            last = upgrade(b->port, proved, fd);
            ::close(fd);
            return last.find(held) != std::string::npos;
        },
        std::chrono::seconds(30), std::chrono::milliseconds(20));
    EXPECT_TRUE(taken) << last;
}

TEST_F(ServerCluster, AReconnectThatFindsTheLeaseTakenTriesAgainUntilItIsFree) {
    auto a = start();
    ASSERT_TRUE(a);
    publish(*a);
    const std::uint16_t port = a->port;
    AppLink ann;
    ASSERT_TRUE(ann.link.join(1, edit_link(*a), "Ann"));
    ASSERT_TRUE(ann.until([&](const Seen&) { return ann.welcome(1) != nullptr || ann.failure(1); }));
    ASSERT_FALSE(ann.failure(1)) << *ann.failure(1);

    // The process dies; while something else holds the file, one back at its address can't take it.
    a->run->stop(SIGKILL);
    auto held = open_postgres_leases(pg_->url());
    ASSERT_TRUE(held) << held.error();
    ASSERT_TRUE(testkit::wait_until(
        [&] {
            auto c = test::claim_waited(**held, file_);
            return c && *c == LeaseClaim::held;
        },
        std::chrono::seconds(30)));
    auto back = ServerProcess::start(data_, {"--db", pg_->url()}, port);
    ASSERT_TRUE(back);
    const auto poll_ann = [&] {
        for (auto& e : ann.link.poll_events()) ann.polled.seen.push_back(std::move(e));
    };
    ASSERT_TRUE(testkit::wait_until(
        [&] {
            poll_ann();
            return ann.failure(1) ||
                   cluster_http_get(back->port, "/metrics").find("zelto_refusals_total{reason=\"lease\"} 0") == std::string::npos;
        },
        std::chrono::seconds(60)));
    poll_ann();
    ASSERT_FALSE(ann.failure(1)) << *ann.failure(1);

    (*held)->release(file_);
    ASSERT_TRUE(ann.until([&](const Seen&) { return ann.welcome(1, 1) != nullptr || ann.failure(1); }));
    ASSERT_FALSE(ann.failure(1)) << *ann.failure(1);
    EXPECT_EQ(ann.welcome(1, 1)->session, ann.welcome(1)->session);
    ann.rename_doc(1, "back", 1);
    ASSERT_TRUE(ann.until([&](const Seen&) { return !ann.accepted(1).empty() || ann.failure(1); }));
    EXPECT_FALSE(ann.failure(1)) << ann.failure(1).value_or("");
}

// Files kept for an owner go when unopened past their time, but never while another process serves
// one: the sweep of a process that doesn't have the file open must not remove it under its guests.
TEST_F(ServerCluster, TheIdleSweepLeavesAFileAnotherProcessServes) {
    auto a = test::start_configured(data_, "open = true\nidle_secs = 60\n", {"--db", pg_->url()});
    ASSERT_TRUE(a);
    ManageTarget t;
    t.server = address(*a);
    auto up = manage_upload(t, std::nullopt, "Poster", doc_new_document("Poster"));
    ASSERT_TRUE(up) << up.error().text;
    file_ = up->join_file;
    token_ = up->join_token;
    AppLink ann;
    ASSERT_TRUE(ann.link.join(1, edit_link(*a), "Ann"));
    ASSERT_TRUE(ann.until([&](const Seen&) { return cluster_settled(ann, 1); }));
    ASSERT_FALSE(ann.failure(1)) << *ann.failure(1);

    // Another process on the database, a day past the file's idle time.
    auto store = open_postgres_store(pg_->url());
    auto leases = open_postgres_leases(pg_->url());
    ASSERT_TRUE(store && leases);
    ServerConfig c;
    c.db = pg_->url();
    ZeltoServer other(c, std::move(*store), key_, {});
    other.attach_leases(std::move(*leases));
    const auto later = static_cast<std::uint64_t>(std::time(nullptr)) + 24 * 3600;
    EXPECT_TRUE(other.sweep_idle(later).empty()) << "a file in use was swept";
    ann.rename_doc(1, "still here", 1);
    ASSERT_TRUE(ann.until([&](const Seen&) { return !ann.accepted(1).empty() || ann.failure(1); }));
    EXPECT_FALSE(ann.failure(1)) << *ann.failure(1);

    // Once its guests are gone and the lease with them, the sweep takes it.
    ann.link.close_session(1);
    EXPECT_TRUE(testkit::wait_until([&] { return other.sweep_idle(later) == std::vector<std::string>{file_}; },
                                    std::chrono::seconds(30)));
    auto check = open_postgres_store(pg_->url());
    ASSERT_TRUE(check);
    EXPECT_FALSE(*(*check)->file(file_));
}

TEST_F(ServerCluster, BehindTheProxyAGuestRejoinsWhenItsProcessDiesAndNothingAcceptedIsLost) {
    ProxiedCluster cluster;
    ASSERT_NO_FATAL_FAILURE(start_behind_proxy(cluster));
    if (IsSkipped()) return;
    auto& procs = cluster.procs;
    const ServerAddress& front = cluster.front;
    {
        ManageTarget t;
        t.server = front;
        auto up = manage_upload(t, key_, "Poster", doc_new_document("Poster"));
        ASSERT_TRUE(up) << up.error().text;
        file_ = up->join_file;
        token_ = up->join_token;
    }
    const std::string link = invite_ws_link(Invite{front, file_, token_, std::nullopt});

    // A join that reaches a process other than the file's is closed to be tried again.
    auto join_through = [&](AppLink& app, std::uint64_t& session, const std::string& name, std::optional<ResumePoint> resume) {
        for (int tries = 0; tries < 50; ++tries) {
            ++session;
            EXPECT_TRUE(app.link.join_with(session, link, name, resume));
            if (!app.until([&](const Seen&) { return app.welcome(session) != nullptr || app.failure(session); })) return false;
            if (app.welcome(session) != nullptr) return true;
            app.link.close_session(session);
        }
        return false;
    };

    AppLink ann;
    std::uint64_t s = 0;
    ASSERT_TRUE(join_through(ann, s, "Ann", std::nullopt));
    std::uint64_t batch = 0;
    std::vector<std::uint64_t> seen_accepted;
    for (int kill = 0; kill < 2; ++kill) {
        for (int i = 0; i < 3; ++i) {
            ++batch;
            ann.rename_doc(s, fmt::format("n{}", batch), batch);
        }
        ASSERT_TRUE(ann.until([&](const Seen&) { return !ann.accepted(s).empty() && ann.accepted(s).back().batch_id == batch; }));
        for (const Accepted& a : ann.accepted(s)) seen_accepted.push_back(a.seq);
        // The process serving the file is the one with a file open.
        std::size_t serving = procs.size();
        for (std::size_t i = 0; i < procs.size(); ++i)
            if (procs[i] && cluster_http_get(procs[i]->port, "/metrics").find("zelto_files_open 1") != std::string::npos)
                serving = i;
        ASSERT_LT(serving, procs.size());
        const Welcome* w = ann.welcome(s);
        ASSERT_NE(w, nullptr);
        const ResumePoint resume{w->session, ann.accepted(s).back().seq, w->client_id, w->secret};
        procs[serving]->run->stop(SIGKILL);
        ann.link.close_session(s);
        ASSERT_TRUE(join_through(ann, s, "Ann", resume));
        const auto* delta = std::get_if<DeltaCatchUp>(&ann.welcome(s)->catch_up);
        ASSERT_NE(delta, nullptr);
        EXPECT_TRUE(delta->batches.empty());
        // The dead one is started again where the proxy knows it.
        ASSERT_NO_FATAL_FAILURE(restart(cluster, serving));
    }
    ann.rename_doc(s, "last", ++batch);
    ASSERT_TRUE(ann.until([&](const Seen&) { return !ann.accepted(s).empty() && ann.accepted(s).back().batch_id == batch; }));
    seen_accepted.push_back(ann.accepted(s).back().seq);

    std::vector<std::uint64_t> want;
    for (std::uint64_t i = 1; i <= batch; ++i) want.push_back(i);
    EXPECT_EQ(seen_accepted, want);
    EXPECT_EQ(stored_seqs(), want);
}

// The proxy sends every guest of a file to the process serving it, so each join is taken at once;
// a killed process's guests come back by themselves, each of its files whole on one live process.
TEST_F(ServerCluster, BehindTheProxyAFilesGuestsReachOneProcessAndAKilledOnesFilesMove) {
    ProxiedCluster cluster;
    ASSERT_NO_FATAL_FAILURE(start_behind_proxy(cluster));
    if (IsSkipped()) return;
    auto& procs = cluster.procs;
    {
        // The processes go by the proxy's X-Forwarded-For: one a client writes itself names nobody.
        ManageTarget t;
        t.server = cluster.front;
        auto blocked = manage_with_key(t, key_, {manage::admin::Operator9{"ip:203.0.113.7"}});
        ASSERT_TRUE(blocked) << blocked.error().text;
        EXPECT_NE(test::forwarded_resolve(procs[0]->port, "203.0.113.7").find("your address is blocked"), std::string::npos);
        EXPECT_NE(test::forwarded_resolve(cluster.proxy->port, "203.0.113.7").find("no file has that join code"),
                  std::string::npos);
    }
    constexpr std::size_t kFiles = 6;
    constexpr std::size_t kGuestsPerFile = 3;
    struct Guest {
        AppLink app;
        std::uint64_t batch = 0;
    };
    std::vector<std::unique_ptr<Guest>> guests;
    for (std::size_t f = 0; f < kFiles; ++f) {
        ManageTarget t;
        t.server = cluster.front;
        auto up = manage_upload(t, key_, fmt::format("File {}", f), doc_new_document("Poster"));
        ASSERT_TRUE(up) << up.error().text;
        const std::string link = invite_ws_link(Invite{cluster.front, up->join_file, up->join_token, std::nullopt});
        for (std::size_t i = 0; i < kGuestsPerFile; ++i) {
            auto& g = guests.emplace_back(std::make_unique<Guest>());
            ASSERT_TRUE(g->app.link.join(1, link, "G"));
            ASSERT_TRUE(g->app.until([&](const Seen&) { return g->app.welcome(1) != nullptr || g->app.failure(1); }));
            ASSERT_EQ(g->app.failure(1), std::nullopt) << "file " << f << ", guest " << i;
        }
    }
    auto sum = [&](std::string_view gauge) {
        std::uint64_t n = 0;
        for (auto& p : procs)
            if (p) n += cluster_gauge(p->port, gauge);
        return n;
    };
    EXPECT_EQ(sum("zelto_files_open"), kFiles);
    EXPECT_EQ(sum("zelto_guests"), kFiles * kGuestsPerFile);
    auto edit_round = [&](std::string_view name) {
        for (auto& g : guests) g->app.rename_doc(1, std::string(name), ++g->batch);
        for (auto& g : guests)
            ASSERT_TRUE(g->app.until([&](const Seen&) {
                for (const Accepted& a : g->app.accepted(1))
                    if (a.batch_id == g->batch) return true;
                return false;
            }));
    };
    ASSERT_NO_FATAL_FAILURE(edit_round("before"));

    std::size_t victim = 0;
    for (std::size_t i = 1; i < procs.size(); ++i)
        if (cluster_gauge(procs[i]->port, "zelto_files_open") > cluster_gauge(procs[victim]->port, "zelto_files_open")) victim = i;
    const std::uint64_t moved = cluster_gauge(procs[victim]->port, "zelto_files_open");
    ASSERT_GT(moved, 0U);
    procs[victim]->run->stop(SIGKILL);
    procs[victim].reset();
    // Its guests reconnect through the proxy on their own and are welcomed back into their sessions.
    auto rejoined = [&] {
        std::uint64_t n = 0;
        for (auto& g : guests) {
            for (auto& e : g->app.link.poll_events()) g->app.polled.seen.push_back(std::move(e));
            n += g->app.welcome(1, 1) != nullptr ? 1 : 0;
        }
        return n;
    };
    ASSERT_TRUE(testkit::wait_until([&] { return rejoined() == moved * kGuestsPerFile; }, std::chrono::seconds(60)))
        << rejoined() << " of " << moved * kGuestsPerFile << " guests came back";
    for (auto& g : guests) {
        const Welcome* back = g->app.welcome(1, 1);
        if (back == nullptr) continue;
        EXPECT_EQ(back->session, g->app.welcome(1)->session);
        EXPECT_NE(std::get_if<DeltaCatchUp>(&back->catch_up), nullptr);
    }
    ASSERT_NO_FATAL_FAILURE(edit_round("after"));
    EXPECT_EQ(sum("zelto_files_open"), kFiles);
    EXPECT_EQ(sum("zelto_guests"), kFiles * kGuestsPerFile);
}

// A process frozen (stopped, not killed) keeps its database session, but not its files: its lease
// lapses within seconds and another process takes the file, while a guest sent there meanwhile keeps
// trying by itself. Thawed, the old holder accepts nothing more: its guest joins again where the
// file is served now, and a new guest reaches that process too.
TEST_F(ServerCluster, BehindTheProxyAFrozenHoldersFilesMoveAndItAcceptsNothingOnceThawed) {
    ProxiedCluster cluster;
    ASSERT_NO_FATAL_FAILURE(start_behind_proxy(cluster));
    if (IsSkipped()) return;
    auto& procs = cluster.procs;
    ASSERT_NO_FATAL_FAILURE(publish(*procs[0]));
    const std::string link = invite_ws_link(Invite{cluster.front, file_, token_, std::nullopt});
    AppLink ann;
    ASSERT_TRUE(ann.link.join(1, link, "Ann"));
    ASSERT_TRUE(ann.until([&](const Seen&) { return ann.welcome(1) != nullptr || ann.failure(1); }));
    ASSERT_EQ(ann.failure(1), std::nullopt);
    ann.rename_doc(1, "before", 1);
    ASSERT_TRUE(ann.until([&](const Seen&) { return !ann.accepted(1).empty(); }));
    std::size_t serving = procs.size();
    for (std::size_t i = 0; i < procs.size(); ++i)
        if (cluster_gauge(procs[i]->port, "zelto_files_open") == 1) serving = i;
    ASSERT_LT(serving, procs.size());

    struct Stopped {
        pid_t pid;
        bool on = true;
        void thaw() {
            if (std::exchange(on, false)) ::kill(pid, SIGCONT);
        }
        ~Stopped() { thaw(); }
    };
    Stopped stopped{procs[serving]->run->pid};
    ::kill(stopped.pid, SIGSTOP);
    ASSERT_TRUE(testkit::wait_until([&] { return cluster.proxy->server_state(serving) == "DOWN"; }, std::chrono::seconds(30)));
    AppLink bea;
    ASSERT_TRUE(bea.link.join(1, link, "Bea"));
    ASSERT_TRUE(bea.until([&](const Seen&) { return bea.welcome(1) != nullptr || bea.failure(1); }));
    ASSERT_NE(bea.welcome(1), nullptr) << bea.failure(1).value_or("");
    EXPECT_EQ(bea.welcome(1)->session, ann.welcome(1)->session);
    EXPECT_EQ(bea.welcome(1)->seq, 1U);
    std::size_t taken = procs.size();
    for (std::size_t i = 0; i < procs.size(); ++i)
        if (i != serving && cluster_gauge(procs[i]->port, "zelto_files_open") == 1) taken = i;
    ASSERT_LT(taken, procs.size());
    bea.rename_doc(1, "while frozen", 1);
    ASSERT_TRUE(bea.until([&](const Seen&) { return !bea.accepted(1).empty() || bea.failure(1); }));
    ASSERT_FALSE(bea.accepted(1).empty()) << bea.failure(1).value_or("");

    // Thawed: Ann's next batch is not taken by the process that lost the lease; she joins again and
    // it is accepted where the file is now.
    stopped.thaw();
    ann.rename_doc(1, "after", 2);
    bool resent = false;
    ASSERT_TRUE(ann.until([&](const Seen&) {
        const Welcome* w = ann.welcome(1, 1);
        // Unacknowledged, it goes again after the welcome, as the app's replica sends it.
        if (w != nullptr && ann.accepted(1).size() < 2 && !std::exchange(resent, true)) ann.rename_doc(1, "after", 2);
        return (w != nullptr && ann.accepted(1).size() >= 2) || ann.failure(1);
    }));
    ASSERT_FALSE(ann.failure(1)) << *ann.failure(1);
    EXPECT_EQ(ann.welcome(1, 1)->session, ann.welcome(1)->session);
    EXPECT_EQ(ann.accepted(1).back().seq, 3U) << "the thawed process accepted a batch";
    // She was told the process's hold on the file lapsed, not that the database is away.
    std::vector<std::string> told;
    for (const auto& [id, e] : ann.polled.seen)
        if (const auto* st = std::get_if<net_event::Status>(&e))
            if (const auto* r = std::get_if<status::Reconnecting>(&st->status)) told.push_back(r->reason);
    EXPECT_EQ(told, std::vector<std::string>{std::string(kLeasesLapsed)});
    ASSERT_TRUE(testkit::wait_until([&] { return cluster_gauge(procs[serving]->port, "zelto_files_open") == 0; },
                                    std::chrono::seconds(60)));
    // The proxy's checks see the thawed process again at their own pace, slow on a loaded machine.
    ASSERT_TRUE(testkit::wait_until([&] { return cluster.proxy->server_state(serving) == "UP"; }, std::chrono::seconds(120)));

    AppLink cara;
    ASSERT_TRUE(cara.link.join(1, link, "Cara"));
    ASSERT_TRUE(cara.until([&](const Seen&) { return cara.welcome(1) != nullptr || cara.failure(1); }));
    ASSERT_NE(cara.welcome(1), nullptr) << cara.failure(1).value_or("?");
    // All three with one process: where the file moved, or back with the thawed one, whose place the
    // proxy's table keeps, once a guest sent there has the holder hand the file back.
    EXPECT_TRUE(testkit::wait_until(
        [&] {
            return cluster_gauge(procs[taken]->port, "zelto_guests") == 3U || cluster_gauge(procs[serving]->port, "zelto_guests") == 3U;
        },
        std::chrono::seconds(120)));
    EXPECT_EQ(stored_seqs(), (std::vector<std::uint64_t>{1, 2, 3}));
}

// Guests over several files behind the proxy while the process serving the first file is killed
// twice: every batch a guest saw accepted is stored once, each file's seqs run 1..N with none
// given twice, and a fresh join gets the file at its last seq.
TEST_F(ServerCluster, GuestsOverSeveralFilesLoseNothingWhenProcessesAreKilled) {
    ProxiedCluster cluster;
    ASSERT_NO_FATAL_FAILURE(start_behind_proxy(cluster));
    if (IsSkipped()) return;
    auto& procs = cluster.procs;
    const ServerAddress& front = cluster.front;
    // Full size: 30 guests over 10 files.
    constexpr int kFiles = 10;
    constexpr int kGuestsPerFile = 3;
    std::vector<std::string> links;
    std::vector<std::string> ids;
    for (int f = 0; f < kFiles; ++f) {
        ManageTarget t;
        t.server = front;
        auto up = manage_upload(t, key_, fmt::format("File {}", f), doc_new_document("Poster"));
        ASSERT_TRUE(up) << up.error().text;
        ids.push_back(up->join_file);
        links.push_back(invite_ws_link(Invite{front, up->join_file, up->join_token, std::nullopt}));
    }
    struct Guest {
        AppLink app;
        int file = 0;
        std::uint64_t session = 0;
        std::uint64_t batch = 0;
        std::uint64_t last_seq = 0;
        std::uint64_t stream = 0;
        std::uint32_t client = 0;
        std::optional<std::string> secret;
        std::set<std::uint64_t> seen;
        std::string why;  // the last failed join's reason
    };
    std::vector<std::unique_ptr<Guest>> guests;
    auto join = [&](Guest& g, std::optional<ResumePoint> resume) {
        for (int tries = 0; tries < 200; ++tries) {
            ++g.session;
            EXPECT_TRUE(g.app.link.join_with(g.session, links[static_cast<std::size_t>(g.file)], "G", resume));
            if (!g.app.until([&](const Seen&) { return g.app.welcome(g.session) != nullptr || g.app.failure(g.session); })) {
                g.why = fmt::format("try {}: no answer", tries + 1);
                return false;
            }
            g.why = fmt::format("{} tries, the last: {}", tries + 1, g.app.failure(g.session).value_or("?"));
            if (const Welcome* w = g.app.welcome(g.session)) {
                g.stream = w->session;
                g.client = w->client_id;
                g.secret = w->secret;
                g.last_seq = w->seq;
                if (const auto* d = std::get_if<DeltaCatchUp>(&w->catch_up))
                    for (const Accepted& a : d->batches) g.seen.insert(a.seq);
                return true;
            }
            g.app.link.close_session(g.session);
        }
        return false;
    };
    for (int f = 0; f < kFiles; ++f)
        for (int i = 0; i < kGuestsPerFile; ++i) {
            guests.push_back(std::make_unique<Guest>());
            guests.back()->file = f;
            ASSERT_TRUE(join(*guests.back(), std::nullopt));
        }
    auto edit_round = [&]() {
        for (auto& g : guests) {
            ++g->batch;
            g->app.rename_doc(g->session, fmt::format("b{}", g->batch), g->batch);
        }
        for (auto& g : guests) {
            ASSERT_TRUE(g->app.until([&](const Seen&) {
                for (const Accepted& a : g->app.accepted(g->session))
                    if (a.author == g->client && a.batch_id == g->batch) return true;
                return false;
            })) << "file " << g->file << ": " << g->app.failure(g->session).value_or("no failure seen");
            for (const Accepted& a : g->app.accepted(g->session)) {
                g->seen.insert(a.seq);
                g->last_seq = std::max(g->last_seq, a.seq);
            }
        }
    };
    for (int kill = 0; kill < 2; ++kill) {
        edit_round();
        edit_round();
        std::size_t victim = procs.size();
        for (std::size_t i = 0; i < procs.size(); ++i)
            if (procs[i] && cluster_http_get(procs[i]->port, "/metrics").find("zelto_files_open 0") == std::string::npos)
                victim = i;
        ASSERT_LT(victim, procs.size());
        procs[victim]->run->stop(SIGKILL);
        // Everyone comes back through the proxy from where they stood, wherever their file went.
        for (auto& g : guests) {
            g->app.link.close_session(g->session);
            ASSERT_TRUE(join(*g, ResumePoint{g->stream, g->last_seq, g->client, g->secret})) << "file " << g->file << ": " << g->why;
        }
        // Back on its own port, as a restarted process is: a request the proxy was still retrying
        // there reaches it while another process holds the file, and must not draw the file to it.
        ASSERT_NO_FATAL_FAILURE(restart(cluster, victim));
    }
    edit_round();

    auto store = open_postgres_store(pg_->url());
    ASSERT_TRUE(store) << store.error();
    for (int f = 0; f < kFiles; ++f) {
        auto batches = (*store)->batches_after(ids[static_cast<std::size_t>(f)], 0);
        ASSERT_TRUE(batches) << batches.error();
        std::vector<std::uint64_t> stored;
        for (const StoredBatch& b : *batches) stored.push_back(b.seq);
        std::vector<std::uint64_t> want;
        for (std::uint64_t i = 1; i <= 5 * kGuestsPerFile; ++i) want.push_back(i);
        EXPECT_EQ(stored, want) << "file " << f;
        for (auto& g : guests) {
            if (g->file != f) continue;
            for (std::uint64_t seq : g->seen) {
                EXPECT_LE(seq, stored.size()) << "a batch seen accepted isn't stored";
            }
        }
        Guest probe;
        probe.file = f;
        ASSERT_TRUE(join(probe, std::nullopt));
        EXPECT_EQ(probe.last_seq, stored.size());
    }
}

// Leases that are always free, whose connection can be made to stop answering.
struct BreakableLeases : FileLeases {
    std::shared_ptr<std::atomic<bool>> broken = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> claims = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> failed_checks = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> releases = std::make_shared<std::atomic<int>>(0);
    void claim(std::string_view, Claimed done) override {
        ++*claims;
        done(LeaseClaim::held);
    }
    void release(std::string_view) override { ++*releases; }
    void check(Checked done) override {
        if (!*broken) return done({});
        ++*failed_checks;
        done(std::unexpected(ServerError{ServerErrorKind::unavailable, "the connection broke"}));
    }
};

// Once the lease connection breaks, a file still open here (its guests not gone yet) has no lease:
// a guest joining it then is sent away, not admitted to a file another process may serve.
TEST(ServerLeases, AFileWhoseLeaseConnectionBrokeTakesNoNewGuests) {
    BreakableLeases leases;
    auto broken = leases.broken;
    auto claims = leases.claims;
    auto failed_checks = leases.failed_checks;
    test::LeasedServer s(std::make_unique<BreakableLeases>(std::move(leases)), 2);
    ASSERT_EQ(s.failure, "");
    const ServerAddress at = s.address();
    auto up = s.publish();
    ASSERT_TRUE(up) << up.error().text;
    const std::string link = invite_ws_link(Invite{at, up->join_file, up->join_token, std::nullopt});

    // A guest that never reads again keeps its connection, and the file open, past the close. Its
    // request is an older app's, with no file in it: the hello names the file either way.
    zelto::test::RawGuest ann(s.port);
    Hello hello = zelto::test::raw_hello(up->join_token);
    hello.file = up->join_file;
    ASSERT_TRUE(ann.upgrade({}, "/"));
    ann.send_msg(hello);
    const auto welcomed = ann.next_message();
    ASSERT_TRUE(welcomed && std::holds_alternative<Welcome>(*welcomed));
    ASSERT_EQ(claims->load(), 1);
    *broken = true;
    ASSERT_TRUE(testkit::wait_until([&] { return failed_checks->load() > 0; }, std::chrono::seconds(30)));

    // Sent to come back, as while the database is away, and counted so: not as another process's file.
    AppLink bob;
    ASSERT_TRUE(bob.link.join(1, link, "Bob"));
    EXPECT_TRUE(cluster_turned_away(bob, 1)) << "admitted to a file whose lease may be gone, with no new claim";
    bob.link.close_session(1);
    const std::string page = cluster_http_get(s.port, "/metrics");
    EXPECT_EQ(page.find("zelto_refusals_total{reason=\"store\"} 0"), std::string::npos) << page;
    EXPECT_NE(page.find("zelto_refusals_total{reason=\"lease\"} 0"), std::string::npos) << page;
    // Nor is the process healthy: a proxy sends no one here until the connection answers again.
    EXPECT_NE(page.find("\nzelto_can_serve 0\n"), std::string::npos) << page;
    EXPECT_NE(cluster_http_get(s.port, "/healthz").find(" 503 "), std::string::npos);
    *broken = false;
    EXPECT_TRUE(testkit::wait_until([&] { return cluster_http_get(s.port, "/healthz").find(" 200 ") != std::string::npos; },
                                    std::chrono::seconds(30)));
}

// Leases whose claims wait at a gate the test opens, as a claim queued behind a lease query the
// database doesn't answer waits; once it opens they are answered on the context the leases are
// served on, as the database's answers are.
struct GatedLeases : FileLeases {
    struct Gate {
        std::mutex mutex;
        bool open = false;
        int waiting = 0;
        std::string only;  // the file whose claims wait; empty: every file's
        std::vector<Claimed> waiters;
        boost::asio::io_context* io = nullptr;
        void open_now() {
            std::vector<Claimed> told;
            boost::asio::io_context* on = nullptr;
            {
                std::lock_guard lock(mutex);
                open = true;
                told.swap(waiters);
                on = io;
            }
            for (Claimed& done : told) {
                if (on == nullptr) done(LeaseClaim::held);
                else boost::asio::post(*on, [done = std::move(done)] { done(LeaseClaim::held); });
            }
        }
        int waiting_now() {
            std::lock_guard lock(mutex);
            return waiting;
        }
    };
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    void claim(std::string_view file, Claimed done) override {
        std::unique_lock lock(gate->mutex);
        if (gate->open || (!gate->only.empty() && file != gate->only)) {
            lock.unlock();
            return done(LeaseClaim::held);
        }
        ++gate->waiting;
        gate->waiters.push_back(std::move(done));
    }
    void release(std::string_view) override {}
    void check(Checked done) override { done({}); }
    void serve_on(boost::asio::io_context& io) override {
        std::lock_guard lock(gate->mutex);
        gate->io = &io;
    }
};

// A join whose claim waits holds only its own way in: with one network thread, the pages that read
// the open files are served meanwhile, and the guest is let in once the claim is answered.
TEST(ServerLeases, AClaimThatWaitsHoldsNoNetworkThread) {
    GatedLeases leases;
    auto gate = leases.gate;
    const auto open_gate = [gate] { gate->open_now(); };
    test::LeasedServer s(std::make_unique<GatedLeases>(std::move(leases)), 1);
    ASSERT_EQ(s.failure, "");
    s.before_stop = open_gate;
    auto up = s.publish();
    ASSERT_TRUE(up) << up.error().text;

    zelto::test::RawGuest ann(s.port);
    Hello hello = zelto::test::raw_hello(up->join_token);
    hello.file = up->join_file;
    ASSERT_TRUE(ann.upgrade({}, "/"));
    ann.send_msg(hello);
    ASSERT_TRUE(testkit::wait_until([&] { return gate->waiting_now() > 0; }, std::chrono::seconds(60)));
    const std::string page = cluster_http_get(s.port, "/metrics", std::chrono::seconds(20));
    EXPECT_NE(page.find("zelto_files_open 0"), std::string::npos) << "the pages waited on the claim: " << page;
    open_gate();
    const auto welcomed = ann.next_message();
    EXPECT_TRUE(welcomed && std::holds_alternative<Welcome>(*welcomed));
}

// Nor does it hold a store thread: with only one, another file's guest is let in while the claim
// waits, and the first once its claim is answered.
TEST(ServerLeases, AClaimThatWaitsHoldsNoStoreThread) {
    GatedLeases leases;
    auto gate = leases.gate;
    test::LeasedServer s(std::make_unique<GatedLeases>(std::move(leases)), 1, false, 1);
    ASSERT_EQ(s.failure, "");
    s.before_stop = [gate] { gate->open_now(); };
    auto waits = s.publish();
    auto other = s.publish();
    ASSERT_TRUE(waits && other);
    {
        std::lock_guard lock(gate->mutex);
        gate->only = waits->join_file;
    }
    const auto join = [&](zelto::test::RawGuest& g, const auto& up) {
        Hello hello = zelto::test::raw_hello(up.join_token);
        hello.file = up.join_file;
        ASSERT_TRUE(g.upgrade({}, "/"));
        g.send_msg(hello);
    };
    zelto::test::RawGuest ann(s.port);
    join(ann, *waits);
    ASSERT_TRUE(testkit::wait_until([&] { return gate->waiting_now() > 0; }, std::chrono::seconds(60)));
    zelto::test::RawGuest bo(s.port);
    join(bo, *other);
    const auto bo_in = bo.next_message();
    EXPECT_TRUE(bo_in && std::holds_alternative<Welcome>(*bo_in)) << "the store's thread waited on the claim";
    {
        std::lock_guard lock(gate->mutex);
        EXPECT_FALSE(gate->open);
        EXPECT_EQ(gate->waiters.size(), 1U) << "the claim was answered before the other guest was let in";
    }
    gate->open_now();
    const auto ann_in = ann.next_message();
    EXPECT_TRUE(ann_in && std::holds_alternative<Welcome>(*ann_in));
}

// The idle sweep's claim holds no store thread either, nor a join of the file it is claiming: with only
// one store thread, the join claims too, both are answered once the gate opens, and the file, open
// now, stays.
TEST(ServerLeases, AJoinOfAFileTheSweepIsClaimingWaitsForNoThread) {
    GatedLeases leases;
    auto gate = leases.gate;
    test::LeasedServer s(std::make_unique<GatedLeases>(std::move(leases)), 1, true, 1);
    ASSERT_EQ(s.failure, "");
    s.before_stop = [gate] { gate->open_now(); };
    auto idle = s.publish(false);
    ASSERT_TRUE(idle) << idle.error().text;
    {
        std::lock_guard lock(gate->mutex);
        gate->only = idle->join_file;
    }
    const auto later = static_cast<std::uint64_t>(std::time(nullptr)) + 365ULL * 24 * 3600;
    auto swept = std::async(std::launch::async, [&] { return s.srv->sweep_idle(later); });
    ASSERT_TRUE(testkit::wait_until([&] { return gate->waiting_now() == 1; }, std::chrono::seconds(60)));
    zelto::test::RawGuest ann(s.port);
    Hello hello = zelto::test::raw_hello(idle->join_token);
    hello.file = idle->join_file;
    ASSERT_TRUE(ann.upgrade({}, "/"));
    ann.send_msg(hello);
    const bool both = testkit::wait_until([&] { return gate->waiting_now() == 2; }, std::chrono::seconds(60));
    gate->open_now();
    if (swept.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        // The sweep waits for a thread that waits for it: nothing left to do but say so.
        std::fprintf(stderr, "the idle sweep never returned: the server is deadlocked\n");
        std::fflush(stderr);
        std::_Exit(1);
    }
    EXPECT_TRUE(both) << "the join waited for the sweep's claim";
    EXPECT_TRUE(swept.get().empty()) << "a file being joined was swept";
    const auto in = ann.next_message();
    EXPECT_TRUE(in && std::holds_alternative<Welcome>(*in));
}

// An upgrade naming a file holds its lease for the live session it may open; a connection whose
// hello opens anything else serves no file, and lets the lease go at once instead of for its whole life.
TEST(ServerLeases, AManagementConnectionNamingAFileLetsItsLeaseGoAtItsHello) {
    BreakableLeases leases;
    auto claims = leases.claims;
    auto releases = leases.releases;
    test::LeasedServer s(std::make_unique<BreakableLeases>(std::move(leases)), 2);
    ASSERT_EQ(s.failure, "");
    const std::string& key = s.key;
    auto up = s.publish();
    ASSERT_TRUE(up) << up.error().text;

    struct Case {
        const char* what;
        ClientMessage hello;
    };
    for (const Case& k : {Case{"the server's key", AdminHello{2, key, "0.5.1"}},
                          Case{"publishing without it", PublishHello{2, "0.5.1", "", ""}}}) {
        SCOPED_TRACE(k.what);
        const int before = claims->load();
        zelto::test::RawGuest m(s.port);
        ASSERT_TRUE(m.upgrade({}, fmt::format("/?file={}&{}={}", up->join_file, kLeaseProofParam, lease_proof(up->join_token))));
        ASSERT_EQ(claims->load(), before + 1) << "the upgrade took the lease";
        m.send_msg(k.hello);
        const auto answer = m.next_message();
        ASSERT_TRUE(answer && !std::holds_alternative<Refused>(*answer));
        EXPECT_EQ(releases->load(), claims->load()) << "held while the connection is open";
        EXPECT_TRUE(zelto::test::raw_answers_ping(m));
    }
}

}  // namespace
}  // namespace zelto::server
