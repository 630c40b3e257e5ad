#include <algorithm>
#include <optional>
#include <set>
#include <stop_token>

#include <fmt/format.h>

#include "zelto/codec/node_map_pieces.hpp"
#include "zelto/format/document_root.hpp"
#include "zelto/format/history_fields.hpp"
#include "zelto/format/image_members.hpp"
#include "zelto/format/image_store.hpp"
#include "zelto/format/library_package.hpp"
#include "zelto/format/native_file.hpp"

#include "utf8_parallel_check.hpp"

namespace zelto {

namespace {

constexpr std::uint64_t kImageCap = 512ull << 20;
constexpr std::uint64_t kVersionBudget = 1ull << 30;

bool ascii_blank(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::string_view native_text_of(const std::vector<std::uint8_t>& b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// Unchecked: the caller frees the text before the tree check, so the two never meet in memory.
// With `early`, the layer map takes the pieces read while the text inflated.
std::expected<DocumentRead, FormatError> read_document_text(std::string_view text, NodeMapEarlyRead* early = nullptr) {
    if (auto bad = utf8_error_text_parallel(text)) return std::unexpected(FormatError::invalid(*bad));
    if (!early) return json_de_document_unchecked_f(text);
    NodeMapEarlyUse use(*early);
    return json_de_document_unchecked_f(text);
}

// The document's layer map read on the pool as its text inflates.
struct EarlyNodes final : MemberArrival {
    NodeMapEarlyRead read;
    void arrived(const std::uint8_t* data, std::size_t bytes, std::size_t stated, bool whole) override {
        read.arrived(reinterpret_cast<const char*>(data), bytes, stated, whole);
    }
    void moving() override { read.drop(); }
};

void release(std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    bytes.shrink_to_fit();
}

NativeFile from_read(DocumentRead&& read) {
    NativeFile out;
    out.document = std::move(read.document);
    out.warnings = std::move(read.problems);
    return out;
}

// What the archive holds beside the document, with the warnings of the library, the versions and
// the branches in that order (the image warnings, which need the document's index, go before them).
struct ArchiveParts {
    ImageTable images;
    std::vector<std::pair<std::string, FormatError>> failed;
    std::set<std::string, std::less<>> failed_keys;
    std::shared_ptr<const PublishedLibrary> library;
    std::vector<VersionEntry> versions;
    std::vector<BranchRecord> branches;
    std::vector<std::string> warnings;
};

bool only_images_beside(const ZipArchive& archive) {
    for (const std::string& name : archive.member_names())
        if (name.starts_with("library/") || name.starts_with("versions/") || name.starts_with("branches/")) return false;
    return true;
}

// Images in member order, each entry read by its place so that a later member of the same key
// replaces an earlier one, then the published library, which shares the images it has in common with
// the document, the versions and the branches. None of it depends on the document. A folder entry
// ("images/", "images/a/") holds no image.
void read_parts(const ZipArchive& archive, ArchiveParts& parts, ReadBudget& budget, const std::stop_token& stop) {
    const std::vector<std::string> names = archive.member_names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (stop.stop_requested()) return;
        const std::string& name = names[i];
        if (!name.starts_with("images/") || name.ends_with('/')) continue;
        std::string_view key = name;
        while (key.starts_with("images/")) key.remove_prefix(7);
        auto data = read_zip_member_at(archive, i, kImageCap, &budget);
        if (!data) {
            // An earlier entry of the key that did read stays.
            if (parts.images.contains(std::string(key))) continue;
            parts.failed.emplace_back(std::string(key), data.error());
            parts.failed_keys.insert(std::string(key));
            continue;
        }
        if (parts.failed_keys.erase(std::string(key)) > 0) std::erase_if(parts.failed, [&](const auto& f) { return f.first == key; });
        parts.images[std::string(key)] = file_image_entry(std::move(*data));
    }
    if (stop.stop_requested()) return;
    if (auto library = read_library_package(archive, &parts.images, &budget); !library)
        parts.warnings.push_back(
            fmt::format("the published library was skipped: {}", format_error_display(library.error())));
    else if (*library)
        parts.library = std::make_shared<const PublishedLibrary>(PublishedLibrary{
            std::move((*library)->manifest), std::make_shared<const Document>(std::move((*library)->document))});
    ReadBudget version_budget{kVersionBudget, &budget};
    parts.versions = read_version_history(archive, "versions", parts.images, parts.warnings, version_budget);
    if (stop.stop_requested()) return;
    parts.branches = read_branches(archive, parts.images, parts.warnings, &budget);
}

std::unexpected<FormatError> stopped() { return std::unexpected(FormatError::plain(std::string(kNativeReadStopped))); }

}  // namespace

std::expected<NativeFile, FormatError> file_open_native(std::vector<std::uint8_t> bytes, std::stop_token stop,
                                                      std::uint64_t read_budget) {
    // A bare document: its image index has nothing to point at, so it is dropped.
    const auto first = std::find_if_not(bytes.begin(), bytes.end(), ascii_blank);
    if (first != bytes.end() && *first == '{') {
        if (stop.stop_requested()) return stopped();
        auto read = read_document_text(native_text_of(bytes));
        if (stop.stop_requested()) return stopped();
        if (!read) return std::unexpected(read.error());
        release(bytes);
        document_read_check(*read);
        return from_read(std::move(*read));
    }

    auto opened = ZipArchive::open_bytes(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)));
    if (!opened) return std::unexpected(opened.error());
    std::optional<ZipArchive> archive(std::move(*opened));
    // Readers that take the first or the last of two would show different documents.
    const std::vector<std::string> names = archive->member_names();
    if (std::count(names.begin(), names.end(), "document.json") > 1)
        return std::unexpected(FormatError::invalid("document.json stands more than once in the archive"));
    ReadBudget budget{std::min(read_budget, kOpenReadBudget)};
    EarlyNodes early;
    auto doc_bytes = read_zip_member(*archive, "document.json", kDocumentMemberCap, &budget, &early);
    // Whichever way the open ends, the pieces are done with the text before it goes.
    struct DropFirst {
        NodeMapEarlyRead& read;
        ~DropFirst() { read.drop(); }
    } drop_first{early.read};
    if (!doc_bytes) return std::unexpected(doc_bytes.error());
    // Where nothing but images stands beside the document, the archive is read out first and
    // freed, so that it is never held beside the text and the document read from it.
    ArchiveParts parts;
    const bool parts_first = only_images_beside(*archive);
    if (parts_first) {
        read_parts(*archive, parts, budget, stop);
        archive.reset();
    }
    if (stop.stop_requested()) return stopped();
    auto read = read_document_text(native_text_of(*doc_bytes), &early.read);
    early.read.drop();
    if (stop.stop_requested()) return stopped();
    if (!read) return std::unexpected(read.error());
    release(*doc_bytes);
    document_read_check(*read);
    std::optional<std::vector<std::string>> index = std::move(read->image_index);
    NativeFile out = from_read(std::move(*read));
    if (!parts_first) read_parts(*archive, parts, budget, stop);
    if (stop.stop_requested()) return stopped();
    ImageTable& images = parts.images;

    std::vector<std::string> image_warnings = native_image_read_warnings(parts.failed);
    if (index)
        for (const std::string& key : *index)
            if (!images.contains(key) && !parts.failed_keys.contains(key))
                image_warnings.push_back(fmt::format(
                    "image {} is used by the file but its data is missing: it is left out, and saving this file "
                    "again drops it",
                    key));
    history_append_capped(out.warnings, std::move(image_warnings), "{} more images couldn't be loaded");
    out.warnings.insert(out.warnings.end(), parts.warnings.begin(), parts.warnings.end());
    out.document.published_library = std::move(parts.library);
    out.versions = std::move(parts.versions);
    out.branches = std::move(parts.branches);

    // Images that only versions or branches use stay with them, out of the document's table.
    if (index) {
        std::set<std::string, std::less<>> others;
        for (const auto& v : out.versions)
            for (const auto& [k, e] : version_images(v)) others.insert(k);
        for (const auto& b : out.branches) {
            for (const auto& d : {b.base, b.head})
                for (const auto& [k, e] : *d->image_index) others.insert(k);
            for (const auto& v : b.versions)
                for (const auto& [k, e] : version_images(v)) others.insert(k);
        }
        const std::set<std::string, std::less<>> kept(index->begin(), index->end());
        std::erase_if(images, [&](const auto& kv) { return others.contains(kv.first) && !kept.contains(kv.first); });
    }
    out.document.image_index = std::move(images);
    return out;
}

}  // namespace zelto
