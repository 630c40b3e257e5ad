/*
 * Builds the whole native file in memory as a zip archive. The document goes first, then the
 * images of the document, the versions and the branches, then the thumbnail, the histories and the
 * published library. One set of written keys runs through all the image steps, so an image used in
 * several places is stored once. Any failed step returns its error and no bytes.
 */
#include <set>

#include <fmt/format.h>

#include "zelto/format/document_root.hpp"
#include "zelto/format/format_error.hpp"
#include "zelto/format/image_members.hpp"
#include "zelto/format/library_package.hpp"
#include "zelto/format/native_file.hpp"

namespace zelto {

namespace {

using Written = std::set<std::string, std::less<>>;

// Each key once across every table, with the bytes of its first occurrence.
std::expected<void, FormatError> write_images(ZipWriter& zip, const ImageTable& table, Written& written) {
    for (const auto& [key, entry] : table) {
        // The key is recorded on first sight and later tables skip it. If the document and a
        // version both hold key "k", the document's bytes are the ones stored.
        if (!written.insert(key).second) continue;
        // A key with ".." or a leading '/' would write a member outside `images/`.
        if (!native_image_key_safe(key))
            return std::unexpected(FormatError::plain(fmt::format("the image key `{}` can't name an archive member", key)));
        // An entry without data is written as an empty member, so its key still appears in the
        // archive.
        const auto& bytes = entry.data ? *entry.data : std::vector<std::uint8_t>{};
        if (auto r = write_zip_member(zip, "images/" + key, kStoredMemberSettings, bytes); !r) return r;
    }
    return {};
}

std::expected<void, FormatError> write_version_images(ZipWriter& zip, const std::vector<VersionEntry>& versions,
                                                      Written& written) {
    for (const VersionEntry& v : versions)
        if (auto r = write_images(zip, version_images(v), written); !r) return r;
    return {};
}

}  // namespace

// The document's table must stay ahead of the versions and branches, since the first table to hold
// a key decides its bytes.
std::expected<std::vector<std::uint8_t>, FormatError> file_save_native(
    const Document& doc, const std::optional<std::vector<std::uint8_t>>& thumbnail,
    const std::vector<VersionEntry>& versions, const std::vector<BranchRecord>& branches) {
    ZipWriter zip;
    if (auto r = write_document_json(zip, "document.json", doc); !r) return std::unexpected(r.error());

    Written written;
    if (auto r = write_images(zip, *doc.image_index, written); !r) return std::unexpected(r.error());
    if (auto r = write_version_images(zip, versions, written); !r) return std::unexpected(r.error());
    for (const BranchRecord& b : branches) {
        for (const auto& d : {b.base, b.head})
            if (d)
                if (auto r = write_images(zip, *d->image_index, written); !r) return std::unexpected(r.error());
        if (auto r = write_version_images(zip, b.versions, written); !r) return std::unexpected(r.error());
    }

    if (thumbnail)
        if (auto r = write_zip_member(zip, "thumbnail.png", kStoredMemberSettings, *thumbnail); !r)
            return std::unexpected(r.error());
    if (auto r = write_version_history(zip, "versions", versions); !r) return std::unexpected(r.error());
    if (auto r = write_branches(zip, branches); !r) return std::unexpected(r.error());
    // This comes last because the library leaves out the images named in `written`, which is
    // complete only now.
    if (doc.published_library)
        if (auto r = write_library_package(zip, *doc.published_library, written); !r) return std::unexpected(r.error());
    return zip.finish();
}

std::expected<std::vector<std::uint8_t>, std::string> file_save_native_text(
    const Document& doc, const std::vector<VersionEntry>& versions, const std::vector<BranchRecord>& branches) {
    auto bytes = file_save_native(doc, std::nullopt, versions, branches);
    if (!bytes) return std::unexpected(format_error_display(bytes.error()));
    return std::move(*bytes);
}

// No versions, branches or thumbnail go in, but a published library does, since it hangs on the
// document.
std::expected<std::vector<std::uint8_t>, std::string> file_save_native_upload(const Document& doc) {
    return file_save_native_text(doc, {}, {});
}

}  // namespace zelto
