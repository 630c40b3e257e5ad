// Admission of hellos: the checks in their order with their texts, what a Welcome carries, catch-up
// by Delta or Snapshot, rejoins that must not take over someone's place, leaving, and the snapshot.
#include "hub_fixture.hpp"

#include "zelto/collab/values.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/document/tree_edit.hpp"

namespace zelto {
namespace {

using test::hello;
using test::join;
using test::refusal;

struct HubAdmit : ::testing::Test {
    HubDoc hub = test::hub_of(doc_new_document("D"));
    NodeId page = hub.doc.doc.pages.at(0);

    // Accepts `n` one-layer batches from `client`.
    void accept_batches(std::uint32_t client, int n) {
        for (int i = 0; i < n; ++i) {
            const NodeId id = (NodeId{client} << 32) + 100 + static_cast<NodeId>(hub.seq);
            auto out = collab_hub_handle_message(
                hub, client, test::batch({test::rect_create(id, page, "a" + std::to_string(hub.seq))}, hub.seq + 1));
            ASSERT_TRUE(std::holds_alternative<ServerChanges>(out.at(0).message));
        }
    }
};

TEST_F(HubAdmit, ChecksRunInOrderAndARefusalChangesNothing) {
    HubLimits limits;
    limits.max_clients = 1;
    hub = test::hub_of(doc_new_document("D"), limits);
    hub.token = "secret";
    Hello host = hello("Host");
    host.token = "secret";
    ASSERT_EQ(join(hub, host), 1U);

    const auto with = [](auto edit) {
        Hello h = hello("G");
        h.token = "secret";
        edit(h);
        return h;
    };
    std::string e64;
    for (int i = 0; i < 64; ++i) e64 += "é";
    // The kind travels with the text: callers act on it, never on the sentence.
    struct Case {
        Hello hello;
        std::string want;
        RefusalKind kind = RefusalKind::other;
    };
    using enum RefusalKind;
    const std::vector<Case> cases = {
        {with([](Hello& h) { h.protocol = 1; h.token = "x"; }), "protocol 1 isn't supported (this server speaks 2)", protocol},
        {with([](Hello& h) { h.protocol = 3; }), "protocol 3 isn't supported (this server speaks 2)", protocol},
        // A wrong token is named even though the session is also full.
        {with([](Hello& h) { h.token = "secreT"; }), "wrong session token", wrong_token},
        {with([](Hello& h) { h.token = "secret1"; }), "wrong session token", wrong_token},
        {with([](Hello& h) { h.token = ""; }), "wrong session token", wrong_token},
        {with([](Hello&) {}), "the session is full", full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        const Admission a = collab_hub_admit(hub, c.hello, Access::edit);
        EXPECT_EQ(refusal(a), c.want);
        if (const auto* r = std::get_if<Refused>(&a)) {
            EXPECT_EQ(r->kind, c.kind);
        }
    }
    hub.limits.max_clients = 256;
    const std::vector<Case> names = {
        {with([&](Hello& h) { h.name = e64; }), "admitted"},
        {with([&](Hello& h) { h.name = e64 + "é"; }), "name or colour too long", long_name},
        {with([&](Hello& h) { h.color = e64 + "#"; }), "name or colour too long", long_name},
    };
    for (const Case& c : names) {
        SCOPED_TRACE(c.want);
        const std::size_t clients = hub.clients.size();
        const std::uint32_t next = hub.next_client;
        const Admission a = collab_hub_admit(hub, c.hello, Access::edit);
        EXPECT_EQ(refusal(a), c.want);
        if (const auto* r = std::get_if<Refused>(&a)) {
            EXPECT_EQ(r->kind, c.kind);
        }
        if (c.want != "admitted") {
            EXPECT_EQ(hub.clients.size(), clients);
            EXPECT_EQ(hub.next_client, next);
        }
    }
    EXPECT_EQ(hub.joined.size(), 2U);
}

TEST_F(HubAdmit, WelcomeCarriesTheSessionPeersAndSignals) {
    ASSERT_EQ(join(hub, hello("Host")), 1U);
    ASSERT_EQ(join(hub, hello("Old", "0.4")), 2U);
    // The host turns its spotlight on; a newcomer with signals follows it at once.
    ASSERT_TRUE(collab_hub_handle_message(hub, 1, ClientSignal{{"spotlight", "on"}}).size() == 0);
    EXPECT_EQ(hub.spotlight, 1U);

    Admission a = collab_hub_admit(hub, hello("New", "0.5.1\u3000signals"), Access::view);
    const auto& ok = std::get<Admitted>(a);
    EXPECT_EQ(ok.client_id, 3U);
    ASSERT_EQ(ok.messages.size(), 4U);
    const auto& welcome = std::get<Welcome>(ok.messages[0].message);
    EXPECT_EQ(ok.messages[0].recipients, Recipients::client);
    EXPECT_EQ(welcome.session, test::kSession);
    EXPECT_EQ(welcome.client_id, 3U);
    EXPECT_EQ(welcome.seq, 0U);
    EXPECT_EQ(welcome.access, Access::view);
    EXPECT_EQ(welcome.processed, Processed{});
    EXPECT_TRUE(std::holds_alternative<SnapshotCatchUp>(welcome.catch_up));
    ASSERT_EQ(welcome.peers.size(), 2U);
    EXPECT_EQ(welcome.peers[0], (Peer{1, "Host", "#0D99FF"}));
    EXPECT_EQ(welcome.peers[1].client_id, 2U);

    EXPECT_EQ(ok.messages[1].recipients, Recipients::everyone_but);
    EXPECT_EQ(ok.messages[1].client_id, 3U);
    EXPECT_EQ(std::get<PeerJoined>(ok.messages[1].message).peer, (Peer{3, "New", "#0D99FF"}));
    const auto& ready = std::get<ServerSignal>(ok.messages[2].message);
    EXPECT_EQ(ready.client_id, 3U);
    EXPECT_EQ(ready.signal, (PeerSignal{"ready", ""}));
    const auto& spot = std::get<ServerSignal>(ok.messages[3].message);
    EXPECT_EQ(spot.client_id, 1U);
    EXPECT_EQ(spot.signal, (PeerSignal{"spotlight", "on"}));
    EXPECT_TRUE(hub.view_only.contains(3));
    EXPECT_TRUE(hub.signal_clients.contains(3));
    EXPECT_FALSE(hub.signal_clients.contains(2));

    // Without the word the client gets only its Welcome, the others the PeerJoined.
    Admission b = collab_hub_admit(hub, hello("Plain", "0.5.1 signalsX Signals"), Access::edit);
    EXPECT_EQ(std::get<Admitted>(b).messages.size(), 2U);
}

TEST_F(HubAdmit, ReturningClientsCatchUpByDeltaWhileTheHistoryReaches) {
    hub.limits.max_history_batches = 3;
    ASSERT_EQ(join(hub, hello("Host")), 1U);
    ASSERT_EQ(join(hub, hello("Guest")), 2U);
    accept_batches(2, 5);  // history keeps seq 3, 4, 5
    ASSERT_EQ(hub.seq, 5U);
    (void)collab_hub_leave(hub, 2);

    struct Case {
        Hello hello;
        std::uint32_t want_id;
        std::vector<std::uint64_t> delta;  // the seqs, or none for a Snapshot
        bool snapshot;
    };
    const std::vector<Case> cases = {
        {test::rejoin_hello(2, 5), 2, {}, false},
        {test::rejoin_hello(2, 2), 2, {3, 4, 5}, false},
        {test::rejoin_hello(2, 4), 2, {5}, false},
        {test::rejoin_hello(2, 1), 2, {}, true},
        {test::rejoin_hello(2, 6), 2, {}, true},
        {test::rejoin_hello(2, 5, test::kSession + 1), 3, {}, true},
        {test::rejoin_hello(77, 5), 4, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hello.rejoin->client_id << "@" << c.hello.rejoin->seq);
        Admission a = collab_hub_admit(hub, c.hello, Access::edit);
        const auto& ok = std::get<Admitted>(a);
        EXPECT_EQ(ok.client_id, c.want_id);
        const auto& welcome = std::get<Welcome>(ok.messages.at(0).message);
        EXPECT_EQ(std::holds_alternative<SnapshotCatchUp>(welcome.catch_up), c.snapshot);
        if (const auto* d = std::get_if<DeltaCatchUp>(&welcome.catch_up)) {
            std::vector<std::uint64_t> seqs;
            for (const Accepted& b : d->batches) seqs.push_back(b.seq);
            EXPECT_EQ(seqs, c.delta);
        }
        // The returning client's record comes back with it.
        if (c.want_id == 2) {
            EXPECT_EQ(welcome.processed.last_batch, 5U);
        }
        (void)collab_hub_leave(hub, ok.client_id);
    }
}

TEST_F(HubAdmit, ARejoinTakesOverALiveClientOnlyWhenVouchedAndNeverTheHost) {
    ASSERT_EQ(join(hub, hello("Host")), 1U);
    ASSERT_EQ(join(hub, hello("Victim")), 2U);
    // Naming a joined client: a stranger becomes a new client and the victim stays.
    EXPECT_EQ(join(hub, test::rejoin_hello(2, 0)), 3U);
    EXPECT_EQ(hub.joined.at(2).name, "Victim");
    // The hub loop vouches for the same peer's reconnection.
    EXPECT_EQ(join(hub, test::rejoin_hello(2, 0), Access::edit, true), 2U);
    // The stranger took "Back" first: the names stay apart.
    EXPECT_EQ(hub.joined.at(2).name, "Back (2)");
    // The host's place is never taken over.
    EXPECT_EQ(join(hub, test::rejoin_hello(1, 0), Access::edit, true), 4U);
    EXPECT_EQ(hub.joined.at(1).name, "Host");

    // A full session still takes back a joined client that reconnects, and nobody else.
    hub.limits.max_clients = hub.joined.size();
    EXPECT_EQ(join(hub, test::rejoin_hello(2, 0), Access::edit, true), 2U);
    EXPECT_EQ(refusal(collab_hub_admit(hub, hello("More"), Access::edit)), "the session is full");
    (void)collab_hub_leave(hub, 3);
    hub.limits.max_clients = hub.joined.size();
    EXPECT_EQ(refusal(collab_hub_admit(hub, test::rejoin_hello(3, 0), Access::edit)), "the session is full");
}

// Each welcome's secret names its number, under the digest: a secret is the member's only exactly
// as the hub made it, and a joined place goes only to the latest welcome's secret or a later one.
TEST_F(HubAdmit, AJoinedPlaceTakesOnlyTheSecretOfItsLatestWelcomeOrALaterOne) {
    hub.rejoin_key = "key";
    ASSERT_EQ(join(hub, hello("Host")), 1U);
    ASSERT_EQ(join(hub, hello("Ann", "0.5.1 secrets")), 2U);
    const std::string first = collab_hub_member_secret(hub, 2, 1);
    EXPECT_TRUE(first.starts_with("1.")) << first;
    const std::string legacy = collab_hub_member_secret(hub, 2, 0);
    struct Shown {
        const char* what;
        std::string secret;
        std::optional<std::uint64_t> joins;
    };
    for (const Shown& c : {Shown{"the first welcome's", first, 1}, Shown{"one made before welcomes had numbers", legacy, 0},
                           Shown{"a later welcome's", collab_hub_member_secret(hub, 2, 7), 7},
                           Shown{"the number raised, the digest kept", "2" + first.substr(1), std::nullopt},
                           Shown{"the number written with a leading zero", "0" + first, std::nullopt},
                           Shown{"number 0 written out", "0." + legacy, std::nullopt},
                           Shown{"no number before the dot", first.substr(1), std::nullopt},
                           Shown{"another member's", collab_hub_member_secret(hub, 3, 1), std::nullopt},
                           Shown{"empty", "", std::nullopt}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(collab_hub_secret_joins(hub, 2, c.secret), c.joins);
    }

    const auto back = [&](std::uint64_t joins) {
        Hello h = hello("Ann", "0.5.1 secrets");
        h.rejoin = HelloRejoin{test::kSession, 0, 2, collab_hub_member_secret(hub, 2, joins)};
        return collab_hub_admit(hub, h, Access::edit);
    };
    const auto welcome_secret = [](const Admission& a) {
        return std::get<Welcome>(std::get<Admitted>(a).messages.at(0).message).secret.value_or("");
    };
    // Ann joined: her second connection shows the first welcome's secret and is welcomed as number 2.
    EXPECT_EQ(welcome_secret(back(1)), collab_hub_member_secret(hub, 2, 2));
    // A late hello from the first connection's point, and one from before numbers: the place stays.
    for (const std::uint64_t stale : {1U, 0U}) {
        SCOPED_TRACE(stale);
        const Admission a = back(stale);
        ASSERT_TRUE(std::holds_alternative<Superseded>(a));
        EXPECT_EQ(std::get<Superseded>(a).reason, kHubSupersededText);
        EXPECT_EQ(hub.clients.at(2).joins, 2U) << "a superseded hello changes nothing";
    }
    // A hub taken up again from its key knows fewer welcomes than a guest shows: it goes on from there.
    EXPECT_EQ(welcome_secret(back(5)), collab_hub_member_secret(hub, 2, 6));
    // Gone, the place is taken by any of its secrets.
    (void)collab_hub_leave(hub, 2);
    EXPECT_EQ(welcome_secret(back(1)), collab_hub_member_secret(hub, 2, 7));
}

TEST_F(HubAdmit, ClientIdsStartAboveTheDocumentsAndRunOut) {
    Document doc = doc_new_document("D");
    doc_set_id_space(doc, 7);
    (void)doc_create_node(doc, doc.pages.at(0), RectangleKind{}, "R", 0, 0, 1, 1);
    HubDoc h = test::hub_of(doc);
    EXPECT_EQ(join(h, hello("Host")), 8U);

    h.next_client = std::numeric_limits<std::uint32_t>::max();
    EXPECT_EQ(refusal(collab_hub_admit(h, hello("G"), Access::edit)), "no client ids left in this session");
    // The host coming back after its connection ended keeps its id.
    (void)collab_hub_leave(h, 8);
    EXPECT_EQ(join(h, test::rejoin_hello(8, 0)), 8U);
}

// A hub started again from the document it kept gives no new client an id space it handed out
// before, also one whose layers and threads are all gone (a stale pin would find a new layer).
TEST_F(HubAdmit, ARestartedHubHandsOutNoIdSpaceItGaveBefore) {
    for (bool made_something : {false, true}) {
        SCOPED_TRACE(made_something ? "the last client's layer and thread were deleted" : "the last client made nothing");
        HubDoc h = test::hub_of(doc_new_document("D"));
        ASSERT_EQ(join(h, hello("Host")), 1U);
        ASSERT_EQ(join(h, hello("G")), 2U);
        if (made_something) {
            const NodeId id = (NodeId{2} << 32) + 1;
            Comment thread;
            thread.id = (std::uint64_t{2} << 32) + 2;
            thread.page = h.doc.doc.pages.at(0);
            thread.message.author = "G";
            thread.message.text = "Here";
            const EntryComment entry{thread.id};
            Document with = h.doc.doc;
            with.comments.mut().push_back(thread);
            auto put = collab_entry_value(with, entry);
            ASSERT_TRUE(put);
            auto made = collab_hub_handle_message(
                h, 2, test::batch({test::rect_create(id, h.doc.doc.pages.at(0), "a0"), ChangePut{entry, *put}}, 1));
            ASSERT_TRUE(std::holds_alternative<ServerChanges>(made.at(0).message));
            auto gone = collab_hub_handle_message(h, 2, test::batch({ChangeDelete{id}, ChangeRemove{entry}}, 2));
            ASSERT_TRUE(std::holds_alternative<ServerChanges>(gone.at(0).message));
            ASSERT_EQ(max_numeric_id(h.doc.doc), 0U);
        }
        // From its document, or from the store its stored snapshot reads back as.
        HubDoc again = collab_hub_new(h.doc.doc, {}, [] { return test::kSession + 1; });
        HubDoc from_store = collab_hub_new(h.doc, {}, [] { return test::kSession + 1; });
        EXPECT_EQ(from_store.next_client, again.next_client);
        EXPECT_EQ(from_store.first_client, again.first_client);
        EXPECT_EQ(join(again, hello("Host")), 3U);
        EXPECT_EQ(join(again, hello("New")), 4U);
        // Layers a guest made in its old space while the hub was away may come in; another joined
        // client's space stays its own.
        const NodeId home = again.doc.doc.pages.at(0);
        auto old_space = collab_hub_handle_message(again, 3, test::batch({test::rect_create((NodeId{2} << 32) + 7, home, "a1")}, 1));
        EXPECT_TRUE(std::holds_alternative<ServerChanges>(old_space.at(0).message));
        auto taken = collab_hub_handle_message(again, 3, test::batch({test::rect_create((NodeId{4} << 32) + 7, home, "a2")}, 2));
        EXPECT_EQ(test::only_message<Reject>(taken).reason,
                  fmt::format("new node {} isn't in client 3's id space", (NodeId{4} << 32) + 7));
    }
}

// A hub made from a store keeps the store's position keys (a session reads them back with its
// snapshot) and starts, as one made from the document does, with nothing marked changed.
TEST(HubNew, AStoresKeysAreKeptAsTheyAre) {
    CollabDoc store = test::store_with_layers(3);
    const NodeId page = store.doc.pages.at(0);
    const std::vector<NodeId> layers = doc_node(store.doc, page)->children;
    for (std::size_t i = 0; i < layers.size(); ++i) store.positions.insert(layers[i], "t" + std::to_string(i));
    doc_mark_changed(store.doc, layers.at(0));
    const HubDoc kept = collab_hub_new(store, {}, [] { return test::kSession; });
    const HubDoc fresh = collab_hub_new(store.doc, {}, [] { return test::kSession; });
    for (std::size_t i = 0; i < layers.size(); ++i) {
        ASSERT_NE(kept.doc.positions.find(layers[i]), nullptr);
        EXPECT_EQ(*kept.doc.positions.find(layers[i]), "t" + std::to_string(i));
        EXPECT_NE(*fresh.doc.positions.find(layers[i]), "t" + std::to_string(i));
    }
    EXPECT_TRUE(kept.doc.doc.changed.empty());
    EXPECT_EQ(kept.next_client, fresh.next_client);
    EXPECT_EQ(kept.session, test::kSession);
}

TEST_F(HubAdmit, LeavingSwitchesTheSpotlightOffAndTheRecordStays) {
    ASSERT_EQ(join(hub, hello("Host")), 1U);
    ASSERT_EQ(join(hub, hello("G"), Access::view), 2U);
    (void)collab_hub_handle_message(hub, 2, ClientSignal{{"spotlight", "on"}});
    auto out = collab_hub_leave(hub, 2);
    const auto& left = test::only_message<PeerLeft>(out);
    EXPECT_EQ(left.client_id, 2U);
    EXPECT_EQ(out[0].recipients, Recipients::everyone_but);
    EXPECT_FALSE(hub.spotlight);
    EXPECT_FALSE(hub.view_only.contains(2));
    EXPECT_FALSE(hub.signal_clients.contains(2));
    EXPECT_TRUE(hub.clients.contains(2));
    EXPECT_TRUE(collab_hub_leave(hub, 2).empty());
}

// Names go with their person unless a comment is written under them: a name many joined and left
// under leaves no trail of suffixes to search, and a name that authors a message stays its author's.
TEST_F(HubAdmit, GivenNamesGoWithTheirPersonButForThoseThatAuthorComments) {
    ASSERT_EQ(join(hub, hello("Sam")), 1U);
    for (int i = 0; i < 50; ++i) {
        const std::uint32_t id = join(hub, hello("Sam"));
        ASSERT_NE(id, 0U);
        EXPECT_EQ(hub.joined.at(id).name, "Sam (2)");
        (void)collab_hub_leave(hub, id);
    }
    EXPECT_EQ(hub.names.size(), 1U);

    // One who wrote under "Sam (2)" keeps that name, and its comment, after it left.
    const std::uint32_t writer = join(hub, hello("Sam"));
    ASSERT_EQ(hub.joined.at(writer).name, "Sam (2)");
    Comment c;
    c.id = 5;
    c.page = page;
    c.message.author = "Sam (2)";
    c.message.text = "mine";
    hub.doc.doc.comments.mut().push_back(c);
    (void)collab_hub_leave(hub, writer);
    EXPECT_EQ(hub.names.size(), 2U);
    EXPECT_EQ(hub.names.at("Sam (2)"), writer);
    const std::uint32_t next = join(hub, hello("Sam"));
    EXPECT_EQ(hub.joined.at(next).name, "Sam (3)");
    EXPECT_EQ(join(hub, test::rejoin_hello(writer, hub.seq), Access::edit, true), writer);
    (void)collab_hub_rename(hub, writer, "Sam");
    EXPECT_EQ(hub.joined.at(writer).name, "Sam (2)");
}

TEST_F(HubAdmit, TheSmallestUnjoinedRecordIsForgottenPastTheCap) {
    ASSERT_EQ(join(hub, hello("Host")), 1U);
    for (std::uint32_t id = 2; id <= kHubMaxClientRecords; ++id) hub.clients[id] = {};
    hub.next_client = static_cast<std::uint32_t>(kHubMaxClientRecords) + 1;
    ASSERT_EQ(join(hub, hello("New")), kHubMaxClientRecords + 1);
    EXPECT_EQ(hub.clients.size(), kHubMaxClientRecords);
    EXPECT_TRUE(hub.clients.contains(1));  // joined
    EXPECT_FALSE(hub.clients.contains(2));
    EXPECT_TRUE(hub.clients.contains(3));
}

TEST(HubFeatures, WordsSplitAtUnicodeWhiteSpace) {
    struct Case {
        std::string_view version;
        bool has;
    };
    const std::vector<Case> cases = {
        {"0.5.1 signals hosting", true}, {"signals", true},         {"0.5\tsignals", true},
        {"0.5\u00A0signals", true},      {"0.5\u2003signals ", true}, {"0.5  signals\n", true},
        {"0.5 Signals", false},          {"0.5 signals2", false},   {"0.5,signals", false},
        {"", false},                     {"0.5 xsignals", false},
    };
    for (const Case& c : cases) EXPECT_EQ(collab_hello_has_feature(c.version, "signals"), c.has) << c.version;
}

// A claim to hold the file is one word: "held:" and a whole decimal number; two that differ say nothing.
TEST(HubFeatures, TheHeldWordNamesOneVersion) {
    struct Case {
        std::string_view version;
        std::optional<std::uint64_t> held;
    };
    const std::vector<Case> cases = {
        {"0.5.1 signals held:0", 0},  {"held:12\u3000signals", 12}, {"0.5 held:3 held:3", 3},
        {"0.5 held:3 held:4", {}},    {"0.5 held:", {}},            {"0.5 held:x held:2", 2},
        {"0.5 held:-1", {}},          {"0.5 held:1x", {}},          {"0.5 Held:1", {}},
        {"0.5 xheld:1", {}},          {"0.5 held:18446744073709551616", {}}, {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(collab_hello_held(c.version), c.held) << c.version;
    EXPECT_EQ(collab_hello_held("0.5.1 " + collab_held_word(42)), 42U);
}

// Only a hub whose sequence numbers name one version for good answers a claim to hold it, and only a
// new member's claim of the version it is at; the app's own hub always sends the document.
TEST_F(HubAdmit, AClaimToHoldTheFileIsAnsweredOnlyWhereItCanBeTrue) {
    const auto kind = [&](Hello h) -> std::string {
        const Admission a = collab_hub_admit(hub, h, Access::edit);
        const auto* in = std::get_if<Admitted>(&a);
        if (!in) return "refused";
        const CatchUp& c = std::get<Welcome>(in->messages.at(0).message).catch_up;
        return std::holds_alternative<HeldCatchUp>(c) ? "held" : std::holds_alternative<DeltaCatchUp>(c) ? "delta" : "snapshot";
    };
    EXPECT_EQ(kind(hello("Host", "0.5.1 held:0")), "snapshot");
    hub.answers_held = true;
    hub.snapshot.reset();
    EXPECT_EQ(kind(hello("Pub", "0.5.1 held:0")), "held");
    EXPECT_EQ(hub.snapshot, nullptr) << "the snapshot was made for nobody";
    EXPECT_EQ(kind(hello("Old", "0.5.1 signals hosting")), "snapshot");
    accept_batches(1, 1);
    EXPECT_EQ(kind(hello("Late", "0.5.1 held:0")), "snapshot");
    EXPECT_EQ(kind(hello("Now", "0.5.1 held:1")), "held");
    (void)collab_hub_leave(hub, 2);
    Hello back = test::rejoin_hello(2, 0);
    back.version = "0.5.1 held:1";
    EXPECT_EQ(kind(back), "delta");
}

// The snapshot is made once per version of the document: every welcome of that version carries the
// same one, and the first join after a batch gets one with the batch in it, the earlier left as it was.
TEST_F(HubAdmit, WelcomesOfOneVersionShareItsSnapshotAndABatchMakesTheNext) {
    const auto snapshot_of = [](const Admission& a) {
        const auto& welcome = std::get<Welcome>(std::get<Admitted>(a).messages.at(0).message);
        return std::get<SnapshotCatchUp>(welcome.catch_up).changes;
    };
    const auto first = snapshot_of(collab_hub_admit(hub, hello("Host"), Access::edit));
    const auto second = snapshot_of(collab_hub_admit(hub, hello("G"), Access::view));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    const std::size_t before = first->size();
    const Document doc_before = hub.doc.doc;

    accept_batches(1, 1);
    const auto third = snapshot_of(collab_hub_admit(hub, hello("Late"), Access::edit));
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, first);
    EXPECT_EQ(third->size(), before + 1);
    EXPECT_EQ(first->size(), before);
    auto earlier = collab_doc_from_snapshot(*first);
    auto rebuilt = collab_doc_from_snapshot(*third);
    ASSERT_TRUE(earlier && rebuilt);
    test::expect_same_document(earlier->doc, doc_before);
    test::expect_same_document(rebuilt->doc, hub.doc.doc);
    EXPECT_EQ(snapshot_of(collab_hub_admit(hub, hello("Later"), Access::edit)), third);
}

// A file big enough to have its layers' creates made side by side: the same order (each page's
// layers depth first, then those outside the pages), and the document it rebuilds is the file.
TEST(HubSnapshot, ALargeFilesCreatesKeepTheirOrderAndRebuildIt) {
    Document doc = doc_new_document("D");
    std::vector<NodeId> order{doc.pages.at(0)};
    const auto add = [&](NodeId parent, NodeKind kind, const std::string& name, int i) {
        const NodeId id = *doc_create_node(doc, parent, std::move(kind), name, i % 97, i % 31, 5 + i % 7, 5);
        order.push_back(id);
        return id;
    };
    for (int f = 0; f < 6; ++f) {
        const NodeId frame = add(doc.pages.at(0), FrameKind{}, "F" + std::to_string(f), f);
        for (int i = 0; i < 700 + f * 13; ++i) {
            const NodeId r = add(frame, RectangleKind{}, "R" + std::to_string(i), i);
            if (i % 250 == 0) (*doc_node_mut(doc, r))->set_fills({doc_solid_paint(Color{0.5f, 0.25f, 1, 1})});
        }
    }
    const NodeId p2 = *doc_add_page(doc, "P2");
    order.push_back(p2);
    for (int i = 0; i < 900; ++i) add(p2, EllipseKind{}, "E" + std::to_string(i), i);
    const NodeId lib = *doc_library_store_page(doc);
    order.push_back(lib);
    const NodeId comp = add(lib, FrameKind{}, "C", 0);
    for (int i = 0; i < 300; ++i) add(comp, RectangleKind{}, "CR" + std::to_string(i), i);
    ASSERT_GT(order.size(), 5000U);
    const CollabDoc store = collab_doc_from_document(doc);

    auto snap = collab_snapshot_changes(store);
    ASSERT_TRUE(snap);
    std::vector<NodeId> creates;
    for (const ChangeOp& op : *snap)
        if (const auto* c = std::get_if<ChangeCreate>(&op)) creates.push_back(c->id);
    EXPECT_EQ(creates, order);
    auto back = collab_doc_from_snapshot(*snap);
    ASSERT_TRUE(back) << collab_error_text(back.error());
    test::expect_same_document(back->doc, store.doc);
    test::expect_same_keys(*back, store);
}

TEST(HubSnapshot, PagesThenLayersOutsideThemThenEntriesAndItRebuildsTheDocument) {
    Document doc = doc_new_document("D");
    const NodeId p1 = doc.pages.at(0);
    const NodeId f = *doc_create_node(doc, p1, FrameKind{}, "F", 0, 0, 50, 50);
    const NodeId r = *doc_create_node(doc, f, RectangleKind{}, "R", 0, 0, 5, 5);
    const NodeId p2 = *doc_add_page(doc, "P2");
    const NodeId e = *doc_create_node(doc, p2, EllipseKind{}, "E", 0, 0, 5, 5);
    // An imported component lives outside the page list; a join must not lose it.
    const NodeId lib = *doc_library_store_page(doc);
    const NodeId comp = *doc_create_node(doc, lib, FrameKind{}, "C", 0, 0, 5, 5);
    doc.styles.mut().push_back(Style{"S:1", "Red", "", StylePaint{}, {}});
    const CollabDoc store = collab_doc_from_document(doc);

    auto snap = collab_snapshot_changes(store);
    ASSERT_TRUE(snap);
    std::vector<NodeId> creates;
    std::size_t first_entry = snap->size();
    for (std::size_t i = 0; i < snap->size(); ++i) {
        if (const auto* c = std::get_if<ChangeCreate>(&(*snap)[i])) {
            EXPECT_LT(i, first_entry);
            creates.push_back(c->id);
        } else if (first_entry == snap->size()) {
            first_entry = i;
        }
    }
    EXPECT_EQ(creates, (std::vector<NodeId>{p1, f, r, p2, e, lib, comp}));

    auto back = collab_doc_from_snapshot(*snap);
    ASSERT_TRUE(back) << collab_error_text(back.error());
    test::expect_same_document(back->doc, store.doc);
    test::expect_same_keys(*back, store);
}

}  // namespace
}  // namespace zelto
