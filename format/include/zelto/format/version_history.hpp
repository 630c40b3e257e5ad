#pragma once
// The version history of a native file: one document root per version under a folder, and the
// folder's index. Versions read from a file stay held as their bytes, written back unchanged, and
// become documents only when one is needed.
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/format/format_error.hpp"
#include "zelto/format/zip_member.hpp"
#include "zelto/format/zip_writer.hpp"

namespace zelto {

using ImageTable = std::map<std::string, ImageEntry>;

// A version as read from a file: its file's bytes and the images it names.
struct HeldVersion {
    SharedBytes bytes;
    ImageTable images;
};

struct VersionEntry {
    std::string id;
    std::string name;
    std::string description;
    std::uint64_t time = 0;  // seconds since 1970-01-01 UTC
    std::variant<HeldVersion, std::shared_ptr<const Document>> content;
    bool automatic = false;  // saved automatically ("auto" in the index)
};

// The version's images: a held version's own, a loaded one's document's.
const ImageTable& version_images(const VersionEntry& v);

// "{prefix}/{id}.json" per version, then "{prefix}/index.json"; nothing for an empty list.
[[nodiscard]] std::expected<void, FormatError> write_version_history(ZipWriter& zip, std::string_view prefix,
                                                                     const std::vector<VersionEntry>& versions);

// Never fails: what it can't take is left out with a warning. `budget` (bytes of version files)
// goes down by what is read; `images` is the opened document's table the versions share. The index
// is read until kHistoryMaxSkipped of its entries have been skipped.
std::vector<VersionEntry> read_version_history(const ZipArchive& archive, std::string_view prefix,
                                               const ImageTable& images, std::vector<std::string>& warnings,
                                               ReadBudget& budget);

// The document of a version; a held one is read from its bytes (with its own images).
[[nodiscard]] std::expected<std::shared_ptr<const Document>, FormatError> version_document(const VersionEntry& v);

}  // namespace zelto
