#pragma once
// Replaying one side of a three-way diff onto the other side's document under the user's
// resolutions, and a lenient preview of chosen changes of one side.
#include <expected>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "zelto/collab/three_way.hpp"

namespace zelto {

// The side the user chose for a conflict, or none.
using ResolutionOf = std::function<std::optional<MergeSide>(const MergeConflict&)>;

struct MergeResult {
    Document doc;
    std::set<NodeId> changed;
};

[[nodiscard]] std::vector<MergeConflict> collab_unresolved_conflicts(const std::vector<MergeConflict>& conflicts,
                                                                     const ResolutionOf& resolution_of);
// Copies of `side`'s changes at `positions`, in their order; positions past the end are left out.
[[nodiscard]] std::vector<ChangeOp> collab_pick_changes(const ThreeWayDiff& diff, MergeSide side,
                                                        const std::vector<std::size_t>& positions);
// Replays `applied`'s changes onto a copy of `target`, strictly; images are never removed.
[[nodiscard]] std::expected<MergeResult, CollabError> collab_apply_merge(const ThreeWayDiff& diff,
                                                                        const Document& target, MergeSide applied,
                                                                        const ResolutionOf& resolution_of);
// A copy of `other` with `side`'s changes at `positions` applied leniently; never fails.
[[nodiscard]] Document collab_apply_side_changes(const ThreeWayDiff& diff, const Document& other, MergeSide side,
                                                 const std::vector<std::size_t>& positions);

}  // namespace zelto
