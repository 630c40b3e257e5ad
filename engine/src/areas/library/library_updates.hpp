#pragma once
// What a library published since a file copied from it, the acceptance of those versions, and the
// removal of a library's copies that nothing in the file uses any more.
#include <expected>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

// Copies of the import records behind a newer version, in record order; new variables of an
// extended collection come last in `variables`, with an empty `local` and version 0.
struct LibraryUpdates {
    std::vector<ImportedComponent> components;
    std::vector<ImportedRecord> styles;
    std::vector<ImportedRecord> collections;
    std::vector<ImportedRecord> variables;
    std::size_t size() const { return components.size() + styles.size() + collections.size() + variables.size(); }
};

LibraryUpdates lib_library_updates(const Document& doc, const PublishedLibrary& library);
// Copies the updates in again (instances keep their overrides), brings extending collections in
// line, records the version and name on the link and drops what nothing uses.
[[nodiscard]] std::expected<LibraryUpdates, CmdError> lib_accept_updates(Document& doc,
                                                                         const PublishedLibrary& library);
// Drops the library's records whose copies nothing uses, and those copies (components only from the
// store page).
[[nodiscard]] std::expected<void, CmdError> lib_remove_unused_copies(Document& doc, std::string_view library);

// The styles layers name (their five references, a text's base style and its runs' styles), all
// layers or only those outside the library store.
std::set<std::string> lib_styles_in_use(const Document& doc, bool outside_store);

struct LibrarySwap {
    std::vector<std::string> unmatched;
    std::size_t components = 0;
    std::size_t styles = 0;
    std::size_t variables = 0;
    bool removed = false;
};
// Re-points what the file uses of library `from` to the same names that `to` publishes.
[[nodiscard]] std::expected<LibrarySwap, CmdError> lib_swap_library(Document& doc, std::string_view from,
                                                                    const PublishedLibrary& to);

}  // namespace zelto
