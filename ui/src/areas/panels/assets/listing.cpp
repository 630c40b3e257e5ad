// The assets listing: the query, grouping by folder, the libraries' fingerprint, the build from the
// document and the library cache, and the subtree identity test of the thumbnails.
#include <algorithm>

#include "zelto/base/siphash.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/unicode_text.hpp"
#include "zelto/engine/components/lib_assets.hpp"
#include "zelto/engine/components/local_components.hpp"
#include "zelto/engine/library/library_loaded.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/assets/assets.hpp"

namespace zelto::shell {

namespace {

// Caps the nodes asset_subtree_unchanged visits. A larger subtree is reported as changed, which
// costs a needless render but never leaves a stale thumbnail. Exactly 20,000 nodes still pass,
// since the limit is tested only while nodes remain on the stack.
constexpr std::size_t kSubtreeCompareLimit = 20'000;

bool is_ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// One non-ASCII byte sends the whole string through the Unicode lowering; pure ASCII is lowered in
// place on a copy. Both the query and the sort keys pass through here, so they fold case alike.
std::string lowered(std::string_view s) {
    if (!is_ascii(s)) return doc_unicode_lower(s);
    std::string out(s);
    for (char& c : out) c = lower_ascii(c);
    return out;
}

bool marked_hidden(std::string_view name) { return name.starts_with('.') || name.starts_with('_'); }

// An item of a component through its asset path in its own document.
std::pair<std::string, AssetItem> item_of(const Document& doc, NodeId id, std::string name, bool is_set) {
    auto [folders, last] = lib_asset_path(doc, id);
    std::string folder;
    // Folders {"Icons", "Arrows"} become "Icons / Arrows"; an asset without folders keeps the
    // empty string as its folder.
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (i) folder += " / ";
        folder += folders[i];
    }
    AssetItem item;
    // The label falls back to the full name when the path has no last part. This and the hidden
    // test both read name, so they must stay above the line that moves it away.
    item.label = last.empty() ? name : std::move(last);
    item.hidden = marked_hidden(name);
    item.name = std::move(name);
    item.component = id;
    item.is_set = is_set;
    return {std::move(folder), std::move(item)};
}

// The section of one enabled library; the number of its pending updates.
std::uint64_t library_section(LibrarySection& s, const Document& doc, const LibraryLink& link,
                              const LibraryCacheEntry* entry, std::string_view query) {
    // With no cache entry the section stays as the caller filled it: the link's name, no error, no
    // assets and no pending updates.
    if (!entry) return 0;
    if (const auto* err = std::get_if<std::string>(&entry->outcome)) {
        s.error = *err;
        return 0;
    }
    const auto* lib = std::get_if<std::shared_ptr<const PublishedLibrary>>(&entry->outcome);
    if (!lib || !*lib) return 0;
    const PublishedLibrary& l = **lib;
    // Tested before the manifest's name is taken over, so on a mismatch the section still shows
    // the name stored in the link and the other library's name appears only in the error.
    if (l.manifest.id != link.id) {
        s.error = ui_tr_fmt("The file now holds another library (\"{name}\")", {{"name", l.manifest.name}});
        return 0;
    }
    s.name = l.manifest.name;
    s.document = l.document;
    if (!l.document) return 0;
    std::vector<std::pair<std::string, AssetItem>> items;
    for (const LibraryAsset& a : l.manifest.components)
        if (a.published && asset_name_matches(a.name, query)) items.push_back(item_of(*l.document, a.id, a.name, a.set));
    s.groups = asset_group_items(link.id, std::move(items));
    // Styles come in the library document's order, and one is listed only if the manifest has an
    // entry with the same id that is marked published.
    for (const Style& st : *l.document->styles) {
        const bool published = std::any_of(l.manifest.styles.begin(), l.manifest.styles.end(),
                                           [&](const LibraryStyle& m) { return m.published && m.id == st.id; });
        if (published && asset_name_matches(st.name, query)) s.styles.push_back({st.kind, st.id, st.name});
    }
    // The count ignores the query, so searching does not change the number of pending updates.
    return lib_pending_update_count(doc, l);
}

}  // namespace

// Produces the form asset_name_matches expects: "  Button " becomes "button", and a search of
// blanks becomes empty, which matches every name.
std::string asset_query(std::string_view search) { return lowered(unicode_trim(search)); }

// Substring test that folds only the name; the query must already be lowered, as a capital in it
// would never match an ASCII name.
bool asset_name_matches(std::string_view name, std::string_view query) {
    if (query.empty()) return true;
    if (!is_ascii(name)) return doc_unicode_lower(name).find(query) != std::string::npos;
    if (query.size() > name.size()) return false;
    // Compares without allocating a lowered copy. A query with non-ASCII bytes simply finds
    // nothing here, because the name is all ASCII.
    return std::search(name.begin(), name.end(), query.begin(), query.end(),
                       [](char a, char b) { return lower_ascii(a) == b; }) != name.end();
}

std::vector<AssetGroup> asset_group_items(std::string_view library, std::vector<std::pair<std::string, AssetItem>> items) {
    struct Keyed {
        std::string folder, label;
        std::size_t at;
    };
    // Lowered keys are built once per item and sorted in its place, with the index leading back to
    // it. The items must stay unmoved until the sort is over, since the comparison reads their
    // component ids to break ties.
    std::vector<Keyed> keys;
    keys.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) keys.push_back({lowered(items[i].first), lowered(items[i].second.label), i});
    std::stable_sort(keys.begin(), keys.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.folder != b.folder) return a.folder < b.folder;
        if (a.label != b.label) return a.label < b.label;
        return items[a.at].second.component < items[b.at].second.component;
    });
    std::vector<AssetGroup> out;
    for (const Keyed& k : keys) {
        auto& [folder, item] = items[k.at];
        if (out.empty() || out.back().label != folder) {
            AssetGroup g;
            // The library prefix keeps equal folder names apart: "Icons" in library "a" has the
            // key "a/Icons", while among the local components, passed with an empty library, it is
            // "/Icons".
            g.key = std::string(library) + "/" + folder;
            g.label = folder;
            out.push_back(std::move(g));
        }
        out.back().items.push_back(std::move(item));
    }
    return out;
}

// Hashes, in link order, each enabled library's id and cache state, so a reload, a new error text
// or a reordering gives another value. An empty lookup counts every library as not cached.
std::uint64_t asset_libraries_fingerprint(const Libraries& libs, const LibraryLookup& lookup) {
    detail::SipHasher<1, 3> h;
    for (const LibraryLink& link : libs.enabled) {
        h.write(link.id);
        // The byte 0xFF never occurs in valid UTF-8, so it marks where a text ends and adjoining
        // fields cannot run together.
        h.write_u8(0xFF);
        const LibraryCacheEntry* entry = lookup ? lookup(link.path) : nullptr;
        if (const auto* err = entry ? std::get_if<std::string>(&entry->outcome) : nullptr) {
            h.write(*err);
            h.write_u8(0xFF);
        } else if (entry) {
            h.write_u8(0x01);
            h.write_u64(entry->generation);
        } else {
            h.write_u8(0x00);
        }
    }
    return h.finish();
}

// The query must come from asset_query. It is moved into the result only at the end, after the
// last filter has used it.
AssetListing asset_listing_build(const Document& doc, std::uint64_t tab, std::uint64_t changes, std::string query,
                                 const LibraryLookup& lookup) {
    AssetListing out;
    out.tab = tab;
    out.changes = changes;
    out.fingerprint = asset_libraries_fingerprint(*doc.libraries, lookup);
    // Local components.
    std::vector<std::pair<std::string, AssetItem>> items;
    for (NodeId id : doc_local_components(doc)) {
        const Node* n = doc_node(doc, id);
        if (n && asset_name_matches(n->name, query)) items.push_back(item_of(doc, id, n->name, n->is<ComponentSetKind>()));
    }
    out.local = asset_group_items("", std::move(items));
    // Local styles, less the copies of library styles.
    for (const Style& s : *doc.styles)
        if (!doc_lib_imported_style(*doc.libraries, s.id) && asset_name_matches(s.name, query))
            out.styles.push_back({s.kind, s.id, s.name});
    // A section per enabled library; while searching only those with something to show.
    for (const LibraryLink& link : doc.libraries->enabled) {
        LibrarySection s;
        s.id = link.id;
        s.name = link.name;
        // Added before the section may be dropped, so libraries hidden by a search still count. A
        // library that has only an error is dropped too while searching.
        out.pending_updates += library_section(s, doc, link, lookup ? lookup(link.path) : nullptr, query);
        if (query.empty() || !s.groups.empty() || !s.styles.empty()) out.libraries.push_back(std::move(s));
    }
    out.query = std::move(query);
    return out;
}

// Compares node addresses, not contents: an untouched node is expected to be the same object in
// both documents. Children are looked up by id and checked separately, and a node missing from
// either document counts as a change.
bool asset_subtree_unchanged(const Document& old_doc, const Document& new_doc, NodeId node) {
    std::vector<NodeId> stack{node};
    std::size_t compared = 0;
    while (!stack.empty()) {
        if (compared == kSubtreeCompareLimit) return false;
        const NodeId id = stack.back();
        stack.pop_back();
        const Node* a = doc_node(old_doc, id);
        const Node* b = doc_node(new_doc, id);
        if (!a || !b || a != b) return false;
        ++compared;
        stack.insert(stack.end(), b->children.begin(), b->children.end());
    }
    return true;
}

}  // namespace zelto::shell
