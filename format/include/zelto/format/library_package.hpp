#pragma once
// The published library's package: manifest, document, and the library document's images not
// already stored for the file. Written last in a save; read by the open and by the library commands
// from another file.
#include <cstdint>
#include <expected>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/format/format_error.hpp"
#include "zelto/format/version_history.hpp"
#include "zelto/format/zip_member.hpp"
#include "zelto/format/zip_writer.hpp"

namespace zelto {

// 1 to 128 ASCII letters or digits: a key that may name a `library/images/` member.
bool library_image_key_valid(std::string_view key);

[[nodiscard]] std::expected<void, FormatError> write_library_package(ZipWriter& zip, const PublishedLibrary& library,
                                                                     const std::set<std::string, std::less<>>& written);

inline constexpr std::uint64_t kPackageManifestCap = 16ull << 20;
inline constexpr std::uint64_t kPackageDocumentCap = 512ull << 20;
inline constexpr std::uint64_t kPackageImageCap = 512ull << 20;
inline constexpr std::uint64_t kPackageImageBudget = 1ull << 30;

struct LibraryPackage {
    LibraryManifest manifest;
    Document document;
};

// None: the archive has no `library/manifest.json`. `shared` is the opened document's image table,
// whose images the library shares before any is read from the archive; every read also spends from
// `file_budget` when one is given.
using LibraryPackageResult = std::expected<std::optional<LibraryPackage>, FormatError>;
[[nodiscard]] LibraryPackageResult read_library_package(const ZipArchive& archive, const ImageTable* shared = nullptr,
                                                        ReadBudget* file_budget = nullptr);
[[nodiscard]] LibraryPackageResult read_library_package_bytes(std::vector<std::uint8_t> archive);
// The first member of a package (a saved file) that no saved file has, for a reader that keeps the
// package as it came; nothing when every member is one the native file writes.
std::optional<std::string> library_package_unknown_member(const ZipArchive& archive);
// A member's path with ".", empty parts and ".." taken out; nothing when it starts at the root, holds a
// backslash or climbs out of the archive.
std::optional<std::string> package_member_path_normal(std::string_view name);
[[nodiscard]] LibraryPackageResult read_library_package_file(const std::string& path);

// The library document: the document reader's document and problems, its image index dropped.
[[nodiscard]] std::expected<std::pair<Document, std::vector<std::string>>, FormatError> read_library_document(
    std::string_view text);

}  // namespace zelto
