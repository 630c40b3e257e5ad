/*
 * Looks up library records by a linear search that returns the first match or null, and tests
 * whether any library data is present.
 */
#include "zelto/document/library.hpp"

namespace zelto {

// The pointer refers into the caller's vector, so changing that vector can invalidate it.
const ImportedRecord* doc_lib_imported_style(const Libraries& libs, std::string_view style_id) {
    for (const auto& s : libs.styles)
        if (s.local == style_id) return &s;
    return nullptr;
}

const LibraryLink* doc_lib_enabled_find(const Libraries& libs, std::string_view library_id) {
    for (const auto& l : libs.enabled)
        if (l.id == library_id) return &l;
    return nullptr;
}

bool doc_libraries_is_empty(const Libraries& libs) {
    return !libs.store && libs.enabled.empty() && libs.components.empty() && libs.styles.empty() &&
           libs.collections.empty() && libs.variables.empty();
}

}  // namespace zelto
