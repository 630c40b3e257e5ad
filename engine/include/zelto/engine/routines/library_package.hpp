#pragma once
// Reading a published library package: a ZIP archive holding library/manifest.json,
// library/document.json and the images (library/images/<key>, else images/<key>).
//
// The document JSON reader and the image decoder belong to the file code; the reader takes them as
// hooks so a package can be read before (and independently of) that code. Errors are plain message
// texts, the plain-message form of the file code's error.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/doc/document.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/doc/library.hpp"
#include "zelto/format/library_package_write.hpp"
#include "zelto/format/native_ids.hpp"
#include "zelto/format/zip_member.hpp"

namespace zelto {

inline constexpr std::uint64_t kPackageManifestCap = 16ull << 20;
inline constexpr std::uint64_t kPackageDocumentCap = 512ull << 20;
inline constexpr std::uint64_t kPackageImageCap = 512ull << 20;
inline constexpr std::uint64_t kPackageImageBudget = 1ull << 30;

struct LibraryPackageHooks {
    // Document JSON text -> document, or the reader's message.
    std::function<std::expected<Document, std::string>(std::string_view)> read_document;
    // Image bytes -> stored image. Without a hook the bytes are kept without a decoded size.
    std::function<ImageEntry(std::vector<std::uint8_t>)> decode_image;
};

struct LibraryPackage {
    LibraryManifest manifest;
    Document document;
};

// None: the archive has no library/manifest.json.
using LibraryPackageResult = std::expected<std::optional<LibraryPackage>, std::string>;

[[nodiscard]] LibraryPackageResult read_library_package(std::span<const std::uint8_t> archive, const LibraryPackageHooks& hooks);
[[nodiscard]] LibraryPackageResult read_library_package_file(const std::string& path, const LibraryPackageHooks& hooks);

// ---- Pieces, exposed for the file code and tests
// The manifest object of a package (strict JSON: no duplicate keys, only whitespace after it).
[[nodiscard]] std::expected<LibraryManifest, std::string> library_manifest_from_json_text(std::string_view text);
// 1 to 64 ASCII letters, digits, '-' or '_': the rule of every id the native file names members by.
inline bool library_id_valid(std::string_view id) { return native_id_valid(id); }

// The library commands' wording of the outcomes.
std::string library_no_library_message_file(std::string_view file_name);
std::string library_error_message_file(std::string_view file_name, std::string_view error);
std::string library_no_library_message_server();
std::string library_error_message_server(std::string_view error);

}  // namespace zelto
