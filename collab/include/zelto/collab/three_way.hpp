#pragma once
// A branch and the main file compared with their common base: each side's changes in the store's
// vocabulary, the keys where they collide, and list properties merged where both sides can keep theirs.
#include <cstddef>
#include <expected>
#include <map>
#include <optional>
#include <vector>

#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/collab_error.hpp"
#include "zelto/collab/entry_key.hpp"

namespace zelto {

enum class MergeSide : std::uint8_t { branch, main };

struct MergeConflict {
    ConflictKey key;
    std::vector<std::size_t> branch_indices;
    std::vector<std::size_t> main_indices;
    std::optional<MergeSide> deleted_by;  // a deletion conflict: the side that deleted the layer
};

struct ThreeWayDiff {
    CollabDoc base;
    PositionMap branch_positions;
    PositionMap main_positions;
    std::vector<ChangeOp> branch_changes;
    std::vector<ChangeOp> main_changes;
    std::vector<MergeConflict> conflicts;
};

// Node property keys (by id, then property), layer keys, document keys, then entries by kind and id.
struct ConflictKeyLess {
    bool operator()(const ConflictKey& a, const ConflictKey& b) const;
};
using ChangeIndex = std::map<ConflictKey, std::vector<std::size_t>, ConflictKeyLess>;

// The key a change collides under, if any: a move and a reorder share the parent's.
[[nodiscard]] std::optional<ConflictKey> collab_change_key(const ChangeOp& change);
[[nodiscard]] ChangeIndex collab_index_changes(const std::vector<ChangeOp>& changes);
// The three-way merge of a list property; none when the sides can't both be kept.
[[nodiscard]] std::optional<std::vector<Json>> collab_merge_lists(const std::vector<Json>& base,
                                                                  const std::vector<Json>& branch,
                                                                  const std::vector<Json>& main);
// Reads all three; the errors are the two diffs', the branch's first.
[[nodiscard]] std::expected<ThreeWayDiff, CollabError> collab_three_way_diff(const Document& base,
                                                                            const Document& branch,
                                                                            const Document& main);

}  // namespace zelto
