#pragma once
// Stand-in for the engine's review of a branch until it is built: it fails saying so, and the review
// window shows that failure in its list column.
#include <cstddef>
#include <expected>

#include "zelto/codec/branch_review_codec.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto::shell {

// Always fails: "reviewing a branch is not built yet".
std::expected<BranchReview, CmdError> file_branch_review_stand_in(const Engine& engine, std::size_t tab,
                                                                  std::size_t branch);

}  // namespace zelto::shell
