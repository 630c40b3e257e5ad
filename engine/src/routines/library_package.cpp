/*
 * Reads a published library out of a zip archive, given as bytes or as a file path. Both entry
 * points open the archive and pass it to read_package, which reads the manifest, then the document
 * through a hook, then the images the document uses, and finally prunes the manifest lists against
 * the document. The result has three outcomes: a package, an empty optional when the archive has
 * no manifest, or an error text. Members are read through read_member, which enforces a size cap.
 */
#include "zelto/engine/routines/library_package.hpp"

#include <zip.h>

#include <algorithm>
#include <memory>

#include "zelto/base/utf8.hpp"
#include "zelto/doc/image_keys.hpp"

namespace zelto {
namespace {

struct ZipCloser {
    // zip_discard closes the archive without writing anything back, which suits archives that are
    // only read.
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

std::string zip_code_text(int code) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    // The message belongs to the error object, so it is copied before zip_error_fini releases it.
    std::string text = zip_error_strerror(&err);
    zip_error_fini(&err);
    return text;
}

bool has_member(zip_t* z, const char* name) { return zip_name_locate(z, name, 0) >= 0; }

// One member's bytes, at most `cap` of them (a size equal to the cap is accepted).
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> read_member(zip_t* z, const std::string& name, std::uint64_t cap) {
    if (zip_member_name_malicious(name))
        return std::unexpected("malicious member path `" + name + "`: path traversal attempt rejected");
    zip_int64_t index = zip_name_locate(z, name.c_str(), 0);
    if (index < 0) return std::unexpected(name + ": " + zip_code_text(ZIP_ER_NOENT));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, static_cast<zip_uint64_t>(index), 0, &st) != 0)
        return std::unexpected(name + ": " + zip_strerror(z));
    // A declared size over the cap is refused before anything is unpacked. The read loop counts
    // the real bytes as well, since the declared size may be absent or wrong.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > cap) return std::unexpected(name + " is too large");
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(index), 0);
    if (f == nullptr) return std::unexpected(name + ": " + zip_strerror(z));
    std::vector<std::uint8_t> out;
    // The declared size is only a hint: never trust it for more than a modest first allocation.
    if (st.valid & ZIP_STAT_SIZE) out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(st.size, 1u << 20)));
    std::uint8_t buf[65536];
    for (;;) {
        zip_int64_t n = zip_fread(f, buf, sizeof buf);
        if (n < 0) {
            // The error text belongs to the open member, so it must be copied before zip_fclose.
            std::string text = name + ": " + zip_file_strerror(f);
            zip_fclose(f);
            return std::unexpected(std::move(text));
        }
        if (n == 0) break;
        // Checked before the chunk is appended, so out never grows past the cap: with a cap of 10,
        // a member of 10 bytes passes and one of 11 fails.
        if (out.size() + static_cast<std::uint64_t>(n) > cap) {
            zip_fclose(f);
            return std::unexpected(name + " is too large");
        }
        out.insert(out.end(), buf, buf + n);
    }
    zip_fclose(f);
    return out;
}

[[nodiscard]] LibraryPackageResult read_package(zip_t* z, const LibraryPackageHooks& hooks) {
    // No manifest means the file simply has no library, which is a success with an empty optional
    // and not an error.
    if (!has_member(z, "library/manifest.json")) return std::optional<LibraryPackage>();

    auto manifest_bytes = read_member(z, "library/manifest.json", kPackageManifestCap);
    if (!manifest_bytes) return std::unexpected(manifest_bytes.error());
    std::string_view manifest_text(reinterpret_cast<const char*>(manifest_bytes->data()), manifest_bytes->size());
    auto manifest = library_manifest_from_json_text(manifest_text);
    if (!manifest) return std::unexpected(manifest.error());
    if (!library_id_valid(manifest->id)) return std::unexpected(std::string("the library has an invalid id"));

    auto doc_bytes = read_member(z, "library/document.json", kPackageDocumentCap);
    if (!doc_bytes) return std::unexpected(doc_bytes.error());
    std::string_view doc_text(reinterpret_cast<const char*>(doc_bytes->data()), doc_bytes->size());
    // The encoding is checked first, so the hook is only ever given valid UTF-8.
    if (auto bad = utf8_error_text(doc_text)) return std::unexpected(*bad);
    if (!hooks.read_document) return std::unexpected(std::string("no document reader is available"));
    auto doc = hooks.read_document(doc_text);
    if (!doc) return std::unexpected(doc.error());
    // Frees the raw document before the images are loaded, to keep peak memory down. doc_text
    // points into these bytes and must not be used after this.
    doc_bytes->clear();
    doc_bytes->shrink_to_fit();

    // The image index the text carries is not used: images come from the package.
    std::map<std::string, ImageEntry> images;
    // All images share this budget. Each may use what is left of it, up to the cap for one image;
    // an image that doesn't fit is skipped, and a smaller one after it may still load.
    std::uint64_t budget = kPackageImageBudget;
    for (const std::string& key : doc_used_image_keys(*doc)) {
        if (!library_image_key_valid(key)) continue;
        // The library's own image folder comes first; the shared "images/" folder is tried only
        // when the member isn't there.
        std::string member = "library/images/" + key;
        if (!has_member(z, member.c_str())) {
            member = "images/" + key;
            if (!has_member(z, member.c_str())) continue;
        }
        auto bytes = read_member(z, member, std::min(budget, kPackageImageCap));
        if (!bytes) continue;  // a missing or oversized image is left out
        // Taken before the bytes are moved into the entry, because the vector's size can't be
        // relied on afterwards.
        std::uint64_t size = bytes->size();
        ImageEntry entry;
        if (hooks.decode_image) {
            entry = hooks.decode_image(std::move(*bytes));
        } else {
            // Without a decoder the entry keeps the raw bytes as they were stored.
            entry.data = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
        }
        images[key] = std::move(entry);
        budget -= std::min(budget, size);
    }
    doc->image_index = std::move(images);

    // Pruning needs the finished document, so it runs after read_document, and it changes the
    // manifest lists in place.
    doc_lib_prune_components(manifest->components, *doc);
    doc_lib_prune_styles(manifest->styles, *doc->styles);
    doc_lib_prune_collections(manifest->collections, doc->variables->collections);
    doc_lib_prune_variables(manifest->variables, doc->variables->variables);
    manifest->name = utf8_prefix(manifest->name, 200);
    manifest->description = utf8_prefix(manifest->description, 2000);
    return std::optional<LibraryPackage>(LibraryPackage{std::move(*manifest), std::move(*doc)});
}

}  // namespace


// The archive bytes must stay alive for the whole call, as the zip source reads from them
// directly.
LibraryPackageResult read_library_package(std::span<const std::uint8_t> archive, const LibraryPackageHooks& hooks) {
    zip_error_t err;
    zip_error_init(&err);
    // The 0 tells libzip not to free the buffer, which stays with the caller.
    zip_source_t* src = zip_source_buffer_create(archive.data(), archive.size(), 0, &err);
    if (src == nullptr) {
        std::string text = zip_error_strerror(&err);
        zip_error_fini(&err);
        return std::unexpected(std::move(text));
    }
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (z == nullptr) {
        // A failed open leaves the source with us; after a successful one the archive owns it, and
        // freeing it here would release it twice.
        zip_source_free(src);
        std::string text = zip_error_strerror(&err);
        zip_error_fini(&err);
        return std::unexpected(std::move(text));
    }
    zip_error_fini(&err);
    ZipPtr holder(z);
    return read_package(z, hooks);
}

LibraryPackageResult read_library_package_file(const std::string& path, const LibraryPackageHooks& hooks) {
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &code);
    // There is no archive object to ask after a failed open, so the text is made from the code
    // alone.
    if (z == nullptr) return std::unexpected(zip_code_text(code));
    ZipPtr holder(z);
    return read_package(z, hooks);
}

std::string library_no_library_message_file(std::string_view file_name) {
    return std::string(file_name) +
           " has no published library: open it and publish it first (Libraries \xE2\x96\xB8 Publish library\xE2\x80\xA6)";
}

std::string library_error_message_file(std::string_view file_name, std::string_view error) {
    return std::string(file_name) + ": " + std::string(error);
}

std::string library_no_library_message_server() { return "the server sent a file without a library"; }

std::string library_error_message_server(std::string_view error) {
    return "the server sent a library that can't be read (" + std::string(error) + ")";
}

}  // namespace zelto
