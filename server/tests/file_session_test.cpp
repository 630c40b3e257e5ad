#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <set>

#include "flaky_store.hpp"
#include "server_test_dir.hpp"
#include "session_driver.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/identity.hpp"
#include "zelto/collab/values.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/document/comment.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/server/file_session.hpp"
#include "zelto/server/management.hpp"

namespace zelto::server {
namespace {

// A store holding one file, and the server's way of taking a session's steps over it.
struct SessionRig {
    test::TempDir dir;
    std::unique_ptr<FlakyStore> store = open_store(dir.path + "/server.db");
    SessionDriver drive{*store};
    SessionRig() {
        StoredFile f;
        f.id = "f1";
        f.name = "Poster";
        f.session = 42;
        auto snap = session_encode_snapshot(collab_doc_from_document(doc_new_document("Poster")));
        EXPECT_TRUE(snap);
        f.bytes = snap->size();
        EXPECT_TRUE(store->create_file(f, *snap));
    }

private:
    static std::unique_ptr<FlakyStore> open_store(const std::string& path) {
        auto s = open_sqlite_store(path);
        if (!s) ADD_FAILURE() << "the store did not open";
        return std::make_unique<FlakyStore>(s ? std::move(*s) : nullptr);
    }
};

std::uint64_t session_test_clock() { return 1000; }

// An empty store with the management context publishes go through; a publish's handed document goes to
// the given function, or is let go.
struct PublishRig {
    test::TempDir dir;
    std::unique_ptr<ServerStore> store;
    const ServerConfig config;
    const std::string key = "k";
    ManageContext ctx;
    SessionDriver drive{*store};
    explicit PublishRig(std::function<void(const std::string&, PublishedDoc)> on_published = {})
        : store(open_store(dir.path + "/server.db")),
          ctx{*store, config, key, session_test_clock, {}, {}, nullptr, {}, std::move(on_published), {}} {}

private:
    static std::unique_ptr<ServerStore> open_store(const std::string& path) {
        auto s = open_sqlite_store(path);
        if (!s) ADD_FAILURE() << "the store did not open";
        return s ? std::move(*s) : nullptr;
    }
};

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
    ASSERT_EQ(session_count<Welcome>(session_sent(rig.drive.join(s, 1, session_hello("Ann"), Access::edit, "l1"), 1)), 1U);
    (void)rig.drive.join(s, 2, session_hello("Bob"), Access::edit, "l1");
    auto ok = rig.drive.message(s, 1, session_rename("one", 1));
    EXPECT_EQ(session_count<ServerChanges>(session_sent(ok, 2)), 1U);

    rig.store->fail_appends = true;
    auto out = rig.drive.message(s, 1, session_rename("two", 2));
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

// A file that can't be opened says what kind of failure it was: the database failing, the database out
// of reach for now (its guests come back), or a stored form this server can't read. The kind is the
// failure's own, not what the store says of its database after it.
TEST(FileSession, AnOpenThatFailsSaysItsKind) {
    struct Case {
        const char* what;
        bool fail_reads;
        bool fail_unavailable;
        bool unreachable;
        bool bad_snapshot;
        ServerErrorKind kind;
    };
    for (const Case& k : {Case{"a read fails", true, false, false, false, ServerErrorKind::store},
                          Case{"the database can't be reached", true, true, true, false, ServerErrorKind::unavailable},
                          Case{"a read's connection is lost, the writer's answers", true, true, false, false,
                               ServerErrorKind::unavailable},
                          Case{"a read fails, the database is lost after it", true, false, true, false, ServerErrorKind::store},
                          Case{"a snapshot that can't be read", false, false, false, true, ServerErrorKind::stored_form}}) {
        SessionRig rig;
        if (k.bad_snapshot) {
            StoredFile f;
            f.id = "f2";
            f.name = "Broken";
            f.session = 42;
            const StoreBytes garbage{1, 2, 3, 4};
            f.bytes = garbage.size();
            ASSERT_TRUE(rig.store->create_file(f, garbage)) << k.what;
        }
        rig.store->fail_file_reads = k.fail_reads;
        rig.store->fail_unavailable = k.fail_unavailable;
        rig.store->unreachable = k.unreachable;
        FileSession s(*rig.store, k.bad_snapshot ? "f2" : "f1", session_test_clock);
        const auto ok = s.load();
        ASSERT_FALSE(ok) << k.what;
        EXPECT_EQ(ok.error().kind, k.kind) << k.what << ": " << ok.error().text;
        EXPECT_FALSE(ok.error().text.empty()) << k.what;
        EXPECT_FALSE(s.loaded()) << k.what;
    }
}

// The refusal's words count the people as a sentence does.
TEST(FileSession, AFullSessionsWordsAgreeWithItsNumber) {
    struct Case {
        std::uint64_t max;
        const char* said;
    };
    for (auto [max, said] : std::to_array<Case>({{1, "this file's live session is full: it takes at most 1 person"},
                                                 {2, "this file's live session is full: it takes at most 2 people"},
                                                 {0, "this file's live session is full: it takes at most 0 people"}}))
        EXPECT_EQ(session_full_reason(max), said) << max;
}

// The people a session takes is the server's setting, and the one past it is told the number.
TEST(FileSession, AFullSessionSaysHowManyItTakes) {
    SessionRig rig;
    FileSession s(*rig.store, "f1", session_test_clock);
    s.limit_guests(2);
    ASSERT_TRUE(s.load());
    for (std::uint64_t conn : {1, 2})
        ASSERT_EQ(session_count<Welcome>(session_sent(rig.drive.join(s, conn, session_hello("G"), Access::edit, "l1"), conn)), 1U);
    const SessionOutput third = rig.drive.join(s, 3, session_hello("Cat"), Access::edit, "l1");
    const auto sent = session_sent(third, 3);
    ASSERT_EQ(session_count<Refused>(sent), 1U);
    EXPECT_EQ(std::get<Refused>(sent.front()).reason, "this file's live session is full: it takes at most 2 people");
    ASSERT_EQ(third.close.size(), 1U);
    // Someone leaves: the place is free again.
    (void)s.leave(1);
    EXPECT_EQ(session_count<Welcome>(session_sent(rig.drive.join(s, 4, session_hello("Cat"), Access::edit, "l1"), 4)), 1U);
}

// Joins waiting on their commits share one snapshot of the document; once none waits, the session
// holds no second copy of the document.
TEST(FileSession, JoinsOfOneVersionShareASnapshotLetGoOnceTheyAreSettled) {
    SessionRig rig;
    FileSession s(*rig.store, "f1", session_test_clock);
    ASSERT_TRUE(s.load());
    std::vector<SessionStep> steps;
    for (std::uint64_t conn : {1, 2, 3}) steps.push_back(s.admit(conn, session_hello("G"), Access::edit, "l1"));
    const auto shared = s.hub()->snapshot;
    ASSERT_NE(shared, nullptr);
    // The welcomes are written out already: the hub, the form they copied and this test hold it.
    EXPECT_EQ(shared.use_count(), 3);
    for (std::uint64_t conn : {1, 2, 3}) {
        const auto sent = session_sent(steps.at(conn - 1).out, conn);
        ASSERT_EQ(session_count<Welcome>(sent), 1U) << conn;
        const auto& snapshot = std::get<SnapshotCatchUp>(std::get<Welcome>(sent.front()).catch_up);
        auto doc = collab_doc_from_snapshot(snapshot.list());
        ASSERT_TRUE(doc) << conn;
        EXPECT_EQ(doc->doc.name, "Poster");
        EXPECT_EQ(snapshot.list().size(), shared->size());
    }
    s.joins_settled();
    EXPECT_EQ(s.hub()->snapshot, nullptr);
    EXPECT_EQ(shared.use_count(), 1);
    // A join stored at once is settled with it.
    EXPECT_EQ(session_count<Welcome>(session_sent(rig.drive.join(s, 4, session_hello("H"), Access::edit, "l1"), 4)), 1U);
    EXPECT_EQ(s.hub()->snapshot, nullptr);
}

// A session whose lease may be gone closes everyone to join again (1012, no refusal) and keeps
// nothing of its state: what it had not stored is not taken as stored.
TEST(FileSession, ADroppedSessionSendsEveryoneToJoinAgain) {
    SessionRig rig;
    FileSession s(*rig.store, "f1", session_test_clock);
    ASSERT_TRUE(s.load());
    (void)rig.drive.join(s, 1, session_hello("Ann"), Access::edit, "l1");
    (void)rig.drive.join(s, 2, session_hello("Bob"), Access::edit, "l1");
    const std::uint64_t generation = s.generation();
    const SessionOutput out = s.drop("come back");
    EXPECT_TRUE(out.sends.empty());
    EXPECT_TRUE(out.close.empty());
    EXPECT_FALSE(out.broken);
    EXPECT_EQ(out.again, (std::vector<std::pair<std::uint64_t, std::string>>{{1, "come back"}, {2, "come back"}}));
    EXPECT_FALSE(s.loaded());
    EXPECT_NE(s.generation(), generation);
}

TEST(FileSession, BatchesThatCameTogetherAreStoredInOneCommit) {
    SessionRig rig;
    FileSession s(*rig.store, "f1", session_test_clock);
    ASSERT_TRUE(s.load());
    (void)rig.drive.join(s, 1, session_hello("Ann"), Access::edit, "l1");
    (void)rig.drive.join(s, 2, session_hello("Bob"), Access::edit, "l1");
    std::vector<std::pair<std::uint64_t, ClientMessage>> together;
    together.emplace_back(1, session_rename("a", 1));
    together.emplace_back(2, session_rename("b", 1));
    together.emplace_back(1, Ping{});
    together.emplace_back(1, session_rename("c", 2));
    const int before = rig.store->appends;
    auto out = rig.drive.messages(s, std::move(together));
    EXPECT_EQ(rig.store->appends, before + 1);
    EXPECT_EQ(session_count<ServerChanges>(session_sent(out, 2)), 3U);
    EXPECT_EQ(session_count<Pong>(session_sent(out, 1)), 1U);
    EXPECT_EQ(rig.store->batches_after("f1", 0)->size(), 3U);
    EXPECT_EQ((*rig.store->file("f1"))->seq, 3U);
    EXPECT_EQ(*rig.store->client_batches("f1"), (std::vector<std::pair<std::uint32_t, std::uint64_t>>{
                                                     {s.hub()->joined.begin()->first, 2},
                                                     {std::next(s.hub()->joined.begin())->first, 1}}));
}

// A join's member number and name are the step's to store, with whatever else waits: the store has
// neither until the step is written, and a session opened after has both.
TEST(FileSession, AJoinIsStoredByItsStepAndJoinsTogetherShareOneCommit) {
    SessionRig rig;
    FileSession s(*rig.store, "f1", session_test_clock);
    ASSERT_TRUE(s.load());
    const std::uint32_t first = (*rig.store->file("f1"))->next_client;
    SessionStep ann = s.admit(1, session_hello("Ann"), Access::edit, "l1");
    SessionStep bob = s.admit(2, session_hello("Bob"), Access::edit, "l1");
    ASSERT_TRUE(ann.commit);
    ASSERT_TRUE(bob.commit);
    ASSERT_EQ(session_count<Welcome>(session_sent(bob.out, 2)), 1U);
    const std::uint32_t bob_id = std::get<Welcome>(session_sent(bob.out, 2).front()).client_id;
    EXPECT_EQ((*rig.store->file("f1"))->next_client, first);
    EXPECT_TRUE(rig.store->names("f1")->empty());

    const int before = rig.store->appends;
    const auto stored = rig.store->append_group({*ann.commit, *bob.commit});
    ASSERT_TRUE(stored[0] && stored[1]);
    EXPECT_EQ(rig.store->appends, before + 1);
    EXPECT_GT((*rig.store->file("f1"))->next_client, bob_id);
    const auto names = *rig.store->names("f1");
    ASSERT_EQ(names.size(), 2U);
    EXPECT_EQ(names[1], (std::pair<std::string, std::uint32_t>{"Bob", bob_id}));

    // An older step written late doesn't give a number back.
    SessionStep cy = s.admit(3, session_hello("Cy"), Access::edit, "l1");
    ASSERT_TRUE(cy.commit);
    const std::uint32_t after_cy = *cy.commit->next_client;
    ASSERT_TRUE(rig.store->append_group({*cy.commit}).front());
    ASSERT_TRUE(rig.store->append_group({*ann.commit}).front());
    EXPECT_EQ((*rig.store->file("f1"))->next_client, after_cy);

    // A renaming is kept with the batch it came in, in the same commit.
    std::vector<std::pair<std::uint64_t, ClientMessage>> rename;
    rename.emplace_back(2, ClientSignal{PeerSignal{"name", "Bobby"}});
    SessionStep renamed = s.handle(std::move(rename));
    ASSERT_TRUE(renamed.commit);
    ASSERT_TRUE(rig.store->append_group({*renamed.commit}).front());

    FileSession again(*rig.store, "f1", session_test_clock);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.hub()->next_client, after_cy);
    const auto kept = *rig.store->names("f1");
    EXPECT_NE(std::ranges::find(kept, std::pair<std::string, std::uint32_t>{"Bob", bob_id}), kept.end());
    EXPECT_NE(std::ranges::find(kept, std::pair<std::string, std::uint32_t>{"Bobby", bob_id}), kept.end());
    // Nobody is in and nothing is written under them: opened again, they pass for nobody.
    EXPECT_TRUE(again.hub()->names.empty());
}

TEST(FileSession, ReopeningReplaysTheLogAndFoldsIt) {
    SessionRig rig;
    std::uint32_t ann = 0;
    std::uint64_t folded = 0;
    std::uint64_t last = 0;
    {
        FileSession s(*rig.store, "f1", session_test_clock, 1000);
        ASSERT_TRUE(s.load());
        auto joined = session_sent(rig.drive.join(s, 1, session_hello("Ann"), Access::edit, "l1"), 1);
        ann = std::get<Welcome>(joined.front()).client_id;
        // Renamed until the log folds, then twice more.
        while (folded == 0 && last < 100) {
            ++last;
            (void)rig.drive.message(s, 1, session_rename("n" + std::to_string(last), last));
            folded = (*rig.store->file("f1"))->snapshot_seq;
        }
        ASSERT_GT(folded, 1U);
        for (int i = 0; i < 2; ++i) {
            ++last;
            (void)rig.drive.message(s, 1, session_rename("n" + std::to_string(last), last));
        }
    }
    // The batches up to the fold went into the snapshot; the other two stayed in the log.
    EXPECT_EQ((*rig.store->file("f1"))->snapshot_seq, folded);
    EXPECT_EQ(rig.store->batches_after("f1", 0)->size(), 2U);

    FileSession again(*rig.store, "f1", session_test_clock, 1000);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.hub()->seq, last);
    EXPECT_EQ(again.hub()->doc.doc.name, "n" + std::to_string(last));
    EXPECT_EQ(again.hub()->session, 42U);
    // Ann comes back from the batch before the last: she gets the last alone, and her place.
    auto back = session_sent(rig.drive.join(again, 7, session_hello("Ann", HelloRejoin{42, last - 1, ann}), Access::edit, "l1"), 7);
    const auto& w = std::get<Welcome>(back.front());
    EXPECT_EQ(w.client_id, ann);
    EXPECT_EQ(w.processed.last_batch, last);
    ASSERT_TRUE(std::holds_alternative<DeltaCatchUp>(w.catch_up));
    EXPECT_EQ(std::get<DeltaCatchUp>(w.catch_up).batches.size(), 1U);
    // A newcomer gets an id space nobody had.
    auto bob = session_sent(rig.drive.join(again, 8, session_hello("Bob"), Access::edit, "l1"), 8);
    EXPECT_GT(std::get<Welcome>(bob.front()).client_id, ann);
    // A resent batch that was stored already is not applied twice.
    auto resent = rig.drive.message(again, 7, session_rename("n" + std::to_string(last), last));
    EXPECT_EQ(session_count<ServerChanges>(session_sent(resent, 8)), 0U);
}

// A file's log folds by its bytes: past the floor in a small file, past half its snapshot in a large
// one, so an edit costs no more folding in a large file than in a small one. Files opened together
// fold at points of their own, so the writer never stores every snapshot in one round.
TEST(FileSession, TheLogFoldsByItsSizeAgainstTheSnapshotsFilesOpenedTogetherApart) {
    SessionRig rig;
    constexpr std::uint64_t kFloor = 4096;
    struct Case {
        const char* what;
        std::size_t name_bytes;  // the document's name, which makes its snapshot as large
        int files;
    };
    for (const Case& k : {Case{"small files", 8, 8}, Case{"a large file", 32 * 1024, 1}}) {
        SCOPED_TRACE(k.what);
        std::set<std::uint64_t> first_folds;
        for (int n = 0; n < k.files; ++n) {
            StoredFile f = **rig.store->file("f1");
            f.id = fmt::format("file-{}-{}", k.name_bytes, n);
            auto snap = session_encode_snapshot(collab_doc_from_document(doc_new_document(std::string(k.name_bytes, 'x'))));
            ASSERT_TRUE(snap);
            f.bytes = snap->size();
            ASSERT_TRUE(rig.store->create_file(f, *snap));
            const std::uint64_t threshold = std::max<std::uint64_t>(kFloor, snap->size() / kFoldLogShare);
            FileSession s(*rig.store, f.id, session_test_clock, kFloor);
            ASSERT_TRUE(s.load());
            (void)rig.drive.join(s, 1, session_hello("Ann"), Access::edit, "l1");
            // The log's size before each fold, and the batch that folded it.
            std::vector<std::pair<std::uint64_t, std::uint64_t>> folds;
            std::uint64_t seq = 0;
            std::uint64_t log = 0;
            for (std::uint64_t i = 1; folds.size() < 2 && i <= 10'000; ++i) {
                (void)rig.drive.message(s, 1, session_rename("n" + std::to_string(i), i));
                const std::uint64_t at = (*rig.store->file(f.id))->snapshot_seq;
                if (at != seq) {
                    folds.emplace_back(log, at);
                    seq = at;
                    log = 0;
                    continue;
                }
                const auto added = rig.store->batches_after(f.id, i - 1);
                ASSERT_TRUE(added && added->size() == 1);
                log += added->front().body.size() + kFoldBatchWeight;
            }
            ASSERT_EQ(folds.size(), 2U);
            const std::uint64_t first_at = threshold + session_fold_offset(f.id, threshold);
            // The log stayed below the point until the batch that took it there.
            EXPECT_LT(folds[0].first, first_at);
            EXPECT_GT(folds[0].first + 200 + kFoldBatchWeight, first_at);
            // After a fold the small document's snapshot is small: the floor holds.
            const std::uint64_t then = std::max<std::uint64_t>(kFloor, rig.store->snapshot(f.id)->size() / kFoldLogShare);
            EXPECT_LT(folds[1].first, then);
            EXPECT_GT(folds[1].first + 200 + kFoldBatchWeight, then);
            first_folds.insert(folds[0].second);
        }
        if (k.files > 1) {
            EXPECT_GT(first_folds.size(), 2U);
        }
    }
}

// A guest that lost its connection joins again at once, and the server hears of the old one's end
// only after: the late leave must not take the place the new connection now holds.
TEST(FileSession, AMemberBackBeforeItsOldConnectionEndedKeepsItsPlace) {
    SessionRig rig;
    FileSession s(*rig.store, "f1", session_test_clock);
    s.use_rejoin_key("k");
    ASSERT_TRUE(s.load());
    (void)rig.drive.join(s, 1, session_hello("Ann"), Access::edit, "l1");
    Hello bob = session_hello("Bob");
    bob.version = "1 secrets";
    auto first = session_sent(rig.drive.join(s, 2, bob, Access::edit, "l1"), 2);
    const auto& w = std::get<Welcome>(first.front());
    ASSERT_TRUE(w.secret);
    bob.rejoin = HelloRejoin{w.session, w.seq, w.client_id, w.secret};
    auto again = rig.drive.join(s, 3, bob, Access::edit, "l1");
    auto back = session_sent(again, 3);
    ASSERT_FALSE(back.empty());
    ASSERT_EQ(std::get<Welcome>(back.front()).client_id, w.client_id);
    // The connection whose place was taken is closed, so whatever it still sends is sent again.
    EXPECT_TRUE(std::ranges::any_of(again.close, [](const auto& c) { return c.first == 2; }));

    auto left = s.leave(2);
    EXPECT_TRUE(left.sends.empty()) << "the others were told Bob left";
    auto edit = rig.drive.message(s, 3, session_rename("b1", 1));
    EXPECT_EQ(session_count<ServerChanges>(session_sent(edit, 3)), 1U);
    EXPECT_EQ(session_count<ServerChanges>(session_sent(edit, 1)), 1U);
    EXPECT_EQ(s.hub()->seq, 1U);
    // The old connection's late messages take nothing: it was closed.
    EXPECT_TRUE(rig.drive.message(s, 2, session_rename("stale", 2)).sends.empty());
    EXPECT_EQ(s.members(), 2U);
}

// A session left while its reconnect was under way says its hello late, after the session joined in
// its place was welcomed: the newer connection keeps the place, the late one is closed as lost and
// told nothing final, and takes the place only once nobody holds it.
TEST(FileSession, ALateHelloFromAReplacedConnectionLeavesTheNewerOneItsPlace) {
    SessionRig rig;
    FileSession s(*rig.store, "f1", session_test_clock);
    s.use_rejoin_key("k");
    ASSERT_TRUE(s.load());
    Hello bob = session_hello("Bob");
    bob.version = "1 secrets";
    const auto welcome_on = [](const SessionOutput& out, std::uint64_t conn) {
        const auto sent = session_sent(out, conn);
        return sent.empty() ? std::optional<Welcome>{} : std::optional<Welcome>{std::get<Welcome>(sent.front())};
    };
    const auto from = [&](const Welcome& w) {
        Hello h = bob;
        h.rejoin = HelloRejoin{w.session, w.seq, w.client_id, w.secret};
        return h;
    };
    const auto w1 = welcome_on(rig.drive.join(s, 1, bob, Access::edit, "l1"), 1);
    ASSERT_TRUE(w1 && w1->secret);
    const auto w2 = welcome_on(rig.drive.join(s, 2, from(*w1), Access::edit, "l1"), 2);
    ASSERT_TRUE(w2 && w2->secret);

    auto late = rig.drive.join(s, 3, from(*w1), Access::edit, "l1");
    EXPECT_TRUE(late.sends.empty());
    EXPECT_TRUE(late.close.empty()) << "the place was taken from the newer connection";
    ASSERT_EQ(late.again.size(), 1U);
    EXPECT_EQ(late.again[0], (std::pair<std::uint64_t, std::string>{3, std::string(kHubSupersededText)}));
    auto edit = rig.drive.message(s, 2, session_rename("b1", 1));
    EXPECT_EQ(session_count<ServerChanges>(session_sent(edit, 2)), 1U);
    EXPECT_TRUE(rig.drive.message(s, 3, session_rename("late", 2)).sends.empty());
    EXPECT_TRUE(s.leave(3).sends.empty());
    EXPECT_EQ(s.members(), 1U);

    (void)s.leave(2);
    const auto w3 = welcome_on(rig.drive.join(s, 4, from(*w1), Access::edit, "l1"), 4);
    ASSERT_TRUE(w3);
    EXPECT_EQ(w3->client_id, w1->client_id);
}

ClientPresence session_selecting(NodeId id) {
    PeerPresence p;
    p.selection = std::vector<NodeId>{id};
    return ClientPresence{p};
}

TEST(FileSession, PresenceGoesOutAtMostOncePerIntervalTheNewestHeld) {
    SessionRig rig;
    FileSession s(*rig.store, "f1", session_test_clock);
    ASSERT_TRUE(s.load());
    const NetInstant joined = NetClock::now();
    (void)rig.drive.join(s, 1, session_hello("Ann"), Access::edit, "l1");
    (void)rig.drive.join(s, 2, session_hello("Bob"), Access::edit, "l1");
    const NetInstant t0 = NetClock::now();
    auto presence = [&](NodeId id, std::chrono::milliseconds at) {
        std::vector<std::pair<std::uint64_t, ClientMessage>> one;
        one.emplace_back(1, session_selecting(id));
        return session_sent(s.handle(std::move(one), t0 + at).out, 2);
    };
    EXPECT_EQ(session_count<ServerPresence>(presence(11, std::chrono::milliseconds(0))), 1U);
    // A flood within the interval: nothing goes out, the newest is kept.
    for (NodeId id = 12; id <= 40; ++id) EXPECT_TRUE(presence(id, std::chrono::milliseconds(id - 11)).empty());
    ASSERT_TRUE(s.presence_deadline(t0));
    EXPECT_EQ(*s.presence_deadline(t0), t0 + kPresenceThrottleInterval);
    EXPECT_TRUE(session_sent(s.take_due_presence(t0 + std::chrono::milliseconds(20)).out, 2).empty());
    auto due = session_sent(s.take_due_presence(t0 + std::chrono::milliseconds(40)).out, 2);
    ASSERT_EQ(due.size(), 1U);
    EXPECT_EQ(std::get<ServerPresence>(due.front()).presence.selection, (std::vector<NodeId>{40}));
    // Only the members' quiet times are left.
    EXPECT_GE(s.presence_deadline(t0 + std::chrono::milliseconds(40)).value_or(t0), joined + kHubQuietAfter);
    // Leaving drops what was held.
    (void)presence(41, std::chrono::milliseconds(41));
    (void)s.leave(1);
    EXPECT_GE(s.presence_deadline(t0 + std::chrono::milliseconds(41)).value_or(t0), joined + kHubQuietAfter);
}

// A member the session hears nothing from (not even a ping) for six seconds is told to the others as
// quiet, and to those who come after; heard again, it is told back. A guest can't say it of itself.
TEST(FileSession, AMemberUnheardForSixSecondsIsToldQuietUntilItIsHeardAgain) {
    SessionRig rig;
    FileSession s(*rig.store, "f1", session_test_clock);
    ASSERT_TRUE(s.load());
    const NetInstant t0 = NetClock::now();
    auto at = [&](std::chrono::milliseconds ms) { return t0 + ms; };
    using std::chrono::milliseconds;
    // The quiet signals `conn` is sent, as "client:text".
    auto quiet = [](const SessionOutput& out, std::uint64_t conn) {
        std::vector<std::string> got;
        for (const ServerMessage& m : session_sent(out, conn))
            if (const auto* sig = std::get_if<ServerSignal>(&m); sig && sig->signal.kind == "quiet")
                got.push_back(fmt::format("{}:{}", sig->client_id, sig->signal.text));
        return got;
    };
    auto admit = [&](std::uint64_t conn, const char* name, milliseconds when) {
        Hello h = session_hello(name);
        h.version = "0.5.1 signals";
        return s.admit(conn, h, Access::edit, "l1", {}, at(when)).out;
    };
    auto from = [&](std::uint64_t conn, ClientMessage m, milliseconds when) {
        std::vector<std::pair<std::uint64_t, ClientMessage>> one;
        one.emplace_back(conn, std::move(m));
        return s.handle(std::move(one), at(when)).out;
    };
    (void)admit(1, "Ann", milliseconds(0));
    const SessionOutput bob = admit(2, "Bob", milliseconds(0));
    const auto bob_id = std::get<Welcome>(session_sent(bob, 2).front()).client_id;
    EXPECT_EQ(s.presence_deadline(t0), at(milliseconds(6000)));
    (void)from(1, Ping{}, milliseconds(3000));
    EXPECT_TRUE(quiet(s.take_due_presence(at(milliseconds(5999))).out, 1).empty());
    const SessionOutput told = s.take_due_presence(at(milliseconds(6000))).out;
    EXPECT_EQ(quiet(told, 1), std::vector<std::string>{fmt::format("{}:on", bob_id)});
    EXPECT_TRUE(quiet(told, 2).empty()) << "a member isn't told of itself";
    EXPECT_TRUE(quiet(s.take_due_presence(at(milliseconds(6500))).out, 1).empty()) << "told once";
    EXPECT_EQ(s.presence_deadline(at(milliseconds(6000))), at(milliseconds(9000))) << "Ann's time, heard at 3 s";

    // A newcomer learns who is quiet; its own quiet signal goes to no one.
    const SessionOutput cat = admit(3, "Cat", milliseconds(7000));
    EXPECT_EQ(quiet(cat, 3), std::vector<std::string>{fmt::format("{}:on", bob_id)});
    const SessionOutput forged = from(3, ClientSignal{PeerSignal{"quiet", "on"}}, milliseconds(7100));
    EXPECT_TRUE(quiet(forged, 1).empty() && quiet(forged, 2).empty());

    // Heard again, at once told back to the others.
    const SessionOutput back = from(2, Ping{}, milliseconds(8000));
    EXPECT_EQ(quiet(back, 1), std::vector<std::string>{fmt::format("{}:", bob_id)});
    EXPECT_EQ(quiet(back, 3), std::vector<std::string>{fmt::format("{}:", bob_id)});
    EXPECT_TRUE(quiet(from(2, Ping{}, milliseconds(8100)), 1).empty());

    // One that leaves while quiet is forgotten.
    (void)s.take_due_presence(at(milliseconds(20000)));
    (void)s.leave(2);
    EXPECT_TRUE(quiet(admit(4, "Dan", milliseconds(20000)), 4).size() == 2U) << "Ann and Cat, not Bob";
}

TEST(FileSession, AFileGrowingPastItsLimitRefusesTheChangeThatWouldTakeItThere) {
    SessionRig rig;
    const std::uint64_t base = (*rig.store->file("f1"))->bytes;
    FileSession s(*rig.store, "f1", session_test_clock, 500, base + 200);
    ASSERT_TRUE(s.load());
    (void)rig.drive.join(s, 1, session_hello("Ann"), Access::edit, "l1");
    (void)rig.drive.join(s, 2, session_hello("Bob"), Access::edit, "l1");
    const std::string long_name(150, 'x');
    EXPECT_EQ(session_count<ServerChanges>(session_sent(rig.drive.message(s, 1, session_rename(long_name, 1)), 2)), 1U);
    // The log and the snapshot would be past the limit even folded: refused with a sentence, nobody else told.
    auto refused = rig.drive.message(s, 1, session_rename(std::string(150, 'y'), 2));
    EXPECT_TRUE(session_sent(refused, 2).empty());
    auto to_ann = session_sent(refused, 1);
    ASSERT_EQ(session_count<Reject>(to_ann), 1U);
    EXPECT_NE(std::get<Reject>(to_ann.front()).reason.find("larger than the"), std::string::npos);
    EXPECT_EQ(s.hub()->doc.doc.name, long_name);
    // Measuring it folded the log; a small change still fits.
    EXPECT_EQ((*rig.store->file("f1"))->snapshot_seq, 1U);
    EXPECT_EQ(session_count<ServerChanges>(session_sent(rig.drive.message(s, 1, session_rename("short", 3)), 2)), 1U);
    EXPECT_EQ(s.hub()->doc.doc.name, "short");
}

// Thread `id` on the file's first page with one message by `author`, as a batch.
ClientChanges session_comment(const FileSession& s, std::uint64_t id, std::string author, std::string text,
                              std::uint64_t batch, std::string key = {}) {
    Document after = s.hub()->doc.doc;
    auto& list = after.comments.mut();
    auto it = std::ranges::find(list, id, &Comment::id);
    if (it == list.end()) {
        Comment c;
        c.id = id;
        c.page = after.pages.at(0);
        list.push_back(std::move(c));
        it = std::prev(list.end());
    }
    it->message.author = std::move(author);
    it->message.author_key = std::move(key);
    it->message.text = std::move(text);
    it->message.created = 10;
    return ClientChanges{{ChangePut{EntryComment{id}, *collab_entry_value(after, EntryComment{id})}}, s.hub()->seq, batch};
}

// Comments have a bound of their own per file: a batch that would keep one more is refused by its
// sentence, nobody else told; changing or removing those kept, and adding one in a removed one's place,
// still go through.
TEST(FileSession, CommentsPastTheFilesBoundAreRefusedByTheirLimit) {
    SessionRig rig;
    FileSession s(*rig.store, "f1", session_test_clock);
    StoreBounds bounds;
    bounds.comments_per_file = 2;
    s.use_bounds(bounds);
    ASSERT_TRUE(s.load());
    (void)rig.drive.join(s, 1, session_hello("Ann"), Access::edit, "l1");
    (void)rig.drive.join(s, 2, session_hello("Bob"), Access::edit, "l1");
    auto reached_bob = [&](ClientChanges c) { return session_count<ServerChanges>(session_sent(rig.drive.message(s, 1, std::move(c)), 2)) == 1; };
    EXPECT_TRUE(reached_bob(session_comment(s, 1, "Ann", "one", 1)));
    EXPECT_TRUE(reached_bob(session_comment(s, 2, "Ann", "two", 2)));
    const SessionOutput third = rig.drive.message(s, 1, session_comment(s, 3, "Ann", "three", 3));
    EXPECT_TRUE(session_sent(third, 2).empty());
    const auto to_ann = session_sent(third, 1);
    ASSERT_EQ(session_count<Reject>(to_ann), 1U);
    EXPECT_EQ(std::get<Reject>(to_ann.front()).reason, "this file has 2 comments, the most this server keeps for one file");
    EXPECT_EQ(s.hub()->doc.doc.comments->size(), 2U);
    EXPECT_TRUE(reached_bob(session_comment(s, 1, "Ann", "one, edited", 4)));
    ClientChanges swap = session_comment(s, 3, "Ann", "three", 5);
    swap.changes.insert(swap.changes.begin(), ChangeRemove{EntryComment{2}});
    EXPECT_TRUE(reached_bob(std::move(swap)));
    EXPECT_EQ(s.hub()->doc.doc.comments->size(), 2U);
}

// The name a newcomer is told it was given, after its welcome (which carries none); empty when untold.
std::string session_told_name(const std::vector<ServerMessage>& ms) {
    if (ms.empty() || !std::holds_alternative<Welcome>(ms.front())) return {};
    const std::uint32_t self = std::get<Welcome>(ms.front()).client_id;
    for (const auto& m : ms)
        if (const auto* p = std::get_if<PeerJoined>(&m); p && p->peer.client_id == self) return p->peer.name;
    return {};
}

TEST(FileSession, AMemberComingBackInALaterSessionKeepsItsNameAndItsComments) {
    SessionRig rig;
    std::uint32_t ann = 0;
    {
        FileSession s(*rig.store, "f1", session_test_clock);
        ASSERT_TRUE(s.load());
        auto joined = session_sent(rig.drive.join(s, 1, session_hello("Ann"), Access::edit, "l1"), 1);
        ann = std::get<Welcome>(joined.front()).client_id;
        ASSERT_EQ(session_count<ServerChanges>(session_sent(rig.drive.message(s, 1, session_comment(s, 9, "Ann", "First", 1)), 1)), 1U);
        (void)s.leave(1);
    }
    // The file opened again by the server, as after a restart or an idle spell.
    FileSession s(*rig.store, "f1", session_test_clock);
    ASSERT_TRUE(s.load());
    auto back = session_sent(rig.drive.join(s, 2, session_hello("Ann", HelloRejoin{42, 1, ann}), Access::edit, "l1"), 2);
    ASSERT_EQ(std::get<Welcome>(back.front()).client_id, ann);
    EXPECT_EQ(s.hub()->joined.at(ann).name, "Ann");
    EXPECT_EQ(session_told_name(back), "Ann");
    // Someone else calling themself Ann is told apart, and told so, and can't rewrite her message.
    auto other = session_sent(rig.drive.join(s, 3, session_hello("Ann"), Access::edit, "l1"), 3);
    const std::uint32_t bob = std::get<Welcome>(other.front()).client_id;
    EXPECT_EQ(s.hub()->joined.at(bob).name, "Ann (2)");
    EXPECT_EQ(session_told_name(other), "Ann (2)");
    auto forged = session_sent(rig.drive.message(s, 3, session_comment(s, 9, "Ann", "Not hers", 1)), 3);
    ASSERT_EQ(session_count<Reject>(forged), 1U);
    EXPECT_NE(std::get<Reject>(forged.front()).reason.find("only Ann can"), std::string::npos);
    // Ann herself edits it.
    EXPECT_EQ(session_count<ServerChanges>(session_sent(rig.drive.message(s, 2, session_comment(s, 9, "Ann", "Edited", 2)), 3)), 1U);
    EXPECT_EQ(s.hub()->doc.doc.comments->front().message.text, "Edited");
}

// Two people of one name, each proving its install's key: after a quit (a connection with no secret to
// show) and the server's restart, each is its person again and changes only its own comments. A proof
// relayed to the server by another host names that host and is refused; a server that can't tell one
// (no names of its own, no TLS) takes it as no key.
TEST(FileSession, TwoPeopleOfOneNameKeepTheirCommentsByKeyAfterAQuitAndARestart) {
    SessionRig rig;
    const auto signer = [](std::uint8_t fill) {
        return *collab_identity_signer(std::vector<std::uint8_t>(kIdentitySeedSize, fill));
    };
    const IdentitySigner ka = signer(1);
    const IdentitySigner kb = signer(2);
    const std::string fa = collab_identity_fingerprint(ka.public_key);
    const std::string fb = collab_identity_fingerprint(kb.public_key);
    const IdentityHere came_to{.hosts = {"10.0.0.1:7000"}, .channel = std::string(), .port = 7000};
    Hello sam = session_hello("Sam");
    sam.version = "0.5.1 signals secrets identity-place";
    struct Proved {
        std::uint32_t client = 0;
        SessionOutput told;
    };
    // Joins as Sam on `conn` and proves `key` for `place`.
    const auto proved = [&](FileSession& s, std::uint64_t conn, const IdentitySigner& key, const IdentityPlace& place) {
        const auto sent = session_sent(rig.drive.join(s, conn, sam, Access::edit, "l1", "", came_to), conn);
        EXPECT_FALSE(sent.empty());
        const Welcome w = sent.empty() ? Welcome{} : std::get<Welcome>(sent.front());
        EXPECT_TRUE(w.identity_nonce);
        const std::string payload = collab_identity_payload(w.identity_nonce.value_or(""), w.session, w.client_id, "f1", place);
        return Proved{w.client_id, rig.drive.message(s, conn, collab_identify(key.public_key, *key.sign(payload), place))};
    };
    const auto refused_with = [](const SessionOutput& out, std::uint64_t conn) {
        for (const auto& [no, why] : out.close)
            if (no == conn) return why;
        return std::string();
    };
    const IdentityPlace by_name{"files.example:7000", ""};
    const IdentityPlace by_address{"10.0.0.1:7000", ""};
    // The file opened by a server known by that name; A and B joined and proved on `conns`.
    const auto opened = [&](FileSession& s, std::string name, std::array<std::uint64_t, 2> conns) {
        s.use_rejoin_key("rejoin key");
        s.check_identity({std::move(name)}, false);
        EXPECT_TRUE(s.load());
        std::pair<Proved, Proved> out{proved(s, conns[0], ka, by_name), proved(s, conns[1], kb, by_address)};
        EXPECT_EQ(refused_with(out.first.told, conns[0]) + refused_with(out.second.told, conns[1]), "");
        return out;
    };
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    {
        FileSession s(*rig.store, "f1", session_test_clock);
        const auto [pa, pb] = opened(s, "FILES.example:7000", {1, 2});
        a = pa.client;
        b = pb.client;
        ASSERT_EQ(session_count<ServerChanges>(session_sent(rig.drive.message(s, 1, session_comment(s, 9, "Sam", "A's", 1, fa)), 1)), 1U);
        ASSERT_EQ(session_count<ServerChanges>(session_sent(rig.drive.message(s, 2, session_comment(s, 10, "Sam", "B's", 1, fb)), 2)), 1U);
        (void)s.leave(1);
        (void)s.leave(2);
    }
    // Restarted, and both come back as newcomers: their keys make them who they were. A name without a
    // port stands for the one the connection came to.
    FileSession s(*rig.store, "f1", session_test_clock);
    const auto [pa, pb] = opened(s, "files.example", {4, 3});
    EXPECT_NE(pa.client, a);
    EXPECT_EQ(collab_hub_person(*s.hub(), pa.client), a);
    EXPECT_EQ(collab_hub_person(*s.hub(), pb.client), b);
    EXPECT_NE(s.hub()->joined.at(pa.client).name, s.hub()->joined.at(pb.client).name);
    const auto forged = session_sent(rig.drive.message(s, 3, session_comment(s, 9, "Sam", "Not B's", 2, fb)), 3);
    ASSERT_EQ(session_count<Reject>(forged), 1U);
    EXPECT_NE(std::get<Reject>(forged.front()).reason.find("only Sam can"), std::string::npos);
    EXPECT_EQ(session_count<ServerChanges>(session_sent(rig.drive.message(s, 4, session_comment(s, 9, "Sam", "Still A's", 2, fa)), 4)), 1U);
    EXPECT_EQ(session_count<ServerChanges>(session_sent(rig.drive.message(s, 3, session_comment(s, 10, "Sam", "Still B's", 3, fb)), 3)), 1U);

    // A's proof made for a host that passed the server's nonce on: refused, and nobody's person.
    const Proved relayed = proved(s, 5, ka, {"relay.example:7000", ""});
    EXPECT_EQ(refused_with(relayed.told, 5), "this identity proof was made for another host");
    EXPECT_EQ(session_count<Refused>(session_sent(relayed.told, 5)), 1U);
    EXPECT_EQ(collab_hub_person(*s.hub(), relayed.client), relayed.client);

    // A server that knows no name of its own and has no TLS asks a proof all the same, and takes one
    // for the address its connection came to; one made for a place it can't confirm (dialled by a name,
    // or relayed) is no key: that member stays, known by name, and its key makes it nobody.
    FileSession plain(*rig.store, "f1", session_test_clock);
    plain.use_rejoin_key("rejoin key");
    plain.check_identity({}, false);
    ASSERT_TRUE(plain.load());
    const Proved direct = proved(plain, 6, ka, by_address);
    EXPECT_EQ(refused_with(direct.told, 6), "");
    EXPECT_EQ(collab_hub_person(*plain.hub(), direct.client), a);
    const Proved unconfirmed = proved(plain, 7, kb, by_name);
    EXPECT_EQ(refused_with(unconfirmed.told, 7), "");
    EXPECT_EQ(session_count<Refused>(session_sent(unconfirmed.told, 7)), 0U);
    EXPECT_EQ(collab_hub_person(*plain.hub(), unconfirmed.client), unconfirmed.client);
    EXPECT_TRUE(plain.hub()->clients.at(unconfirmed.client).key.empty());
    EXPECT_TRUE(plain.hub()->joined.contains(unconfirmed.client));
}

// Before a guest by an expired join code's token is admitted, its proof over the held-back welcome's nonce
// (client 0 of session 0) must show a key a member of the file proved, in this session or before the
// server's restart; an unknown key, a proof over another nonce or for another host, and one for a place a
// server without names or TLS can't confirm show none.
TEST(FileSession, AHeldBackProofShowsOnlyAKeyAMemberProved) {
    SessionRig rig;
    const IdentitySigner member = *collab_identity_signer(std::vector<std::uint8_t>(kIdentitySeedSize, 1));
    const IdentitySigner stranger = *collab_identity_signer(std::vector<std::uint8_t>(kIdentitySeedSize, 2));
    const IdentityHere came_to{.hosts = {"10.0.0.1:7000"}, .channel = std::string(), .port = 7000};
    const IdentityPlace here{"10.0.0.1:7000", ""};
    const auto proof = [](const IdentitySigner& key, std::string_view nonce, const IdentityPlace& place) {
        return collab_identify(key.public_key, *key.sign(collab_identity_payload(nonce, 0, 0, "f1", place)), place);
    };
    const std::string nonce = "00112233445566778899aabbccddeeff";
    {
        FileSession s(*rig.store, "f1", session_test_clock);
        s.use_rejoin_key("rejoin key");
        s.check_identity({"files.example:7000"}, false);
        ASSERT_TRUE(s.load());
        EXPECT_FALSE(s.known_member(proof(member, nonce, here), nonce, came_to));
        Hello ann = session_hello("Ann");
        ann.version = "0.5.1 signals secrets identity-place";
        const auto sent = session_sent(rig.drive.join(s, 1, ann, Access::edit, "l1", "", came_to), 1);
        ASSERT_FALSE(sent.empty());
        const Welcome w = std::get<Welcome>(sent.front());
        ASSERT_TRUE(w.identity_nonce);
        const std::string payload = collab_identity_payload(*w.identity_nonce, w.session, w.client_id, "f1", here);
        (void)rig.drive.message(s, 1, collab_identify(member.public_key, *member.sign(payload), here));
        EXPECT_EQ(s.known_member(proof(member, nonce, here), nonce, came_to), collab_identity_fingerprint(member.public_key));
        (void)s.leave(1);
    }
    // After a restart, from the keys the file keeps.
    FileSession s(*rig.store, "f1", session_test_clock);
    s.check_identity({"files.example:7000"}, false);
    ASSERT_TRUE(s.load());
    EXPECT_EQ(s.known_member(proof(member, nonce, {"files.example:7000", ""}), nonce, came_to),
              collab_identity_fingerprint(member.public_key));
    const struct {
        const char* what;
        Identify shown;
    } none[] = {
        {"a key nobody proved", proof(stranger, nonce, here)},
        {"a proof over another nonce", proof(member, "ffeeddccbbaa99887766554433221100", here)},
        {"a proof for another host", proof(member, nonce, {"relay.example:7000", ""})},
    };
    for (const auto& n : none) EXPECT_FALSE(s.known_member(n.shown, nonce, came_to)) << n.what;
    FileSession loose(*rig.store, "f1", session_test_clock);
    loose.check_identity({}, false);
    ASSERT_TRUE(loose.load());
    EXPECT_TRUE(loose.known_member(proof(member, nonce, here), nonce, came_to));
    EXPECT_FALSE(loose.known_member(proof(member, nonce, {"files.example:7000", ""}), nonce, came_to));
}

// A name taken during a session is kept with the file as one given at joining: after a restart its
// comments are still their writer's, and the name nobody else's.
TEST(FileSession, ANameTakenDuringASessionStaysItsMembersInTheNext) {
    SessionRig rig;
    std::uint32_t ann = 0;
    {
        FileSession s(*rig.store, "f1", session_test_clock);
        ASSERT_TRUE(s.load());
        ann = std::get<Welcome>(session_sent(rig.drive.join(s, 1, session_hello("Ann"), Access::edit, "l1"), 1).front()).client_id;
        (void)rig.drive.message(s, 1, ClientSignal{PeerSignal{"name", "Bea"}});
        ASSERT_EQ(s.hub()->joined.at(ann).name, "Bea");
        ASSERT_EQ(session_count<ServerChanges>(session_sent(rig.drive.message(s, 1, session_comment(s, 9, "Bea", "First", 1)), 1)), 1U);
        (void)s.leave(1);
    }
    FileSession s(*rig.store, "f1", session_test_clock);
    ASSERT_TRUE(s.load());
    (void)rig.drive.join(s, 2, session_hello("Ann", HelloRejoin{42, 1, ann}), Access::edit, "l1");
    const auto other = session_sent(rig.drive.join(s, 3, session_hello("Bea"), Access::edit, "l1"), 3);
    EXPECT_EQ(s.hub()->joined.at(std::get<Welcome>(other.front()).client_id).name, "Bea (2)");
    EXPECT_EQ(session_told_name(other), "Bea (2)");
    EXPECT_EQ(session_count<Reject>(session_sent(rig.drive.message(s, 3, session_comment(s, 9, "Bea", "Not hers", 1)), 3)), 1U);
    EXPECT_EQ(session_count<ServerChanges>(session_sent(rig.drive.message(s, 2, session_comment(s, 9, "Bea", "Edited", 2)), 2)), 1U);
}

// `doc` with a comment of Pia's on its first page, published with the server's key: the answer and
// the request as it was sent.
std::pair<manage::ServerAnswer, WireBytes> session_publish_with_comment(ManageContext& ctx, Document doc) {
    Comment c;
    c.id = 9;
    c.page = doc.pages.at(0);
    c.message.author = "Pia";
    c.message.text = "Before publishing";
    doc.comments.mut().push_back(std::move(c));
    auto changes = collab_snapshot_changes(collab_doc_from_document(std::move(doc)));
    EXPECT_TRUE(changes);
    const ClientMessage request = AdminCall{manage::admin::Publish{"Poster", std::move(*changes)}};
    auto frame = wire_encode_client_msg(request);
    EXPECT_TRUE(frame);
    ManageIdentity admin;
    admin.admin = true;
    return {manage_answer(ctx, admin, std::get<AdminCall>(request).request, *frame), std::move(*frame)};
}

// Comments a file brings when it is published are its publisher's, whose app joins it right after:
// the first member of its first session is given the place they are kept under.
TEST(FileSession, ThePublishersOwnCommentsStayItsToChange) {
    PublishRig rig;
    ASSERT_TRUE(rig.store);
    const auto [answer, frame] = session_publish_with_comment(rig.ctx, doc_new_document("Poster"));
    const auto* published = std::get_if<manage::answer::Published>(&answer);
    ASSERT_NE(published, nullptr);
    // The request as it came is the file's snapshot.
    EXPECT_EQ(*rig.store->snapshot(published->file.id), StoreBytes(frame.begin(), frame.end()));

    FileSession s(*rig.store, published->file.id, session_test_clock);
    ASSERT_TRUE(s.load());
    auto joined = session_sent(rig.drive.join(s, 1, session_hello("Pia"), Access::edit, "l1"), 1);
    const std::uint32_t pia = std::get<Welcome>(joined.front()).client_id;
    EXPECT_EQ(s.hub()->joined.at(pia).name, "Pia");
    // Someone else calling themself Pia is told apart and can't rewrite her message; she can.
    auto other = session_sent(rig.drive.join(s, 2, session_hello("Pia"), Access::edit, "l1"), 2);
    EXPECT_EQ(s.hub()->joined.at(std::get<Welcome>(other.front()).client_id).name, "Pia (2)");
    auto forged = session_sent(rig.drive.message(s, 2, session_comment(s, 9, "Pia", "Not hers", 1)), 2);
    ASSERT_EQ(session_count<Reject>(forged), 1U);
    EXPECT_NE(std::get<Reject>(forged.front()).reason.find("only Pia can"), std::string::npos);
    EXPECT_EQ(session_count<ServerChanges>(session_sent(rig.drive.message(s, 1, session_comment(s, 9, "Pia", "Edited", 1)), 2)), 1U);
    EXPECT_EQ(s.hub()->doc.doc.comments->front().message.text, "Edited");
}

// The publisher's session takes the document the publish was checked into instead of reading the
// snapshot again: it must be the file a session reading the snapshot has, and it is taken only while
// the stored file is as published.
TEST(FileSession, ThePublishersSessionTakesTheCheckedFileOnlyWhileItIsAsPublished) {
    std::optional<CollabDoc> handed;
    std::string handed_file;
    PublishRig rig([&](const std::string& file, PublishedDoc d) {
        handed_file = file;
        handed = d.take().value();
    });
    ASSERT_TRUE(rig.store);
    Document doc = doc_new_document("Poster");
    const NodeId page = doc.pages.at(0);
    for (NodeId id = 50; id < 54; ++id) ASSERT_TRUE(doc_insert_node(doc, doc_node_new(id, RectangleKind{}, "Box", 10, 10), page));
    ASSERT_TRUE(doc_insert_node(doc, doc_node_new(60, GroupKind{}, "Group", 10, 10), page));
    ASSERT_TRUE(doc_insert_node(doc, doc_node_new(61, RectangleKind{}, "Inside", 5, 5), 60));
    const auto [answer, frame] = session_publish_with_comment(rig.ctx, std::move(doc));
    const auto* published = std::get_if<manage::answer::Published>(&answer);
    ASSERT_NE(published, nullptr);
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed_file, published->file.id);
    const CollabDoc kept = *handed;

    FileSession read(*rig.store, published->file.id, session_test_clock);
    ASSERT_TRUE(read.load());
    FileSession took(*rig.store, published->file.id, session_test_clock);
    took.offer_published(std::move(*handed));
    ASSERT_TRUE(took.load());
    EXPECT_EQ(*session_encode_snapshot(took.hub()->doc), *session_encode_snapshot(read.hub()->doc));
    EXPECT_EQ(took.hub()->doc.doc.next_id, read.hub()->doc.doc.next_id);
    EXPECT_EQ(took.hub()->next_client, read.hub()->next_client);
    const auto welcome = [&rig](FileSession& s) {
        auto sent = session_sent(rig.drive.join(s, 1, session_hello("Pia"), Access::edit, "l1"), 1);
        return std::get<Welcome>(sent.front());
    };
    const Welcome a = welcome(took);
    const Welcome b = welcome(read);
    EXPECT_EQ(a.client_id, b.client_id);
    EXPECT_EQ(*wire_encode_server_msg(a), *wire_encode_server_msg(b));

    // Once a batch is stored the snapshot alone is no longer the file: what was handed on is let go.
    ASSERT_EQ(session_count<ServerChanges>(session_sent(rig.drive.message(read, 1, session_rename("Renamed", 1)), 1)), 1U);
    FileSession later(*rig.store, published->file.id, session_test_clock);
    later.offer_published(kept);
    ASSERT_TRUE(later.load());
    EXPECT_EQ(later.hub()->doc.doc.name, "Renamed");
}

// A publish's created layers are read straight into the file by their types, with no check of the
// values before: whatever the JSON check refuses must still be refused, with a sentence and nothing
// kept, and whatever is kept must open and reach a guest through the checked reader.
TEST(FileSession, APublishIsRefusedExactlyWhereALayerValueIsFaulty) {
    Document doc = doc_new_document("Poster");
    const NodeId page = doc.pages.at(0);
    Node layer = doc_node_new(50, InstanceKind{page, {{"Label", DocValue(Json("Button"))}}}, "Layer", 10, 10);
    ASSERT_TRUE(doc_insert_node(doc, std::move(layer), page));
    const auto good = collab_snapshot_changes(collab_doc_from_document(std::move(doc)));
    ASSERT_TRUE(good);
    const auto at = std::ranges::find_if(*good, [](const ChangeOp& c) {
        const auto* create = std::get_if<ChangeCreate>(&c);
        return create && create->id == 50;
    });
    ASSERT_NE(at, good->end());
    const ChangeCreate& base = std::get<ChangeCreate>(*at);
    const std::string kind = std::string(base.kind.json().dump());
    const std::size_t label = kind.find("\"Button\"");
    ASSERT_NE(label, std::string::npos);
    // The levels open where the label's value stands; a value nested to the reader's last level is
    // the deepest it takes.
    int open = 0;
    for (char ch : kind.substr(0, label)) open += (ch == '{' || ch == '[') - (ch == '}' || ch == ']');
    const auto nested = [&](int levels) {
        return kind.substr(0, label) + std::string(static_cast<std::size_t>(levels), '[') +
               std::string(static_cast<std::size_t>(levels), ']') + kind.substr(label + 8);
    };
    const int deepest = kJsonMaxDepth - 1 - open;
    struct Row {
        const char* name;
        std::optional<std::string> kind;  // the kind's text, else the layer's own
        NodeProp prop;
        std::string value;  // the prop's text, where no kind is given
        bool kept;
    };
    const std::vector<Row> rows{
        {"as written", std::nullopt, NodeProp::width, "10", true},
        {"blanks around", std::nullopt, NodeProp::width, " 12\n", true},
        {"form feed before", std::nullopt, NodeProp::width, "\f12", false},
        {"out of range", std::nullopt, NodeProp::width, "1e400", false},
        {"trailing bytes", std::nullopt, NodeProp::width, "12 x", false},
        {"two values", std::nullopt, NodeProp::width, "12 13", false},
        {"bad escape", std::nullopt, NodeProp::name, R"("a\x")", false},
        {"lone surrogate", std::nullopt, NodeProp::name, R"("\ud800")", false},
        {"raw control byte", std::nullopt, NodeProp::name, "\"a\tb\"", false},
        {"unterminated", std::nullopt, NodeProp::name, "\"abc", false},
        {"not UTF-8", std::nullopt, NodeProp::name, "\"\xff\"", false},
        {"no fills", std::nullopt, NodeProp::fills, "[]", true},
        {"trailing comma in a list", std::nullopt, NodeProp::fills, "[{\"type\":\"SOLID\"},]", false},
        {"too deep", std::nullopt, NodeProp::fills, std::string(200, '[') + std::string(200, ']'), false},
        // A record's reader passes over a member it doesn't know at any depth (bits, not stack) and
        // the file keeps none of it: what a guest gets is read as usual.
        {"unknown record member deep down", std::nullopt, NodeProp::constraints,
         "{\"zz\":" + std::string(200, '[') + std::string(200, ']') + "}", true},
        {"unknown paint member too deep", std::nullopt, NodeProp::fills,
         "[{\"type\":\"SOLID\",\"zz\":" + std::string(200, '[') + std::string(200, ']') + "}]", false},
        {"plugin data too deep", std::nullopt, NodeProp::pluginData,
         "{\"p\":{\"k\":" + std::string(200, '[') + std::string(200, ']') + "}}", false},
        {"kind with trailing bytes", kind + "x", NodeProp::width, "", false},
        {"kind cut short", kind.substr(0, kind.size() - 1), NodeProp::width, "", false},
        {"kind value at the last level", nested(deepest), NodeProp::width, "", true},
        {"kind value a level too deep", nested(deepest + 1), NodeProp::width, "", false},
        {"unknown kind member too deep",
         kind.substr(0, kind.size() - 1) + ",\"zz\":" + std::string(kJsonMaxDepth, '[') +
             std::string(kJsonMaxDepth, ']') + "}",
         NodeProp::width, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ChangeCreate c = base;
        if (row.kind) {
            c.kind = CompactJson::checked_text(*row.kind);
        } else {
            std::vector<std::pair<NodeProp, CompactJson>> props;
            for (const auto& [p, v] : base.props)
                if (p != row.prop) props.emplace_back(p, CompactJson(v));
            props.emplace_back(row.prop, CompactJson::checked_text(row.value));
            c.props = CreateProps(std::move(props));
        }
        std::vector<ChangeOp> changes = *good;
        changes[static_cast<std::size_t>(at - good->begin())] = ChangeOp{std::move(c)};
        const auto frame = wire_encode_client_msg(AdminCall{manage::admin::Publish{"Poster", std::move(changes)}});
        ASSERT_TRUE(frame);

        PublishRig rig;
        ASSERT_TRUE(rig.store);
        ManageIdentity admin;
        admin.admin = true;
        // As the server reads it: a frame the decoder refuses closes the connection with its reason.
        auto m = wire_decode(*frame, frame->size());
        std::optional<manage::ServerAnswer> answer;
        if (m) answer = manage_answer(rig.ctx, admin, std::move(std::get<AdminCall>(*m).request), *frame);
        const auto* published = answer ? std::get_if<manage::answer::Published>(&*answer) : nullptr;
        EXPECT_EQ(published != nullptr, row.kept);
        if (!row.kept) {
            if (answer) {
                const auto* failed = std::get_if<manage::answer::Failed>(&*answer);
                ASSERT_NE(failed, nullptr);
                EXPECT_TRUE(failed->reason.starts_with("the file can't be read: ")) << failed->reason;
            } else {
                EXPECT_FALSE(collab_error_text(m.error()).empty());
            }
            EXPECT_TRUE(rig.store->files()->empty());
            continue;
        }
        if (!published) continue;
        FileSession s(*rig.store, published->file.id, session_test_clock);
        ASSERT_TRUE(s.load());
        const SessionOutput out = rig.drive.join(s, 1, session_hello("Pia"), Access::edit, "l1");
        ASSERT_FALSE(out.sends.empty());
        auto welcome = wire_decode_server_msg(*out.sends.front().frame, out.sends.front().frame->size());
        ASSERT_TRUE(welcome) << collab_error_text(welcome.error());
        EXPECT_TRUE(std::holds_alternative<Welcome>(*welcome));
    }
}

}  // namespace
}  // namespace zelto::server
