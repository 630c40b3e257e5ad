/*
 * Reads a published library out of an archive: manifest first, then its document, then the images
 * that document uses. The manifest and document must read properly or the whole read fails, while
 * an image that can't be had is just left out. The same reader serves a library inside a larger
 * file, which passes in its image table and budget, and a package standing alone, which passes
 * neither. Member paths are also checked here against the names a saved file may have.
 */
#include <algorithm>

#include "zelto/base/utf8.hpp"
#include "zelto/codec/library_codec.hpp"
#include "zelto/document/image_keys.hpp"
#include "zelto/document/library.hpp"
#include "zelto/format/document_root.hpp"
#include "zelto/format/image_store.hpp"
#include "zelto/format/library_package.hpp"
#include "zelto/format/native_ids.hpp"

namespace zelto {

namespace {

std::string_view text_of(const std::vector<std::uint8_t>& b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// Any failure gives nothing: a library image that can't be read is left out without a word.
std::optional<std::vector<std::uint8_t>> read_library_image(const ZipArchive& archive, ReadBudget& budget,
                                                            const std::string& name) {
    auto bytes = read_zip_member(archive, name, kPackageImageCap, &budget);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

}  // namespace

// Resolves "." and ".." and drops empty parts: "a/./b//c" becomes "a/b/c" and "a/x/../b" becomes
// "a/b". An empty name, a leading slash or a backslash gives nothing.
std::optional<std::string> package_member_path_normal(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return std::nullopt;
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    // The test is `<=` because after a trailing slash `at` equals the size; that last empty part
    // is skipped and the loop ends.
    while (at <= name.size()) {
        const std::size_t end = std::min(name.find('/', at), name.size());
        const std::string_view part = name.substr(at, end - at);
        if (part == "..") {
            // Nothing is left to step out of, so the path climbs above the root. In
            // "images/../../x" the first ".." removes "images" and the second ends here.
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (end == name.size()) break;
        at = end + 1;
    }
    std::string out;
    for (const std::string_view p : parts) {
        if (!out.empty()) out += '/';
        out += p;
    }
    // A folder's own entry keeps its slash.
    if (name.back() == '/' && !out.empty()) out += '/';
    return out;
}

std::expected<std::pair<Document, std::vector<std::string>>, FormatError> read_library_document(std::string_view text) {
    auto read = json_de_document_f(text);
    if (!read) return std::unexpected(read.error());
    return std::pair(std::move(read->document), std::move(read->problems));
}

// Three outcomes: an empty optional when there is no library manifest, an error when the manifest
// or document is bad, else the package. Callers must test the optional as well as the expected.
LibraryPackageResult read_library_package(const ZipArchive& archive, const ImageTable* shared, ReadBudget* file_budget) {
    if (!archive.has_member("library/manifest.json")) return std::optional<LibraryPackage>();
    auto manifest_bytes = read_zip_member(archive, "library/manifest.json", kPackageManifestCap, file_budget);
    if (!manifest_bytes) return std::unexpected(manifest_bytes.error());
    auto manifest = json_de_library_manifest_e(text_of(*manifest_bytes));
    if (!manifest) return std::unexpected(FormatError::invalid(manifest.error().text));
    if (!native_id_valid(manifest->id)) return std::unexpected(FormatError::invalid("the library has an invalid id"));

    auto doc_bytes = read_zip_member(archive, "library/document.json", kPackageDocumentCap, file_budget);
    if (!doc_bytes) return std::unexpected(doc_bytes.error());
    if (auto bad = utf8_error_text(text_of(*doc_bytes))) return std::unexpected(FormatError::invalid(*bad));
    auto read = read_library_document(text_of(*doc_bytes));
    if (!read) return std::unexpected(read.error());
    // The text is freed before the images are loaded, so the two aren't held together.
    doc_bytes->clear();
    doc_bytes->shrink_to_fit();
    Document doc = std::move(read->first);

    // The images the library document uses: shared with the opened document where it has them, else
    // from the package's own folder or the file's images, within their own budget.
    ImageTable images;
    ReadBudget budget{kPackageImageBudget, file_budget};
    for (const std::string& key : doc_used_image_keys(doc)) {
        // The key comes from the document and is about to be joined to a member path. Only ASCII
        // letters and digits get through, so it can't hold a slash or a dot.
        if (!library_image_key_valid(key)) continue;
        if (shared)
            if (auto it = shared->find(key); it != shared->end()) {
                // The copied entry points at the same bytes through its shared pointer, so a
                // common image costs no second read and no budget.
                images.insert(*it);
                continue;
            }
        std::string member = "library/images/" + key;
        // The writer leaves out of `library/images/` what already stands in `images/`, so that
        // folder has to be tried second.
        if (!archive.has_member(member)) member = "images/" + key;
        if (!archive.has_member(member)) continue;
        auto bytes = read_library_image(archive, budget, member);
        if (!bytes) continue;
        images[key] = file_image_entry(std::move(*bytes));
    }
    // The index read with the document is replaced, so it lists only images that were found.
    doc.image_index = std::move(images);

    doc_lib_prune_components(manifest->components, doc);
    doc_lib_prune_styles(manifest->styles, *doc.styles);
    doc_lib_prune_collections(manifest->collections, doc.variables->collections);
    doc_lib_prune_variables(manifest->variables, doc.variables->variables);
    manifest->name = utf8_prefix(manifest->name, 200);
    manifest->description = utf8_prefix(manifest->description, 2000);
    return std::optional<LibraryPackage>(LibraryPackage{std::move(*manifest), std::move(doc)});
}

std::optional<std::string> library_package_unknown_member(const ZipArchive& archive) {
    static constexpr std::string_view kFiles[] = {"document.json", "thumbnail.png", "meta.json"};
    static constexpr std::string_view kFolders[] = {"images/", "versions/", "branches/", "library/"};
    for (const std::string& name : archive.member_names()) {
        // Checked as the path it names: one that isn't already in its plain form ("images/../../x") is
        // no member a saved file has.
        const auto plain = package_member_path_normal(name);
        // A name that has no plain form compares unequal to itself here and counts as unknown. So
        // does "images//a", whose plain form is "images/a". The first such name is returned.
        const bool known = plain == name && (std::ranges::find(kFiles, name) != std::end(kFiles) ||
                                             std::ranges::any_of(kFolders, [&](std::string_view f) { return name.starts_with(f); }));
        if (!known) return name;
    }
    return std::nullopt;
}

// No shared table or outer budget is passed, so the images can come only from the archive itself.
LibraryPackageResult read_library_package_bytes(std::vector<std::uint8_t> archive) {
    auto zip = ZipArchive::open_bytes(std::make_shared<const std::vector<std::uint8_t>>(std::move(archive)));
    if (!zip) return std::unexpected(zip.error());
    return read_library_package(*zip);
}

LibraryPackageResult read_library_package_file(const std::string& path) {
    auto zip = ZipArchive::open_file(path);
    if (!zip) return std::unexpected(zip.error());
    return read_library_package(*zip);
}

}  // namespace zelto
