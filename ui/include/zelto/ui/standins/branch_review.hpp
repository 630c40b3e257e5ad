#pragma once
// Stand-in for the engine's branch review operations until the branch commands are built: the branch of
// the active file found by its id, its three documents, and a review that fails saying it is not built.
#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "zelto/codec/branch_review_codec.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto::shell {

struct BranchReviewDocsStandIn {
    std::shared_ptr<const Document> base, head, main;
};

// (main tab index, branch record index) of a branch of the active file; without an id, the active
// branch tab's own branch.
std::expected<std::pair<std::size_t, std::size_t>, CmdError> file_find_branch_stand_in(
    const Engine& engine, std::string_view command, const std::optional<std::string>& id);
std::optional<BranchReviewDocsStandIn> file_branch_review_docs_stand_in(const Engine& engine, std::size_t tab,
                                                                       std::size_t branch);
// Always fails: "reviewing a branch is not built yet".
std::expected<BranchReview, CmdError> file_branch_review_stand_in(const Engine& engine, std::size_t tab,
                                                                  std::size_t branch);

}  // namespace zelto::shell
