// Several server processes on one PostgreSQL database: each file served by the one process that
// holds its lease, a dead process's files taken over by another, nothing accepted lost and no seq
// given twice.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>

#include "pg_cluster.hpp"
#include "server_app_link.hpp"
#include "server_process.hpp"
#include "server_test_dir.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/manage/manage_upload.hpp"
#include "zelto/server/file_leases.hpp"
#include "zelto/server/server_store.hpp"

namespace zelto::server {
namespace {

using test::AppLink;
using test::Seen;
using test::ServerProcess;

class ServerCluster : public ::testing::Test {
protected:
    void SetUp() override {
        pg_ = test::PgCluster::start();
        if (!pg_) GTEST_SKIP() << "no PostgreSQL on this machine";
        // One data folder, so every process has the same key.
        data_ = dir_.path + "/data";
        auto k = test::server_key_of(data_);
        ASSERT_TRUE(k);
        key_ = *k;
    }

    std::optional<ServerProcess> start() { return ServerProcess::start(data_, {"--db", pg_->url()}); }

    static ServerAddress address(const ServerProcess& p) {
        return ServerAddress{"127.0.0.1:" + std::to_string(p.port), "/", false};
    }
    std::string edit_link(const ServerProcess& p) const {
        return invite_ws_link(Invite{address(p), file_, token_, std::nullopt});
    }

    void publish(const ServerProcess& p) {
        ManageTarget t;
        t.server = address(p);
        auto up = manage_upload(t, key_, "Poster", doc_new_document("Poster"));
        ASSERT_TRUE(up) << up.error();
        file_ = up->join_file;
        token_ = up->join_token;
    }

    // Each accepted batch of the file as stored, by seq; every one at most once by the key.
    std::vector<std::uint64_t> stored_seqs() const {
        auto store = open_postgres_store(pg_->url());
        EXPECT_TRUE(store) << store.error();
        if (!store) return {};
        auto batches = (*store)->batches_after(file_, 0);
        EXPECT_TRUE(batches) << batches.error();
        std::vector<std::uint64_t> out;
        if (batches)
            for (const StoredBatch& b : *batches) out.push_back(b.seq);
        return out;
    }

    test::TempDir dir_;
    std::unique_ptr<test::PgCluster> pg_;
    std::string data_;
    std::string key_;
    std::string file_;
    std::string token_;
};

bool cluster_settled(const AppLink& a, std::uint64_t session) { return a.joined(session) || a.failure(session).has_value(); }

TEST_F(ServerCluster, AFileIsServedByOneProcessAndTakenOverWhenItDies) {
    auto a = start();
    auto b = start();
    ASSERT_TRUE(a && b);
    publish(*a);

    AppLink ann;
    ASSERT_TRUE(ann.link.join(1, edit_link(*a), "Ann"));
    ASSERT_TRUE(ann.until([&](const Seen&) { return cluster_settled(ann, 1); }));
    ASSERT_FALSE(ann.failure(1)) << *ann.failure(1);
    ann.rename_doc(1, "a1", 1);
    ann.rename_doc(1, "a2", 2);
    ASSERT_TRUE(ann.until([&](const Seen&) { return ann.names(1).size() == 2; }));

    // The other process can't take the file while the first serves it.
    AppLink bob;
    ASSERT_TRUE(bob.link.join(1, edit_link(*b), "Bob"));
    ASSERT_TRUE(bob.until([&](const Seen&) { return bob.failure(1).has_value(); }));
    EXPECT_NE(bob.failure(1)->find(kLeasedElsewhere), std::string::npos) << *bob.failure(1);

    // The first dies; Ann comes back through the other from where she stood.
    const Welcome* first = ann.welcome(1);
    ASSERT_NE(first, nullptr);
    const ResumePoint resume{first->session, ann.accepted(1).back().seq, first->client_id};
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

    // A returning process gets the file only once its session is idle.
    auto again = start();
    ASSERT_TRUE(again);
    AppLink dan;
    ASSERT_TRUE(dan.link.join(1, edit_link(*again), "Dan"));
    ASSERT_TRUE(dan.until([&](const Seen&) { return dan.failure(1).has_value(); }));
    EXPECT_NE(dan.failure(1)->find(kLeasedElsewhere), std::string::npos);
    ann.link.close_session(2);
    cat.link.close_session(1);
    // The lease goes when the last guest's leave is handled: joins are tried until then.
    bool joined = false;
    for (std::uint64_t s = 2; s < 200 && !joined; ++s) {
        AppLink eve;
        ASSERT_TRUE(eve.link.join(s, edit_link(*again), "Eve"));
        ASSERT_TRUE(eve.until([&](const Seen&) { return cluster_settled(eve, s); }));
        joined = !eve.failure(s).has_value();
    }
    EXPECT_TRUE(joined) << "the returning process never got the idle file";
}

}  // namespace
}  // namespace zelto::server
