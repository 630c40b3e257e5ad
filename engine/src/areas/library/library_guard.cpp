// The read-only guard of library copies.
#include "areas/library/library_guard.hpp"

#include <limits>
#include <set>
#include <unordered_map>

#include "zelto/document/library.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/variables.hpp"

namespace zelto {

namespace {

template <class T, class List>
std::unordered_map<std::string_view, const T*> by_id(const List& list) {
    std::unordered_map<std::string_view, const T*> out;
    for (const T& x : list) out.try_emplace(x.id, &x);
    return out;
}

template <class T>
bool copy_changed(const std::vector<ImportedRecord>& records, const std::unordered_map<std::string_view, const T*>& a,
                  const std::unordered_map<std::string_view, const T*>& b) {
    for (const ImportedRecord& r : records) {
        auto x = a.find(r.local);
        auto y = b.find(r.local);
        const bool in_a = x != a.end(), in_b = y != b.end();
        if (in_a != in_b || (in_a && !(*x->second == *y->second))) return true;
    }
    return false;
}

template <class List>
bool lists_differ(const List& a, const List& b) {
    if (a.size() != b.size()) return true;
    auto it = b.begin();
    for (const auto& x : a)
        if (!(x == *it++)) return true;
    return false;
}

bool variables_touched(const Document& before, const Document& after) {
    const Libraries& libs = *after.libraries;
    if (libs.collections.empty() && libs.variables.empty()) return false;
    if (&*before.libraries != &libs) return false;
    const Variables& va = *before.variables;
    const Variables& vb = *after.variables;
    if (!lists_differ(va.collections, vb.collections) && !lists_differ(va.variables, vb.variables)) return false;
    if (copy_changed(libs.variables, by_id<Variable>(va.variables), by_id<Variable>(vb.variables))) return true;
    if (copy_changed(libs.collections, by_id<Collection>(va.collections), by_id<Collection>(vb.collections)))
        return true;
    std::set<std::string_view> copied_collections, copied_variables;
    for (const ImportedRecord& r : libs.collections) copied_collections.insert(r.local);
    for (const ImportedRecord& r : libs.variables) copied_variables.insert(r.local);
    for (const Variable& v : vb.variables)
        if (copied_collections.contains(v.collection) && !copied_variables.contains(v.id)) return true;
    return false;
}

std::optional<NodeId> store_of(const Document& doc) {
    const std::optional<NodeId> id = doc.libraries->store;
    if (!id) return std::nullopt;
    const Node* n = doc_node(doc, *id);
    if (!n || !doc_is_page(*n) || n->parent) return std::nullopt;
    if (std::ranges::find(doc.pages, *id) != doc.pages.end()) return std::nullopt;
    return id;
}

// Whether the walk up from the layer reaches the store page; `strictly` leaves the page itself out.
bool under_store(const Document& doc, NodeId id, NodeId store, bool strictly) {
    if (strictly && id == store) return false;
    NodeId cur = id;
    for (std::size_t i = 0; i < kPageOfLimit; ++i) {
        if (cur == store) return true;
        const Node* n = doc_node(doc, cur);
        if (!n || doc_is_page(*n) || !n->parent) return false;
        cur = *n->parent;
    }
    return false;
}

}  // namespace

std::optional<std::string> lib_guard_library_copies(std::string_view command, const Document& before,
                                                    const Document& after) {
    if (command.starts_with("library.")) return std::nullopt;
    // Undo and redo only bring back states the document held, such as those before and after a
    // library command changed its copies.
    if (command == "edit.undo" || command == "edit.redo") return std::nullopt;
    // Pastes and file imports bring copies of their own; a copy that was there before stays read-only.
    const bool brings_copies = command.starts_with("edit.paste") || command == "file.import";
    if (!brings_copies && variables_touched(before, after)) return std::string(kLibraryCopyRefusal);
    std::optional<NodeId> store = store_of(after);
    if (!store) store = store_of(before);
    if (!store) return std::nullopt;
    // The layers the command wrote: marked ones, and every record that differs from before (the
    // executor's passes may have taken the marks already); shared parts of the maps are skipped.
    std::set<NodeId> written;
    for (NodeId id : after.changed.ids()) written.insert(id);
    if (auto diff = doc_diff_node_ids(after, before.nodes, std::numeric_limits<std::uint64_t>::max()))
        written.insert(diff->begin(), diff->end());
    for (NodeId id : written) {
        if (doc_node(before, id) && under_store(before, id, *store, brings_copies))
            return std::string(kLibraryCopyRefusal);
        if (!brings_copies && doc_node(after, id) && under_store(after, id, *store, false))
            return std::string(kLibraryCopyRefusal);
    }
    return std::nullopt;
}

}  // namespace zelto
