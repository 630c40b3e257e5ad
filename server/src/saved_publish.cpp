#include "zelto/server/saved_publish.hpp"

#include <algorithm>

#include "zelto/collab/apply.hpp"
#include "zelto/document/node.hpp"
#include "zelto/format/native_file.hpp"

namespace zelto::server {

bool stored_is_saved(std::span<const std::uint8_t> row) {
    return row.size() >= kStoredSavedMarker.size() &&
           std::equal(kStoredSavedMarker.begin(), kStoredSavedMarker.end(), row.begin(),
                      [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

StoreBytes stored_saved_row(std::span<const std::uint8_t> saved) {
    StoreBytes row;
    row.reserve(kStoredSavedMarker.size() + saved.size());
    for (char c : kStoredSavedMarker) row.push_back(static_cast<std::uint8_t>(c));
    row.insert(row.end(), saved.begin(), saved.end());
    return row;
}

std::span<const std::uint8_t> stored_saved_bytes(std::span<const std::uint8_t> row) {
    return row.subspan(std::min(row.size(), kStoredSavedMarker.size()));
}

std::expected<Document, std::string> saved_publish_check(std::span<const std::uint8_t> saved, std::uint64_t budget) {
    auto file = file_open_native(std::vector<std::uint8_t>(saved.begin(), saved.end()), {}, budget);
    if (!file) return std::unexpected(format_error_display(file.error()));
    // Whatever the reader had to leave out would leave the publisher's copy apart from the server's.
    if (!file->warnings.empty()) return std::unexpected(file->warnings.front());
    Document& doc = file->document;
    // What a publish of changes refuses, in its words: no page, or a layer past the rules.
    if (doc.pages.empty()) return std::unexpected(std::string("a snapshot needs a page"));
    for (auto [id, ref] : doc.nodes) {
        // A layer under one that holds none is refused where its change would have placed it.
        if (!ref->children.empty() && !doc_kind_is_container(ref->kind))
            return std::unexpected(DocError::cant_contain_children(id).message());
        if (auto ok = collab_check_layer(*ref); !ok) return std::unexpected(collab_error_text(ok.error()));
    }
    return std::move(doc);
}

std::expected<CollabDoc, std::string> saved_publish_read(std::span<const std::uint8_t> saved, std::uint64_t budget) {
    auto doc = saved_publish_check(saved, budget);
    if (!doc) return std::unexpected(std::move(doc.error()));
    return collab_doc_from_document(std::move(*doc));
}

}  // namespace zelto::server
