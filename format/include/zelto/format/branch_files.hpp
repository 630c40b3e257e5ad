#pragma once
// The branches of a native file: for each, its base and head documents and its own version
// history under "branches/{id}/", and one index for all.
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/view_records.hpp"
#include "zelto/format/version_history.hpp"

namespace zelto {

struct BranchRecord {
    std::string id;
    std::string name;
    std::vector<VersionEntry> versions;
    std::shared_ptr<const Document> base;  // the main document at the branch point
    std::shared_ptr<const Document> head;  // the branch's own current document
    std::uint64_t time = 0;
    std::uint32_t client = 0;  // the id space given to the branch when it was made
    BranchState state = BranchState::active;
};

// Base, head and versions of each branch in order, then `branches/index.json`; nothing for none.
// An invalid or repeated id fails the whole write.
[[nodiscard]] std::expected<void, FormatError> write_branches(ZipWriter& zip, const std::vector<BranchRecord>& branches);

// Never fails: a branch that can't be read is left out with a warning. One budget of 1 GiB, inside
// the file's (`file_budget`, when given), covers every branch document and branch version file. The
// warnings of all branches are capped as one list (history_cap_warnings).
std::vector<BranchRecord> read_branches(const ZipArchive& archive, const ImageTable& images,
                                        std::vector<std::string>& warnings, ReadBudget* file_budget = nullptr);

// "branches/{id}/{part}.json" as a document whose images are those of `images` named by the index
// entry's `image_key` list.
[[nodiscard]] std::expected<std::shared_ptr<const Document>, FormatError> read_branch_document(
    const ZipArchive& archive, std::string_view id, ReadBudget& budget, const Json& index_entry,
    const ImageTable& images, std::string_view part, std::string_view image_key);

}  // namespace zelto
