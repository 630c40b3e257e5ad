#pragma once
// A file's branches as the branch commands and the interface reach them: the main tab of a tab, a
// branch by its id, the tabs bound to a branch, and the three documents that every comparison of a
// branch reads, with its review.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/codec/branch_review_codec.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// A file keeps at most this many branch records, whatever their state.
inline constexpr std::size_t kBranchMaxRecords = 100;
// A branch name keeps at most this many characters.
inline constexpr std::size_t kBranchNameMaxChars = 200;

// Where a branch record lives: the index of its main file's tab and its index in that tab's list.
struct BranchAt {
    std::size_t tab = 0;
    std::size_t record = 0;
};

// The tab's main tab: the tab itself, or the open tab that its branch link names; NoDocument without
// a tab.
[[nodiscard]] std::expected<std::size_t, CmdError> file_branch_main_tab(const Engine& e, const DocTab* tab,
                                                                        std::string_view cmd);
// The record named by `id` (exactly; names are not matched), or by the branch tab's own link when
// `id` is none.
[[nodiscard]] std::expected<BranchAt, CmdError> file_find_branch(const Engine& e, const DocTab* tab,
                                                                 std::string_view cmd,
                                                                 const std::optional<std::string>& id);
// The open tab bound to that branch of that main tab, if any.
std::optional<std::size_t> branch_find_open_tab(const Engine& e, std::uint64_t main_tab, std::string_view id);
// Switches to the branch's tab, or opens one for it (a copy of its head in the branch's id space).
[[nodiscard]] std::expected<std::size_t, CmdError> branch_open_tab(Engine& e, std::uint64_t main_tab,
                                                                   std::string_view id);
// Closes every tab bound to the branch (every branch tab of the main tab without an id); the tab that
// was active stays active, else the active index keeps its number within the list.
void branch_close_tabs(Engine& e, std::uint64_t main_tab, std::optional<std::string_view> id);
// The `branch.list` objects of a main tab's records.
Json branch_list_json(const Engine& e, const DocTab& main);

// The documents a comparison of a branch reads: its base, its head (the open branch tab's committed
// document when one is open) and the main tab's committed document.
struct BranchReviewDocs {
    DocPtr base;
    DocPtr head;
    DocPtr main;
};
std::optional<BranchReviewDocs> file_branch_review_docs(const Engine& e, std::size_t main_tab, std::size_t record);
// What changed on each side since the base, and the conflicts in words; NoDocument for indices that
// name no record. The interface's review window calls it again only when one of the three documents
// is no longer the very value it reviewed.
[[nodiscard]] std::expected<BranchReview, CmdError> file_branch_review(const Engine& e, std::size_t main_tab,
                                                                       std::size_t record);

}  // namespace zelto
