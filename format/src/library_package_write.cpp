/*
 * Writes a published library into an archive being built: its manifest, its document, and then the
 * images that aren't in the archive yet. The first failed write ends it, with earlier members
 * already in the writer.
 */
#include "zelto/format/library_package_write.hpp"

#include <algorithm>

#include "zelto/codec/library_codec.hpp"
#include "zelto/format/document_root.hpp"

namespace zelto {

// The 64 hex digits of a SHA-256 key fit well within these limits.
bool library_image_key_valid(std::string_view key) {
    if (key.empty() || key.size() > 128) return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// `written` holds the keys already stored under `images/`, so it must be complete before this
// call.
std::expected<void, FormatError> write_library_package(ZipWriter& zip, const PublishedLibrary& library,
                                                       const std::set<std::string, std::less<>>& written) {
    std::string manifest;
    JsonSink s(manifest);
    json_text_library_manifest(s, library.manifest);
    if (auto r = s.finish(); !r) return std::unexpected(FormatError::plain(r.error()));
    if (auto r = write_zip_member(zip, "library/manifest.json", kJsonMemberSettings, std::string_view(manifest)); !r)
        return r;
    if (!library.document)
        return std::unexpected(FormatError::plain("the published library has no document"));
    if (auto r = write_document_json(zip, "library/document.json", *library.document); !r) return r;
    for (const auto& [key, entry] : *library.document->image_index) {
        // A key that fails the check is skipped without an error, and the reader skips it by the
        // same rule.
        if (written.contains(key) || !library_image_key_valid(key)) continue;
        const auto& bytes = entry.data ? *entry.data : std::vector<std::uint8_t>{};
        if (auto r = write_zip_member(zip, "library/images/" + key, kStoredMemberSettings, bytes); !r) return r;
    }
    return {};
}

}  // namespace zelto
