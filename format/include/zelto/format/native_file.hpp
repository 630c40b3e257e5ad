#pragma once
// A `.zelto` file: saving a document with its images, thumbnail, versions, branches and published
// library into one archive, and opening one back, keeping all it can and saying what it left out.
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "zelto/format/branch_files.hpp"
#include "zelto/format/version_history.hpp"

namespace zelto {

struct NativeFile {
    Document document;
    std::vector<std::string> warnings;
    std::vector<VersionEntry> versions;
    std::vector<BranchRecord> branches;
};

// The whole archive in memory; the same inputs give the same bytes. Touches no file.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, FormatError> file_save_native(
    const Document& doc, const std::optional<std::vector<std::uint8_t>>& thumbnail,
    const std::vector<VersionEntry>& versions, const std::vector<BranchRecord>& branches);
// A save without a thumbnail, its error in the words a user reads: what a recovery copy holds.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> file_save_native_text(
    const Document& doc, const std::vector<VersionEntry>& versions, const std::vector<BranchRecord>& branches);
// The document alone, as a publish uploads it.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> file_save_native_upload(const Document& doc);

// Everything one open reads out of an archive together (document, images, library, versions and
// branches): a small file of highly compressed members can't make the open hold more. What is left
// out for it is named in a warning ("... is over the file's memory budget").
inline constexpr std::uint64_t kOpenReadBudget = std::uint64_t{2} << 30;

// A `.zelto` archive, or a bare document JSON text (ASCII blanks, then `{`). Only the document
// itself must read; every other part that fails is left out with a warning. Once `stop` is asked the
// read ends before its next member or part and fails with kNativeReadStopped. A reader of files sent
// by others may read less than kOpenReadBudget out of an archive (`read_budget`).
inline constexpr std::string_view kNativeReadStopped = "the file's read was stopped";
[[nodiscard]] std::expected<NativeFile, FormatError> file_open_native(std::vector<std::uint8_t> bytes,
                                                                      std::stop_token stop = {},
                                                                      std::uint64_t read_budget = kOpenReadBudget);

}  // namespace zelto
