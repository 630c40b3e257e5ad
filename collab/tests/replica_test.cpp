// A guest's replica: built from the welcome, each server message with its errors, confirmations
// and rejections of its batches, follow-ups of the post-edit pass, and local edits, undo and redo
// with their batches and steps.
#include "live_fixture.hpp"

#include "zelto/codec/json_text.hpp"
#include "zelto/document/entry_ids.hpp"

namespace zelto {
namespace {

using test::LiveHarness;

// Exercises a client's copy of a shared document, which keeps two states: the document as the
// server confirmed it, and the local one with the pending batches on top. The first tests build
// that copy from a welcome and hand it single messages. The later ones join two guests to a hub
// through a harness with a queue up and a queue down for each guest. A local edit shows at once
// and waits as a pending batch; the hub orders the batches and its answer confirms or rejects
// them. Delivering single messages by hand sets up a chosen race, and draining the queues then
// lets both guests settle on one document.
std::vector<ChangeOp> snapshot_of(const Document& d) {
    return *collab_snapshot_changes(collab_doc_from_document(d));
}

// The defaults are relied on further down: batches by author 7 are the replica's own, any other
// author is someone else, and the next sequence it accepts is 11.
Welcome welcome_with(std::vector<ChangeOp> snapshot, std::uint32_t client = 7, std::uint64_t seq = 10) {
    Welcome w;
    w.session = test::kSession;
    w.client_id = client;
    w.seq = seq;
    w.catch_up = collab_snapshot_catch_up(std::move(snapshot));
    return w;
}

std::string error_of(const std::expected<ClientReplica, CollabError>& r) {
    return r ? "built" : collab_error_text(r.error());
}

TEST(ReplicaWelcome, BuildsTheReplicaOrSaysWhyNot) {
    const Document doc = doc_new_document("D");
    struct Case {
        std::string name;
        ServerMessage message;
        std::string want;
    };
    // A delta carries only batches to add to a document the client already has. A replica being
    // built has none, so this is answered like a message that is no welcome at all.
    Welcome delta = welcome_with({});
    delta.catch_up = DeltaCatchUp{};
    std::vector<Case> cases;
    cases.push_back({"not a welcome", Pong{}, "protocol error: expected a welcome with the document"});
    cases.push_back({"a welcome without the document", std::move(delta), "protocol error: expected a welcome with the document"});
    // Held, but this client's connection had no copy to put in (it never said it held one).
    Welcome unasked = welcome_with({});
    unasked.catch_up = HeldCatchUp{};
    cases.push_back({"a welcome saying an unasked client holds the file", std::move(unasked),
                     "protocol error: expected a welcome with the document"});
    // An empty list of changes applies without trouble, so it is the finished document, with no
    // page in it, that gets refused.
    cases.push_back({"a snapshot without a page", welcome_with({}), "a file needs at least one page"});
    cases.push_back({"a snapshot that doesn't apply", welcome_with({ChangeSet{99, NodeProp::name, Json("x")}}), "no such node 99"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(error_of(replica_from_welcome(c.message)), c.want);
    }

    struct Last {
        std::uint64_t last_batch;
        std::uint64_t next_batch;
    };
    // Batch ids go on after the last one the server processed: 0 gives 1 and 4 gives 5. The
    // largest 64-bit value stays as it is, since adding one would wrap to 0 and start the ids
    // over.
    for (const Last& l : {Last{0, 1}, Last{4, 5}, Last{~std::uint64_t{0}, ~std::uint64_t{0}}}) {
        Welcome w = welcome_with(snapshot_of(doc));
        w.processed.last_batch = l.last_batch;
        // Peer 3 is listed twice. Peers are kept by id and the later entry replaces the earlier,
        // so three entries leave two peers and the name is "Ann again".
        w.peers = {Peer{3, "Ann", "#1"}, Peer{4, "Bo", "#2"}, Peer{3, "Ann again", "#3"}};
        w.access = Access::view;
        auto r = replica_from_welcome(ServerMessage{std::move(w)});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->next_batch, l.next_batch);
        EXPECT_EQ(r->peers.size(), 2U);
        EXPECT_EQ(r->peers.at(3).name, "Ann again");
        EXPECT_EQ(r->seq, 10U);
        EXPECT_EQ(r->client_id, 7U);
        EXPECT_EQ(r->access, Access::view);
        EXPECT_TRUE(r->joined);
        EXPECT_EQ(r->next_step, 1U);
        EXPECT_EQ(r->undo_limit, 1000U);
        // New layers are made in the client's id space.
        EXPECT_EQ(r->local.doc.client, 7U);
        // The client id fills the upper 32 bits of a layer id. For client 7 the first id is 7 *
        // 4294967296 + 1 = 30064771073, so two clients can make layers at the same time without
        // their ids meeting.
        EXPECT_EQ(r->id_floor, (NodeId{7} << 32) + 1);
        test::expect_same_document(r->local.doc, doc);
    }

    // Held with the client's copy: the replica is built on that copy as a snapshot of it would build it.
    Document mine = doc;
    (void)doc_create_node(mine, mine.pages.at(0), RectangleKind{}, "Kept", 1, 2, 3, 4);
    const auto copy = std::make_shared<const CollabDoc>(collab_doc_from_document(mine));
    Welcome held = welcome_with({});
    held.catch_up = HeldCatchUp{copy};
    auto from_copy = replica_from_welcome(ServerMessage{held});
    auto from_snapshot = replica_from_welcome(ServerMessage{welcome_with(snapshot_of(mine))});
    ASSERT_TRUE(from_copy) << error_of(from_copy);
    ASSERT_TRUE(from_snapshot);
    test::expect_same_document(from_copy->local.doc, from_snapshot->local.doc);
    // The ordering keys have to agree as well as the layers. Later batches place layers by key, so
    // equal documents with different keys could drift apart on the next move.
    test::expect_same_keys(from_copy->server, from_snapshot->server);
    EXPECT_EQ(from_copy->local.doc.client, 7U);
    EXPECT_EQ(from_copy->id_floor, from_snapshot->id_floor);
    EXPECT_EQ(from_copy->local.doc.next_id, from_snapshot->local.doc.next_id);
    // The replica sets its own client id, 7, on the document it works on. The copy is shared with
    // its holder, so that id must not show up there.
    EXPECT_EQ(copy->doc.client, mine.client) << "the connection's copy was changed";
}

// A replica on its own, without a hub: client 7 at sequence 10 with an empty pending list.
// Messages are handed straight to it, and a result is read as either the error text or the number
// of messages it wants sent.
struct ReplicaMessages : ::testing::Test {
    ClientReplica r = *replica_from_welcome(ServerMessage{welcome_with(snapshot_of(doc_new_document("D")))});

    std::string handle(ServerMessage m) {
        auto out = replica_handle_message(r, std::move(m), test::kFitRule);
        if (!out) return collab_error_text(out.error());
        return fmt::format("{} sent", out->size());
    }
    // Puts a batch into the pending list directly, without touching the local document or the next
    // batch id. That is enough for the checks of confirmations, which look at the id and at
    // whether the batch was sent.
    void pend(std::uint64_t batch, bool sent) {
        PendingBatch b;
        b.batch_id = batch;
        b.sent = sent;
        b.changes = {ChangeSetDoc{DocKey::name, Json("Pending")}};
        r.pending.push_back(std::move(b));
    }
};

TEST_F(ReplicaMessages, OutOfStepMessagesAreErrors) {
    struct Case {
        std::string name;
        std::function<void(ReplicaMessages&)> setup;
        ServerMessage message;
        std::string want;
    };
    // The batches hold no changes, so nothing can fail while applying them and the error has to
    // come from the sequence, the author or the batch id.
    const auto changes = [](std::uint64_t seq, std::uint32_t author, std::uint64_t batch) {
        return ServerMessage{ServerChanges{Accepted{seq, author, batch, {}}}};
    };
    std::vector<Case> cases;
    // A batch must be exactly one past the replica's sequence. From 10, 12 means that 11 was
    // missed and 10 was already taken in; both are errors, not something to skip over.
    cases.push_back({"a batch from the future", {}, changes(12, 1, 1), "protocol error: sequence 12 after 10"});
    cases.push_back({"a batch already had", {}, changes(10, 1, 1), "protocol error: sequence 10 after 10"});
    cases.push_back({"the confirmation of another batch", [](auto& t) { t.pend(5, true); }, changes(11, 7, 7),
                     "protocol error: confirmation of batch 7, expected 5"});
    // The ids match here, which is why the text says 5 twice. What makes it an error is that the
    // batch never went out, so no answer to it can exist.
    cases.push_back({"the confirmation of a batch not sent", [](auto& t) { t.pend(5, false); }, changes(11, 7, 5),
                     "protocol error: confirmation of batch 5, expected 5"});
    // Sequence 11 is the right one and the author is someone else, so the batch passes the checks
    // of order and fails only when its change names a layer the server's document doesn't have.
    cases.push_back({"a batch that doesn't apply to the server's document", {},
                     ServerChanges{Accepted{11, 1, 1, {ChangeSet{999, NodeProp::name, Json("x")}}}}, "no such node 999"});
    cases.push_back({"a rejection with nothing pending", {}, Reject{3, "no", {}}, "protocol error: rejection of an unknown batch"});
    cases.push_back({"a welcome while joined", {}, welcome_with(snapshot_of(doc_new_document("D"))), "protocol error: already joined"});
    cases.push_back({"a refusal", {}, Refused{"the session is full"}, "protocol error: the session is full"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one replica. Without this, a batch left waiting by an earlier case would
        // still be there for the rejection that is meant to find nothing pending.
        r.pending.clear();
        if (c.setup) c.setup(*this);
        EXPECT_EQ(handle(std::move(c.message)), c.want);
    }
}

TEST_F(ReplicaMessages, PeersPresencesAndQuietMessages) {
    PeerPresence at;
    at.cursor = PresenceCursor{1, 2, 3};
    EXPECT_EQ(handle(PeerJoined{Peer{3, "Ann", "#1"}}), "0 sent");
    // Joining again under the same id replaces the entry, so a changed name or color needs no
    // leave message first.
    EXPECT_EQ(handle(PeerJoined{Peer{3, "Ann B", "#2"}}), "0 sent");
    EXPECT_EQ(handle(ServerPresence{3, at}), "0 sent");
    EXPECT_EQ(r.peers.at(3).name, "Ann B");
    EXPECT_EQ(r.presences.at(3).cursor->x, 2);
    const CollabDoc before = r.local;
    // Neither message is part of the document's history, so the sequence stays at 10 and the next
    // batch is still expected as 11.
    for (ServerMessage m : {ServerMessage{Pong{}}, ServerMessage{ServerSignal{3, PeerSignal{"spotlight", "on"}}}})
        EXPECT_EQ(handle(std::move(m)), "0 sent");
    EXPECT_EQ(r.seq, 10U);
    // Leaving removes the presence together with the peer; otherwise the cursor of someone who is
    // gone would stay on show.
    EXPECT_EQ(handle(PeerLeft{3}), "0 sent");
    EXPECT_TRUE(r.peers.empty());
    EXPECT_TRUE(r.presences.empty());
    test::expect_same_document(r.local.doc, before.doc);
}

TEST(ReplicaNotices, Texts) {
    // The origin of the rejected batch picks the opening words, with the server's reason after the
    // colon. The restart notice counts the changes, and 1 takes the singular.
    const std::vector<std::pair<ReplicaNotice, std::string>> cases = {
        {NoticeRejected{"gone", 1, BatchOrigin::edit}, "Your change couldn't be applied: gone"},
        {NoticeRejected{"gone", 1, BatchOrigin::undo}, "Couldn't undo: gone"},
        {NoticeRejected{"gone", 1, BatchOrigin::redo}, "Couldn't redo: gone"},
        {NoticeRestarted{1}, "The live session restarted: 1 unsent change couldn't be kept"},
        {NoticeRestarted{3}, "The live session restarted: 3 unsent changes couldn't be kept"},
    };
    for (const auto& [notice, want] : cases) EXPECT_EQ(replica_notice_text(notice), want);

    const Hello h = guest_hello("F1", "tok", "Ann", "");
    EXPECT_EQ(h.protocol, 2U);
    EXPECT_EQ(h.file, "F1");
    EXPECT_EQ(h.token, "tok");
    EXPECT_EQ(h.name, "Ann");
    EXPECT_EQ(h.color, "");
    EXPECT_EQ(h.version, "0.5.1 signals hosting secrets");
    EXPECT_FALSE(h.rejoin);
}

// Two guests on a page with a frame "fit" (sized to its one child) and a rectangle C.
struct Live : ::testing::Test {
    NodeId page = 0, fit = 0, child = 0, c = 0;
    std::unique_ptr<LiveHarness> live;
    std::size_t a = 0, b = 0;

    // The tests with tables call this again for each row to start from a fresh hub, so it assigns
    // each member anew and adds to nothing. The child is as large as its frame, 10 by 20, so the
    // fit rule has nothing to correct at the start and the first follow-up seen comes from the
    // test's own edit.
    void SetUp() override {
        Document d = doc_new_document("D");
        page = d.pages.at(0);
        fit = *doc_create_node(d, page, FrameKind{}, "fit", 0, 0, 10, 20);
        child = *doc_create_node(d, fit, RectangleKind{}, "Child", 0, 0, 10, 20);
        c = *doc_create_node(d, page, RectangleKind{}, "C", 0, 0, 10, 10);
        live = std::make_unique<LiveHarness>(std::move(d));
        a = live->join("A");
        b = live->join("B");
        live->drain();
    }
    ClientReplica& ra() { return live->replica(a); }
    // With server set, this reads the confirmed document instead of the one the user sees. The
    // layer must exist, because the result of the lookup is dereferenced; where a layer may be
    // gone, the tests ask doc_node first.
    const Node& node_of(std::size_t slot, NodeId id, bool server = false) {
        const ClientReplica& r = live->replica(slot);
        return *doc_node(server ? r.server.doc : r.local.doc, id);
    }
    std::vector<std::string> notices(std::size_t slot) {
        std::vector<std::string> out;
        for (const ReplicaNotice& n : live->replica(slot).notices) out.push_back(replica_notice_text(n));
        return out;
    }
    // Passing no label makes a batch without an undo step, so the label decides whether the edit
    // can be undone.
    void set_opacity(std::size_t slot, NodeId id, float v, std::optional<std::string> label = "Opacity") {
        live->edit(slot, [&](Document& d) { doc_node_mut_opt(d, id)->opacity = v; }, std::move(label));
    }
    // The text after the check is evaluated only when the check fails, and then the list has a
    // first entry to show.
    void expect_no_errors() { EXPECT_TRUE(live->errors.empty()) << live->errors.front(); }
};

TEST_F(Live, EditsAreConfirmedAndOthersFollow) {
    set_opacity(a, c, 0.5f);
    EXPECT_FLOAT_EQ(node_of(a, c).opacity, 0.5f);
    // The server's side still has the old 1.0, because it moves only when the hub's answer comes
    // down. The difference between the two documents is what the pending batch holds.
    EXPECT_FLOAT_EQ(node_of(a, c, true).opacity, 1.0f);
    ASSERT_EQ(ra().pending.size(), 1U);
    EXPECT_TRUE(ra().pending.front().sent);
    live->drain();
    expect_no_errors();
    EXPECT_TRUE(ra().pending.empty());
    EXPECT_FLOAT_EQ(node_of(a, c, true).opacity, 0.5f);
    EXPECT_FLOAT_EQ(node_of(b, c).opacity, 0.5f);
    EXPECT_TRUE(ra().undo_steps.back().confirmed);
}

TEST_F(Live, ARejectedEditDropsItsStepAndWhatWaitsOnIt) {
    // The deletion is put at the hub before A edits the same layer, and A hasn't heard of it. A's
    // edit is therefore fine locally and refused by the hub.
    live->edit(b, [&](Document& d) { (void)doc_remove_node(d, c); });
    live->deliver_up(b);
    set_opacity(a, c, 0.5f);
    live->undo(a);  // waits behind the edit
    // The three are the edit, the undo, and the batch kept behind the undo for its follow-up.
    ASSERT_EQ(ra().pending.size(), 3U);
    live->drain();
    expect_no_errors();
    // A single notice for three batches: the undo was there to reverse the rejected edit, so it
    // goes with it and has nothing of its own to report. The step leaves both lists too, as there
    // is no longer a change to undo or redo.
    EXPECT_EQ(notices(a), std::vector<std::string>{"Your change couldn't be applied: a layer it changes was deleted by someone else"});
    EXPECT_TRUE(ra().undo_steps.empty());
    EXPECT_TRUE(ra().redo_steps.empty());
    EXPECT_TRUE(ra().pending.empty());
    EXPECT_FALSE(doc_node(ra().local.doc, c));
}

TEST_F(Live, ARejectedUndoSaysSoOnceThoughItsFollowUpIsRejectedToo) {
    // b's batch comes first, so the confirmation sizes the frame to the wider child.
    live->edit(a, [&](Document& d) { doc_node_mut_opt(d, child)->width = 300; });
    set_opacity(b, c, 0.5f);
    live->deliver_up(b);
    live->drain();
    ASSERT_DOUBLE_EQ(node_of(a, fit).width, 300);
    // The right to edit is taken away only now, after the wider child is in the hub's document.
    // The undo and its follow-up are then both refused, which gives two rejections for one action
    // of the user.
    live->hub.view_only.insert(live->guests[a].client);
    live->undo(a);  // the undo and the fit frame's follow-up both go out
    EXPECT_EQ(live->guests[a].up.size(), 2U);
    live->drain();
    expect_no_errors();
    // The second rejection adds no notice, since the follow-up belongs to an undo that was already
    // reported.
    EXPECT_EQ(notices(a), std::vector<std::string>{"Couldn't undo: you can only view this file (your link is view-only)"});
    // A refused undo doesn't go back on the undo list and doesn't reach the redo list: the step is
    // dropped, and the child keeps its width of 300.
    EXPECT_TRUE(ra().undo_steps.empty());
    EXPECT_TRUE(ra().redo_steps.empty());
    EXPECT_DOUBLE_EQ(node_of(a, child).width, 300);
}

TEST_F(Live, ARejectedFollowUpOfAConfirmedEditSaysSo) {
    // b's batch comes first, so the confirmation of a's edit sends the fit frame's width as a follow-up.
    live->edit(a, [&](Document& d) { doc_node_mut_opt(d, child)->width = 300; });
    set_opacity(b, c, 0.5f);
    live->deliver_up(b);
    live->deliver_up(a);
    // The first message down is B's batch and the second the confirmation of A's edit. Because
    // another batch came in between, the confirmation runs the fit rule again, and the frame's new
    // width goes out as a batch of its own.
    live->deliver_down(a);
    live->deliver_down(a);
    ASSERT_EQ(live->guests[a].up.size(), 1U);
    ASSERT_EQ(ra().pending.front().origin, BatchOrigin::follow_up);
    live->hub.view_only.insert(live->guests[a].client);
    live->drain();
    expect_no_errors();
    // Unlike the follow-up of a rejected undo, this one has to be reported: the edit it came from
    // was confirmed, so no other notice tells the user that part of the result was lost.
    EXPECT_EQ(notices(a), std::vector<std::string>{"Your change couldn't be applied: you can only view this file (your link is view-only)"});
    EXPECT_TRUE(ra().pending.empty());
    EXPECT_DOUBLE_EQ(node_of(a, child).width, 300);
    // The refused width is taken off A's local document again, so A shows the frame as B does,
    // while the child keeps the confirmed 300.
    EXPECT_DOUBLE_EQ(node_of(a, fit).width, node_of(b, fit).width);
}

TEST_F(Live, AConfirmationAfterOthersBatchesRunsThePostEditPassAgain) {
    for (bool shadowed : {false, true}) {
        SCOPED_TRACE(shadowed ? "a pending batch sets the width itself" : "nothing pending sets it");
        SetUp();
        live->edit(a, [&](Document& d) { doc_node_mut_opt(d, child)->width = 300; });
        // This batch sets the very width the fit rule would correct, and it is still waiting when
        // the child's width is confirmed.
        if (shadowed) live->edit(a, [&](Document& d) { doc_node_mut_opt(d, fit)->width = 7; });
        set_opacity(b, c, 0.5f);
        live->deliver_up(b);
        while (live->deliver_up(a)) {
        }
        live->deliver_down(a);  // b's batch: every pending batch is to be checked again
        for (const PendingBatch& p : ra().pending) EXPECT_TRUE(p.recheck);
        live->deliver_down(a);  // the confirmation of the child's width
        const auto& last = ra().pending.back();
        // No follow-up is made here. The pending 7 would lie on top of it, so the correction waits
        // until that batch is confirmed too.
        if (shadowed) {
            EXPECT_EQ(ra().pending.size(), 1U);
        } else {
            ASSERT_EQ(ra().pending.size(), 1U);
            EXPECT_EQ(last.origin, BatchOrigin::follow_up);
            ASSERT_EQ(last.changes.size(), 1U);
            // The follow-up holds just the frame's width. The child's 300 is confirmed already and
            // is not sent a second time.
            EXPECT_TRUE(collab_change_eq(last.changes[0], ChangeSet{fit, NodeProp::width, Json(300.0)}));
            EXPECT_TRUE(last.sent);
        }
        live->drain();
        expect_no_errors();
        // The confirmation of the frame's own width runs the pass again, which sizes it to the child.
        EXPECT_DOUBLE_EQ(node_of(b, fit).width, 300);
        EXPECT_DOUBLE_EQ(node_of(a, fit).width, 300);
    }
}

TEST_F(Live, AnUndoWaitsForTheEditAheadAndIsRemadeAgainstTheServer) {
    set_opacity(a, c, 0.5f);
    live->undo(a);
    // The undo shows locally at once but isn't sent. What it has to restore depends on what the
    // server held when the edit applied, and that is known only after the confirmation.
    EXPECT_EQ(live->guests[a].up.size(), 1U);  // only the edit
    EXPECT_FLOAT_EQ(node_of(a, c).opacity, 1.0f);
    live->drain();
    expect_no_errors();
    EXPECT_FLOAT_EQ(node_of(b, c).opacity, 1.0f);
    EXPECT_EQ(ra().redo_steps.size(), 1U);
    EXPECT_EQ(ra().redo_steps.back().side, 0);
    EXPECT_TRUE(ra().redo_steps.back().confirmed);

    // Someone else already set the value the edit set: the server has nothing to undo, so the
    // undo is dropped with its step and nothing goes out.
    set_opacity(b, c, 0.25f);
    live->deliver_up(b);
    // A goes from 1.0 to 0.25 on its own copy, but B's 0.25 reached the hub first. On the server
    // the edit therefore changes 0.25 to 0.25, and undoing it to 1.0 would wipe out B's value.
    set_opacity(a, c, 0.25f);
    live->undo(a);
    live->drain();
    expect_no_errors();
    EXPECT_TRUE(ra().pending.empty());
    EXPECT_TRUE(ra().undo_steps.empty());
    EXPECT_TRUE(ra().redo_steps.empty());
    EXPECT_FLOAT_EQ(node_of(b, c).opacity, 0.25f);
    EXPECT_FLOAT_EQ(node_of(a, c).opacity, 0.25f);
}

TEST_F(Live, UndoAndRedoAcrossAConflict) {
    // One step with two values, so that the undo can treat them apart: B later overwrites the
    // opacity and leaves the name alone.
    live->edit(a, [&](Document& d) {
        doc_node_mut_opt(d, c)->opacity = 0.5f;
        doc_node_mut_opt(d, c)->name = "Mine";
    });
    live->drain();
    live->edit(b, [&](Document& d) { doc_node_mut_opt(d, c)->opacity = 0.25f; });
    live->drain();
    live->undo(a);
    live->drain();
    expect_no_errors();
    for (std::size_t s : {a, b}) {
        // The undo passes over the opacity, which is B's by now, and still restores the name. A
        // conflict on one value doesn't stop the rest of the step.
        EXPECT_FLOAT_EQ(node_of(s, c).opacity, 0.25f);
        EXPECT_EQ(node_of(s, c).name, "C");
    }
    live->undo(a, true);
    live->drain();
    expect_no_errors();
    // The redo follows the same rule: the name becomes "Mine" again, and the opacity stays at B's
    // 0.25 instead of going to 0.5.
    EXPECT_EQ(node_of(b, c).name, "Mine");
    EXPECT_FLOAT_EQ(node_of(b, c).opacity, 0.25f);
}

// A deletion that others' batches overtake is rebuilt on them: undone, the layer comes back as the
// server had it when the deletion applied, not as it was when the user deleted it.
TEST_F(Live, AnUndoneDeletionBringsBackWhatOthersChangedBeforeIt) {
    live->edit(b, [&](Document& d) { doc_node_mut_opt(d, c)->name = "Theirs"; });
    live->deliver_up(b);
    live->edit(a, [&](Document& d) { (void)doc_remove_node(d, c); }, "Delete");
    set_opacity(a, fit, 0.5f);  // a later pending step, rebuilt with it
    live->deliver_down(a);      // b's rename, ahead of both
    EXPECT_FALSE(doc_node(ra().local.doc, c));
    live->drain();
    expect_no_errors();
    // Steps are undone newest first, so this one restores the frame's opacity and the next brings
    // the layer back.
    live->undo(a);
    live->undo(a);
    live->drain();
    expect_no_errors();
    for (std::size_t s : {a, b}) {
        ASSERT_TRUE(doc_node(live->replica(s).local.doc, c));
        EXPECT_EQ(node_of(s, c).name, "Theirs");
        EXPECT_FLOAT_EQ(node_of(s, fit).opacity, 1.0f);
    }
}

// The local document is rebuilt on every batch of others, each pending Create inserting the
// record it read the first time: later edits of the layer must not reach that record, and an undo
// made again against the server must not insert the record of its first making.
TEST_F(Live, PendingCreatesRebuiltUnderOthersBatchesStayAsTheyWereMade) {
    NodeId made = 0;
    live->edit(a, [&](Document& d) { made = *doc_create_node(d, page, RectangleKind{}, "New", 0, 0, 5, 5); }, "Create");
    set_opacity(a, made, 0.5f);
    // Two rounds, because the first rebuild could still work from a record that it damaged itself;
    // the second would show it. The moves to places 0 and 1 also change the order of the children
    // around the pending Create.
    for (const auto& [name, at] : {std::pair{"One", 0}, std::pair{"Two", 1}}) {
        // A batch that renames the Create's parent and moves a layer in it: taken in under the pending ones.
        live->edit(b, [&](Document& d) {
            doc_node_mut_opt(d, page)->name = name;
            (void)doc_reorder_node(d, c, static_cast<std::size_t>(at));
        });
        live->deliver_up(b);
        live->deliver_down(a);
        ASSERT_TRUE(doc_node(ra().local.doc, made)) << name;
        EXPECT_FLOAT_EQ(node_of(a, made).opacity, 0.5f) << name;
        EXPECT_EQ(node_of(a, page).name, name);
        const CreateRecords& kept = ra().pending.front().created;
        ASSERT_TRUE(kept.contains(made)) << name;
        // The local layer is at 0.5 while the record kept for the Create stays at 1.0. If the two
        // shared a node, the later edit would seep into the Create, and each rebuild would insert
        // an already edited layer.
        EXPECT_FLOAT_EQ(kept.at(made)->opacity, 1.0f) << name;
    }
    live->drain();
    expect_no_errors();
    EXPECT_FLOAT_EQ(node_of(b, made).opacity, 0.5f);
    EXPECT_EQ(node_of(b, made).name, "New");
    EXPECT_EQ(*node_of(b, made).parent, page);

    live->edit(b, [&](Document& d) { doc_node_mut_opt(d, c)->name = "Theirs"; });
    live->deliver_up(b);
    live->edit(a, [&](Document& d) { (void)doc_remove_node(d, c); }, "Delete");
    // At this point A knows the layer as "C", so the undo's first Create holds that name. After
    // B's rename it has to be made again from the server's layer, or the undo would bring the old
    // name back.
    live->undo(a);          // waits behind the deletion, made from the layer as this guest had it
    live->deliver_down(a);  // the rename, ahead of both: rebuilt, the undo's Create is read
    live->drain();
    expect_no_errors();
    for (std::size_t s : {a, b}) {
        ASSERT_TRUE(doc_node(live->replica(s).local.doc, c));
        EXPECT_EQ(node_of(s, c).name, "Theirs");
    }
}

// The style must exist, since the result of the search is dereferenced without a check.
Style& live_style_of(Document& d, std::string_view id) {
    return *std::ranges::find_if(d.styles.mut(), [&](const Style& s) { return s.id == id; });
}
void live_drop_style(Document& d, std::string_view id) {
    std::erase_if(d.styles.mut(), [&](const Style& s) { return s.id == id; });
}

// Others' batch goes on top of the local document when no pending batch names its layers or entries, and is
// taken in under the pending batches otherwise: either way the document and the steps are what a
// rebuild from the server's document gives.
TEST_F(Live, OthersBatchUnderPendingEditsComesToWhatARebuildGives) {
    // Compares what an undo would use: the same keys, with both of their values equal, and the
    // same number of saved layers. Equal sizes and each key of one side found in the other mean
    // that the key sets are the same. Labels and ids are not compared.
    const auto same_steps = [](const std::vector<HistoryStep>& x, const std::vector<HistoryStep>& y) {
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (x[i].values.size() != y[i].values.size() || x[i].nodes.size() != y[i].nodes.size()) return false;
            for (const auto& [key, slots] : x[i].values) {
                const auto it = y[i].values.find(key);
                if (it == y[i].values.end() || !collab_same_value(slots[0], it->second[0]) ||
                    !collab_same_value(slots[1], it->second[1]))
                    return false;
            }
        }
        return true;
    };
    // `mine`: more edits of A's, each a pending batch.
    using Edits = std::vector<std::function<void(Document&)>>;
    // A row gives B's batch and what A has pending when it arrives. The edits in mine come on top
    // of four batches that each row gets, so an empty list still means four pending ones.
    struct Case {
        std::string_view what;
        std::function<void(Live&, Document&)> theirs;
        Edits mine;
        // A batch queued as it is, after `mine`, as a restarted session leaves those made on the old document.
        std::function<std::vector<ChangeOp>(Live&)> queued = {};
    };
    const auto add_style = [](const char* id) {
        return [id](Document& d) { d.styles.mut().push_back(Style{id, id, "", StylePaint{}, {}}); };
    };
    // A frame with two layers and a frame in it, and an empty frame, that no pending batch touches
    // unless a row says so.
    NodeId box = 0, inner = 0, inner2 = 0, nest = 0, hollow = 0;
    // The table is built before these layers exist, when the ids are still 0. The rows therefore
    // hold references to the variables, and the ids are read when an edit runs; a copy taken here
    // would keep the 0.
    NodeId mine_made = 0, theirs_made = 0;
    std::vector<Node> saved;  // layers a pending batch deletes, for a later one to put back
    // Takes the id by reference for the same reason. The layer is created first and then reordered
    // to the place asked for, so B's batch has to fit in among the children and not just at the
    // end.
    const auto create_in = [](NodeId& parent, std::size_t at) {
        return [&parent, at](Live&, Document& d) {
            const NodeId made = *doc_create_node(d, parent, RectangleKind{}, "Theirs", 0, 0, 4, 4);
            (void)doc_reorder_node(d, made, at);
        };
    };
    const auto remove = [](NodeId& id) { return [&id](Live&, Document& d) { (void)doc_remove_node(d, id); }; };
    const auto mine_move = [](NodeId& id, NodeId& to) {
        return [&id, &to](Document& d) { (void)doc_move_node_local(d, id, to, 1); };
    };
    NodeId page_id = 0, c_id = 0;
    const std::vector<Case> cases = {
        {"a layer no pending batch names", [](Live& t, Document& d) { doc_node_mut_opt(d, t.fit)->name = "Theirs"; }, {}},
        {"a layer a pending batch sets", [](Live& t, Document& d) { doc_node_mut_opt(d, t.c)->opacity = 0.25f; }, {}},
        {"a layer a pending batch deletes with its frame and puts back",
         [&](Live&, Document& d) { doc_node_mut_opt(d, inner)->opacity = 0.25f; },
         {[&](Document& d) {
              // The layers are copied before the frame is removed, because the removal takes its
              // children along. The frame comes first in the list, so that it is there again when
              // its children are put back.
              saved.clear();
              for (NodeId id : {box, inner, inner2, nest}) saved.push_back(*doc_node(d, id));
              (void)doc_remove_node(d, box);
          },
          [&](Document& d) {
              // The loop works on copies, so the saved layers stay whole. Each child is inserted
              // by its own call, which is why the list of children is emptied first: otherwise the
              // frame would name layers that aren't back yet.
              for (Node n : saved) {
                  const NodeId parent = n.id == box ? page_id : box;
                  n.children.clear();
                  (void)doc_insert_node(d, std::move(n), parent);
              }
          }}},
        {"a layer a pending batch deletes", [](Live& t, Document& d) { doc_node_mut_opt(d, t.child)->width = 3; }, {}},
        {"the parent of a pending Create", [](Live& t, Document& d) { doc_node_mut_opt(d, t.page)->name = "P"; }, {}},
        {"a move", [](Live& t, Document& d) { (void)doc_move_node(d, t.c, t.fit); }, {}},
        {"a style no pending batch puts", [](Live&, Document& d) { live_style_of(d, "S:1").name = "Theirs"; }, {}},
        {"the style a pending batch puts", [](Live&, Document& d) { live_style_of(d, "S:2").name = "Theirs"; }, {}},
        {"a style removed", [](Live&, Document& d) { live_drop_style(d, "S:1"); }, {}},
        {"the style a pending batch puts, removed", [](Live&, Document& d) { live_drop_style(d, "S:2"); }, {}},
        {"a new style", [&](Live&, Document& d) { add_style("S:4")(d); }, {}},
        {"a new style beside a pending new one", [&](Live&, Document& d) { add_style("S:4")(d); }, {add_style("S:9")}},
        {"a new style beside a pending one removed and put back",
         [&](Live&, Document& d) { add_style("S:4")(d); },
         {[](Document& d) { live_drop_style(d, "S:3"); }, add_style("S:3")}},
        {"a new style beside a pending removal", [&](Live&, Document& d) { add_style("S:4")(d); },
         {[](Document& d) { live_drop_style(d, "S:3"); }}},
        {"styles reordered", [](Live&, Document& d) { std::swap(d.styles.mut()[0], d.styles.mut()[2]); }, {}},
        {"a style put with a layer set",
         [](Live& t, Document& d) {
             live_style_of(d, "S:3").description = "Theirs";
             doc_node_mut_opt(d, t.fit)->name = "Theirs";
         },
         {}},
        // A repeated id makes the whole list one value.
        {"a style put under a pending batch that sets the whole list",
         [](Live&, Document& d) { live_style_of(d, "S:1").name = "Theirs"; }, {add_style("S:1")}},
        {"a layer no pending batch touches, deleted", remove(inner), {}},
        {"a frame deleted, nothing pending inside", remove(box), {}},
        {"a frame deleted, a pending batch sets a layer inside", remove(box),
         {[&](Document& d) { doc_node_mut_opt(d, inner)->opacity = 0.75f; }}},
        {"a frame deleted, a pending batch moves a layer into it", remove(box), {mine_move(c_id, box)}},
        {"a frame deleted, a pending batch moves a layer out of it", remove(box), {mine_move(inner, page_id)}},
        {"a frame deleted, a pending batch creates in it", remove(box),
         {[&](Document& d) { (void)doc_create_node(d, box, RectangleKind{}, "Mine", 0, 0, 4, 4); }}},
        {"a frame deleted, a pending batch creates in it and moves that out", remove(box),
         {[&](Document& d) { mine_made = *doc_create_node(d, box, RectangleKind{}, "Mine", 0, 0, 4, 4); },
          mine_move(mine_made, page_id)}},
        {"a layer a pending batch deletes, deleted", [](Live& t, Document& d) { (void)doc_remove_node(d, t.child); }, {}},
        {"a layer deleted in a frame a pending batch deletes", remove(inner),
         {[&](Document& d) { (void)doc_remove_node(d, box); }}},
        {"a frame deleted whose child a pending batch deletes", [](Live& t, Document& d) { (void)doc_remove_node(d, t.fit); }, {}},
        {"a layer created in a frame no pending batch names", create_in(box, 1), {}},
        {"a frame and a layer in it created",
         [&](Live&, Document& d) {
             // One batch creates the frame, a layer inside it and a set on the frame, so the
             // second Create depends on a parent that the same batch has just made.
             const NodeId f = *doc_create_node(d, box, FrameKind{}, "Theirs", 0, 0, 8, 8);
             (void)doc_create_node(d, f, RectangleKind{}, "Theirs", 0, 0, 4, 4);
             doc_node_mut_opt(d, f)->opacity = 0.5f;
         },
         {}},
        {"a layer created beside a pending Create", create_in(page_id, 1), {}},
        {"a layer created in a frame a pending batch moves a layer into", create_in(box, 1), {mine_move(c_id, box)}},
        {"a layer created in a frame a pending batch moves a layer out of", create_in(box, 1), {mine_move(inner, page_id)}},
        {"a layer created in a frame a pending batch reorders", create_in(box, 1),
         {[&](Document& d) { (void)doc_reorder_node(d, inner2, 0); }}},
        {"a layer created in a frame a pending batch deletes", create_in(box, 0),
         {[&](Document& d) { (void)doc_remove_node(d, box); }}},
        {"a layer created in a frame a pending batch renames, beside a layer it sets", create_in(box, 1),
         {[&](Document& d) {
             // The pending batch names the frame and a layer in it, but leaves the order of the
             // children alone, so B's new layer should still land at its place between them.
             doc_node_mut_opt(d, box)->name = "Mine";
             doc_node_mut_opt(d, inner)->opacity = 0.75f;
         }}},
        {"a layer created in an empty frame a pending batch makes a rectangle", create_in(hollow, 0),
         {[&](Document& d) { doc_node_mut_opt(d, hollow)->kind = RectangleKind{}; }}},
        {"a layer created in an empty frame a pending batch deletes and puts back", create_in(hollow, 0),
         {[&](Document& d) {
              saved = {*doc_node(d, hollow)};
              (void)doc_remove_node(d, hollow);
          },
          [&](Document& d) { (void)doc_insert_node(d, saved.front(), page_id, 0); }}},
        {"a layer created in a frame inside one a pending batch deletes", create_in(nest, 0),
         {[&](Document& d) { (void)doc_remove_node(d, box); }}},
        // As a restarted session's batches may: the same layer made and deleted by a pending batch, or
        // a layer made in one the local document doesn't hold.
        {"a layer created that pending batches create and delete",
         [&](Live&, Document& d) { theirs_made = *doc_create_node(d, box, RectangleKind{}, "Theirs", 0, 0, 4, 4); },
         {[&](Document& d) { (void)doc_insert_node(d, doc_node_new(theirs_made, RectangleKind{}, "Mine", 4, 4), page_id); },
          [&](Document& d) { (void)doc_remove_node(d, theirs_made); }}},
        {"a frame created that a pending batch creates in",
         [&](Live&, Document& d) { theirs_made = *doc_create_node(d, box, FrameKind{}, "Theirs", 0, 0, 4, 4); },
         {},
         [&](Live& t) {
             // The parent is a frame A hasn't heard of yet, so an edit of A's local document
             // couldn't produce this change and it is queued directly. The layer's id is taken 50
             // past the floor of A's own id space.
             return std::vector<ChangeOp>{ChangeCreate{t.ra().id_floor + 50, *codec_parse_json(R"({"type":"rectangle"})"),
                                                       theirs_made, "a0", {}}};
         }},
        {"a frame created that a pending batch moves a layer into",
         [&](Live&, Document& d) { theirs_made = *doc_create_node(d, box, FrameKind{}, "Theirs", 0, 0, 4, 4); },
         {},
         [&](Live&) { return std::vector<ChangeOp>{ChangeSet{c_id, NodeProp::parent, Json(theirs_made)}}; }},
    };
    for (const Case& k : cases) {
        SetUp();
        // SetUp has just made new layers. The rows refer to these two variables, so they have to
        // be filled again before any edit runs.
        page_id = page;
        c_id = c;
        live->edit(a, [&](Document& d) {
            for (const char* id : {"S:1", "S:2", "S:3"}) add_style(id)(d);
            box = *doc_create_node(d, page, FrameKind{}, "Box", 0, 0, 50, 50);
            inner = *doc_create_node(d, box, RectangleKind{}, "Inner", 0, 0, 5, 5);
            inner2 = *doc_create_node(d, box, RectangleKind{}, "Inner 2", 0, 0, 5, 5);
            nest = *doc_create_node(d, box, FrameKind{}, "Nest", 0, 0, 5, 5);
            hollow = *doc_create_node(d, page, FrameKind{}, "Hollow", 0, 0, 50, 50);
        });
        // Both guests need the frames and styles before the race begins, since B's edit looks them
        // up in its own document.
        live->drain();
        live->edit(b, [&](Document& d) { k.theirs(*this, d); });
        // B's batch is at the hub before A makes any of the edits below, but A hears of it only at
        // the single delivery further down. That puts it under the whole of A's pending list.
        live->deliver_up(b);
        // From here four batches wait in each row: a set on C, a Create on the page, the deletion
        // of the fit frame's child, and a change of style S:2. The rows without edits of their own
        // aim at one of these or keep clear of them.
        set_opacity(a, c, 0.5f);
        live->edit(a, [&](Document& d) { (void)doc_create_node(d, page, RectangleKind{}, "New", 0, 0, 5, 5); }, "Create");
        live->edit(a, [&](Document& d) { (void)doc_remove_node(d, child); }, "Delete");
        live->edit(a, [](Document& d) { live_style_of(d, "S:2").name = "Mine"; }, "Style");
        for (const auto& edit : k.mine) live->edit(a, edit, "Mine");
        if (k.queued) replica_queue_batch(ra(), std::nullopt, k.queued(*this), BatchOrigin::edit);
        live->deliver_down(a);
        expect_no_errors();
        // The copy is rebuilt from the server's document with the pending batches applied again,
        // and serves as the measure. No changes in the difference means that the quicker way in
        // gave the same document.
        ClientReplica rebuilt = ra();
        replica_rebuild_local(rebuilt);
        auto diff = collab_diff_doc(rebuilt.local, ra().local.doc);
        ASSERT_TRUE(diff) << k.what;
        EXPECT_TRUE(diff->changes.empty()) << k.what;
        EXPECT_TRUE(same_steps(rebuilt.undo_steps, ra().undo_steps)) << k.what;
        // The next id has to match as well: if it differed, the two ways would name the next new
        // layer differently although the documents look alike.
        EXPECT_EQ(ra().local.doc.next_id, rebuilt.local.doc.next_id) << k.what;
        live->drain();
        expect_no_errors();
        // The first comparison is within A. This one is between the guests, once the hub has taken
        // in the pending batches or turned them down.
        auto converged = collab_diff_doc(live->replica(b).local, ra().local.doc);
        ASSERT_TRUE(converged) << k.what;
        EXPECT_TRUE(converged->changes.empty()) << k.what;
    }
}

TEST_F(Live, LocalEditsMakeBatchesAndSteps) {
    live->edit(a, [&](Document& d) { doc_node_mut_opt(d, c)->name = "One"; });
    live->undo(a);
    live->drain();
    ASSERT_EQ(ra().redo_steps.size(), 1U);
    // Without a label: a batch, no step, the redo list as it was.
    live->edit(a, [&](Document& d) { doc_node_mut_opt(d, c)->name = "Two"; }, std::nullopt);
    EXPECT_EQ(ra().pending.size(), 1U);
    EXPECT_FALSE(ra().pending.back().step);
    EXPECT_TRUE(ra().undo_steps.empty());
    EXPECT_EQ(ra().redo_steps.size(), 1U);
    // An edit that changes nothing.
    const std::uint64_t next = ra().next_batch;
    // The local document itself is handed in as the edited one, so there is no difference to
    // record. No message, no batch and no batch id comes of it.
    auto none = replica_record_edit(ra(), ra().local.doc, "Nothing");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(ra().next_batch, next);
    EXPECT_EQ(ra().pending.size(), 1U);
    live->drain();
    // Undo with nothing to undo.
    auto empty = replica_undo_redo(ra(), false, test::kFitRule);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_TRUE(ra().pending.empty());
    // The 1,001st labelled edit drops the oldest step.
    for (int i = 0; i < 1001; ++i) {
        // The widths run from 11 to 1011 and C starts at 10, so each round really changes
        // something. An unchanged document would record no step and spoil the count.
        Document d = ra().local.doc;
        doc_node_mut_opt(d, c)->width = 11 + i;
        ASSERT_TRUE(replica_record_edit(ra(), d, "Width"));
    }
    EXPECT_EQ(ra().undo_steps.size(), 1000U);
    EXPECT_EQ(ra().undo_steps.front().label, "Width");
    // The ids of the kept steps are consecutive, so 1000 steps span 999. That shows the one
    // dropped was at the old end and not somewhere in the middle.
    EXPECT_EQ(ra().undo_steps.back().id, ra().undo_steps.front().id + 999);
    // The redo step survived the edit without a label above, but labelled edits clear the list.
    EXPECT_TRUE(ra().redo_steps.empty());
}

// Steps from before the session (a publisher's) wait as documents until undo passes the session's
// own; made then, they pass over what others changed meanwhile, as steps made at the welcome would.
TEST_F(Live, StepsFromBeforeTheSessionAreMadeWhenUndoReachesThem) {
    Document faded = ra().local.doc;  // before "Opacity": C at half
    doc_node_mut_opt(faded, c)->opacity = 0.5f;
    // Built backwards from the present: the current document, then the state before "Opacity",
    // then the one before "Rename". The list passed in runs the other way, oldest first.
    Document old = faded;  // before "Rename": C named "Old" too
    doc_node_mut_opt(old, c)->name = "Old";
    const std::uint64_t first = ra().next_step;
    replica_keep_earlier(ra(), {EarlierState{"Rename", std::make_shared<const Document>(old)},
                                EarlierState{"Opacity", std::make_shared<const Document>(faded)}});
    EXPECT_TRUE(ra().undo_steps.empty()) << "the steps were made at once";
    ASSERT_TRUE(ra().earlier);
    set_opacity(a, fit, 0.25f, "Fit");
    // Two ids, first and first + 1, are set aside for the two earlier steps though neither is made
    // yet. The session's own step must come after both, so that ids keep growing with age.
    EXPECT_GT(ra().undo_steps.back().id, first + 1) << "a session step took an id kept for the earlier ones";
    live->drain();
    live->edit(b, [&](Document& d) { doc_node_mut_opt(d, c)->name = "Theirs"; });
    live->drain();
    live->undo(a);
    live->drain();
    EXPECT_FLOAT_EQ(node_of(b, fit).opacity, 1.0f);
    // The newest step belongs to the session, so undoing it gives no reason yet to compare the
    // earlier documents.
    EXPECT_TRUE(ra().earlier) << "undoing the session's own step made the earlier ones";
    live->undo(a);
    live->drain();
    EXPECT_FALSE(ra().earlier);
    // This undo runs past the session's own step. The state before "Opacity" differs from its
    // successor only in C's opacity, so that is set to 0.5 and B's new name is left alone.
    EXPECT_FLOAT_EQ(node_of(b, c).opacity, 0.5f);
    // The rename is the other's now: passed over, and with nothing else in the step nothing goes out.
    live->undo(a);
    live->drain();
    expect_no_errors();
    for (std::size_t s : {a, b}) {
        EXPECT_EQ(node_of(s, c).name, "Theirs");
        EXPECT_FLOAT_EQ(node_of(s, c).opacity, 0.5f);
    }
    // The rename's undo changed nothing, so it left no step to redo in front. The redo reaches
    // "Opacity" directly and sets 1.0 again.
    live->undo(a, true);
    live->drain();
    expect_no_errors();
    EXPECT_FLOAT_EQ(node_of(b, c).opacity, 1.0f);
}

// The oldest steps go first at the undo limit, those from before the session before any of its own.
TEST_F(Live, TheUndoLimitDropsTheStepsFromBeforeTheSessionFirst) {
    ra().undo_limit = 2;
    Document faded = ra().local.doc;
    doc_node_mut_opt(faded, c)->opacity = 0.5f;
    Document old = faded;
    doc_node_mut_opt(old, c)->name = "Old";
    Document older = old;
    doc_node_mut_opt(older, fit)->name = "Older";
    replica_keep_earlier(ra(), {EarlierState{"Frame", std::make_shared<const Document>(older)},
                                EarlierState{"Rename", std::make_shared<const Document>(old)},
                                EarlierState{"Opacity", std::make_shared<const Document>(faded)}});
    ASSERT_TRUE(ra().earlier);
    // Three states were offered and the limit is 2, so "Frame", the oldest, is dropped on arrival.
    EXPECT_EQ(ra().earlier->states.size(), 2U);
    set_opacity(a, fit, 0.25f, "Fit");
    ASSERT_TRUE(ra().earlier);
    // The session's own step counts towards the same limit: one step and one earlier state make 2,
    // so "Rename" has to go.
    ASSERT_EQ(ra().earlier->states.size(), 1U);
    EXPECT_EQ(ra().earlier->states.front().label, "Opacity");
    live->drain();
    // One undo more than there are steps. The first reverses "Fit", the second "Opacity", and the
    // third finds nothing, so the names of the dropped states don't come back.
    for (int i = 0; i < 3; ++i) live->undo(a);
    live->drain();
    expect_no_errors();
    EXPECT_FLOAT_EQ(node_of(b, c).opacity, 0.5f);
    EXPECT_EQ(node_of(b, c).name, "C") << "a step past the limit was undone";
    EXPECT_EQ(node_of(b, fit).name, "fit");
}

TEST_F(Live, AnUndoWithoutFollowUpLeavesAnEmptyBatchThatIsNeverSent) {
    set_opacity(a, c, 0.5f);
    live->drain();
    live->disconnect(a);
    live->undo(a);
    ASSERT_EQ(ra().pending.size(), 2U);
    EXPECT_EQ(ra().pending[0].origin, BatchOrigin::undo);
    EXPECT_EQ(ra().pending[1].origin, BatchOrigin::follow_up);
    // The undo changes the opacity of a layer outside the fit frame, so the fit rule finds nothing
    // to correct and the batch kept for it stays empty.
    EXPECT_TRUE(ra().pending[1].changes.empty());
    EXPECT_TRUE(live->guests[a].up.empty());
    live->reconnect(a);
    live->deliver_down(a);  // the welcome: the undo goes out, the empty batch is dropped
    ASSERT_EQ(ra().pending.size(), 1U);
    EXPECT_EQ(ra().pending[0].origin, BatchOrigin::undo);
    EXPECT_EQ(live->guests[a].up.size(), 1U);
    live->drain();
    expect_no_errors();
    EXPECT_FLOAT_EQ(node_of(b, c).opacity, 1.0f);
}

// A's thread with B's reply. Each person may write, edit and delete only their own messages, and
// only the thread's author deletes or brings back the thread; anyone resolves, reopens and reacts.
// A refused batch gets the hub's reason, changes nothing there, and the sender's copy is put back.
TEST_F(Live, OnlyAMessagesAuthorChangesIt) {
    struct Case {
        const char* what;
        bool by_a;
        std::function<void(std::vector<Comment>&)> change;
        std::string refusal;  // empty: accepted
        std::uint64_t refused_thread = 0;  // 0: A's thread
    };
    // B joined second and is client 2, so its ids start above 2 * 4294967296 = 8589934592, and
    // this one is 8589935492. With an id of B's own, the refusal can only be about the author's
    // name.
    constexpr std::uint64_t kBsThread = (std::uint64_t{2} << 32) + 900;  // in B's id space
    const auto thread = [](std::vector<Comment>& cs) -> Comment& { return cs.front(); };
    // The time is a fixed 20, so messages made with the same text and author are equal when the
    // lists are compared.
    const auto reply = [](std::string author, std::string text) {
        Message m;
        m.author = std::move(author);
        m.text = std::move(text);
        m.created = 20;
        return m;
    };
    const std::vector<Case> cases = {
        {"B edits A's message", false, [&](auto& cs) { thread(cs).message.text = "Mine now"; }, "only A can edit this message"},
        {"B deletes A's thread", false, [&](auto& cs) { cs.clear(); }, "only A can delete this thread"},
        {"B writes a reply as A", false, [&](auto& cs) { thread(cs).replies.push_back(reply("A", "Agreed")); },
         "only A can write this message"},
        {"B writes before A's message", false,
         [&](auto& cs) {
             // A's message isn't changed as such, only moved down to the first reply. At the head
             // of the thread, however, the text is now B's, so the hub sees A's message
             // overwritten and refuses it as an edit.
             Comment& t = thread(cs);
             t.replies.insert(t.replies.begin(), t.message);
             t.message = reply("B", "First");
         },
         "only A can edit this message"},
        {"B starts a thread as A", false,
         [&](auto& cs) {
             // The copy keeps A as the author of its first message. The replies are removed, so
             // that one message alone decides the answer.
             Comment other = thread(cs);
             other.id = kBsThread;
             other.replies.clear();
             cs.push_back(other);
         },
         "only A can write this message", kBsThread},
        {"A deletes B's reply", true, [&](auto& cs) { thread(cs).replies.clear(); }, "only B can delete this reply"},
        {"A edits B's reply", true, [&](auto& cs) { thread(cs).replies[0].text = "No"; }, "only B can edit this message"},
        {"B edits and deletes its reply", false,
         [&](auto& cs) {
             // The three steps are recorded as one edit, so what goes out is the end result: "Yes"
             // is gone and "Later" stands in its place. Both messages are B's, so this is
             // accepted.
             thread(cs).replies[0].text = "Maybe";
             thread(cs).replies.push_back(reply("B", "Later"));
             thread(cs).replies.erase(thread(cs).replies.begin());
         },
         ""},
        {"B resolves, moves and reacts", false,
         [&](auto& cs) {
             thread(cs).resolved = true;
             thread(cs).x = 40;
             thread(cs).message.reactions.push_back(Reaction{"👍", {"B"}});
         },
         ""},
        {"A deletes its thread with B's reply", true, [&](auto& cs) { cs.clear(); }, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        std::uint64_t id = 0;
        live->edit(a, [&](Document& d) {
            Comment t;
            t.id = id = doc_new_comment_id(d);
            t.page = page;
            t.message = reply("A", "Look");
            d.comments.mut().push_back(std::move(t));
        });
        live->drain();
        live->edit(b, [&](Document& d) { d.comments.mut().front().replies.push_back(reply("B", "Yes")); });
        live->drain();
        // A copy, because the hub's list may change with the next batch and is compared with this
        // one afterwards, as changed or unchanged depending on the row.
        const std::vector<Comment> before = *live->hub.doc.doc.comments;
        const std::size_t actor = k.by_a ? a : b;
        live->edit(actor, [&](Document& d) { k.change(d.comments.mut()); });
        live->drain();
        expect_no_errors();
        if (k.refusal.empty()) {
            EXPECT_TRUE(notices(actor).empty()) << notices(actor).front();
            EXPECT_NE(*live->hub.doc.doc.comments, before);
        } else {
            EXPECT_EQ(notices(actor), std::vector<std::string>{fmt::format(
                                          "Your change couldn't be applied: {} (comment thread {})", k.refusal,
                                          k.refused_thread ? k.refused_thread : id)});
            EXPECT_EQ(*live->hub.doc.doc.comments, before);
        }
        // Holds for both outcomes. After a refusal the sender's own copy must have dropped the
        // change again, and after an acceptance the other guest must have it.
        for (std::size_t s : {a, b}) EXPECT_EQ(*live->replica(s).local.doc.comments, *live->hub.doc.doc.comments);
    }
}

// A deleted thread comes back only through its author: B can't put it back, A's undo does.
TEST_F(Live, OnlyTheThreadsAuthorBringsItBack) {
    live->edit(a, [&](Document& d) {
        Comment t;
        t.id = doc_new_comment_id(d);
        t.page = page;
        t.message.author = "A";
        t.message.text = "Look";
        d.comments.mut().push_back(std::move(t));
    });
    live->drain();
    live->edit(b, [&](Document& d) {
        Message m;
        m.author = "B";
        m.text = "Yes";
        d.comments.mut().front().replies.push_back(std::move(m));
    });
    live->drain();
    // Taken with B's reply in it, so it serves both as what B tries to put back and as what A's
    // undo has to restore in full.
    const std::vector<Comment> thread = *live->hub.doc.doc.comments;
    live->edit(a, [&](Document& d) { d.comments.mut().clear(); }, "Delete thread");
    live->drain();
    live->edit(b, [&](Document& d) { d.comments.mut() = thread; });
    live->drain();
    expect_no_errors();
    EXPECT_EQ(notices(b), std::vector<std::string>{fmt::format(
                              "Your change couldn't be applied: only A can bring this thread back (comment thread {})",
                              thread.front().id)});
    EXPECT_TRUE(live->hub.doc.doc.comments->empty());
    // The undo brings the whole thread back, including the reply that B wrote. The right to do so
    // comes from being the thread's author, not from having written each message in it.
    live->undo(a);
    live->drain();
    expect_no_errors();
    EXPECT_TRUE(notices(a).empty());
    EXPECT_EQ(*live->hub.doc.doc.comments, thread);
    EXPECT_EQ(*live->replica(b).local.doc.comments, thread);
}

// While the server can't be reached, edits wait up to a bound; past it an edit or an undo is refused
// with how much waits, and nothing changes. Once back, what waited goes out.
TEST_F(Live, WhatWaitsForTheServerIsBounded) {
    live->disconnect(a);
    ra().max_pending_changes = 2;
    set_opacity(a, c, 0.5f);
    ASSERT_EQ(ra().pending.size(), 1U);
    const CollabDoc local = ra().local;
    Document more = ra().local.doc;
    // Two changes in one edit: with one already waiting that makes 3, and the limit is 2.
    doc_node_mut_opt(more, c)->name = "Renamed";
    doc_node_mut_opt(more, c)->width = 30;
    auto refused = replica_record_edit(ra(), more, "Both");
    ASSERT_FALSE(refused);
    EXPECT_EQ(collab_error_text(refused.error()),
              "1 change is waiting for the server, and a live session keeps at most 2: 2 more can't wait with them");
    // The edit is refused as a whole. Keeping the one change that would still fit would leave the
    // user with half an edit and a step that undoes something else.
    EXPECT_EQ(ra().pending.size(), 1U);
    EXPECT_EQ(ra().undo_steps.size(), 1U);
    test::expect_same_document(ra().local.doc, local.doc);

    set_opacity(a, c, 0.25f);  // fits: two changes wait
    ra().max_pending_changes = 2;
    // An undo needs room like any other change: two are waiting and one more makes 3. It is
    // refused before anything moves, so the step stays on the undo list and the opacity stays at
    // 0.25.
    auto undo = replica_undo_redo(ra(), false, test::kFitRule);
    ASSERT_FALSE(undo);
    EXPECT_EQ(collab_error_text(undo.error()),
              "2 changes are waiting for the server, and a live session keeps at most 2: 1 more can't wait with them");
    EXPECT_EQ(ra().undo_steps.size(), 2U);
    EXPECT_FLOAT_EQ(node_of(a, c).opacity, 0.25f);

    live->reconnect(a);
    live->drain();
    expect_no_errors();
    EXPECT_TRUE(ra().pending.empty());
    EXPECT_FLOAT_EQ(node_of(b, c).opacity, 0.25f);
}

TEST_F(Live, NoLayerIdIsHandedOutTwice) {
    NodeId first = 0, second = 0;
    live->edit(a, [&](Document& d) { first = *doc_create_node(d, page, RectangleKind{}, "N", 0, 0, 5, 5); });
    live->drain();
    // Undoing the creation removes the layer but doesn't give its id back. If the id were used
    // again, a step or a late batch that still names the first layer would hit the second one.
    live->undo(a);
    live->drain();
    EXPECT_FALSE(doc_node(ra().local.doc, first));
    live->edit(a, [&](Document& d) { second = *doc_create_node(d, page, RectangleKind{}, "N", 0, 0, 5, 5); });
    live->drain();
    expect_no_errors();
    // The upper 32 bits of the id are the client that made the layer.
    EXPECT_EQ(first >> 32, live->guests[a].client);
    EXPECT_GT(second, first);
    EXPECT_TRUE(doc_node(live->hub.doc.doc, second));
}

}  // namespace
}  // namespace zelto
