// The hub's handling of a joined client's messages: dispatch, batches accepted in one order or
// refused with a reason and fixes, the history bounded three ways, size estimates and signals.
#include "hub_fixture.hpp"

#include <fmt/format.h>

#include "zelto/base/sha256.hpp"
#include "zelto/codec/change_codec.hpp"
#include "zelto/collab/diff.hpp"
#include "zelto/collab/values.hpp"
#include "zelto/document/tree_edit.hpp"

namespace zelto {
namespace {

using test::batch;
using test::hello;
using test::json;

NodeId guest_id(std::uint32_t client, NodeId n) { return (NodeId{client} << 32) + n; }

struct HubBatch : ::testing::Test {
    HubDoc hub;
    NodeId page = 0, frame = 0, inner = 0, rect = 0;
    void SetUp() override {
        Document doc = doc_new_document("D");
        page = doc.pages.at(0);
        frame = *doc_create_node(doc, page, FrameKind{}, "F", 0, 0, 50, 50);
        inner = *doc_create_node(doc, frame, RectangleKind{}, "In", 0, 0, 5, 5);
        rect = *doc_create_node(doc, page, RectangleKind{}, "X", 0, 0, 5, 5);
        doc.styles.mut().push_back(Style{"S:1", "Red", "", StylePaint{}, {}});
        hub = test::hub_of(std::move(doc));
        ASSERT_EQ(test::join(hub, hello("Host")), 1U);
        ASSERT_EQ(test::join(hub, hello("Guest")), 2U);
        ASSERT_EQ(test::join(hub, hello("Viewer", "0.4"), Access::view), 3U);
    }
    std::vector<OutgoingMessage> send(std::uint32_t client, ClientMessage m) {
        return collab_hub_handle_message(hub, client, std::move(m));
    }
    // The refusal's reason, or "accepted".
    std::string outcome(std::uint32_t client, std::vector<ChangeOp> changes, std::uint64_t base_seq = 0) {
        const std::uint64_t id = ++batch_ids[client];
        auto out = send(client, batch(std::move(changes), id, base_seq));
        if (out.size() == 1)
            if (const auto* r = std::get_if<Reject>(&out[0].message)) return r->reason;
        return out.size() == 1 && std::holds_alternative<ServerChanges>(out[0].message) ? "accepted" : "?";
    }
    Reject reject_of(std::uint32_t client, std::vector<ChangeOp> changes) {
        auto out = send(client, batch(std::move(changes), ++batch_ids[client]));
        return test::only_message<Reject>(out);
    }
    ChangeOp set_name(NodeId id, std::string name) { return ChangeSet{id, NodeProp::name, Json(std::move(name))}; }
    Json style_value(std::string id) {
        return collab_encode_value(Style{std::move(id), "Blue", "", StylePaint{}, {}});
    }
    std::map<std::uint32_t, std::uint64_t> batch_ids;
};

TEST_F(HubBatch, DispatchAnswersEachKindOfMessage) {
    const auto refused = [](const std::vector<OutgoingMessage>& out) {
        return out.size() == 1 ? std::get<Refused>(out[0].message).reason : "?";
    };
    EXPECT_EQ(refused(send(9, Ping{})), "say hello first");
    EXPECT_EQ(refused(send(9, batch({}, 1))), "say hello first");
    EXPECT_EQ(refused(send(2, hello("Again"))), "already joined");
    for (ClientMessage m : {ClientMessage{AdminHello{2, "k", "0.5.1"}}, ClientMessage{AdminCall{manage::admin::Links{"f"}}},
                            ClientMessage{LibraryCall{manage::library::GetUsage{}}}, ClientMessage{Resolve{2, "v", "K"}},
                            ClientMessage{PluginsHello{2, "", "0.5.1"}}, ClientMessage{PublishHello{}}})
        EXPECT_EQ(refused(send(2, std::move(m))), "managing files and libraries needs a connection of its own");
    auto reported = send(2, Report{"spam"});
    ASSERT_EQ(reported.size(), 1U);
    EXPECT_EQ(std::get<Reported>(reported[0].message).error, "this session is hosted by an app: tell the person hosting it");
    EXPECT_TRUE(send(2, Ack{4}).empty());
    auto pong = send(2, Ping{});
    ASSERT_EQ(pong.size(), 1U);
    EXPECT_TRUE(std::holds_alternative<Pong>(pong[0].message));
    EXPECT_EQ(pong[0].recipients, Recipients::client);
    EXPECT_EQ(pong[0].client_id, 2U);
    PeerPresence p;
    p.selection = std::vector<NodeId>{rect};
    auto presence = send(2, ClientPresence{p});
    ASSERT_EQ(presence.size(), 1U);
    EXPECT_EQ(presence[0].recipients, Recipients::everyone_but);
    EXPECT_EQ(std::get<ServerPresence>(presence[0].message).client_id, 2U);
}

TEST_F(HubBatch, AcceptedBatchesAreSequencedBroadcastAndKept) {
    auto out = send(2, batch({test::rect_create(guest_id(2, 1), page, "a8")}, 7));
    ASSERT_EQ(out.size(), 1U);
    EXPECT_EQ(out[0].recipients, Recipients::everyone);
    const Accepted& a = std::get<ServerChanges>(out[0].message).accepted;
    EXPECT_EQ(a.seq, 1U);
    EXPECT_EQ(a.author, 2U);
    EXPECT_EQ(a.batch_id, 7U);
    EXPECT_EQ(a.changes.size(), 1U);
    EXPECT_TRUE(hub.doc.doc.nodes.contains(guest_id(2, 1)));
    ASSERT_EQ(hub.history.size(), 1U);
    EXPECT_EQ(hub.history_changes, 1U);
    EXPECT_EQ(hub.clients.at(2).last_batch, 7U);

    // An empty batch is a batch too.
    auto empty = send(2, batch({}, 8));
    EXPECT_EQ(std::get<ServerChanges>(empty.at(0).message).accepted.seq, 2U);

    // A resend of a processed batch gets nothing, even when it would now be valid.
    const HubDoc before = hub;
    EXPECT_TRUE(send(2, batch({set_name(rect, "Y")}, 8)).empty());
    EXPECT_TRUE(send(2, batch({set_name(rect, "Y")}, 3)).empty());
    EXPECT_EQ(hub.seq, before.seq);
    EXPECT_EQ(doc_node(hub.doc.doc, rect)->name, "X");
}

// A new layer's batch may move a sibling's ordering key to make room for it: a sibling someone
// else deleted meanwhile needs no key, and the new layer still comes in, for everyone, without the
// move. Any other change to the deleted layer still refuses its batch.
TEST_F(HubBatch, ANewLayerComesInThoughASiblingItMovedAsideWasDeletedMeanwhile) {
    ASSERT_EQ(outcome(1, {ChangeDelete{rect}}), "accepted");
    const NodeId made = guest_id(2, 1);
    const ChangeOp moved_aside = ChangeSet{rect, NodeProp::position, Json("a0V")};
    auto out = send(2, batch({test::rect_create(made, page, "a2"), moved_aside}, ++batch_ids[2]));
    ASSERT_EQ(out.size(), 1U);
    const auto* changes = std::get_if<ServerChanges>(&out[0].message);
    ASSERT_TRUE(changes) << (std::holds_alternative<Reject>(out[0].message) ? std::get<Reject>(out[0].message).reason : "?");
    EXPECT_EQ(out[0].recipients, Recipients::everyone);
    EXPECT_EQ(changes->accepted.changes.size(), 1U);
    EXPECT_TRUE(hub.doc.doc.nodes.contains(made));
    EXPECT_FALSE(hub.doc.doc.nodes.contains(rect));
    EXPECT_EQ(outcome(2, {moved_aside, set_name(rect, "Y")}), "a layer it changes was deleted by someone else");
    EXPECT_EQ(outcome(2, {ChangeSet{guest_id(5, 5), NodeProp::position, Json("a1")}}),
              "a layer it changes was deleted by someone else");
}

TEST_F(HubBatch, RefusalsNameTheirReasonAndLeaveTheHubAsItWas) {
    // Client 1 is remembered, client 9 never joined.
    const std::string host_style = fmt::format("S:{}", (NodeId{1} << 32) + 4);
    const std::string stranger_style = fmt::format("S:{}", (NodeId{9} << 32) + 4);
    struct Case {
        std::uint32_t client;
        std::vector<ChangeOp> changes;
        std::uint64_t base_seq;
        std::string want;
    };
    std::vector<Case> cases;
    cases.push_back({3, {set_name(rect, "V")}, 0, "you can only view this file (your link is view-only)"});
    cases.push_back({2, {set_name(rect, "Y")}, 1, "protocol error: based on sequence 1, but the server is at 0"});
    cases.push_back({2, {test::rect_create((NodeId{3} << 32) + 5, page, "a8")}, 0,
                     "new node 12884901893 isn't in client 2's id space"});
    cases.push_back({2, {ChangePut{EntryStyle{host_style}, style_value(host_style)}}, 0,
                     fmt::format("new style {} isn't in client 2's id space (it is client 1's)", host_style)});
    cases.push_back({2, {set_name(guest_id(5, 5), "Y")}, 0, "a layer it changes was deleted by someone else"});
    cases.push_back({2, {ChangeSet{rect, NodeProp::opacity, Json(7.0)}}, 0,
                     fmt::format("{} has an invalid opacity", rect)});
    for (Case& c : cases) {
        SCOPED_TRACE(c.want);
        const std::uint64_t seq = hub.seq;
        const std::size_t nodes = hub.doc.doc.nodes.size();
        const std::size_t styles = hub.doc.doc.styles->size();
        EXPECT_EQ(outcome(c.client, std::move(c.changes), c.base_seq), c.want);
        EXPECT_EQ(hub.seq, seq);
        EXPECT_EQ(hub.doc.doc.nodes.size(), nodes);
        EXPECT_EQ(hub.doc.doc.styles->size(), styles);
        EXPECT_EQ(doc_node(hub.doc.doc, rect)->name, "X");
        EXPECT_TRUE(hub.history.empty());
        EXPECT_EQ(hub.clients.at(c.client).refused.back(), batch_ids[c.client]);
    }

    // What passes: an id of a client the hub never saw, and an older base on a moved hub.
    EXPECT_EQ(outcome(2, {ChangePut{EntryStyle{stranger_style}, style_value(stranger_style)}}), "accepted");
    EXPECT_EQ(outcome(2, {set_name(rect, "Y")}, 0), "accepted");
    EXPECT_EQ(hub.seq, 2U);
}

// A batch of layer creates and sets is applied to the hub's own document: the records it changes are
// changed where they are, the page among them (not copied whole: a page of 50,000 layers would be
// copied for every create). One that fails part of the way leaves the document exactly as it was,
// whatever it had done by then: layers made, moved into them, renamed, moved among their siblings.
TEST_F(HubBatch, ALayerBatchThatFailsPartWayLeavesTheDocumentExactlyAsItWas) {
    const auto snapshot = [&] { return json_ser_change_ops_e(*collab_snapshot_changes(hub.doc)); };
    const NodeId a = guest_id(2, 1), b = guest_id(2, 2);
    const ChangeOp missing = set_name(guest_id(5, 5), "Gone");
    struct Case {
        const char* what;
        std::vector<ChangeOp> changes;
        std::string want;
    };
    std::vector<Case> cases;
    cases.push_back({"layers made, then a layer deleted meanwhile",
                     {ChangeCreate{a, json(R"({"type":"frame"})"), page, "a8", {}}, set_name(a, "A"), test::rect_create(b, a, "a0"),
                      missing},
                     "a layer it changes was deleted by someone else"});
    cases.push_back({"layers moved into a new frame and renamed",
                     {ChangeCreate{a, json(R"({"type":"frame"})"), page, "a9", {}}, ChangeSet{rect, NodeProp::parent, Json(a)},
                      ChangeSet{frame, NodeProp::parent, Json(a)}, set_name(rect, "Moved"), set_name(inner, "Renamed"), missing},
                     "a layer it changes was deleted by someone else"});
    cases.push_back({"a layer moved among its siblings, then a value out of range",
                     {ChangeSet{rect, NodeProp::position, Json("Zz")}, set_name(frame, "F2"),
                      ChangeSet{rect, NodeProp::opacity, Json(7.0)}},
                     fmt::format("{} has an invalid opacity", rect)});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = snapshot();
        const std::uint64_t seq = hub.seq;
        EXPECT_EQ(outcome(2, std::move(c.changes)), c.want);
        EXPECT_EQ(hub.seq, seq);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(doc_node(hub.doc.doc, page)->children, (std::vector<NodeId>{frame, rect}));
        EXPECT_FALSE(hub.doc.positions.find(a));
    }
    // Past the layer cap, put back the same way.
    hub.limits.max_layers = hub.doc.doc.nodes.size() + 1;
    const auto before = snapshot();
    EXPECT_EQ(outcome(2, {test::rect_create(a, page, "a8"), test::rect_create(b, page, "a9")}),
              fmt::format("more than {} layers", hub.limits.max_layers));
    EXPECT_EQ(snapshot(), before);

    // Accepted, the page's record is the one it was, changed in place, and the layer is where its key says.
    const Node* page_record = doc_node(hub.doc.doc, page);
    EXPECT_EQ(outcome(2, {test::rect_create(a, page, "a8")}), "accepted");
    EXPECT_EQ(doc_node(hub.doc.doc, page), page_record);
    EXPECT_EQ(doc_node(hub.doc.doc, page)->children, (std::vector<NodeId>{frame, rect, a}));
}

TEST_F(HubBatch, DeletedLayersMayBeMadeAgainByAnyone) {
    const NodeId mine = guest_id(2, 1);
    ASSERT_EQ(outcome(2, {test::rect_create(mine, page, "a8")}), "accepted");
    ASSERT_EQ(outcome(2, {ChangeDelete{mine}}), "accepted");
    EXPECT_TRUE(hub.deleted_nodes.contains(mine));
    // The host undoes the guest's deletion under the guest's id.
    ASSERT_EQ(outcome(1, {test::rect_create(mine, page, "a8")}), "accepted");
    EXPECT_FALSE(hub.deleted_nodes.contains(mine));
    // Once it exists again, a second make of it is the store's error, not an id-space one.
    EXPECT_EQ(outcome(1, {test::rect_create(mine, page, "a9")}).find("isn't in client"), std::string::npos);
}

TEST_F(HubBatch, FixesBringEveryTouchedKeyBackToTheHub) {
    const NodeId gone = guest_id(2, 9);
    Reject r = reject_of(3, {
                                set_name(rect, "V"),
                                ChangeDelete{frame},
                                set_name(gone, "G"),
                                ChangeSetDoc{DocKey::styleOrder, json(R"(["S:1"])")},
                                ChangeSetDoc{DocKey::styleOrder, json(R"([])")},
                                ChangeRemove{EntryStyle{"S:1"}},
                                ChangePut{EntryStyle{"S:new"}, style_value("S:new")},
                            });
    EXPECT_EQ(r.reason, "you can only view this file (your link is view-only)");
    std::vector<ChangeOp> want;
    want.push_back(ChangeSet{rect, NodeProp::name, Json("X")});
    want.push_back(ChangeDelete{gone});
    want.push_back(collab_create_op(*doc_node(hub.doc.doc, frame), *hub.doc.positions.find(frame)));
    want.push_back(collab_create_op(*doc_node(hub.doc.doc, inner), *hub.doc.positions.find(inner)));
    want.push_back(ChangeSetDoc{DocKey::styles, collab_doc_key_value(hub.doc.doc, DocKey::styles)});
    want.push_back(*collab_change_for_value(EntryStyle{"S:1"}, collab_value_at(hub.doc, EntryStyle{"S:1"})));
    want.push_back(ChangeRemove{EntryStyle{"S:new"}});
    ASSERT_EQ(r.fixes.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_TRUE(collab_change_eq(r.fixes[i], want[i])) << i << ": " << json_ser_change_op_e(r.fixes[i]).dump();

    // A refused Create is undone by a Delete; every property of a live layer it re-made is set back.
    Reject c = reject_of(3, {test::rect_create(rect, page, "zz")});
    std::size_t sets = 0;
    for (const ChangeOp& f : c.fixes) sets += std::holds_alternative<ChangeSet>(f);
    EXPECT_EQ(sets, static_cast<std::size_t>(NodeProp::devResources) + 1);
}

TEST_F(HubBatch, PeerGarbageGetsARejectNeverAnError) {
    // The batch limit counts changes exactly.
    std::vector<ChangeOp> many(500'001, set_name(guest_id(2, 1), "n"));
    EXPECT_EQ(outcome(2, many), "500001 changes in one batch (at most 500000)");
    many.pop_back();
    EXPECT_EQ(outcome(2, std::move(many)), "a layer it changes was deleted by someone else");

    // A value too large for the hub, and one nested past what any reader accepts.
    hub.limits.max_value_size = 100;
    EXPECT_EQ(outcome(2, {set_name(rect, std::string(200, 'n'))}), "a value of 202 bytes is over the 100-byte limit");
    hub.limits.max_value_size = 64ULL << 20;
    Json deep = Json::array();
    for (int i = 0; i < 20'000; ++i) {
        Json outer = Json::array();
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    EXPECT_EQ(collab_value_size(deep), 20'000U * 2 + 2);
    // Built by a move: a copy of the value would itself recurse as deep.
    std::vector<ChangeOp> deep_batch;
    deep_batch.push_back(ChangeSet{rect, NodeProp::interactions, std::move(deep)});
    EXPECT_TRUE(outcome(2, std::move(deep_batch)).starts_with("interactions: "));

    // An image is kept under the hash of its bytes; a peer can't put other bytes under a key.
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G'};
    ImageEntry image{std::make_shared<const std::vector<std::uint8_t>>(png), 1, 1};
    const std::string key = sha256_hex(png);
    const std::string wrong(64, 'a');
    EXPECT_EQ(outcome(2, {ChangePut{EntryImage{wrong}, collab_image_value(image)}}),
              "an image's bytes don't match its key");
    EXPECT_FALSE(hub.doc.doc.image_index->contains(wrong));
    EXPECT_EQ(outcome(2, {ChangePut{EntryImage{key}, collab_image_value(image)}}), "accepted");
    EXPECT_TRUE(hub.doc.doc.image_index->contains(key));
    EXPECT_EQ(sha256_hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

    // Too many layers after the batch.
    hub.limits.max_layers = hub.doc.doc.nodes.size();
    EXPECT_EQ(outcome(2, {test::rect_create(guest_id(2, 1), page, "a8")}),
              fmt::format("more than {} layers", hub.limits.max_layers));
    EXPECT_EQ(hub.seq, 1U);
}

TEST_F(HubBatch, RefusedIdsAreKeptUpToTheirCap) {
    for (std::uint64_t i = 1; i <= kHubMaxRefused + 5; ++i) (void)send(3, batch({}, i));
    const ClientRecord& r = hub.clients.at(3);
    ASSERT_EQ(r.refused.size(), kHubMaxRefused);
    EXPECT_EQ(r.refused.front(), 6U);
    EXPECT_EQ(r.last_batch, kHubMaxRefused + 5);
}

TEST(HubHistory, TrimsByBatchesChangesAndSize) {
    const auto accepted = [](std::uint64_t seq, std::size_t changes) {
        return Accepted{seq, 1, seq, std::vector<ChangeOp>(changes, ChangeOp{ChangeDelete{1}})};
    };
    struct Case {
        std::string name;
        HubLimits limits;
        std::vector<std::size_t> batches;  // changes per batch, recorded in order
        std::vector<std::uint64_t> kept;   // the seqs left
    };
    HubLimits by_batches, by_changes, by_size;
    by_batches.max_history_batches = 2;
    by_changes.max_history_changes = 5;
    by_size.max_history_size = 16 * 4;  // a Delete estimates 16
    const std::vector<Case> cases = {
        {"batches", by_batches, {1, 1, 1}, {2, 3}},
        {"changes", by_changes, {2, 2, 2}, {2, 3}},
        {"size", by_size, {1, 3, 1}, {2, 3}},
        {"alone too big", by_changes, {1, 6}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HubDoc hub = test::hub_of(doc_new_document("D"), c.limits);
        std::uint64_t seq = 0;
        for (std::size_t n : c.batches) collab_hub_record_accepted(hub, accepted(++seq, n));
        std::vector<std::uint64_t> kept;
        std::uint64_t changes = 0;
        for (const Accepted& a : hub.history) {
            kept.push_back(a.seq);
            changes += a.changes.size();
        }
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(hub.history_changes, changes);
        EXPECT_EQ(hub.history_size, changes * 16);
    }
    // The default keeps 10,000 batches; the next one pushes the oldest out.
    HubDoc hub = test::hub_of(doc_new_document("D"));
    for (std::uint64_t s = 1; s <= 10'001; ++s) collab_hub_record_accepted(hub, accepted(s, 0));
    EXPECT_EQ(hub.history.size(), 10'000U);
    EXPECT_EQ(hub.history.front().seq, 2U);
}

TEST(HubSizes, EstimatesWalkValuesAndChanges) {
    struct Case {
        std::string_view json;
        std::uint64_t size;
    };
    const std::vector<Case> cases = {
        {"null", 8}, {"true", 8}, {"-3", 8}, {"2.5", 8}, {R"("ab")", 4}, {"[]", 2}, {"[1,[2]]", 2 + 8 + 2 + 8},
        {R"({"ab":1})", 2 + 2 + 8 + 3}, {R"({"a":{"b":"xyz"}})", 2 + 1 + 3 + (2 + 1 + 5 + 3)},
        // Strings count their bytes, not their escapes.
        {R"("a\nb\"")", 4 + 2}, {R"("\u00e9\u20ac")", 2 + 3 + 2}, {R"("\ud83d\ude00")", 4 + 2}, {"\"\xc3\xa9\"", 2 + 2},
        {R"([{"a":[1,"x"],"b":false},{},-1e5])", 2 + (2 + (1 + 3) + (2 + 8 + 3) + (1 + 3) + 8) + 2 + 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(collab_value_size(json(c.json)), c.size) << c.json;
        // A received value is counted on its text, to the same figure.
        ASSERT_TRUE(json_text_is_compact(c.json)) << c.json;
        EXPECT_EQ(collab_value_size(CompactJson::checked_text(std::string(c.json))), c.size) << c.json;
    }
    const ChangeCreate create{5, json(R"({"type":"rectangle"})"), 1, "a0", {{NodeProp::name, Json("R")}}};
    EXPECT_EQ(collab_batch_size({create, ChangeSet{5, NodeProp::name, Json()}, ChangeDelete{5},
                                 ChangeSetDoc{DocKey::name, Json("ab")}, ChangeRemove{EntryStyle{"S:1"}}}),
              (2 + 4 + 11 + 3) + 2 + 64 + (3 + 16) + (8 + 32) + 16 + (4 + 32) + 64);
}

TEST(HubSignals, SanitizeCleansChatAndDropsWhatIsNotRelayed) {
    std::string e150;
    for (int i = 0; i < 150; ++i) e150 += "é";
    struct Case {
        PeerSignal in;
        std::optional<std::string> out;
    };
    const std::vector<Case> cases = {
        {{"chat", "hi\nthere"}, "hi there"},
        {{"chat", " \t "}, ""},
        {{"chat", "a\u0085b\u007Fc\u009F"}, "a b c "},
        {{"chat", "  pad  "}, "  pad  "},
        {{"chat", e150}, e150.substr(0, 200)},
        {{"ready", ""}, ""},
        {{"ready", "x"}, std::nullopt},
        {{"spotlight", "on"}, "on"},
        {{"spotlight", ""}, ""},
        {{"spotlight", "off"}, std::nullopt},
        {{"wave", ""}, std::nullopt},
        {{"name", "  Bea\t"}, "Bea"},
        {{"name", "B\u0085o"}, "Bo"},
        {{"name", " \a "}, std::nullopt},
        {{"name", std::string(70, 'x')}, std::string(64, 'x')},
        {{"chat", std::string(1021, 'x')}, std::nullopt},
        {{"chat", std::string(1020, 'x')}, std::string(100, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.kind + "/" + c.in.text.substr(0, 20));
        auto got = collab_signal_sanitize(c.in);
        ASSERT_EQ(got.has_value(), c.out.has_value());
        if (got) {
            EXPECT_EQ(got->text, *c.out);
        }
    }
}

TEST(HubSignals, RelayGoesToSignalClientsAndSpotlightFollowsItsOwner) {
    HubDoc hub = test::hub_of(doc_new_document("D"));
    ASSERT_EQ(test::join(hub, hello("A")), 1U);
    ASSERT_EQ(test::join(hub, hello("B")), 2U);
    ASSERT_EQ(test::join(hub, hello("Old", "0.4")), 3U);
    ASSERT_EQ(test::join(hub, hello("C")), 4U);
    const auto targets = [](const std::vector<OutgoingMessage>& out) {
        std::vector<std::uint32_t> ids;
        for (const OutgoingMessage& m : out) {
            EXPECT_EQ(m.recipients, Recipients::client);
            EXPECT_EQ(std::get<ServerSignal>(m.message).client_id, 2U);
            ids.push_back(m.client_id);
        }
        return ids;
    };
    EXPECT_EQ(targets(collab_hub_handle_message(hub, 2, ClientSignal{{"chat", "hello"}})), (std::vector<std::uint32_t>{1, 4}));
    EXPECT_TRUE(collab_hub_handle_message(hub, 2, ClientSignal{{"ready", ""}}).empty());
    EXPECT_TRUE(collab_hub_handle_message(hub, 2, ClientSignal{{"spotlight", "off"}}).empty());

    (void)collab_hub_handle_message(hub, 1, ClientSignal{{"spotlight", "on"}});
    EXPECT_EQ(hub.spotlight, 1U);
    // Someone else's spotlight stays on, and the signal still goes out.
    EXPECT_EQ(targets(collab_hub_handle_message(hub, 2, ClientSignal{{"spotlight", ""}})).size(), 2U);
    EXPECT_EQ(hub.spotlight, 1U);
    (void)collab_hub_handle_message(hub, 2, ClientSignal{{"spotlight", "on"}});
    EXPECT_EQ(hub.spotlight, 2U);
    (void)collab_hub_handle_message(hub, 2, ClientSignal{{"spotlight", ""}});
    EXPECT_FALSE(hub.spotlight);
}

}  // namespace
}  // namespace zelto
