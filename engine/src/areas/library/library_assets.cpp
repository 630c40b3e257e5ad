// Publishable assets, the default offer, published variables and absolute library paths.
#include "zelto/engine/library/library_assets.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "zelto/document/library.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/routines/component_queries.hpp"

namespace zelto {

namespace {

// Decides which components, styles and collections of a document can be published, and which of
// them are offered by default given the last manifest. The offer starts from the publishable set
// and drops hidden names and whatever was left unpublished before. Two further helpers give a
// library's published variable ids and turn a path into an absolute one.
bool is_copy(const std::vector<ImportedRecord>& records, std::string_view local) {
    return std::ranges::any_of(records, [&](const ImportedRecord& r) { return r.local == local; });
}

// A component inside a set does not count by itself, because the set stands for it. One whose
// parent is not in the document does count.
bool is_candidate(const Document& doc, const Node& n) {
    if (n.is<ComponentSetKind>()) return true;
    if (!n.is<ComponentKind>()) return false;
    if (!n.parent) return true;
    const Node* parent = doc_node(doc, *n.parent);
    return !parent || !parent->is<ComponentSetKind>();
}

// Kept unless the last manifest lists it unpublished under a visible name.
template <class Entries, class Same>
bool kept_by_last(const LibraryManifest* last, const Entries& entries, Same same) {
    if (!last) return true;
    // If the last manifest has "Card" unpublished, it stays out. If it has "_Card" unpublished,
    // the name was hidden then, so the asset is offered again once it is called "Card".
    for (const auto& e : entries)
        if (same(e)) return e.published || (!e.name.empty() && lib_is_hidden_name(e.name));
    // An asset the last manifest does not list is new, and is offered.
    return true;
}

template <class List>
auto find_by_id_or_name(const List& list, std::string_view text) {
    return std::ranges::find_if(list, [&](const auto& x) { return x.id == text || x.name == text; });
}

}  // namespace

// An empty name is not hidden.
bool lib_is_hidden_name(std::string_view name) { return name.starts_with('.') || name.starts_with('_'); }

PublishableAssets lib_publishable_assets(const Document& doc) {
    PublishableAssets out;
    for (const auto& [id, ref] : doc.nodes) {
        const Node& n = *ref;
        if (!is_candidate(doc, n)) continue;
        if (doc_is_in_library_store(doc, id)) continue;
        if (comp_is_inside_instance(doc, id)) continue;
        // Only a node that is its own asset root is listed, so nothing nested in another asset
        // appears twice.
        if (lib_asset_root(doc, id) != id) continue;
        out.components.push_back(id);
    }
    // Styles recorded as imported are local copies from another library and are not this
    // document's to publish.
    for (const Style& s : *doc.styles)
        if (!is_copy(doc.libraries->styles, s.id)) out.styles.push_back(s.id);
    for (const Collection& c : doc.variables->collections)
        if (!is_copy(doc.libraries->collections, c.id)) out.collections.push_back(c.id);
    return out;
}

PublishableAssets lib_default_publish_offer(const Document& doc, const LibraryManifest* last) {
    const PublishableAssets all = lib_publishable_assets(doc);
    PublishableAssets out;
    for (NodeId id : all.components) {
        const Node* n = doc_node(doc, id);
        // The current name is tested first, so a hidden asset stays out even if it was published
        // last time.
        if (!n || lib_is_hidden_name(n->name)) continue;
        if (last && !kept_by_last(last, last->components, [&](const LibraryAsset& a) { return a.id == id; })) continue;
        out.components.push_back(id);
    }
    for (const std::string& id : all.styles) {
        const auto s = find_by_id_or_name(*doc.styles, id);
        if (s == doc.styles->end() || lib_is_hidden_name(s->name)) continue;
        if (last && !kept_by_last(last, last->styles, [&](const LibraryStyle& e) { return e.id == id; })) continue;
        out.styles.push_back(id);
    }
    const auto& collections = doc.variables->collections;
    for (const std::string& id : all.collections) {
        const auto c = find_by_id_or_name(collections, id);
        if (c == collections.end() || lib_is_hidden_name(c->name)) continue;
        if (last && !kept_by_last(last, last->collections, [&](const LibraryCollection& e) { return e.id == id; }))
            continue;
        out.collections.push_back(id);
    }
    return out;
}

std::pair<std::set<std::string>, const VariableList*> lib_published_variables(const PublishedLibrary& library) {
    std::set<std::string> ids;
    for (const LibraryVariable& v : library.manifest.variables)
        if (v.published) ids.insert(v.id);
    // The list is not copied: the pointer leads into the library's document and is valid only
    // while that lives. It is null when the library has no document.
    return {std::move(ids), library.document ? &library.document->variables->variables : nullptr};
}

std::string lib_absolute_path(std::string_view path) {
    // An empty path or one with a NUL inside is returned as it came.
    if (path.empty() || path.find('\0') != std::string_view::npos) return std::string(path);
    std::error_code ec;
    // The error code overload reports failure without throwing, and the path is then returned
    // unchanged.
    const std::filesystem::path abs = std::filesystem::absolute(std::filesystem::path(path), ec);
    if (ec) return std::string(path);
    // Normalising works on the text alone, so "/a/b/../c" becomes "/a/c" without following
    // symbolic links.
    return abs.lexically_normal().string();
}

}  // namespace zelto
