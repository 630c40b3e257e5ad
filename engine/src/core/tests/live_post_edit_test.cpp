// The guests of a live session finish their documents with the engine's post-edit pass: a batch
// sequenced behind another client's, and an undo that passes over what another client touched,
// get their auto-layout positions derived again and sent as follow-ups, so every replica and the
// hub end on what the engine derives from the same edits made on one document.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "live_fixture.hpp"
#include "engine_test_support.hpp"
#include "core/post_edit.hpp"
#include "zelto/engine/engine_build.hpp"

namespace zelto {
namespace {

using test::add_rect;

// The engine's callback: the ids the last batch changed are marked, then the pass runs.
void reconcile_post_edit(Document& doc, const Document& before, const std::set<NodeId>& changed) {
    for (NodeId id : changed) doc.changed.insert(id);
    engine_doc_reconcile(doc, before, engine_build_services());
}
const PostEditFn kReconcile = reconcile_post_edit;

// A row with auto layout (padding 10, gap 10) holding three 10-wide rectangles.
struct Row {
    Document doc;
    NodeId frame = 0, a = 0, b = 0, c = 0;
};
Row make_row() {
    Row r{new_empty_document("Live"), 0, 0, 0, 0};
    r.frame = *doc_create_node(r.doc, r.doc.pages.front(), FrameKind{}, "Row", 0, 0, 300, 100);
    doc_node_mut_opt(r.doc, r.frame)->layout_mut() = AutoLayout{};
    r.a = add_rect(r.doc, 0, 0, 10, 10, r.frame);
    r.b = add_rect(r.doc, 0, 0, 10, 10, r.frame);
    r.c = add_rect(r.doc, 0, 0, 10, 10, r.frame);
    const Document before = doc_document_clone(r.doc);
    engine_doc_reconcile(r.doc, before, engine_build_services());
    r.doc.changed.clear();
    return r;
}

// An edit as a command makes it: the change, then the post-edit pass against the document before.
Document edited(const Document& from, const std::function<void(Document&)>& change) {
    Document d = from;
    d.changed.clear();
    change(d);
    engine_doc_reconcile(d, from, engine_build_services());
    return d;
}

void widen(Document& d, NodeId id, double width) { doc_node_mut_opt(d, id)->width = width; }

// The store's session harness with the engine's pass in place of its own derived rule.
struct PostEditSession : test::LiveHarness {
    explicit PostEditSession(const Row& row) : LiveHarness(row.doc) {
        post_edit = kReconcile;
        join("A");
        join("B");
        drain();
    }
    // An edit as a command records it: the post-edit pass has already run on it.
    void record(std::size_t g, const std::function<void(Document&)>& change) {
        edit(g, [&](Document& d) { d = edited(d, change); });
    }
    std::size_t follow_ups(std::size_t g) {
        std::size_t n = 0;
        for (const PendingBatch& p : replica(g).pending) n += p.origin == BatchOrigin::follow_up;
        return n;
    }
};

// A widens the first child and B the second before either hears of the other, each deriving the
// third child's place on its own; both batches reach the hub, A's first.
void widen_both(PostEditSession& s, const Row& row) {
    s.record(0, [&](Document& d) { widen(d, row.a, 50); });
    s.record(1, [&](Document& d) { widen(d, row.b, 30); });
    EXPECT_DOUBLE_EQ(doc_node(s.replica(1).local.doc, row.c)->transform.e(), 70);
    ASSERT_TRUE(s.deliver_up(0));
    ASSERT_TRUE(s.deliver_up(1));
}

void expect_row(const Document& d, const Row& row, double a_width, double b_width, std::string_view where) {
    SCOPED_TRACE(where);
    const Document want = edited(row.doc, [&](Document& e) {
        widen(e, row.a, a_width);
        widen(e, row.b, b_width);
    });
    for (NodeId id : {row.frame, row.a, row.b, row.c}) {
        const Node* got = doc_node(d, id);
        ASSERT_TRUE(got) << id;
        const Node& expected = *doc_node(want, id);
        EXPECT_TRUE(*got == expected) << "layer " << id << " at x " << got->transform.e() << " width " << got->width
                                      << ", the engine's at x " << expected.transform.e() << " width "
                                      << expected.width;
    }
}

void expect_consistent(const PostEditSession& s, const Row& row, double a_width, double b_width) {
    ASSERT_TRUE(s.errors.empty()) << s.errors.front();
    expect_row(s.hub.doc.doc, row, a_width, b_width, "hub");
    for (std::size_t g = 0; g < s.guests.size(); ++g) {
        const ClientReplica& r = s.guests[g].replica;
        EXPECT_TRUE(r.pending.empty()) << "guest " << g;
        EXPECT_EQ(r.seq, s.hub.seq) << "guest " << g;
        expect_row(r.server.doc, row, a_width, b_width, "server of guest " + std::to_string(g));
        expect_row(r.local.doc, row, a_width, b_width, "local of guest " + std::to_string(g));
    }
}

TEST(LivePostEdit, ConcurrentEditsAreLaidOutAgainAndTheFollowUpReachesEveryone) {
    const Row row = make_row();
    PostEditSession s(row);
    widen_both(s, row);
    // B hears A's batch first, then its own confirmation: only the engine's pass sees that the
    // third child now sits behind both wider ones.
    while (s.deliver_down(1)) {
    }
    EXPECT_EQ(s.follow_ups(1), 1U);
    EXPECT_DOUBLE_EQ(doc_node(s.replica(1).local.doc, row.c)->transform.e(), 110);
    EXPECT_DOUBLE_EQ(doc_node(s.hub.doc.doc, row.c)->transform.e(), 70);  // what B sent, laid out alone

    s.drain();
    expect_consistent(s, row, 50, 30);

    // A's undo passes over the third child's place, which B's batches set since, and derives it again.
    s.undo(0);
    EXPECT_DOUBLE_EQ(doc_node(s.replica(0).local.doc, row.c)->transform.e(), 70);
    s.drain();
    expect_consistent(s, row, 10, 30);
}

// Without the pass the replica keeps the stale place: the follow-up is the engine's work, not the store's.
TEST(LivePostEdit, WithoutThePassTheStalePlaceStays) {
    const Row row = make_row();
    PostEditSession s(row);
    widen_both(s, row);
    s.post_edit = {};
    while (s.deliver_down(1)) {
    }
    EXPECT_TRUE(s.replica(1).pending.empty());
    EXPECT_DOUBLE_EQ(doc_node(s.replica(1).local.doc, row.c)->transform.e(), 70);
}

}  // namespace
}  // namespace zelto
