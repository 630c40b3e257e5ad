// Random edit sequences: the diff of two states, applied to a copy of the first, gives the second
// exactly, a second diff finds nothing, and two copies fed the same batches stay identical.
#include "store_fixture.hpp"

#include <array>

namespace zelto {
namespace {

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
            auto again = collab_diff_doc(replica, doc);
            ASSERT_TRUE(again);
            EXPECT_TRUE(again->changes.empty()) << json_ser_change_ops_e(again->changes).dump();
            if (HasFailure()) return;
        }
    }
    for (int n : kinds) EXPECT_GT(n, 10);
    EXPECT_GT(moves, 10);
}

}  // namespace
}  // namespace zelto
