// Random edit sequences: the diff of two states, applied to a copy of the first, gives the second
// exactly, a second diff finds nothing, and two copies fed the same batches stay identical.
#include "store_fixture.hpp"

#include <array>

#include "zelto/codec/change_wire.hpp"
#include "zelto/codec/change_wire_read.hpp"
#include "zelto/collab/hub.hpp"

namespace zelto {
namespace {

// The list as a peer receives it: every value the checked text of the value sent.
std::vector<ChangeOp> as_received(const std::vector<ChangeOp>& list) {
    WireBytes bytes;
    EXPECT_TRUE(wire_encode_change_list_e(bytes, list));
    WireReader r{bytes};
    auto back = wire_take_change_list(r);
    EXPECT_TRUE(back);
    return back ? std::move(*back) : std::vector<ChangeOp>{};
}

TEST(StoreRoundTrip, RandomEditsApplyToTheirTarget) {
    // Every kind of change must have been met, or the edits test less than they seem to.
    std::array<int, std::variant_size_v<ChangeOp>> kinds{};
    int moves = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        test::RandomEditor editor(seed);
        Document doc = doc_new_document("D");
        editor.edit(doc, 30);
        CollabDoc replica = collab_doc_from_document(doc);
        CollabDoc twin = replica;
        // Fed the same batches as they arrive over the wire.
        CollabDoc received = replica;
        for (int round = 0; round < 6; ++round) {
            editor.edit(doc, 1 + static_cast<int>(seed % 9));
            auto diff = collab_diff_doc(replica, doc);
            ASSERT_TRUE(diff) << collab_error_text(diff.error());
            for (const ChangeOp& c : diff->changes) {
                ++kinds[c.index()];
                if (const auto* set = std::get_if<ChangeSet>(&c)) moves += set->prop == NodeProp::parent;
            }
            auto applied = collab_apply_changes(replica, diff->changes, false);
            ASSERT_TRUE(applied) << collab_error_text(applied.error());
            ASSERT_TRUE(collab_apply_changes(twin, diff->changes, true));
            test::expect_same_document(replica.doc, doc);
            test::expect_same_keys(replica, diff->store);
            test::expect_same_keys(replica, twin);
            test::expect_same_document(twin.doc, replica.doc);
            auto got = collab_apply_changes(received, as_received(diff->changes), false);
            ASSERT_TRUE(got) << collab_error_text(got.error());
            test::expect_same_document(received.doc, replica.doc);
            test::expect_same_keys(received, replica);
            EXPECT_EQ(got->changed, applied->changed);
            EXPECT_EQ(got->removed, applied->removed);
            auto again = collab_diff_doc(replica, doc);
            ASSERT_TRUE(again);
            EXPECT_TRUE(again->changes.empty()) << json_ser_change_ops_e(again->changes).dump();
            if (HasFailure()) return;
        }
    }
    for (int n : kinds) EXPECT_GT(n, 10);
    EXPECT_GT(moves, 10);
}

// A welcome's snapshot read back from the wire builds the same document as the snapshot sent.
TEST(StoreRoundTrip, SnapshotsReceivedAsTextBuildTheSameDocument) {
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        test::RandomEditor editor(seed);
        Document doc = doc_new_document("D");
        editor.edit(doc, 60);
        const CollabDoc store = collab_doc_from_document(doc);
        auto changes = collab_snapshot_changes(store);
        ASSERT_TRUE(changes);
        auto sent = collab_doc_from_snapshot(*changes);
        auto got = collab_doc_from_snapshot(as_received(*changes));
        ASSERT_TRUE(sent && got);
        test::expect_same_document(got->doc, sent->doc);
        test::expect_same_keys(*got, *sent);
        // The sizes the hub holds a batch to are those of the values sent.
        EXPECT_EQ(collab_batch_size(as_received(*changes)), collab_batch_size(*changes));
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace zelto
