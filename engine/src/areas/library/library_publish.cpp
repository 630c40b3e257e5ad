// Publishing: the library document and the manifest with per-asset versions.
#include "areas/library/library_publish.hpp"
#include "zelto/engine/library/publish_pending.hpp"

#include <algorithm>
#include <limits>
#include <set>
#include <unordered_map>

#include <fmt/format.h>

#include "areas/components/library_routines.hpp"
#include "areas/library/library_closure.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/document/enum_names.hpp"
#include "zelto/document/image_keys.hpp"
#include "zelto/document/library.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/format/image_store.hpp"

namespace zelto {

namespace {


// Builds a library from a document: a separate document holding the offered assets with all they
// depend on, and a manifest that gives each asset a version. lib_build_library_version gathers
// layers, styles and variables, copies them under their own ids and then has the manifest compare
// them with the previous publish. lib_publish_library returns the result or refuses when nothing
// changed, while lib_publish_pending runs the same build only to answer whether something did.
// Layers and records must be in the library document before the manifest is made, since it reads
// them from there.
CmdError refused(std::string reason) { return CmdError::unavailable("library.publish", std::move(reason)); }

// Stays at the maximum instead of wrapping to 0, which would make a later version look older or
// hand out ids again from the start.
std::uint64_t saturating_next(std::uint64_t v) { return v == std::numeric_limits<std::uint64_t>::max() ? v : v + 1; }

// The copied layers on the "Library" page, each root where it sat on its page.
std::expected<void, CmdError> copy_roots(const Document& doc, Document& lib, const std::vector<NodeId>& roots) {
    // The subtrees are listed before anything is added to `lib`, because their highest id has to
    // be known before the page takes an id.
    std::vector<std::vector<NodeId>> lists;
    lists.reserve(roots.size());
    NodeId top = 0;
    for (NodeId root : roots) {
        lists.push_back(doc_subtree_ids(doc, root));
        for (NodeId id : lists.back()) top = std::max(top, id);
    }
    // Copied layers keep their ids, so new ids must start above them. With a highest id of 240 the
    // next one becomes 241, and the page added below can't collide with a layer.
    if (top >= lib.next_id) lib.next_id = saturating_next(top);
    const NodeId starter = lib.pages.front();
    auto page = doc_add_page(lib, "Library");
    if (!page) return std::unexpected(cmd_error_from_doc(page.error()));
    // The starter page goes before the layers arrive, as one of them may have the same id. It goes
    // only after the new page exists, so the document isn't left without a page, and
    // `current_page` is then moved off the removed one.
    if (auto r = doc_remove_node(lib, starter); !r) return std::unexpected(cmd_error_from_doc(r.error()));
    lib.current_page = *page;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        std::vector<Node> records;
        // Mapping each id to itself makes the insert keep it. Versions are compared by id from one
        // publish to the next, and a paste into the publishing file finds its originals by these
        // ids.
        std::map<NodeId, NodeId> same;
        records.reserve(lists[i].size());
        for (NodeId id : lists[i]) {
            const Node* n = doc_node(doc, id);
            if (!n) continue;
            records.push_back(*n);
            same.emplace(id, id);
        }
        if (records.empty()) continue;
        // The root's parent is now the page, so its transform must include those of its former
        // parents. A component at (10, 0) in a plain frame at (100, 50) lands at (110, 50).
        records.front().transform = doc_node_world_transform(doc, roots[i]);
        if (auto r = doc_insert_remapped(lib, records, same, roots[i], *page); !r)
            return std::unexpected(cmd_error_from_doc(r.error()));
    }
    return {};
}

// Offered collections' visible variables, bound ones and those offered styles bind, closed over aliases.
std::set<std::string> taken_variables(const Document& doc, const PublishableAssets& offer,
                                      const std::set<std::string>& bound) {
    // The list is used as a stack. Bound variables go on top and are taken first, so if the limit
    // is reached it cuts the merely offered ones before those the assets need.
    const std::set<std::string> offered(offer.collections.begin(), offer.collections.end());
    const VariableList& all = doc.variables->variables;
    std::vector<std::string> list;
    std::vector<std::string> start;
    for (const Variable& v : all)
        if (offered.contains(v.collection) && !v.hiddenFromPublishing) start.push_back(v.id);
    // Sorting makes the choice at the limit independent of the order of variables in the document.
    std::ranges::sort(start);
    list.insert(list.end(), start.begin(), start.end());
    list.insert(list.end(), bound.begin(), bound.end());
    // A reference may hold an id or a name; an id match wins, and among equal names the first
    // variable does. The keys are views into the document's own strings, so it mustn't change
    // while the maps live.
    std::unordered_map<std::string_view, const Variable*> by_id, by_name;
    for (const Variable& v : all) {
        by_id.try_emplace(v.id, &v);
        by_name.try_emplace(v.name, &v);
    }
    std::set<std::string> taken;
    while (!list.empty()) {
        const std::string entry = std::move(list.back());
        list.pop_back();
        auto it = by_id.find(entry);
        const Variable* v = it != by_id.end() ? it->second : nullptr;
        if (!v)
            if (auto n = by_name.find(entry); n != by_name.end()) v = n->second;
        // Skipping what is already taken also ends alias cycles: with a -> b -> a, the second a is
        // dropped. An entry that matches no variable is ignored.
        if (!v || taken.size() >= kLibClosureLimit || taken.contains(v->id)) continue;
        taken.insert(v->id);
        // Modes can alias different variables, so the values of all modes are followed.
        for (const auto& [mode, value] : v->values)
            if (const auto* alias = std::get_if<VariableAlias>(&value)) list.push_back(alias->id);
    }
    return taken;
}

// Records keep the document's order. Hidden or unoffered ones are copied as well when they were
// taken; the manifest marks them as not published.
void copy_records(const Document& doc, Document& lib, const std::set<std::string>& styles,
                  const std::set<std::string>& variables, const std::set<std::string>& collections) {
    auto& out_styles = lib.styles.mut();
    for (const Style& s : *doc.styles)
        if (styles.contains(s.id)) out_styles.push_back(s);
    Variables& out = lib.variables.mut();
    for (const Collection& c : doc.variables->collections)
        if (collections.contains(c.id)) out.collections.push_back(c);
    for (const Variable& v : doc.variables->variables)
        if (variables.contains(v.id)) out.variables.push_back(v);
    // Images come last because the keys in use are read from the library itself, after its layers
    // and styles are in. A key the document has no entry for is skipped.
    auto& images = lib.image_index.mut();
    for (const std::string& key : doc_used_image_keys(lib))
        if (auto it = doc.image_index->find(key); it != doc.image_index->end()) images.emplace(key, it->second);
}

template <class T, class List>
const T* find_id(const List& list, std::string_view id) {
    for (const T& x : list)
        if (x.id == id) return &x;
    return nullptr;
}

// The previous asset version when the manifest lists the id and the previous copy equals the new one.
template <class Entry, class Record, class List>
std::uint64_t kept_version(const std::vector<Entry>* entries, const Record& now, const List* before_list,
                           std::uint64_t version) {
    // Returns the old number only for an asset that is listed and unchanged. When version 5 is
    // published, a style last changed in 3 stays at 3 if equal and gets 5 if edited. A first
    // publish has nothing to compare and gives the new version.
    if (!entries || !before_list) return version;
    const Entry* e = find_id<Entry>(*entries, now.id);
    if (!e) return version;
    const Record* before = find_id<Record>(*before_list, now.id);
    return before && *before == now ? e->version : version;
}

std::string style_type(const Style& s) {
    return std::visit([](const auto& k) { return std::string(std::decay_t<decltype(k)>::kName); }, s.kind);
}

// Expects `lib` to be filled already. `doc` supplies only the default name and part of the seed
// for a new id.
LibraryManifest manifest_of(const Document& doc, const Document& lib, const PublishedLibrary* previous,
                            const std::vector<NodeId>& roots, const LibPublishRequest& req) {
    LibraryManifest m;
    const PublishableAssets& offer = *req.offer;
    m.version = previous ? saturating_next(previous->manifest.version) : 1;
    const Document* before = previous ? previous->document.get() : nullptr;
    const LibraryManifest* last = previous ? &previous->manifest : nullptr;
    const std::set<NodeId> published(offer.components.begin(), offer.components.end());
    std::optional<PreviousPublish> prev;
    // Comparing a component takes both its old entry and its old layers, so `prev` is set only
    // when both exist.
    if (last && before) prev = PreviousPublish{&last->components, before};
    for (NodeId root : roots)
        if (auto a = lib_publish_asset_entry(root, lib, prev, m.version, published)) m.components.push_back(*a);
    // The last field of each style entry tells offered styles from those that came along because a
    // layer uses them.
    const std::set<std::string> styles(offer.styles.begin(), offer.styles.end());
    for (const Style& s : *lib.styles)
        m.styles.push_back(LibraryStyle{s.id, s.name, style_type(s),
                                        kept_version(last ? &last->styles : nullptr, s,
                                                     before ? &*before->styles : nullptr, m.version),
                                        styles.contains(s.id)});
    const std::set<std::string> collections(offer.collections.begin(), offer.collections.end());
    for (const Collection& c : lib.variables->collections)
        m.collections.push_back(LibraryCollection{c.id, c.name,
                                                  kept_version(last ? &last->collections : nullptr, c,
                                                               before ? &before->variables->collections : nullptr,
                                                               m.version),
                                                  collections.contains(c.id)});
    // The same rule as kept_version, with the previous variables indexed by id so that a long list
    // isn't searched again for each one.
    std::unordered_map<std::string_view, const Variable*> before_vars;
    if (before)
        for (const Variable& v : before->variables->variables) before_vars.try_emplace(v.id, &v);
    for (const Variable& v : lib.variables->variables) {
        std::uint64_t version = m.version;
        if (last)
            if (const LibraryVariable* e = find_id<LibraryVariable>(last->variables, v.id))
                if (auto b = before_vars.find(v.id); b != before_vars.end() && *b->second == v) version = e->version;
        m.variables.push_back(LibraryVariable{v.id, v.name, v.collection, std::string(doc_variable_type_name(v.resolvedType)),
                                              version, collections.contains(v.collection) && !v.hiddenFromPublishing});
    }
    const std::uint64_t now_ns = req.now_ns > 0 ? static_cast<std::uint64_t>(req.now_ns) : 0;
    // The id stays the same over all versions, because links and import records find the library
    // by it. A first publish hashes name, time, tab number and layer count and keeps the first 16
    // hex digits.
    if (previous) {
        m.id = previous->manifest.id;
    } else {
        const std::string seed = fmt::format("{}|{}|{}|{}", doc.name, now_ns, req.tab_number, doc.nodes.size());
        m.id = file_sha256_hex({reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size()}).substr(0, 16);
    }
    m.name = req.name.empty() ? doc.name : req.name;
    // A given description wins even when it is empty, which is how one is cleared; no description
    // at all keeps the previous one.
    m.description = req.description ? *req.description : previous ? previous->manifest.description : std::string();
    // Nanoseconds become whole seconds, so 2,500,000,000 is stored as 2. A negative clock value
    // has already become 0.
    m.time = now_ns / 1'000'000'000;
    return m;
}

// Content changes show through the asset entries. If the last version was 4, an edited style's
// entry now says 5 and the manifests differ, though the library's own version and time are
// ignored. `a` is a copy, so the caller's manifest stays as it was.
bool same_but_version_and_time(LibraryManifest a, const LibraryManifest& b) {
    a.version = b.version;
    a.time = b.time;
    return a == b;
}

}  // namespace

namespace {

// The library and its manifest, also when they are those of the last publish.
std::expected<PublishedLibrary, CmdError> lib_build_library_version(const Document& doc,
                                                                    const PublishedLibrary* previous,
                                                                    const LibPublishRequest& req) {
    const PublishableAssets& offer = *req.offer;
    if (offer.empty()) return std::unexpected(refused("nothing to publish: the file has no components, styles or variables to offer"));
    // The closure adds components that offered ones depend on, so instances inside the library
    // find their mains there.
    const std::vector<NodeId> roots = lib_component_closure(doc, offer.components);
    Document lib = new_empty_document(req.name.empty() ? doc.name : req.name);
    if (auto r = copy_roots(doc, lib, roots); !r) return std::unexpected(r.error());
    std::set<std::string> styles = lib_used_style_ids(doc, roots);
    styles.insert(offer.styles.begin(), offer.styles.end());
    auto [bound, moded] = lib_used_variable_refs(doc, roots);
    // Variables that copied styles bind travel with them, so an importer can map their bindings.
    for (const Style& s : *doc.styles)
        if (styles.contains(s.id))
            for (const auto& [field, variable] : s.bound) bound.insert(variable);
    const std::set<std::string> variables = taken_variables(doc, offer, bound);
    // Besides the offered collections, this takes those the copied layers refer to directly and
    // that of each taken variable, so no variable arrives without its collection.
    std::set<std::string> collections(offer.collections.begin(), offer.collections.end());
    collections.insert(moded.begin(), moded.end());
    for (const Variable& v : doc.variables->variables)
        if (variables.contains(v.id)) collections.insert(v.collection);
    copy_records(doc, lib, styles, variables, collections);
    lib.changed.clear();
    LibraryManifest m = manifest_of(doc, lib, previous, roots, req);
    return PublishedLibrary{std::move(m), std::make_shared<const Document>(std::move(lib))};
}

}  // namespace

// `previous` may be null for a first publish, which is never refused as unchanged. `doc` isn't
// modified; storing the returned library is up to the caller.
std::expected<std::shared_ptr<const PublishedLibrary>, CmdError> lib_publish_library(const Document& doc,
                                                                                     const PublishedLibrary* previous,
                                                                                     const LibPublishRequest& req) {
    auto lib = lib_build_library_version(doc, previous, req);
    if (!lib) return std::unexpected(lib.error());
    if (previous && same_but_version_and_time(lib->manifest, previous->manifest))
        return std::unexpected(refused(fmt::format("no changes to publish since version {}", previous->manifest.version)));
    return std::make_shared<const PublishedLibrary>(std::move(*lib));
}

// Does a full build each time it is asked, so its cost grows with the size of what is offered.
bool lib_publish_pending(const Document& doc, const PublishableAssets& offer,
                         const std::optional<std::string>& description) {
    const PublishedLibrary* previous = doc.published_library.get();
    // An empty offer is never pending, and without an earlier publish anything offered is.
    if (!previous || offer.empty()) return !offer.empty();
    // Time and tab number can be 0: the comparison ignores the time, and the id comes from the
    // previous manifest, so neither reaches the answer.
    const LibPublishRequest req{&offer, description, 0, 0, {}};
    auto lib = lib_build_library_version(doc, previous, req);
    // A library that can't be built is the publish command's to explain.
    return !lib || !same_but_version_and_time(lib->manifest, previous->manifest);
}

}  // namespace zelto
