// The loaded libraries as the panels see them.
#include "zelto/engine/library/library_loaded.hpp"

#include "areas/library/library_updates.hpp"

#include "zelto/document/library.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/library/library_assets.hpp"
#include "zelto/engine/library/library_cache.hpp"

namespace zelto {

// Answers the panels' questions about loaded libraries. lib_loaded_libraries follows the order of
// the enabled links and only consults the cache: a link is left out if it has no entry, a failed
// outcome, no document or another library's id. Reading a source is left to lib_refresh_library.
std::vector<LoadedLibrary> lib_loaded_libraries(const Engine& e, const Document& doc) {
    std::vector<LoadedLibrary> out;
    for (const LibraryLink& link : doc.libraries->enabled) {
        const LibraryCacheEntry* entry = lib_cache_lookup(e, link.path);
        if (!entry) continue;
        const auto* lib = std::get_if<std::shared_ptr<const PublishedLibrary>>(&entry->outcome);
        if (lib && *lib && (*lib)->document && (*lib)->manifest.id == link.id) out.push_back({link.path, *lib});
    }
    return out;
}

// The order is that of the variable list, not of the published set; without a list the result is
// empty.
std::vector<std::string> lib_published_variable_ids(const PublishedLibrary& library) {
    const auto [published, variables] = lib_published_variables(library);
    std::vector<std::string> out;
    if (!variables) return out;
    for (const Variable& v : *variables)
        if (published.contains(v.id)) out.push_back(v.id);
    return out;
}

std::size_t lib_pending_update_count(const Document& doc, const PublishedLibrary& library) {
    return lib_library_updates(doc, library).size();
}

// The result is dropped, so a failed read isn't reported to the caller.
void lib_refresh_library(Engine& e, std::string_view reference) {
    (void)lib_read_library_source(lib_engine_cache(e), reference, kLibraryFileCap);
}

}  // namespace zelto
