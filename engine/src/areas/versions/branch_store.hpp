#pragma once
// The store operations that a comparison of a branch calls, held in one table so that a caller can
// give its own (a test's scripted comparison), and the bodies that take it.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <vector>

#include "zelto/collab/merge.hpp"
#include "zelto/engine/branches.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

struct BranchStore {
    std::expected<ThreeWayDiff, CollabError> (*three_way_diff)(const Document& base, const Document& branch,
                                                               const Document& main) = nullptr;
    std::expected<MergeResult, CollabError> (*apply_merge)(const ThreeWayDiff& diff, const Document& target,
                                                           MergeSide applied, const ResolutionOf& resolution_of) = nullptr;
    Document (*apply_side_changes)(const ThreeWayDiff& diff, const Document& other, MergeSide side,
                                   const std::vector<std::size_t>& positions) = nullptr;
};

// The collaborative store of this build.
const BranchStore& branch_store_built();

enum class BranchDirection : std::uint8_t { update_from_main, merge };

// `file_branch_review` through the given store.
[[nodiscard]] std::expected<BranchReview, CmdError> file_branch_review_with(const Engine& e, std::size_t main_tab,
                                                                            std::size_t record, const BranchStore& store);

// The body of `branch.updateFromMain` and `branch.merge`.
[[nodiscard]] CmdResult branch_update_or_merge(const CmdCtx& ctx, const Json& args, BranchDirection direction,
                                               const BranchStore& store);

}  // namespace zelto
