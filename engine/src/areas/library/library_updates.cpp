// Pending updates of a library and their acceptance.
#include "areas/library/library_updates.hpp"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "areas/components/library_routines.hpp"
#include "areas/library/library_import.hpp"
#include "zelto/document/library.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/variables/var_rules.hpp"

namespace zelto {

namespace {

template <class Entry>
std::set<std::string> keys_of(const std::vector<Entry>& list) {
    std::set<std::string> out;
    for (const Entry& e : list) out.insert(e.key);
    return out;
}

}  // namespace

LibraryUpdates lib_library_updates(const Document& doc, const PublishedLibrary& library) {
    LibraryUpdates out;
    const LibraryManifest& m = library.manifest;
    const Libraries& libs = *doc.libraries;
    // Asset versions by id, the first listing of an id counting: sorted once, not searched per copy.
    std::vector<std::pair<NodeId, std::uint64_t>> versions;
    for (const ImportedComponent& c : libs.components) {
        if (c.library != m.id || !doc_node(doc, c.root)) continue;
        if (versions.empty()) {
            versions.reserve(m.components.size());
            for (const LibraryAsset& a : m.components) versions.emplace_back(a.id, a.version);
            std::ranges::stable_sort(versions, {}, &std::pair<NodeId, std::uint64_t>::first);
        }
        const auto it = std::ranges::lower_bound(versions, c.key, {}, &std::pair<NodeId, std::uint64_t>::first);
        if (it != versions.end() && it->first == c.key && c.version < it->second) out.components.push_back(c);
    }
    for (const ImportedRecord& r : libs.styles)
        if (lib_update_available(r, m.id, *doc.styles, m.styles)) out.styles.push_back(r);
    for (const ImportedRecord& r : libs.collections)
        if (lib_update_available(r, m.id, doc.variables->collections, m.collections)) out.collections.push_back(r);
    for (const ImportedRecord& r : libs.variables)
        if (lib_update_available(r, m.id, doc.variables->variables, m.variables)) out.variables.push_back(r);
    // Variables new to a library collection that a collection of this file extends.
    std::set<std::string> extended;
    for (const Collection& c : doc.variables->collections) {
        if (!c.extends) continue;
        for (const ImportedRecord& r : libs.collections)
            if (r.local == *c.extends) {
                if (r.library == m.id) extended.insert(r.key);
                break;
            }
    }
    if (extended.empty() || !library.document) return out;
    std::set<std::string_view> published;
    for (const LibraryVariable& v : m.variables)
        if (v.published) published.insert(v.id);
    for (const Variable& v : library.document->variables->variables) {
        if (!published.contains(v.id)) continue;
        LibraryVariable entry;
        entry.id = v.id;
        entry.collection = v.collection;
        if (lib_new_extended_variable(entry, extended, m.id, libs.variables, doc.variables->variables))
            out.variables.push_back(ImportedRecord{m.id, v.id, {}, 0});
    }
    return out;
}

std::expected<LibraryUpdates, CmdError> lib_accept_updates(Document& doc, const PublishedLibrary& library) {
    LibraryUpdates updates = lib_library_updates(doc, library);
    if (!updates.components.empty()) {
        std::vector<NodeId> ids;
        for (const ImportedComponent& c : updates.components) ids.push_back(c.key);
        if (auto r = lib_import_components(doc, library, ids, true); !r) return std::unexpected(r.error());
    }
    if (!updates.styles.empty()) (void)lib_import_styles(doc, library, keys_of(updates.styles), true);
    if (!updates.variables.empty() || !updates.collections.empty())
        (void)lib_import_variables(doc, library, keys_of(updates.variables), keys_of(updates.collections), true);
    var_sync_extended_collections(doc);
    const LibraryManifest& m = library.manifest;
    const auto& enabled = doc.libraries->enabled;
    if (auto it = std::ranges::find_if(enabled, [&](const LibraryLink& l) { return l.id == m.id; }); it != enabled.end()) {
        const auto at = static_cast<std::size_t>(it - enabled.begin());
        if (it->version != m.version || it->name != m.name) {
            LibraryLink& link = doc_libraries_make_mut(doc).enabled[at];
            link.version = m.version;
            link.name = m.name;
        }
    }
    if (auto r = lib_remove_unused_copies(doc, m.id); !r) return std::unexpected(r.error());
    return updates;
}

}  // namespace zelto
