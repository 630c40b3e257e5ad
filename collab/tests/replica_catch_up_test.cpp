// A replica back after a lost connection: caught up by Delta or Snapshot, its pending batches sorted
// into processed, refused and never received, the rest sent again under their ids; and a session
// that restarted under it.
#include "live_fixture.hpp"

#include <random>

namespace zelto {
namespace {

using test::LiveHarness;

constexpr std::uint32_t kClient = 7;
const std::string kLost = "Your change couldn't be applied: it no longer applied when the connection came back";

struct ReplicaCatchUp : ::testing::Test {
    Document doc = doc_new_document("D");
    NodeId page = doc.pages.at(0);
    ClientReplica r;

    void SetUp() override {
        Welcome w;
        w.session = test::kSession;
        w.client_id = kClient;
        w.catch_up = collab_snapshot_catch_up(*collab_snapshot_changes(collab_doc_from_document(doc)));
        r = *replica_from_welcome(ServerMessage{std::move(w)});
    }
    void pend(std::uint64_t batch, BatchOrigin origin = BatchOrigin::edit, bool sent = true) {
        PendingBatch b;
        b.batch_id = batch;
        b.origin = origin;
        b.sent = sent;
        b.changes = {ChangeSetDoc{DocKey::name, Json("Batch " + std::to_string(batch))}};
        r.pending.push_back(std::move(b));
        r.next_batch = batch + 1;
    }
    Welcome again(std::uint64_t seq, CatchUp catch_up, Processed processed) {
        Welcome w;
        w.session = test::kSession;
        w.client_id = kClient;
        w.seq = seq;
        w.catch_up = std::move(catch_up);
        w.processed = std::move(processed);
        w.peers = {Peer{2, "Host", "#0D99FF"}};
        return w;
    }
    std::string handle(Welcome w) {
        replica_mark_disconnected(r);
        auto out = replica_handle_message(r, ServerMessage{std::move(w)}, test::kFitRule);
        if (!out) return collab_error_text(out.error());
        std::string sent;
        for (const ClientMessage& m : *out) sent += fmt::format("{} ", std::get<ClientChanges>(m).batch_id);
        return sent;
    }
    // A restarted session (a new session id, this client as 9) whose document is this one named `name`.
    std::string handle_restart_named(const std::string& name) {
        Document there = doc;
        there.name = name;
        Welcome w = again(0, collab_snapshot_catch_up(*collab_snapshot_changes(collab_doc_from_document(there))), {});
        w.session = test::kSession + 1;
        w.client_id = 9;
        return handle(std::move(w));
    }
    std::vector<std::string> notices() {
        std::vector<std::string> out;
        for (const ReplicaNotice& n : r.notices) out.push_back(replica_notice_text(n));
        return out;
    }
    std::vector<std::uint64_t> pending_ids() {
        std::vector<std::uint64_t> out;
        for (const PendingBatch& b : r.pending) out.push_back(b.batch_id);
        return out;
    }
};

TEST_F(ReplicaCatchUp, ADeltaDropsTheBatchesTheServerSkippedAndConfirmsItsOwn) {
    pend(7);
    pend(8, BatchOrigin::follow_up);
    pend(9);
    pend(10);
    Accepted mine{1, kClient, 9, {test::rect_create((NodeId{kClient} << 32) + 5, page, "a1")}};
    DeltaCatchUp delta;
    delta.batches.push_back(std::move(mine));
    EXPECT_EQ(handle(again(1, std::move(delta), Processed{{}, 9})), "10 ");
    EXPECT_EQ(notices(), (std::vector<std::string>{kLost, kLost}));  // the follow-up's too
    EXPECT_EQ(pending_ids(), std::vector<std::uint64_t>{10});
    EXPECT_TRUE(r.joined);
    EXPECT_EQ(r.seq, 1U);
    EXPECT_EQ(r.peers.at(2).name, "Host");
    EXPECT_TRUE(doc_node(r.local.doc, (NodeId{kClient} << 32) + 5));
    EXPECT_EQ(r.local.doc.name, "Batch 10");
}

TEST_F(ReplicaCatchUp, ACatchUpThatFallsShortIsAnError) {
    pend(3);
    EXPECT_EQ(handle(again(3, DeltaCatchUp{}, Processed{{}, 0})), "protocol error: caught up to sequence 0, the server is at 3");
    EXPECT_FALSE(r.joined);
}

TEST_F(ReplicaCatchUp, AnEmptyDeltaSendsAgainWhatTheServerNeverGot) {
    pend(2);
    pend(3);
    pend(4, BatchOrigin::edit, false);
    EXPECT_EQ(handle(again(0, DeltaCatchUp{}, Processed{{}, 2})), "3 4 ");
    EXPECT_EQ(notices(), std::vector<std::string>{kLost});
    EXPECT_EQ(pending_ids(), (std::vector<std::uint64_t>{3, 4}));
    EXPECT_TRUE(r.joined);
}

TEST_F(ReplicaCatchUp, ASnapshotSortsBatchesIntoRefusedAndConfirmed) {
    HistoryStep step;
    step.id = 1;
    step.batch_id = 4;
    r.undo_steps.push_back(step);
    pend(3);
    pend(4);
    r.pending.back().step = 1;
    pend(5);
    Document now = doc;
    now.name = "Batch 4";
    EXPECT_EQ(handle(again(6, collab_snapshot_catch_up(*collab_snapshot_changes(collab_doc_from_document(now))), Processed{{3}, 4})),
              "5 ");
    EXPECT_EQ(notices(), std::vector<std::string>{kLost});
    EXPECT_EQ(pending_ids(), std::vector<std::uint64_t>{5});
    EXPECT_TRUE(r.pending.front().recheck);
    ASSERT_EQ(r.undo_steps.size(), 1U);
    EXPECT_TRUE(r.undo_steps[0].confirmed);
    EXPECT_EQ(r.seq, 6U);
    EXPECT_EQ(r.server.doc.client, kClient);
    EXPECT_EQ(r.server.doc.name, "Batch 4");
    EXPECT_EQ(r.local.doc.name, "Batch 5");
}

// The host came back from an older copy, behind what it confirmed to this client: this client's layer
// it lost goes back to it first, under the id the host would take next, then the waiting batch; the
// layer of another client is left for that client to send.
TEST_F(ReplicaCatchUp, AHostBehindItsConfirmationsGetsBackWhatThisReplicaHeld) {
    const NodeId mine = (NodeId{kClient} << 32) + 5;
    const NodeId theirs = (NodeId{3} << 32) + 5;
    ASSERT_TRUE(collab_apply_changes(r.server, {test::rect_create(mine, page, "a1"), test::rect_create(theirs, page, "a2")}, false));
    r.seq = 2;
    pend(5);
    EXPECT_EQ(handle(again(1, collab_snapshot_catch_up(*collab_snapshot_changes(collab_doc_from_document(doc))), Processed{{}, 3})),
              "4 5 ");
    EXPECT_EQ(pending_ids(), (std::vector<std::uint64_t>{4, 5}));
    EXPECT_TRUE(notices().empty());
    EXPECT_TRUE(doc_node(r.local.doc, mine));
    EXPECT_FALSE(doc_node(r.local.doc, theirs));
    EXPECT_EQ(r.local.doc.name, "Batch 5");
    EXPECT_EQ(r.seq, 1U);
}

// Under a restarted session the unsent changes are made again on the new document and go out under
// their ids; what the new document already holds is not sent again.
TEST_F(ReplicaCatchUp, ARestartSendsTheUnsentChangesAgain) {
    struct Case {
        std::vector<BatchOrigin> pending;
        std::string server_name;  // the new session's document
        std::string sent;
    };
    const std::vector<Case> cases = {
        {{BatchOrigin::edit}, "D", "1 "},
        {{BatchOrigin::edit, BatchOrigin::undo, BatchOrigin::follow_up, BatchOrigin::redo}, "D", "1 2 3 4 "},
        {{BatchOrigin::edit}, "Batch 1", ""},  // the answer was lost, the change kept
    };
    for (const Case& c : cases) {
        SetUp();
        r.notices = {NoticeRejected{"earlier", 1, BatchOrigin::edit}};
        r.undo_steps.emplace_back();
        r.undo_limit = 50;
        std::uint64_t id = 1;
        for (BatchOrigin o : c.pending) pend(id++, o);
        EXPECT_EQ(handle_restart_named(c.server_name), c.sent);
        EXPECT_EQ(notices(), std::vector<std::string>{"Your change couldn't be applied: earlier"});
        EXPECT_EQ(r.local.doc.name, fmt::format("Batch {}", c.pending.size()));
        EXPECT_EQ(r.pending.size(), static_cast<std::size_t>(std::ranges::count(c.sent, ' ')));
        EXPECT_EQ(r.next_batch, c.sent.empty() ? 1U : c.pending.size() + 1);
        EXPECT_TRUE(r.undo_steps.empty());
        EXPECT_EQ(r.undo_limit, 50U);
        EXPECT_EQ(r.client_id, 9U);
        EXPECT_TRUE(r.joined);
    }
    // A restart without the document changes nothing, and neither does a catch-up saying it is held:
    // that answers a first hello only.
    Welcome bad = again(0, DeltaCatchUp{}, {});
    bad.session = 99;
    EXPECT_EQ(handle(std::move(bad)), "protocol error: expected a welcome with the document");
    for (const std::uint64_t session : {r.session, std::uint64_t{99}}) {
        Welcome held = again(0, HeldCatchUp{std::make_shared<const CollabDoc>(collab_doc_from_document(doc))}, {});
        held.session = session;
        EXPECT_EQ(handle(std::move(held)), "protocol error: expected a welcome with the document") << session;
    }
    EXPECT_EQ(r.session, test::kSession + 1);
}

// Under a restarted session a waiting change never goes over a newer one it never saw: the old session
// may have applied it, its answer lost, before someone else changed the same thing; it gives way, with
// its notice. A change the new document holds, or whose property nobody else changed, stays.
TEST_F(ReplicaCatchUp, ARestartNeverPutsAWaitingChangeOverANewerOne) {
    struct Case {
        const char* what;
        std::uint64_t pending;
        std::string server_name;  // the new session's document
        std::string sent;
        std::string local_name;
        std::size_t lost;
    };
    const Case cases[] = {
        {"applied, then renamed by someone else", 1, "Later", "", "Later", 1},
        {"both applied, then renamed", 2, "Later", "", "Later", 2},
        {"the first applied, the second never arrived", 2, "Batch 1", "2 ", "Batch 2", 0},
        {"nobody changed it", 2, "D", "1 2 ", "Batch 2", 0},
        // The second asks for what the new document holds: the first gave way, the second is kept there.
        {"the first gave way to what the second set", 2, "Batch 2", "", "Batch 2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (std::uint64_t id = 1; id <= c.pending; ++id) pend(id);
        EXPECT_EQ(handle_restart_named(c.server_name), c.sent);
        EXPECT_EQ(r.local.doc.name, c.local_name);
        EXPECT_EQ(static_cast<std::size_t>(std::ranges::count(notices(), kLost)), c.lost);
    }
}

// A restarted session keys its document anew: the layers that waiting batches created, moved and
// reordered land where the user put them, not where their old ordering keys fall among the new ones.
TEST(ReplicaRestart, WaitingMovesKeepTheUsersOrder) {
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
        Document d = doc_new_document("D");
        const NodeId box = *doc_create_node(d, d.pages.at(0), FrameKind{}, "Box", 0, 0, 100, 100);
        const NodeId other = *doc_create_node(d, d.pages.at(0), FrameKind{}, "Other", 0, 0, 100, 100);
        for (int i = 0; i < 6; ++i) (void)doc_create_node(d, box, RectangleKind{}, fmt::format("R{}", i), 0, 0, 10, 10);
        LiveHarness live(std::move(d));
        live.join("A");
        live.join("B");
        const auto children = [](const Document& doc, NodeId id) { return doc_node(doc, id)->children; };
        // What the other guest did reached the hub; A's moves wait for it.
        live.edit(1, [&](Document& x) { (void)doc_reorder_node(x, children(x, box)[pick(6)], pick(6)); });
        live.drain();
        for (int k = 0; k < 5; ++k)
            live.edit(0, [&](Document& x) {
                const auto kids = children(x, box);
                if (k == 2) (void)doc_create_node(x, box, RectangleKind{}, "New", 0, 0, 5, 5);
                else if (k == 4) (void)doc_move_node_local(x, kids[pick(kids.size())], other, 0);
                else (void)doc_reorder_node(x, kids[pick(kids.size())], pick(kids.size()));
            });
        const Document meant = live.replica(0).local.doc;
        live.restart_hub(test::kSession + 1);
        live.drain();
        ASSERT_TRUE(live.errors.empty()) << live.errors.front();
        for (const Document* copy : {&live.hub.doc.doc, &live.replica(0).local.doc, &live.replica(1).local.doc})
            for (const NodeId frame : {box, other}) EXPECT_EQ(children(*copy, frame), children(meant, frame));
    }
}

// Through a hub: edits made while away, an undo lost in flight, and rejoins by Delta and Snapshot.
struct Rejoin : ::testing::Test {
    NodeId c = 0;
    std::unique_ptr<LiveHarness> live;
    void SetUp() override {
        Document d = doc_new_document("D");
        c = *doc_create_node(d, d.pages.at(0), RectangleKind{}, "C", 0, 0, 10, 10);
        HubLimits limits;
        limits.max_history_batches = 3;
        live = std::make_unique<LiveHarness>(std::move(d), limits);
        live->join("A");
        live->join("B");
        live->drain();
    }
    const Node& c_of(std::size_t slot) { return *doc_node(live->replica(slot).local.doc, c); }
    void set(std::size_t slot, const std::function<void(Node&)>& f) {
        live->edit(slot, [&](Document& d) { f(*doc_node_mut_opt(d, c)); });
    }
};

TEST_F(Rejoin, EditsMadeWhileAwayGoOutUnderTheirIdsByDeltaOrSnapshot) {
    for (int others : {1, 5}) {  // five batches are more than the hub keeps
        SCOPED_TRACE(others);
        SetUp();
        live->disconnect(0);
        set(0, [](Node& n) { n.name = "Away"; });
        const std::uint64_t id = live->replica(0).pending.back().batch_id;
        EXPECT_TRUE(live->guests[0].up.empty());
        for (int i = 0; i < others; ++i) set(1, [&](Node& n) { n.width = 20 + i; });
        live->drain();
        live->reconnect(0);
        const bool snapshot = std::holds_alternative<SnapshotCatchUp>(std::get<Welcome>(live->guests[0].down.front()).catch_up);
        EXPECT_EQ(snapshot, others == 5);
        live->deliver_down(0);
        ASSERT_EQ(live->guests[0].up.size(), 1U);
        EXPECT_EQ(std::get<ClientChanges>(live->guests[0].up.front()).batch_id, id);
        live->drain();
        EXPECT_TRUE(live->errors.empty()) << live->errors.front();
        for (std::size_t s : {0U, 1U}) {
            EXPECT_EQ(c_of(s).name, "Away");
            EXPECT_DOUBLE_EQ(c_of(s).width, 20 + others - 1);
        }
    }
}

TEST_F(Rejoin, AnUndoLostInFlightIsRemadeWithWhatOthersDidMeanwhile) {
    set(0, [](Node& n) {
        n.opacity = 0.5f;
        n.name = "Mine";
    });
    live->drain();
    live->undo(0);
    ASSERT_EQ(live->guests[0].up.size(), 1U);
    set(1, [](Node& n) { n.opacity = 0.25f; });
    live->deliver_up(1);
    live->deliver_down(0);  // b's batch while the undo is out: noted, not yet a conflict
    EXPECT_TRUE(live->replica(0).redo_steps.back().conflict_keys.empty());
    live->disconnect(0);  // the undo never reaches the hub
    live->reconnect(0);
    live->drain();
    EXPECT_TRUE(live->errors.empty()) << live->errors.front();
    for (std::size_t s : {0U, 1U}) {
        EXPECT_FLOAT_EQ(c_of(s).opacity, 0.25f);
        EXPECT_EQ(c_of(s).name, "C");
    }
}

// Two people deleted the same layer; the second learned of its own deletion from a snapshot, so its
// step still holds the layer. Both undo before hearing of the other's undo: the layer comes back
// once, and the second undo, with nothing left to do, says nothing.
TEST_F(Rejoin, TwoUndosOfOneDeletionBringTheLayerBackOnceAndQuietly) {
    for (bool with_other_change : {false, true}) {
        SCOPED_TRACE(with_other_change ? "the second step also widened a layer" : "the second step only deleted");
        SetUp();
        NodeId e = 0;
        live->edit(0, [&](Document& d) { e = *doc_create_node(d, d.pages.at(0), RectangleKind{}, "E", 0, 0, 5, 5); });
        live->drain();
        live->edit(0, [&](Document& d) { (void)doc_remove_node(d, c); }, "Delete");
        live->deliver_up(0);
        live->edit(1, [&](Document& d) {
            (void)doc_remove_node(d, c);
            if (with_other_change) doc_node_mut_opt(d, e)->width = 50;
        }, "Delete");
        live->deliver_up(1);
        live->disconnect(1);  // the confirmation is lost
        for (int i = 0; i < 4; ++i) live->edit(0, [&](Document& d) { d.name = fmt::format("N{}", i); }, std::nullopt);
        live->drain();
        live->reconnect(1);
        live->drain();
        ASSERT_EQ(live->snapshot_rejoins, 1U);
        live->undo(0);
        live->undo(1);
        live->drain();
        EXPECT_TRUE(live->errors.empty()) << live->errors.front();
        std::vector<std::string> texts;
        for (const ReplicaNotice& n : live->replica(1).notices) texts.push_back(replica_notice_text(n));
        EXPECT_EQ(texts, std::vector<std::string>{});
        for (std::size_t s : {0U, 1U}) {
            EXPECT_TRUE(doc_node(live->replica(s).local.doc, c));
            EXPECT_TRUE(live->replica(s).pending.empty());
        }
        EXPECT_TRUE(doc_node(live->hub.doc.doc, c));
        // What else the step did is undone too.
        EXPECT_DOUBLE_EQ(doc_node(live->hub.doc.doc, e)->width, 5);
    }
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

// Why a guest holds back a batch made before its app took a new welcome: reaching the host ahead of
// the replica's resend, it makes the host drop the older unconfirmed batch that resend carries as
// already past: the session breaks and that change never reaches the host.
TEST(ReplicaCatchUpOrder, ABatchAheadOfTheResendAfterANewWelcomeLosesTheOlderOne) {
    for (const bool ahead : {true, false}) {
        SCOPED_TRACE(ahead ? "the new batch ahead of the resend" : "the new batch held back");
        test::LiveHarness h(doc_new_document("D"));
        (void)h.join("Host");
        const std::size_t ann = h.join("Ann");
        h.drain();
        h.edit(ann, [](Document& d) { d.name = "Older"; });
        // The connection goes before the hub sees the batch, and the app hasn't noticed yet.
        auto& g = h.guests.at(ann);
        g.up.clear();
        g.down.clear();
        g.connected = false;
        (void)collab_hub_leave(h.hub, g.client);
        h.reconnect(ann);
        h.edit(ann, [](Document& d) { doc_node_mut_opt(d, d.pages.at(0))->name = "Newer"; });
        if (ahead) {
            while (h.deliver_up(ann)) {}
        } else {
            g.up.clear();
        }
        // Now it takes the welcome: the replica sends both again under their ids.
        replica_mark_disconnected(g.replica);
        h.drain();
        // Ahead, the hub confirms the newer batch while the replica waits for the older one: the session
        // breaks, and the older change never reached the hub.
        EXPECT_EQ(h.errors, ahead ? std::vector<std::string>{"message: protocol error: confirmation of batch 2, expected 1"}
                                  : std::vector<std::string>{});
        EXPECT_EQ(h.hub.doc.doc.name == "Older", !ahead);
        EXPECT_EQ(doc_node(h.hub.doc.doc, h.hub.doc.doc.pages.at(0))->name, "Newer");
    }
}

}  // namespace
}  // namespace zelto
