// The server's connections, with the server in this process: its own end of them and what they answer.
#include <gtest/gtest.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <thread>

#include "flaky_store.hpp"
#include "raw_ws_client.hpp"
#include "server_app_link.hpp"
#include "server_test_app.hpp"
#include "server_test_dir.hpp"
#include "store_fault_plan.hpp"
#include "zelto/collab_net/manage/manage_upload.hpp"
#include "zelto/server/management.hpp"
#include "zelto/server/server_store.hpp"
#include "zelto/server/team_store.hpp"
#include "zelto/server/zelto_server.hpp"
#include "zelto/testkit/wait_until.hpp"

namespace zelto::server {
namespace {

// TCP_NODELAY of each connected socket of this process whose own port is `port`.
std::vector<int> socket_test_nodelay_at(std::uint16_t port) {
    std::vector<int> out;
    // A socket is counted once, whatever descriptors it has (the server keeps a second one to cut a
    // connection without a hello by).
    std::set<ino_t> seen;
    DIR* d = ::opendir("/proc/self/fd");
    if (d == nullptr) return out;
    while (const dirent* e = ::readdir(d)) {
        const int fd = std::atoi(e->d_name);
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !seen.insert(st.st_ino).second) continue;
        sockaddr_in own{};
        sockaddr_in peer{};
        socklen_t len = sizeof own;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&own), &len) != 0 || own.sin_family != AF_INET ||
            ntohs(own.sin_port) != port)
            continue;
        len = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0) continue;  // the listener
        int on = 0;
        len = sizeof on;
        if (::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &len) == 0) out.push_back(on);
    }
    ::closedir(d);
    return out;
}

// The server on an ephemeral port with a SQLite store of its own, serving on a thread of the test.
class ServerSockets : public ::testing::Test {
protected:
    void SetUp() override {
        auto store = open_sqlite_store(dir_.path + "/server.db");
        ASSERT_TRUE(store) << store.error();
        auto flaky = std::make_unique<FlakyStore>(std::move(*store));
        store_ = flaky.get();
        // Reads of the file named `slow_` wait while `held_` holds.
        store_->before_read = [this](std::string_view file) {
            std::unique_lock lock(slow_mutex_);
            if (file == watched_) ++watched_reads_;
            // A read that throws, as one that runs out of memory does.
            if (throwing_reads_.contains(std::string(file))) throw std::bad_alloc();
            if (file != slow_) return;
            waiting_ = true;
            slow_cv_.wait(lock, [&] { return !held_; });
        };
        auto team = open_sqlite_team_store(dir_.path + "/server.db");
        ASSERT_TRUE(team) << team.error();
        auto flaky_team = std::make_unique<FlakyTeam>(std::move(*team));
        flaky_team->before_read = store_->before_read;
        // A new file named `slow_` is written once `held_` lets go.
        store_->before_new_file = [this](std::string_view name) {
            std::unique_lock lock(slow_mutex_);
            if (name != slow_) return;
            waiting_ = true;
            slow_cv_.wait(lock, [&] { return !held_; });
        };
        ServerConfig c;
        c.port = 0;
        c.threads = 1;
        configure(c);
        srv_ = std::make_unique<ZeltoServer>(c, std::move(flaky), kKey, [this](std::string_view line) {
            std::lock_guard lock(log_mutex_);
            log_.emplace_back(line);
        });
        srv_->attach_team(std::move(flaky_team));
        // The state of the file named `slow_build_` is built once `held_` lets go.
        srv_->before_build([this](std::string_view file) {
            std::unique_lock lock(slow_mutex_);
            // An open that throws, as one that runs out of memory does.
            if (file == throwing_build_) throw std::bad_alloc();
            if (file != slow_build_ && !slow_builds_.contains(file)) return;
            waiting_ = true;
            ++held_builds_;
            slow_cv_.wait(lock, [&] { return !held_; });
        });
        // A welcome made apart for a file in `slow_welcomes_` is made once `held_` lets go.
        srv_->before_welcome([this](std::string_view file) {
            std::unique_lock lock(slow_mutex_);
            if (!slow_welcomes_.contains(file)) return;
            ++held_welcomes_;
            slow_cv_.wait(lock, [&] { return !held_; });
        });
        // The idle sweep of the file named `slow_sweep_` holds, once it marked the file, while `held_` holds.
        srv_->before_sweep([this](std::string_view file) {
            std::unique_lock lock(slow_mutex_);
            if (file != slow_sweep_) return;
            sweep_waits_ = true;
            slow_cv_.wait(lock, [&] { return !held_; });
        });
        auto port = srv_->listen();
        ASSERT_TRUE(port) << port.error();
        port_ = *port;
        serving_ = std::thread([this] { srv_->run(); });
    }
    virtual void configure(ServerConfig&) {}
    void TearDown() override {
        let_reads_go();
        if (!serving_.joinable()) return;
        srv_->stop();
        serving_.join();
    }
    void hold_reads_of(std::string file) {
        std::lock_guard lock(slow_mutex_);
        slow_ = std::move(file);
        slow_build_.clear();
        held_ = true;
        waiting_ = false;
    }
    void hold_build_of(std::string file) {
        std::lock_guard lock(slow_mutex_);
        slow_build_ = std::move(file);
        slow_.clear();
        held_ = true;
        waiting_ = false;
    }
    // Every build of these files waits while `held_` holds.
    void hold_builds_of(std::set<std::string, std::less<>> files) {
        std::lock_guard lock(slow_mutex_);
        slow_builds_ = std::move(files);
        slow_.clear();
        held_ = true;
        held_builds_ = 0;
    }
    // The welcomes made apart for these files wait while `held_` holds.
    void hold_welcomes_of(std::set<std::string, std::less<>> files) {
        std::lock_guard lock(slow_mutex_);
        slow_welcomes_ = std::move(files);
        slow_.clear();
        held_ = true;
        held_welcomes_ = 0;
    }
    int held_welcomes() {
        std::lock_guard lock(slow_mutex_);
        return held_welcomes_;
    }
    int held_builds() {
        std::lock_guard lock(slow_mutex_);
        return held_builds_;
    }
    void let_reads_go() {
        {
            std::lock_guard lock(slow_mutex_);
            held_ = false;
        }
        slow_cv_.notify_all();
    }
    void hold_sweep_of(std::string file) {
        std::lock_guard lock(slow_mutex_);
        slow_sweep_ = std::move(file);
        slow_.clear();
        slow_build_.clear();
        held_ = true;
        sweep_waits_ = false;
    }
    bool the_sweep_waits() {
        std::lock_guard lock(slow_mutex_);
        return sweep_waits_;
    }
    void throw_at_reading(std::set<std::string> what) {
        std::lock_guard lock(slow_mutex_);
        throwing_reads_ = std::move(what);
    }
    void throw_at_building(std::string file) {
        std::lock_guard lock(slow_mutex_);
        throwing_build_ = std::move(file);
    }
    // Reads of `file` are counted from now.
    void watch_reads_of(std::string file) {
        std::lock_guard lock(slow_mutex_);
        watched_ = std::move(file);
        watched_reads_ = 0;
    }
    int watched_reads() {
        std::lock_guard lock(slow_mutex_);
        return watched_reads_;
    }
    bool a_read_waits() {
        std::lock_guard lock(slow_mutex_);
        return waiting_;
    }
    ManageTarget target() const {
        ManageTarget t;
        t.server = ServerAddress{"127.0.0.1:" + std::to_string(port_), "/", false};
        return t;
    }
    // A file published with the key: its id and the edit link to it.
    struct Published {
        std::string file;
        std::string link;
        std::string token;
    };
    Published publish(const std::string& name) {
        auto up = manage_upload(target(), std::string(kKey), name, doc_new_document(name));
        EXPECT_TRUE(up) << up.error().text;
        if (!up) return {};
        return {up->join_file, invite_ws_link(Invite{target().server, up->join_file, up->join_token, std::nullopt}), up->join_token};
    }

    // Two published files, Ann editing the calm one: what a slow store of the other must not hold up.
    void publish_calm_and_slow(Published& calm, Published& slow, test::AppLink& ann) {
        calm = publish("Calm");
        slow = publish("Slow");
        ASSERT_FALSE(calm.link.empty() || slow.link.empty());
        ASSERT_TRUE(ann.link.join(1, calm.link, "Ann"));
        ASSERT_TRUE(ann.settled(1));
        ASSERT_FALSE(ann.failure(1)) << *ann.failure(1);
    }

    // Ann and then Bob in `pub`'s file.
    void join_both(const Published& pub, test::AppLink& ann, test::AppLink& bob) {
        ASSERT_TRUE(ann.link.join(1, pub.link, "Ann"));
        ASSERT_TRUE(ann.settled(1));
        ASSERT_TRUE(bob.link.join(1, pub.link, "Bob"));
        ASSERT_TRUE(bob.settled(1));
    }

    // Whether a line of the server's log holds `text`.
    bool logged(std::string_view text) {
        std::lock_guard lock(log_mutex_);
        return std::ranges::any_of(log_, [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    static constexpr const char* kKey = "k3y-for-the-test";
    std::mutex log_mutex_;
    std::vector<std::string> log_;
    FlakyStore* store_ = nullptr;
    std::mutex slow_mutex_;
    std::condition_variable slow_cv_;
    std::string slow_;
    std::string slow_build_;
    std::set<std::string, std::less<>> slow_builds_;
    int held_builds_ = 0;
    std::set<std::string, std::less<>> slow_welcomes_;
    int held_welcomes_ = 0;
    std::string slow_sweep_;
    std::string throwing_build_;
    std::set<std::string> throwing_reads_;
    std::string watched_;
    int watched_reads_ = 0;
    bool held_ = false;
    bool sweep_waits_ = false;
    bool waiting_ = false;
    test::TempDir dir_;
    std::unique_ptr<ZeltoServer> srv_;
    std::uint16_t port_ = 0;
    std::thread serving_;
};

// A guest's hello for `pub`'s file, on a connection of its own; what it is told up to the close ("close
// CODE REASON" last).
std::vector<std::string> socket_test_join_told(std::uint16_t port, const std::string& file, const std::string& token) {
    zelto::test::RawGuest g(port);
    if (!g.upgrade({}, "/")) return {"no upgrade"};
    Hello h = zelto::test::raw_hello(token);
    h.file = file;
    g.send_msg(h);
    std::vector<std::string> out;
    while (auto f = g.frame()) {
        if (f->first == 8) {
            const auto& p = f->second;
            const int code = p.size() >= 2 ? (p[0] << 8) | p[1] : 0;
            out.push_back(fmt::format("close {} {}", code, std::string(p.begin() + 2, p.end())));
            break;
        }
        if (f->first != 2) continue;
        const auto m = wire_decode_server_msg(f->second, 1U << 26);
        if (m && std::holds_alternative<Welcome>(*m)) {
            out.emplace_back("welcome");
            break;
        }
        out.push_back(m ? zelto::test::raw_reason_of(*m) : "unreadable");
    }
    return out;
}

// A guest's frames are small and a broadcast sends several in a row: batched by the system, each after
// the first waited for the guest's delayed acknowledgement (40 ms), the whole edit-to-receipt time.
TEST_F(ServerSockets, ConnectionsSendEachFrameAtOnce) {
    zelto::test::RawGuest guest(port_);
    ASSERT_TRUE(guest.upgrade());
    EXPECT_EQ(socket_test_nodelay_at(port_), std::vector<int>{1});
}

// A link to revoke that isn't there is answered with its code to a client that asks for the codes, and as
// before to one that doesn't, which would read the code as bytes after the message.
TEST_F(ServerSockets, NoSuchLinkCarriesItsCodeToAClientThatSpeaksCodes) {
    ManageTarget t;
    t.server = ServerAddress{"127.0.0.1:" + std::to_string(port_), "/", false};
    auto up = manage_upload(t, std::string(kKey), "Poster", doc_new_document("Poster"));
    ASSERT_TRUE(up) << up.error().text;
    struct Case {
        const char* client;
        std::optional<std::uint32_t> code;
    };
    for (const Case& k : {Case{"0.5.1 codes", manage::answer::kFailedNoSuchLink}, Case{"0.5.1", std::nullopt}}) {
        zelto::test::RawGuest admin(port_);
        ASSERT_TRUE(admin.upgrade({}, "/"));
        admin.send_msg(AdminHello{2, kKey, k.client});
        const auto ready = admin.next_message();
        ASSERT_TRUE(ready && std::holds_alternative<AdminAnswer>(*ready)) << k.client;
        admin.send_msg(AdminCall{manage::admin::Revoke{up->join_file, "no-such-link-id"}});
        const auto answer = admin.next_message();
        const auto* reply = answer ? std::get_if<AdminAnswer>(&*answer) : nullptr;
        ASSERT_NE(reply, nullptr) << k.client;
        const auto* failed = std::get_if<manage::answer::Failed>(&*reply->answer);
        ASSERT_NE(failed, nullptr) << k.client;
        EXPECT_EQ(failed->reason, kNoSuchLink) << k.client;
        EXPECT_EQ(failed->code, k.code) << k.client;
    }
}

// A slow store delays only what waits on it: with one network thread, a guest of another file keeps
// editing while a join's reads or a join code's lookup wait; a guest's report waits while its own edits
// go on. The store's writes off the network threads: the last to leave marks the file opened.
TEST_F(ServerSockets, ASlowStoreDelaysOnlyWhatWaitsOnIt) {
    Published calm, slow;
    test::AppLink ann;
    ASSERT_NO_FATAL_FAILURE(publish_calm_and_slow(calm, slow, ann));

    hold_reads_of(slow.file);
    test::AppLink bob;
    ASSERT_TRUE(bob.link.join(1, slow.link, "Bob"));
    ASSERT_TRUE(testkit::wait_until([&] { return a_read_waits(); }, std::chrono::seconds(60)));

    ann.rename_doc(1, "while the other file is read", 1);
    EXPECT_TRUE(ann.until([&](const test::Seen&) { return ann.names(1).size() == 1; }));
    EXPECT_FALSE(bob.joined(1)) << "the slow file's guest was in before its reads were done";

    let_reads_go();
    ASSERT_TRUE(bob.settled(1));
    EXPECT_FALSE(bob.failure(1)) << *bob.failure(1);

    // A join code's lookup waits on the store as well, and Ann's edits go on.
    hold_reads_of("WAIT-1234");
    zelto::test::RawGuest asking(port_);
    ASSERT_TRUE(asking.upgrade({}, "/"));
    asking.send_msg(Resolve{2, "0.5.1", "WAIT-1234"});
    ASSERT_TRUE(testkit::wait_until([&] { return a_read_waits(); }, std::chrono::seconds(60)));
    ann.rename_doc(1, "while a code is looked up", 2);
    EXPECT_TRUE(ann.until([&](const test::Seen&) { return ann.names(1).size() == 2; }));
    let_reads_go();
    const auto answer = asking.next_message();
    ASSERT_TRUE(answer);
    EXPECT_EQ(zelto::test::raw_reason_of(*answer), "no file has that join code (check it, or ask for a new one)");

    // The last to leave a file marks it opened, for the idle sweep to count from then.
    const int marks = store_->opened_marks.load();
    ann.link.close_session(1);
    EXPECT_TRUE(testkit::wait_until([&] { return store_->opened_marks.load() == marks + 1; }, std::chrono::seconds(60)));

    // A report waits on the store too, and holds up none of its own file's edits.
    auto reported = [&] {
        for (const auto& [id, e] : bob.polled.seen)
            if (std::holds_alternative<net_event::Reported>(e)) return true;
        return false;
    };
    hold_reads_of(slow.file);
    bob.link.send(1, Report{"spam"});
    ASSERT_TRUE(testkit::wait_until([&] { return a_read_waits(); }, std::chrono::seconds(60)));
    bob.rename_doc(1, "while the report is kept", 1);
    EXPECT_TRUE(bob.until([&](const test::Seen&) { return bob.names(1).size() == 1; }));
    EXPECT_FALSE(reported());
    let_reads_go();
    EXPECT_TRUE(bob.until([&](const test::Seen&) { return reported(); }));
}

// One file's open held up holds up only that file's newcomers, whether its reads wait on the store or its
// state (its snapshot decoded, its log replayed) is being built: with one network thread, a file not yet open
// is joined meanwhile (its reads on another of the store's threads and connections) and a guest of another
// file edits, while a second guest of the held file waits with the first; both are in once the open goes on.
TEST_F(ServerSockets, AFilesSlowOpenHoldsUpOnlyItsOwnNewcomers) {
    Published calm, first;
    test::AppLink ann;
    ASSERT_NO_FATAL_FAILURE(publish_calm_and_slow(calm, first, ann));
    struct Case {
        const char* what;
        bool build;  // else its reads
    };
    const Case cases[] = {{"its reads", false}, {"its state's build", true}};
    std::size_t renames = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Published slow = renames == 0 ? first : publish(std::string("Slow, ") + k.what);
        const Published other = publish(std::string("Other, ") + k.what);
        ASSERT_FALSE(slow.link.empty() || other.link.empty());

        k.build ? hold_build_of(slow.file) : hold_reads_of(slow.file);
        test::AppLink bob;
        ASSERT_TRUE(bob.link.join(1, slow.link, "Bob"));
        ASSERT_TRUE(testkit::wait_until([&] { return a_read_waits(); }, std::chrono::seconds(60)));
        test::AppLink dee;
        ASSERT_TRUE(dee.link.join(1, slow.link, "Dee"));

        test::AppLink cy;
        ASSERT_TRUE(cy.link.join(1, other.link, "Cy"));
        ASSERT_TRUE(cy.settled(1));
        EXPECT_FALSE(cy.failure(1)) << *cy.failure(1);
        EXPECT_TRUE(cy.joined(1)) << "another file's join waited for the held file's open";
        ann.rename_doc(1, k.what, ++renames);
        EXPECT_TRUE(ann.until([&](const test::Seen&) { return ann.names(1).size() == renames; }));
        EXPECT_FALSE(bob.joined(1) || dee.joined(1)) << "a guest of the held file was in before its open was done";

        let_reads_go();
        for (test::AppLink* g : {&bob, &dee}) {
            ASSERT_TRUE(g->settled(1));
            EXPECT_FALSE(g->failure(1)) << *g->failure(1);
            EXPECT_TRUE(g->joined(1));
        }
    }
}

class ServerSocketsTwoStoreThreads : public ServerSockets {
protected:
    void configure(ServerConfig& c) override { c.store_threads = 2; }
};

// Large files' opens take all the store's threads but one at most: with two threads, two large files whose
// opens are held (one building, the other waiting its turn off the threads) leave another file's join to
// go through meanwhile; then both open.
TEST_F(ServerSocketsTwoStoreThreads, LargeFilesOpeningLeaveAThreadForAnotherFilesJoin) {
    const Published one = publish("Large one");
    const Published two = publish("Large two");
    const Published other = publish("Small");
    ASSERT_FALSE(one.link.empty() || two.link.empty() || other.link.empty());
    {
        std::lock_guard lock(store_->mutex);
        store_->large = {one.file, two.file};
    }
    hold_builds_of({one.file, two.file});
    test::AppLink ann, bob;
    ASSERT_TRUE(ann.link.join(1, one.link, "Ann"));
    ASSERT_TRUE(bob.link.join(1, two.link, "Bob"));
    // Both large opens taken up: one building (held), the other building too or waiting its turn.
    const auto taken_up = [&] {
        return held_builds() == 2 ||
               (held_builds() == 1 && test::http_get(port_, "/metrics").find("zelto_large_opens_waiting 1\n") != std::string::npos);
    };
    ASSERT_TRUE(testkit::wait_until(taken_up, std::chrono::seconds(60)));

    test::AppLink cy;
    ASSERT_TRUE(cy.link.join(1, other.link, "Cy"));
    EXPECT_TRUE(cy.settled(1)) << "another file's join waited for the large files' opens";
    EXPECT_TRUE(cy.joined(1));
    EXPECT_FALSE(ann.joined(1) || bob.joined(1)) << "a large file was open before its build went on";
    EXPECT_EQ(held_builds(), 1);

    let_reads_go();
    for (test::AppLink* g : {&ann, &bob}) {
        ASSERT_TRUE(g->settled(1));
        EXPECT_FALSE(g->failure(1)) << *g->failure(1);
        EXPECT_TRUE(g->joined(1));
    }
    EXPECT_NE(test::http_get(port_, "/metrics").find("zelto_large_opens_waiting 0\n"), std::string::npos);
}

// A file of kWelcomeApartLayers layers: its welcomes are made apart.
Document server_many_layers(const std::string& name) {
    Document d = doc_new_document(name);
    const NodeId page = d.pages.at(0);
    Node page_record = *doc_node(d, page);
    for (NodeId id = 2; id < 2 + kWelcomeApartLayers; ++id) {
        Node n;
        n.id = id;
        n.name = "Layer " + std::to_string(id);
        n.parent = page;
        n.kind = RectangleKind{};
        doc_nodes_insert(d.nodes, id, NodeRef::make(std::move(n)));
        page_record.children.push_back(id);
    }
    doc_nodes_insert(d.nodes, page, NodeRef::make(std::move(page_record)));
    d.next_id = 2 + kWelcomeApartLayers;
    return d;
}

// A large file's welcome (its snapshot taken and written) is made apart, off the network threads, as it opens
// and once it is open and changed: with one network thread, while it is held, another file's join goes
// through, and the large file's newcomer is welcomed with the file after it.
TEST_F(ServerSockets, ALargeFilesWelcomeHoldsUpNoOtherFilesJoin) {
    auto up = manage_upload(target(), std::string(kKey), "Large", server_many_layers("Large"));
    ASSERT_TRUE(up) << up.error().text;
    const std::string big = invite_ws_link(Invite{target().server, up->join_file, up->join_token, std::nullopt});
    const Published other = publish("Small");
    ASSERT_FALSE(other.link.empty());
    // Its first open takes the document its publish checked; once it is closed, the next reads it stored.
    {
        test::AppLink first;
        ASSERT_TRUE(first.link.join(1, big, "First"));
        ASSERT_TRUE(first.settled(1));
        ASSERT_TRUE(first.joined(1)) << first.failure(1).value_or("");
    }
    ASSERT_TRUE(testkit::wait_until([&] { return test::http_get(port_, "/metrics").find("zelto_files_open 0\n") != std::string::npos; },
                                    std::chrono::seconds(60)));
    // The welcome each was given, made while `held_` held it and another file's join went through.
    const auto welcomed = [&](test::AppLink& guest, const char* name, test::AppLink& probe) -> const SnapshotCatchUp* {
        hold_welcomes_of({up->join_file});
        EXPECT_TRUE(guest.link.join(1, big, name));
        if (!testkit::wait_until([&] { return held_welcomes() == 1; }, std::chrono::seconds(60))) {
            ADD_FAILURE() << name << "'s welcome was never made apart";
            let_reads_go();
            return nullptr;
        }
        EXPECT_TRUE(probe.link.join(1, other.link, "Probe"));
        EXPECT_TRUE(probe.settled(1)) << "another file's join waited for " << name << "'s welcome";
        EXPECT_TRUE(probe.joined(1)) << probe.failure(1).value_or("");
        EXPECT_FALSE(guest.joined(1)) << name << " was welcomed before the welcome was made";
        let_reads_go();
        EXPECT_TRUE(guest.settled(1));
        EXPECT_TRUE(guest.joined(1)) << guest.failure(1).value_or("");
        EXPECT_EQ(held_welcomes(), 1);
        // Its welcome may be reported after its join.
        EXPECT_TRUE(guest.until([&](const test::Seen&) { return guest.welcome(1) != nullptr || guest.failure(1); }));
        const Welcome* w = guest.welcome(1);
        const auto* snapshot = w ? std::get_if<SnapshotCatchUp>(&w->catch_up) : nullptr;
        EXPECT_TRUE(snapshot && snapshot->changes && snapshot->changes->size() > kWelcomeApartLayers) << name << " was welcomed without the file";
        return snapshot && snapshot->changes ? snapshot : nullptr;
    };
    // As it opens.
    test::AppLink ann, cy;
    ASSERT_NE(welcomed(ann, "Ann", cy), nullptr);
    // Once it is open and changed since.
    ann.rename_doc(1, "Renamed", 1);
    ASSERT_TRUE(ann.until([&](const test::Seen&) { return !ann.names(1).empty() || ann.failure(1); }));
    ASSERT_EQ(ann.names(1), std::vector<std::string>{"Renamed"});
    test::AppLink bob, dee;
    const SnapshotCatchUp* of_bob = welcomed(bob, "Bob", dee);
    ASSERT_NE(of_bob, nullptr);
    const auto renamed = std::ranges::any_of(*of_bob->changes, [](const ChangeOp& c) {
        const auto* d = std::get_if<ChangeSetDoc>(&c);
        return d && d->prop == DocKey::name && d->value.json() == Json("Renamed");
    });
    EXPECT_TRUE(renamed) << "Bob's welcome was made from the file before Ann's change";
}

// A large file's welcome being made apart outlives neither its file nor the server: made after its newcomer left
// and the file closed, it is dropped, and the next join opens the file anew; one being made as the server stops
// holds the stop's end (the server's run) until it is done, and its newcomer is sent away with the rest.
TEST_F(ServerSockets, ALargeFilesWelcomeOutlivesNeitherItsFileNorTheServer) {
    auto up = manage_upload(target(), std::string(kKey), "Large", server_many_layers("Large"));
    ASSERT_TRUE(up) << up.error().text;
    const std::string big = invite_ws_link(Invite{target().server, up->join_file, up->join_token, std::nullopt});
    const auto none_open = [&] {
        return testkit::wait_until([&] { return test::http_get(port_, "/metrics").find("zelto_files_open 0\n") != std::string::npos; },
                                   std::chrono::seconds(60));
    };
    // The first open takes the document its publish checked, with no welcome made apart.
    {
        test::AppLink first;
        ASSERT_TRUE(first.link.join(1, big, "First"));
        ASSERT_TRUE(first.settled(1));
        ASSERT_TRUE(first.joined(1)) << first.failure(1).value_or("");
    }
    ASSERT_TRUE(none_open());
    hold_welcomes_of({up->join_file});
    {
        test::AppLink gone;
        ASSERT_TRUE(gone.link.join(1, big, "Gone"));
        ASSERT_TRUE(testkit::wait_until([&] { return held_welcomes() == 1; }, std::chrono::seconds(60)));
    }
    ASSERT_TRUE(none_open()) << "a newcomer that left held its file open while its welcome was made";
    let_reads_go();
    {
        test::AppLink back;
        ASSERT_TRUE(back.link.join(1, big, "Back"));
        ASSERT_TRUE(back.settled(1));
        ASSERT_TRUE(back.joined(1)) << back.failure(1).value_or("");
        ASSERT_TRUE(back.until([&](const test::Seen&) { return back.welcome(1) != nullptr || back.failure(1); }));
        const Welcome* w = back.welcome(1);
        const auto* snapshot = w ? std::get_if<SnapshotCatchUp>(&w->catch_up) : nullptr;
        EXPECT_TRUE(snapshot && snapshot->changes && snapshot->changes->size() > kWelcomeApartLayers) << "the file opened anew lacks its layers";
    }
    ASSERT_TRUE(none_open());
    // The server stops while the next welcome is held.
    hold_welcomes_of({up->join_file});
    test::AppLink late;
    ASSERT_TRUE(late.link.join(1, big, "Late"));
    ASSERT_TRUE(testkit::wait_until([&] { return held_welcomes() == 1; }, std::chrono::seconds(60)));
    srv_->stop();
    std::atomic<bool> ended{false};
    std::thread waiter([&] {
        serving_.join();
        ended = true;
    });
    EXPECT_TRUE(late.settled(1));
    EXPECT_FALSE(late.joined(1)) << "welcomed by a server stopping";
    EXPECT_FALSE(ended.load()) << "the server's run ended with a welcome still being made";
    let_reads_go();
    waiter.join();
    EXPECT_TRUE(ended.load());
}


// Management, library and plugin directory requests, and the block check of every hello but a guest's
// and an operator's, wait on the store off the network threads: with one network thread, a guest of
// another file keeps editing meanwhile, and each is answered once the store is.
TEST_F(ServerSockets, RequestsAndHellosWaitOnTheStoreAndNotTheNetwork) {
    Published calm, slow;
    test::AppLink ann;
    ASSERT_NO_FATAL_FAILURE(publish_calm_and_slow(calm, slow, ann));

    using Answered = bool (*)(const ServerMessage&);
    struct Case {
        const char* what;
        ClientMessage hello;
        std::optional<ClientMessage> request;  // sent with reads held; the hello is, when there is none
        std::string held;
        Answered answered;
    };
    const std::vector<Case> cases{
        {"a management request", AdminHello{2, kKey, "0.5.1"}, AdminCall{manage::admin::Links{slow.file}}, slow.file,
         [](const ServerMessage& m) {
             const auto* a = std::get_if<AdminAnswer>(&m);
             return a && std::holds_alternative<manage::answer::Links>(*a->answer);
         }},
        {"a publishing hello", PublishHello{2, "0.5.1", slow.file, "not-the-owner"}, std::nullopt, slow.file,
         [](const ServerMessage& m) { return std::holds_alternative<Hosting>(m); }},
        {"a library hello", LibraryHello{2, slow.file, slow.token, "0.5.1"}, std::nullopt, slow.file,
         [](const ServerMessage& m) {
             const auto* r = std::get_if<LibraryReply>(&m);
             return r && std::holds_alternative<manage::library::Ready>(*r->answer);
         }},
        {"a library request", LibraryHello{2, slow.file, slow.token, "0.5.1"}, LibraryCall{manage::library::Fetch{}}, slow.file,
         [](const ServerMessage& m) { return std::holds_alternative<LibraryReply>(m); }},
        {"a plugin directory hello's address check", PluginsHello{2, "", "0.5.1"}, std::nullopt, "ip:127.0.0.1",
         [](const ServerMessage& m) {
             const auto* r = std::get_if<PluginsReply>(&m);
             return r && std::holds_alternative<manage::plugins::Ready>(*r->answer);
         }},
        {"a plugin directory request", PluginsHello{2, "", "0.5.1"}, PluginsCall{manage::plugins::List{"held"}}, "held",
         [](const ServerMessage& m) {
             const auto* r = std::get_if<PluginsReply>(&m);
             return r && std::holds_alternative<manage::plugins::Listed>(*r->answer);
         }},
    };
    std::size_t renames = 0;
    for (const Case& k : cases) {
        zelto::test::RawGuest raw(port_);
        ASSERT_TRUE(raw.upgrade({}, "/")) << k.what;
        if (k.request) {
            raw.send_msg(k.hello);
            ASSERT_TRUE(raw.next_message()) << k.what;  // its ready answer
        }
        hold_reads_of(k.held);
        raw.send_msg(k.request ? *k.request : k.hello);
        ASSERT_TRUE(testkit::wait_until([&] { return a_read_waits(); }, std::chrono::seconds(60))) << k.what;
        ++renames;
        ann.rename_doc(1, fmt::format("while {} waits", k.what), static_cast<std::uint32_t>(renames));
        EXPECT_TRUE(ann.until([&](const test::Seen&) { return ann.names(1).size() == renames; })) << k.what;
        let_reads_go();
        const auto answer = raw.next_message();
        ASSERT_TRUE(answer) << k.what;
        EXPECT_TRUE(k.answered(*answer)) << k.what;
    }
}

// A file whose open throws (its state's build runs out of memory) answers every guest who comes for it
// with a sentence and stays unopened: each later join reads it again, and is served once the open goes.
TEST_F(ServerSockets, AFileWhoseOpenThrowsAnswersItsGuestsAndOpensAgain) {
    const Published pub = publish("Poster");
    ASSERT_FALSE(pub.link.empty());
    throw_at_building(pub.file);
    const std::string unopened = std::string(kFileUnopened);
    for (const char* who : {"the first guest", "a guest after it"})
        EXPECT_EQ(socket_test_join_told(port_, pub.file, pub.token),
                  (std::vector<std::string>{unopened, "close 1011 " + unopened}))
            << who;
    EXPECT_TRUE(logged("file " + pub.file + " can't be opened")) << "the failure isn't in the log";

    throw_at_building("");
    EXPECT_EQ(socket_test_join_told(port_, pub.file, pub.token), std::vector<std::string>{"welcome"});
}

// A request whose work throws (a read of the store runs out of memory) is answered with a sentence, as a
// hello is refused, and the connection goes on with its next request.
TEST_F(ServerSockets, ARequestThatThrowsIsAnsweredAndItsConnectionGoesOn) {
    const Published pub = publish("Poster");
    const Published calm = publish("Calm");
    ASSERT_FALSE(pub.link.empty() || calm.link.empty());
    throw_at_reading({pub.file, "throwing"});
    const std::string failed(kServerFailed);
    struct Case {
        const char* what;
        ClientMessage hello;
        std::optional<ClientMessage> request;  // sent after the hello's answer; the hello throws when there is none
        std::optional<ClientMessage> next;     // then answered as usual
        std::vector<std::string> told;
    };
    const auto said = [](const ServerMessage& m) -> std::string {
        if (const auto* a = std::get_if<AdminAnswer>(&m)) {
            if (const auto* f = std::get_if<manage::answer::Failed>(&*a->answer)) return f->reason;
            return std::holds_alternative<manage::answer::Links>(*a->answer) ? "links" : "another answer";
        }
        if (const auto* r = std::get_if<PluginsReply>(&m)) {
            if (const auto* f = std::get_if<manage::plugins::Failed>(&*r->answer)) return f->reason;
            return std::holds_alternative<manage::plugins::Listed>(*r->answer) ? "listed" : "another answer";
        }
        return zelto::test::raw_reason_of(m);
    };
    const Case cases[] = {
        {"a management request", AdminHello{2, kKey, "0.5.1"}, AdminCall{manage::admin::Links{pub.file}},
         AdminCall{manage::admin::Links{calm.file}}, {failed, "links"}},
        {"a plugin directory request", PluginsHello{2, "", "0.5.1"}, PluginsCall{manage::plugins::List{"throwing"}},
         PluginsCall{manage::plugins::List{"calm"}}, {failed, "listed"}},
        {"a library hello", LibraryHello{2, pub.file, pub.token, "0.5.1"}, std::nullopt, std::nullopt, {failed}},
    };
    for (const Case& k : cases) {
        zelto::test::RawGuest raw(port_);
        ASSERT_TRUE(raw.upgrade({}, "/")) << k.what;
        raw.send_msg(k.hello);
        std::vector<std::string> told;
        if (k.request) {
            ASSERT_TRUE(raw.next_message()) << k.what;  // its ready answer
            for (const ClientMessage& m : {*k.request, *k.next}) {
                raw.send_msg(m);
                const auto answer = raw.next_message();
                told.push_back(answer ? said(*answer) : "no answer");
            }
        } else {
            const auto answer = raw.next_message();
            told.push_back(answer ? said(*answer) : "no answer");
        }
        EXPECT_EQ(told, k.told) << k.what;
    }
    EXPECT_TRUE(logged("a request failed: out of memory")) << "the failure isn't in the log";
}

// Requests go on beside each other: while one connection's publish waits on the store, holding its write,
// another connection's management requests (a read and a write) are answered, and a guest joins; the
// publish is answered too once its write goes on.
TEST_F(ServerSockets, AHeldPublishHoldsUpNoOtherConnectionsRequests) {
    const Published calm = publish("Calm");
    ASSERT_FALSE(calm.link.empty());
    hold_reads_of("Held");
    zelto::test::RawGuest publisher(port_);
    ASSERT_TRUE(publisher.upgrade({}, "/"));
    publisher.send_msg(AdminHello{2, kKey, "0.5.1"});
    ASSERT_TRUE(publisher.next_message());
    auto changes = collab_snapshot_changes(collab_doc_from_document(doc_new_document("Held")));
    ASSERT_TRUE(changes);
    publisher.send_msg(AdminCall{manage::admin::Publish{"Held", std::move(*changes)}});
    ASSERT_TRUE(testkit::wait_until([&] { return a_read_waits(); }, std::chrono::seconds(60)));

    zelto::test::RawGuest admin(port_);
    ASSERT_TRUE(admin.upgrade({}, "/"));
    admin.send_msg(AdminHello{2, kKey, "0.5.1"});
    ASSERT_TRUE(admin.next_message());
    using Answered = bool (*)(const manage::ServerAnswer&);
    struct Case {
        const char* what;
        manage::AdminRequest request;
        Answered answered;
    };
    const Case cases[] = {
        {"its links", manage::admin::Links{calm.file},
         [](const manage::ServerAnswer& a) { return std::holds_alternative<manage::answer::Links>(a); }},
        {"a rename", manage::admin::Rename{calm.file, "Calm still"},
         [](const manage::ServerAnswer& a) { return std::holds_alternative<manage::answer::Done>(a); }},
    };
    for (const Case& k : cases) {
        admin.send_msg(AdminCall{k.request});
        const auto answer = admin.next_message();
        const auto* reply = answer ? std::get_if<AdminAnswer>(&*answer) : nullptr;
        ASSERT_NE(reply, nullptr) << k.what << " wasn't answered while the publish was held";
        EXPECT_TRUE(k.answered(*reply->answer)) << k.what;
        EXPECT_TRUE(a_read_waits()) << k.what;
    }
    // Nor a guest's join, which goes on the store's own threads.
    EXPECT_EQ(socket_test_join_told(port_, calm.file, calm.token), std::vector<std::string>{"welcome"});
    EXPECT_TRUE(a_read_waits());

    let_reads_go();
    const auto published = publisher.next_message();
    const auto* reply = published ? std::get_if<AdminAnswer>(&*published) : nullptr;
    ASSERT_NE(reply, nullptr);
    EXPECT_TRUE(std::holds_alternative<manage::answer::Published>(*reply->answer));
}

// A store that can't write says so: /healthz answers not ok and /metrics counts it down while its
// writes fail for the database, and once the fault has passed a write of nothing finds it so and the
// process serves again by itself.
TEST_F(ServerSockets, AStoreThatCantWriteIsUnhealthyUntilItWritesAgain) {
    const auto healthy = [&] { return test::http_get(port_, "/healthz").find(" 200 ") != std::string::npos; };
    ASSERT_TRUE(healthy());
    StoredFile f;
    f.id = "fw";
    f.name = "Poster";
    ASSERT_TRUE(store_->create_file(f, StoreBytes{1}));
    {
        test::FailMatching faults("UPDATE files", StoreFault::io);
        test::FaultsInForce in_force(faults);
        EXPECT_FALSE(store_->rename_file("fw", "Lost", 2));
        const std::string health = test::http_get(port_, "/healthz");
        EXPECT_NE(health.find(" 503 "), std::string::npos) << health;
        EXPECT_NE(test::http_get(port_, "/metrics").find("zelto_store_writable 0\n"), std::string::npos);
        faults.on = false;
        EXPECT_TRUE(testkit::wait_until(healthy, std::chrono::seconds(60)));
    }
    EXPECT_NE(test::http_get(port_, "/metrics").find("zelto_store_writable 1\n"), std::string::npos);
    EXPECT_EQ((*store_->file("fw"))->name, "Poster");
}

// A database failing under a request is told to its sender as a plain sentence; its own words, line
// breaks and all, go to the log only.
TEST_F(ServerSockets, ADatabaseFailureIsToldInAPlainSentenceAndLoggedInFull) {
    const Published pub = publish("Poster");
    ASSERT_FALSE(pub.link.empty());
    test::AppLink ann;
    ASSERT_TRUE(ann.link.join(1, pub.link, "Ann"));
    ASSERT_TRUE(ann.settled(1));
    store_->fail_reads = true;
    const std::string raw(FlakyStore::kDropped);
    const std::string detail = "server closed the connection unexpectedly";

    auto told = [&](ClientMessage hello, std::optional<ClientMessage> request) -> std::string {
        zelto::test::RawGuest c(port_);
        if (!c.upgrade({}, "/")) return "no upgrade";
        c.send_msg(hello);
        if (request) {
            if (!c.next_message()) return "no ready answer";
            c.send_msg(*request);
        }
        const auto m = c.next_message();
        if (!m) return "no answer";
        if (const auto* a = std::get_if<AdminAnswer>(&*m))
            if (const auto* f = std::get_if<manage::answer::Failed>(&*a->answer)) return f->reason;
        if (const auto* r = std::get_if<LibraryReply>(&*m))
            if (const auto* f = std::get_if<manage::library::Failed>(&*r->answer)) return f->reason;
        return "another answer";
    };
    struct Case {
        const char* what;
        std::string said;
    };
    const Case cases[] = {
        {"a management request", told(AdminHello{2, kKey, "0.5.1"}, AdminCall{manage::admin::Links{pub.file}})},
        {"a new link", told(AdminHello{2, kKey, "0.5.1"}, AdminCall{manage::admin::CreateLink{pub.file, Access::view, "x"}})},
        {"a library hello", told(LibraryHello{2, pub.file, pub.token, "0.5.1"}, std::nullopt)},
    };
    for (const Case& k : cases) EXPECT_EQ(k.said, kDatabaseFailed) << k.what;

    // A guest's report is answered the same way.
    bool reported = false;
    ann.link.send(1, Report{"spam"});
    EXPECT_TRUE(ann.until([&](const test::Seen&) {
        for (const auto& [id, e] : ann.polled.seen)
            if (const auto* r = std::get_if<net_event::Reported>(&e)) {
                EXPECT_EQ(r->error, std::optional<std::string>(kDatabaseFailed));
                reported = true;
            }
        return reported;
    }));
    EXPECT_TRUE(logged(detail)) << "the database's own words are not in the log";
    EXPECT_TRUE(logged(raw)) << "the log has the error cut";
    // And counted, one for each.
    const std::string metrics = test::http_get(port_, "/metrics");
    EXPECT_NE(metrics.find("zelto_store_failures_total 4\n"), std::string::npos) << metrics;
}

// A change is heard of only once it is stored: one the store refused reaches nobody, not even the
// guests who were sent everything before it, and all are sent to join again.
TEST_F(ServerSockets, AChangeTheStoreRefusedReachesNobody) {
    const Published pub = publish("Poster");
    ASSERT_FALSE(pub.link.empty());
    test::AppLink ann;
    test::AppLink bob;
    ASSERT_NO_FATAL_FAILURE(join_both(pub, ann, bob));
    ann.rename_doc(1, "stored", 1);
    ASSERT_TRUE(bob.until([&](const test::Seen&) { return bob.names(1).size() == 1; }));

    // A connection's frames come in order: whatever was sent of the refused change came before the close.
    const auto sent_away = [](const test::AppLink& a) {
        return std::ranges::any_of(a.polled.seen, [](const auto& seen) {
            const auto* s = std::get_if<net_event::Status>(&seen.second);
            return seen.first == 1 && s && std::holds_alternative<status::Reconnecting>(s->status);
        });
    };
    store_->fail_appends = true;
    ann.rename_doc(1, "not stored", 2);
    ASSERT_TRUE(bob.until([&](const test::Seen&) { return sent_away(bob); }));
    ASSERT_TRUE(ann.until([&](const test::Seen&) { return sent_away(ann); }));
    EXPECT_EQ(bob.names(1), std::vector<std::string>{"stored"});
    EXPECT_EQ(ann.names(1), std::vector<std::string>{"stored"});
    EXPECT_TRUE(testkit::wait_until([&] { return logged("database or disk is full"); }, std::chrono::seconds(60)));
    store_->fail_appends = false;
}

// A change the database can't take while it is out of reach sends the file's guests to join again as a
// server whose database is away does (not that the server failed to store it): they are told so, wait,
// and once it is back they are in again.
TEST_F(ServerSockets, AChangeTheDatabaseCantTakeForNowSendsItsGuestsToJoinAgain) {
    const Published pub = publish("Away");
    ASSERT_FALSE(pub.link.empty());
    test::AppLink ann;
    test::AppLink bob;
    ASSERT_NO_FATAL_FAILURE(join_both(pub, ann, bob));
    const auto told_away = [](const test::AppLink& a) {
        return std::ranges::any_of(a.polled.seen, [](const auto& seen) {
            const auto* s = std::get_if<net_event::Status>(&seen.second);
            const auto* r = s ? std::get_if<status::Reconnecting>(&s->status) : nullptr;
            return seen.first == 1 && r && r->asked && r->reason == kDatabaseRetrying;
        });
    };
    store_->fail_unavailable = true;
    store_->fail_appends = true;
    ann.rename_doc(1, "kept", 1);
    EXPECT_TRUE(bob.until([&](const test::Seen&) { return told_away(bob); }));
    EXPECT_TRUE(ann.until([&](const test::Seen&) { return told_away(ann); }));
    EXPECT_TRUE(testkit::wait_until([&] { return logged("its guests join again"); }, std::chrono::seconds(60)));
    store_->fail_appends = false;
    store_->fail_unavailable = false;
    // Back, both are welcomed again (the app's replica sends the change once in).
    for (test::AppLink* g : {&ann, &bob}) EXPECT_TRUE(g->until([&](const test::Seen&) { return g->welcome(1, 1) != nullptr; }));
    EXPECT_FALSE(ann.failure(1) || bob.failure(1));
}

// The same server open to files published without its key, which are kept for their owner and swept once
// idle.
class ServerSocketsOpen : public ServerSockets {
protected:
    void configure(ServerConfig& c) override { c.open = true; }
};

// A join that races its file's idle sweep, having looked the file up just before the sweep removes it, is
// told there is no such file, as a join a moment later is; not that its file couldn't be opened.
TEST_F(ServerSocketsOpen, AJoinRacingTheIdleSweepIsToldThereIsNoSuchFile) {
    auto up = manage_upload(target(), std::nullopt, "Idle", doc_new_document("Idle"));
    ASSERT_TRUE(up) << up.error().text;
    const std::string file = up->join_file;

    hold_sweep_of(file);
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    const std::uint64_t later = static_cast<std::uint64_t>(now.count()) + 400ULL * 24 * 3600;
    std::vector<std::string> swept;
    std::thread sweeping([&] { swept = srv_->sweep_idle(later); });
    if (!testkit::wait_until([&] { return the_sweep_waits(); }, std::chrono::seconds(60))) {
        let_reads_go();
        sweeping.join();
        FAIL() << "the sweep didn't come to the file";
    }

    // The guest's lookup reads the file, its links and its codes while the sweep holds, marked.
    watch_reads_of(file);
    std::vector<std::string> told;
    std::thread joining([&] { told = socket_test_join_told(port_, file, up->join_token); });
    const bool looked_up = testkit::wait_until([&] { return watched_reads() >= 3; }, std::chrono::seconds(60));
    let_reads_go();
    sweeping.join();
    joining.join();
    ASSERT_TRUE(looked_up);
    EXPECT_EQ(swept, std::vector<std::string>{file});
    const std::string none(kNoSuchFile);
    EXPECT_EQ(told, (std::vector<std::string>{none, "close 1008 " + none}));
    EXPECT_EQ(socket_test_join_told(port_, file, up->join_token), (std::vector<std::string>{none, "close 1008 " + none}));
}

}  // namespace
}  // namespace zelto::server
