#include <gtest/gtest.h>

#include "server_test_dir.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/server/file_session.hpp"

namespace zelto::server {
namespace {

// The SQLite engine with appends that fail on demand, as on a full disk.
class FlakyStore final : public ServerStore {
public:
    explicit FlakyStore(std::unique_ptr<ServerStore> inner) : inner_(std::move(inner)) {}
    bool fail_appends = false;

    StoreResult<void> create_file(const StoredFile& f, const StoreBytes& s) override { return inner_->create_file(f, s); }
    StoreResult<std::optional<StoredFile>> file(std::string_view id) override { return inner_->file(id); }
    StoreResult<std::vector<StoredFile>> files() override { return inner_->files(); }
    StoreResult<std::uint64_t> count_kept_from(std::string_view ip) override { return inner_->count_kept_from(ip); }
    StoreResult<void> rename_file(std::string_view id, std::string_view n, std::uint64_t t) override {
        return inner_->rename_file(id, n, t);
    }
    StoreResult<bool> remove_file(std::string_view id) override { return inner_->remove_file(id); }
    StoreResult<void> set_opened(std::string_view id, std::uint64_t t) override { return inner_->set_opened(id, t); }
    StoreResult<void> set_next_client(std::string_view id, std::uint32_t c) override { return inner_->set_next_client(id, c); }
    StoreResult<StoreBytes> snapshot(std::string_view id) override { return inner_->snapshot(id); }
    StoreResult<void> append_batches(std::string_view id, const std::vector<StoredBatch>& bs, std::uint64_t t) override {
        if (fail_appends) return std::unexpected(std::string("the server's database failed: database or disk is full"));
        ++appends;
        return inner_->append_batches(id, bs, t);
    }
    int appends = 0;
    StoreResult<std::vector<StoredBatch>> batches_after(std::string_view id, std::uint64_t s) override {
        return inner_->batches_after(id, s);
    }
    StoreResult<std::vector<std::pair<std::uint32_t, std::uint64_t>>> client_batches(std::string_view id) override {
        return inner_->client_batches(id);
    }
    StoreResult<void> compact(std::string_view id, std::uint64_t s, const StoreBytes& b) override {
        return inner_->compact(id, s, b);
    }
    StoreResult<void> add_link(const StoredLink& l) override { return inner_->add_link(l); }
    StoreResult<std::vector<StoredLink>> links(std::string_view f) override { return inner_->links(f); }
    StoreResult<bool> revoke_link(std::string_view f, std::string_view l) override { return inner_->revoke_link(f, l); }
    StoreResult<void> add_code(const StoredCode& c) override { return inner_->add_code(c); }
    StoreResult<std::optional<StoredCode>> code(std::string_view c) override { return inner_->code(c); }
    StoreResult<std::vector<StoredCode>> codes(std::string_view f) override { return inner_->codes(f); }
    StoreResult<void> add_report(const StoredReport& r) override { return inner_->add_report(r); }
    StoreResult<std::vector<StoredReport>> reports() override { return inner_->reports(); }
    StoreResult<std::vector<std::string>> idle_files(std::uint64_t now) override { return inner_->idle_files(now); }

private:
    std::unique_ptr<ServerStore> inner_;
};

struct SessionRig {
    test::TempDir dir;
    std::unique_ptr<FlakyStore> store;
    SessionRig() {
        auto s = open_sqlite_store(dir.path + "/server.db");
        EXPECT_TRUE(s);
        store = std::make_unique<FlakyStore>(std::move(*s));
        StoredFile f;
        f.id = "f1";
        f.name = "Poster";
        f.session = 42;
        auto snap = session_encode_snapshot(collab_doc_from_document(doc_new_document("Poster")));
        EXPECT_TRUE(snap);
        EXPECT_TRUE(store->create_file(f, *snap));
    }
};

std::uint64_t session_test_clock() { return 1000; }

Hello session_hello(std::string name, std::optional<HelloRejoin> rejoin = std::nullopt) {
    Hello h;
    h.rejoin = rejoin;
    h.name = std::move(name);
    return h;
}

ClientChanges session_rename(std::string name, std::uint64_t batch) {
    return ClientChanges{{ChangeOp{ChangeSetDoc{DocKey::name, Json(std::move(name))}}}, 0, batch};
}

std::vector<ServerMessage> session_sent(const SessionOutput& out, std::uint64_t conn) {
    std::vector<ServerMessage> got;
    for (const SessionSend& s : out.sends)
        if (s.conn == conn) got.push_back(*wire_decode_server_msg(*s.frame, s.frame->size()));
    return got;
}

template <class M>
std::size_t session_count(const std::vector<ServerMessage>& ms) {
    std::size_t n = 0;
    for (const auto& m : ms) n += std::holds_alternative<M>(m);
    return n;
}

TEST(FileSession, NothingIsAcceptedThatWasNotStored) {
    SessionRig rig;
    FileSession s(*rig.store, "f1", session_test_clock);
    ASSERT_TRUE(s.load());
    ASSERT_EQ(session_count<Welcome>(session_sent(s.join(1, session_hello("Ann"), Access::edit, "l1"), 1)), 1U);
    (void)s.join(2, session_hello("Bob"), Access::edit, "l1");
    auto ok = s.message(1, session_rename("one", 1));
    EXPECT_EQ(session_count<ServerChanges>(session_sent(ok, 2)), 1U);

    rig.store->fail_appends = true;
    auto out = s.message(1, session_rename("two", 2));
    ASSERT_TRUE(out.broken);
    EXPECT_NE(out.broken->find("disk is full"), std::string::npos);
    EXPECT_EQ(session_count<ServerChanges>(session_sent(out, 1)) + session_count<ServerChanges>(session_sent(out, 2)), 0U);
    EXPECT_EQ(out.close.size(), 2U);
    EXPECT_FALSE(s.loaded());

    // Opened again, the file is what was stored: the first batch, not the second.
    rig.store->fail_appends = false;
    ASSERT_TRUE(s.load());
    EXPECT_EQ(s.hub()->seq, 1U);
    EXPECT_EQ(s.hub()->doc.doc.name, "one");
}

TEST(FileSession, BatchesThatCameTogetherAreStoredInOneCommit) {
    SessionRig rig;
    FileSession s(*rig.store, "f1", session_test_clock);
    ASSERT_TRUE(s.load());
    (void)s.join(1, session_hello("Ann"), Access::edit, "l1");
    (void)s.join(2, session_hello("Bob"), Access::edit, "l1");
    std::vector<std::pair<std::uint64_t, ClientMessage>> together;
    together.emplace_back(1, session_rename("a", 1));
    together.emplace_back(2, session_rename("b", 1));
    together.emplace_back(1, Ping{});
    together.emplace_back(1, session_rename("c", 2));
    const int before = rig.store->appends;
    auto out = s.messages(std::move(together));
    EXPECT_EQ(rig.store->appends, before + 1);
    EXPECT_EQ(session_count<ServerChanges>(session_sent(out, 2)), 3U);
    EXPECT_EQ(session_count<Pong>(session_sent(out, 1)), 1U);
    EXPECT_EQ(rig.store->batches_after("f1", 0)->size(), 3U);
    EXPECT_EQ((*rig.store->file("f1"))->seq, 3U);
    EXPECT_EQ(*rig.store->client_batches("f1"), (std::vector<std::pair<std::uint32_t, std::uint64_t>>{
                                                     {s.hub()->joined.begin()->first, 2},
                                                     {std::next(s.hub()->joined.begin())->first, 1}}));
}

TEST(FileSession, ReopeningReplaysTheLogAndFoldsIt) {
    SessionRig rig;
    std::uint32_t ann = 0;
    {
        FileSession s(*rig.store, "f1", session_test_clock, 3);
        ASSERT_TRUE(s.load());
        auto joined = session_sent(s.join(1, session_hello("Ann"), Access::edit, "l1"), 1);
        ann = std::get<Welcome>(joined.front()).client_id;
        for (std::uint64_t i = 1; i <= 5; ++i) (void)s.message(1, session_rename("n" + std::to_string(i), i));
    }
    // Three batches went into the snapshot; the other two stayed in the log.
    EXPECT_EQ((*rig.store->file("f1"))->snapshot_seq, 3U);
    EXPECT_EQ(rig.store->batches_after("f1", 0)->size(), 2U);

    FileSession again(*rig.store, "f1", session_test_clock, 3);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.hub()->seq, 5U);
    EXPECT_EQ(again.hub()->doc.doc.name, "n5");
    EXPECT_EQ(again.hub()->session, 42U);
    // Ann comes back from batch 4: she gets batch 5 alone, and her place.
    auto back = session_sent(again.join(7, session_hello("Ann", HelloRejoin{42, 4, ann}), Access::edit, "l1"), 7);
    const auto& w = std::get<Welcome>(back.front());
    EXPECT_EQ(w.client_id, ann);
    EXPECT_EQ(w.processed.last_batch, 5U);
    ASSERT_TRUE(std::holds_alternative<DeltaCatchUp>(w.catch_up));
    EXPECT_EQ(std::get<DeltaCatchUp>(w.catch_up).batches.size(), 1U);
    // A newcomer gets an id space nobody had.
    auto bob = session_sent(again.join(8, session_hello("Bob"), Access::edit, "l1"), 8);
    EXPECT_GT(std::get<Welcome>(bob.front()).client_id, ann);
    // A resent batch that was stored already is not applied twice.
    auto resent = again.message(7, session_rename("n5", 5));
    EXPECT_EQ(session_count<ServerChanges>(session_sent(resent, 8)), 0U);
}

}  // namespace
}  // namespace zelto::server
