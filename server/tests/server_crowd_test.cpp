// Many members of one file on a server of several network threads: the file's batches reach every
// member whole and in the file's order, whichever thread each member's connection is on, and a member
// that reads nothing holds up nobody else.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "raw_ws_client.hpp"
#include "server_test_dir.hpp"
#include "zelto/collab_net/manage/manage_upload.hpp"
#include "zelto/server/server_store.hpp"
#include "zelto/server/zelto_server.hpp"

namespace zelto::server {
namespace {

// A member as the test drives it: its connection, who it is, and the file's batches as it got them.
struct CrowdMember {
    explicit CrowdMember(std::uint16_t port) : raw(port) {}
    zelto::test::RawGuest raw;
    std::uint32_t client = 0;
    std::uint64_t welcome_seq = 0;
    std::uint64_t sent = 0;  // its batch ids so far
    std::vector<Accepted> got;

    // Reads until it has `n` batches (skipping the rest); false when the connection ends first.
    bool read_until(std::size_t n) {
        while (got.size() < n) {
            auto m = raw.next_message();
            if (!m) return false;
            if (auto* c = std::get_if<ServerChanges>(&*m)) got.push_back(std::move(c->accepted));
            if (std::holds_alternative<Reject>(*m)) return false;
        }
        return true;
    }
};

class ServerCrowd : public ::testing::Test {
protected:
    void SetUp() override {
        auto store = open_sqlite_store(dir_.path + "/server.db");
        ASSERT_TRUE(store) << store.error();
        ServerConfig c;
        c.port = 0;
        // Several contexts, so a file's members are spread over threads other than its own.
        c.threads = 4;
        srv_ = std::make_unique<ZeltoServer>(c, std::move(*store), kKey, ServerLog{});
        auto port = srv_->listen();
        ASSERT_TRUE(port) << port.error();
        port_ = *port;
        serving_ = std::thread([this] {
            serving_tid_ = static_cast<int>(::gettid());
            srv_->run();
        });
        ManageTarget t;
        t.server = ServerAddress{"127.0.0.1:" + std::to_string(port_), "/", false};
        auto up = manage_upload(t, std::string(kKey), "Crowd", doc_new_document("Crowd"));
        ASSERT_TRUE(up) << up.error().text;
        file_ = up->join_file;
        token_ = up->join_token;
    }
    void TearDown() override {
        if (!serving_.joinable()) return;
        srv_->stop();
        serving_.join();
    }

    // A member joined, its receive buffer `rcvbuf` bytes when given (before the connection is made).
    std::unique_ptr<CrowdMember> join(int rcvbuf = 0) {
        auto m = std::make_unique<CrowdMember>(port_);
        if (rcvbuf > 0) (void)::setsockopt(m->raw.fd.get(), SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
        if (!m->raw.upgrade({}, "/")) return nullptr;
        Hello h = zelto::test::raw_hello(token_);
        h.file = file_;
        m->raw.send_msg(h);
        for (auto msg = m->raw.next_message(); msg; msg = m->raw.next_message())
            if (const auto* w = std::get_if<Welcome>(&*msg)) {
                m->client = w->client_id;
                m->welcome_seq = w->seq;
                return m;
            }
        return nullptr;
    }

    // `n` members joined in turn; fewer when one couldn't join.
    std::vector<std::unique_ptr<CrowdMember>> join_all(std::size_t n) {
        std::vector<std::unique_ptr<CrowdMember>> out;
        for (std::size_t i = 0; i < n; ++i) {
            auto m = join();
            if (!m) {
                ADD_FAILURE() << "member " << i << " couldn't join";
                break;
            }
            out.push_back(std::move(m));
        }
        return out;
    }

    static ClientChanges crowd_batch(std::uint64_t base, std::uint64_t batch, std::string name) {
        return ClientChanges{{ChangeOp{ChangeSetDoc{DocKey::name, Json(std::move(name))}}}, base, batch};
    }

    // The times the network's threads went to sleep and were woken since they started: this one's, running
    // the first context, and the pool's.
    std::uint64_t network_wakeups() const {
        std::uint64_t n = 0;
        DIR* d = ::opendir("/proc/self/task");
        if (d == nullptr) return 0;
        while (const dirent* e = ::readdir(d)) {
            const int tid = std::atoi(e->d_name);
            if (tid <= 0) continue;
            std::ifstream comm(fmt::format("/proc/self/task/{}/comm", tid));
            std::string name;
            std::getline(comm, name);
            if (name != "server-io" && tid != serving_tid_.load()) continue;
            std::ifstream status(fmt::format("/proc/self/task/{}/status", tid));
            for (std::string line; std::getline(status, line);)
                if (line.starts_with("voluntary_ctxt_switches:")) n += std::stoull(line.substr(line.find(':') + 1));
        }
        ::closedir(d);
        return n;
    }

    static constexpr const char* kKey = "k3y-for-the-crowd";
    std::atomic<int> serving_tid_{0};
    test::TempDir dir_;
    std::unique_ptr<ZeltoServer> srv_;
    std::uint16_t port_ = 0;
    std::thread serving_;
    std::string file_;
    std::string token_;
};

// The file's batches in one order with no gap, every one of them once: what each member got from its
// welcome on.
void crowd_expect_whole_and_in_order(const CrowdMember& m, std::uint64_t first_seq, std::size_t n, std::string_view who) {
    ASSERT_EQ(m.got.size(), n) << who;
    std::set<std::pair<std::uint32_t, std::uint64_t>> batches;
    for (std::size_t i = 0; i < m.got.size(); ++i) {
        EXPECT_EQ(m.got[i].seq, first_seq + i) << who << " batch " << i;
        EXPECT_TRUE(batches.emplace(m.got[i].author, m.got[i].batch_id).second) << who << " batch " << i;
    }
}

TEST_F(ServerCrowd, EveryMemberGetsEveryBatchInTheFilesOrder) {
    constexpr std::size_t kMembers = 24;
    constexpr std::uint64_t kEach = 8;
    auto crowd = join_all(kMembers);
    ASSERT_EQ(crowd.size(), kMembers);
    const std::uint64_t from = crowd.back()->welcome_seq;
    // Every member sends all of its batches before anyone reads: they come in together from every thread.
    for (std::uint64_t b = 1; b <= kEach; ++b)
        for (std::size_t i = 0; i < kMembers; ++i) crowd[i]->raw.send_msg(crowd_batch(from, b, fmt::format("m{}b{}", i, b)));
    std::map<std::pair<std::uint32_t, std::uint64_t>, std::uint64_t> seq_of;
    for (std::size_t i = 0; i < kMembers; ++i) {
        ASSERT_TRUE(crowd[i]->read_until(kMembers * kEach)) << i;
        crowd_expect_whole_and_in_order(*crowd[i], from + 1, kMembers * kEach, fmt::format("member {}", i));
        // The same batch at the same place for everyone.
        for (const Accepted& a : crowd[i]->got) {
            const auto [it, fresh] = seq_of.try_emplace({a.author, a.batch_id}, a.seq);
            EXPECT_EQ(it->second, a.seq) << i;
        }
    }
    EXPECT_EQ(seq_of.size(), kMembers * kEach);
}

// One member's connection takes nothing in (its buffers full, its queue on the server growing) while the
// others edit one after another, each waiting to see the last edit before the next: they go on, and once
// it reads it has everything, in order.
TEST_F(ServerCrowd, AMemberThatReadsNothingHoldsUpNobody) {
    auto still = join(4096);
    ASSERT_NE(still, nullptr);
    auto talkers = join_all(3);
    ASSERT_EQ(talkers.size(), 3U);
    const std::uint64_t from = talkers.back()->welcome_seq;
    constexpr std::size_t kRounds = 150;
    // Long names: the still member's share soon passes what its socket and the system hold for it.
    const std::string pad(4000, 'x');
    for (std::size_t r = 0; r < kRounds; ++r) {
        auto& t = *talkers[r % talkers.size()];
        t.raw.send_msg(crowd_batch(from + r, r / talkers.size() + 1, fmt::format("{}{}", r, pad)));
        for (std::size_t i = 0; i < talkers.size(); ++i) ASSERT_TRUE(talkers[i]->read_until(r + 1)) << "round " << r << " talker " << i;
    }
    for (std::size_t i = 0; i < talkers.size(); ++i)
        crowd_expect_whole_and_in_order(*talkers[i], from + 1, kRounds, fmt::format("talker {}", i));
    // A window of its usual size again, or the rest would crawl in by the little it took.
    const int wide = 1 << 20;
    (void)::setsockopt(still->raw.fd.get(), SOL_SOCKET, SO_RCVBUF, &wide, sizeof wide);
    ASSERT_TRUE(still->read_until(kRounds));
    crowd_expect_whole_and_in_order(*still, from + 1, kRounds, "the still member");
}

// A crowd's batch wakes each network thread its members are on once, not once a member: one after
// another, each waited for by everyone, the batches cost the threads fewer wake-ups than half a member
// each. (With one context shared by every thread, each member's write woke another thread.)
TEST_F(ServerCrowd, ABatchWakesEachThreadOnceNotEachMember) {
    constexpr std::size_t kMembers = 32;
    constexpr std::size_t kRounds = 40;
    auto crowd = join_all(kMembers);
    ASSERT_EQ(crowd.size(), kMembers);
    const std::uint64_t from = crowd.back()->welcome_seq;
    // One round first: whatever the first batch sets up is not counted.
    crowd[0]->raw.send_msg(crowd_batch(from, ++crowd[0]->sent, "warm"));
    for (auto& m : crowd) ASSERT_TRUE(m->read_until(1));
    const std::uint64_t before = network_wakeups();
    for (std::size_t r = 1; r <= kRounds; ++r) {
        auto& author = *crowd[r % kMembers];
        author.raw.send_msg(crowd_batch(from + r, ++author.sent, fmt::format("r{}", r)));
        for (std::size_t i = 0; i < kMembers; ++i) ASSERT_TRUE(crowd[i]->read_until(r + 1)) << "round " << r << " member " << i;
    }
    const std::uint64_t woken = network_wakeups() - before;
    EXPECT_LT(woken, kRounds * kMembers / 2) << woken << " wake-ups for " << kRounds << " batches to " << kMembers << " members";
    for (std::size_t i = 0; i < kMembers; ++i) crowd_expect_whole_and_in_order(*crowd[i], from + 1, kRounds + 1, fmt::format("member {}", i));
}

}  // namespace
}  // namespace zelto::server
