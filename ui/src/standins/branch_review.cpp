/*
 * Answers every branch review request with an "unavailable" error, without looking at the engine
 * or the indexes.
 */
#include "zelto/ui/standins/branch_review.hpp"

namespace zelto::shell {

std::expected<BranchReview, CmdError> file_branch_review_stand_in(const Engine&, std::size_t, std::size_t) {
    return std::unexpected(CmdError::unavailable("branch.review", "reviewing a branch is not built yet"));
}

}  // namespace zelto::shell
