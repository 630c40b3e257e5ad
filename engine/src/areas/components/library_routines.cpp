/*
 * Answers questions about import records, published versions and asset pairs without changing any
 * document. The overloads for styles, variables and collections forward to shared templates, which
 * work because those types all have an `id`, and the manifest types a `version` too. The pairing
 * functions at the end build on each other's form: some make a pair of old and new ids, the others
 * send one half of a pair through an id map. An empty optional means that there is no counterpart.
 */
#include "areas/components/library_routines.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {
namespace {

// Matches by id alone; a local asset whose name equals `id` does not count here.
template <class List>
bool has_local(const List& locals, std::string_view id) {
    return std::ranges::any_of(locals, [&](const auto& t) { return t.id == id; });
}

// The target's own record wins: an incoming record with the same library and key is left out even
// if its version or local copy differs.
template <class List>
bool carry(const ImportedRecord& record, const List& locals, const std::vector<ImportedRecord>& records) {
    if (!has_local(locals, record.local)) return false;
    return std::ranges::none_of(
        records, [&](const ImportedRecord& r) { return r.library == record.library && r.key == record.key; });
}

// A record at version 3 has an update when the manifest lists 4, but not when it lists 3 or 2. A
// key that the manifest doesn't list gives no update either.
template <class List, class M>
bool update_available(const ImportedRecord& record, std::string_view library, const List& locals,
                      const std::vector<M>& manifest) {
    if (record.library != library || !has_local(locals, record.local)) return false;
    auto it = std::ranges::find_if(manifest, [&](const M& m) { return m.id == record.key; });
    return it != manifest.end() && record.version < it->version;
}

// Same records in the same order, the root compared as if it had not moved.
bool unchanged_since(NodeId id, const Document& doc, const Document& before) {
    // Comparing the id lists first settles added and removed layers, so that the loop can look up
    // one list of ids in both documents.
    const std::vector<NodeId> now = doc_subtree_ids(doc, id);
    if (now != doc_subtree_ids(before, id)) return false;
    for (NodeId n : now) {
        const Node* a = doc_node(doc, n);
        const Node* b = doc_node(before, n);
        if (!a || !b) return false;
        if (n == id) {
            // The old root takes on the new transform and parent in a copy, so only its other
            // fields can differ. Layers below the root get no such allowance: moving one of them
            // inside the component counts as a change.
            Node placed = *b;
            placed.transform = a->transform;
            placed.parent = a->parent;
            if (!doc_node_eq(placed, *a)) return false;
        } else if (!doc_node_eq(*b, *a)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool lib_import_record_carry(const ImportedRecord& record, const std::vector<Style>& target_locals,
                             const std::vector<ImportedRecord>& target_records) {
    return carry(record, target_locals, target_records);
}
bool lib_import_record_carry(const ImportedRecord& record, const VariableList& target_locals,
                             const std::vector<ImportedRecord>& target_records) {
    return carry(record, target_locals, target_records);
}
bool lib_import_record_carry(const ImportedRecord& record, const std::vector<Collection>& target_locals,
                             const std::vector<ImportedRecord>& target_records) {
    return carry(record, target_locals, target_records);
}

bool lib_update_available(const ImportedRecord& record, std::string_view library, const std::vector<Style>& locals,
                          const std::vector<LibraryStyle>& manifest) {
    return update_available(record, library, locals, manifest);
}
bool lib_update_available(const ImportedRecord& record, std::string_view library,
                          const VariableList& locals, const std::vector<LibraryVariable>& manifest) {
    return update_available(record, library, locals, manifest);
}
bool lib_update_available(const ImportedRecord& record, std::string_view library,
                          const std::vector<Collection>& locals, const std::vector<LibraryCollection>& manifest) {
    return update_available(record, library, locals, manifest);
}

bool lib_new_extended_variable(const LibraryVariable& variable, const std::set<std::string>& extended,
                               std::string_view library, const std::vector<ImportedRecord>& records,
                               const VariableList& locals) {
    if (!extended.contains(variable.collection)) return false;
    // A matching record alone is not enough: the variable it points to must still exist, found by
    // id or by name. After the local copy is deleted, the library variable therefore counts as new
    // again, although its record remains.
    for (const ImportedRecord& r : records) {
        if (r.library != library || r.key != variable.id) continue;
        if (std::ranges::any_of(locals, [&](const Variable& v) { return v.id == r.local || v.name == r.local; }))
            return false;
    }
    return true;
}

std::optional<LibraryAsset> lib_publish_asset_entry(NodeId id, const Document& doc,
                                                    std::optional<PreviousPublish> previous, std::uint64_t version,
                                                    const std::set<NodeId>& published) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::nullopt;
    // This publish's version holds unless an unchanged earlier entry is found. If a component last
    // changed in version 3, publishing version 5 keeps it at 3, so copies taken at 3 don't appear
    // outdated; a changed or newly added one gets 5.
    std::uint64_t v = version;
    // Both halves of the previous publish are needed: the asset list gives the old version, the
    // document the old content to compare with.
    if (previous && previous->assets && previous->document) {
        auto it = std::ranges::find_if(*previous->assets, [&](const LibraryAsset& a) { return a.id == id; });
        if (it != previous->assets->end() && unchanged_since(id, doc, *previous->document)) v = it->version;
    }
    // An id outside `published` still gets an entry, with the last field false. Only an id without
    // a node gets none.
    return LibraryAsset{id, n->name, n->is<ComponentSetKind>(), v, published.contains(id)};
}

// The second halves are compared and the first halves returned, and the first match wins: (a1,
// Red) against (b1, Blue), (b2, Red), (b3, Red) gives (a1, b2).
std::optional<std::pair<std::string, std::string>> lib_pair_by_name(const LibIdName& asset,
                                                                    const std::vector<LibIdName>& candidates) {
    for (const LibIdName& c : candidates)
        if (c.second == asset.second) return std::pair{asset.first, c.first};
    return std::nullopt;
}

std::optional<std::pair<std::string, std::string>> lib_pair_collection(
    const ImportedRecord& record, const std::vector<Collection>& locals, const std::vector<Collection>& target,
    const std::vector<LibraryCollection>& manifest) {
    // The record may point to its collection by id or by name, so the collection is looked up
    // first and its current name is used for the match.
    std::string name;
    auto local = std::ranges::find_if(
        locals, [&](const Collection& c) { return c.id == record.local || c.name == record.local; });
    if (local != locals.end()) name = local->name;
    for (const Collection& c : target) {
        if (c.name != name) continue;
        auto m = std::ranges::find_if(manifest, [&](const LibraryCollection& e) { return e.id == c.id; });
        // A target of the right name that is unpublished or not in the manifest is passed over,
        // and the search goes on to later ones of that name.
        if (m != manifest.end() && m->published) return std::pair{record.local, c.id};
    }
    return std::nullopt;
}

// An id that the map lacks gives no pair, rather than a pair with itself.
std::optional<std::pair<std::string, std::string>> lib_map_pair(const std::string& x, const LibIdMap& map) {
    auto it = map.find(x);
    if (it == map.end()) return std::nullopt;
    return std::pair{x, it->second};
}

// Follows the second half one step further: (a, b) with a map from b to c becomes (a, c), which
// joins two mappings into one.
std::optional<std::pair<std::string, std::string>> lib_map_pair(const std::pair<std::string, std::string>& p,
                                                                const LibIdMap& map) {
    auto it = map.find(p.second);
    if (it == map.end()) return std::nullopt;
    return std::pair{p.first, it->second};
}

// Replaces the first half and keeps the second: (a, b) with a map from a to z becomes (z, b).
std::optional<std::pair<std::string, std::string>> lib_map_pair_first(
    const std::pair<std::string, std::string>& p, const LibIdMap& map) {
    auto it = map.find(p.first);
    if (it == map.end()) return std::nullopt;
    return std::pair{it->second, p.second};
}

}  // namespace zelto
