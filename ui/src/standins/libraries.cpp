// Stand-in: the libraries (their cache, reader, server requests and commands) come later.
#include "zelto/ui/standins/libraries.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "zelto/base/ascii.hpp"
#include "zelto/document/library.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto::shell {

namespace {

bool marked(std::string_view name) { return name.starts_with('.') || name.starts_with('_'); }

// Whether an ancestor is an instance, a component, a set or the library store page.
bool nested_asset(const Document& doc, const Node& n) {
    const std::optional<NodeId> store = doc.libraries->store;
    const Node* up = &n;
    for (std::size_t depth = 0; up->parent && depth < 10'000; ++depth) {
        up = doc_node(doc, *up->parent);
        if (!up) return false;
        if (up->is<InstanceKind>() || up->is<ComponentKind>() || up->is<ComponentSetKind>()) return true;
        if (store && up->id == *store) return true;
    }
    return false;
}

bool unpublished_before(const PublishedLibrary* last, const auto& entries, auto same) {
    if (!last) return false;
    for (const auto& e : entries)
        if (same(e)) return !e.published && !marked(e.name);
    return false;
}

}  // namespace

namespace {

// What tests put into the stand-in cache, by engine and path; the interface thread alone reads it.
std::map<const Engine*, std::map<std::string, LibraryCacheEntry, std::less<>>>& filled() {
    static std::map<const Engine*, std::map<std::string, LibraryCacheEntry, std::less<>>> table;
    return table;
}

}  // namespace

LibraryCacheEntry library_cache_lookup_stand_in(const Engine& engine, std::string_view path) {
    if (const auto e = filled().find(&engine); e != filled().end())
        if (const auto it = e->second.find(path); it != e->second.end()) return it->second;
    return LibraryCacheEntry{std::string("libraries are not available in this build yet"), 1};
}

LibraryCacheStandInFill::LibraryCacheStandInFill(const Engine& engine) : engine_(&engine) {}

LibraryCacheStandInFill::~LibraryCacheStandInFill() { filled().erase(engine_); }

void LibraryCacheStandInFill::put(std::string path, std::shared_ptr<const PublishedLibrary> library) {
    auto& entries = filled()[engine_];
    LibraryCacheEntry& e = entries[std::move(path)];
    e.value = std::move(library);
    ++e.generation;
}

std::vector<LoadedLibrary> libraries_loaded_stand_in(const Engine& engine, const Document& doc) {
    std::vector<LoadedLibrary> out;
    for (const LibraryLink& link : doc.libraries->enabled) {
        const LibraryCacheEntry e = library_cache_lookup_stand_in(engine, link.path);
        const auto* lib = std::get_if<std::shared_ptr<const PublishedLibrary>>(&e.value);
        if (lib && *lib && (*lib)->document && (*lib)->manifest.id == link.id) out.push_back({link.path, *lib});
    }
    return out;
}

std::vector<std::string> lib_published_variables_stand_in(const PublishedLibrary& library) {
    std::vector<std::string> out;
    if (!library.document) return out;
    std::set<std::string_view> published;
    for (const LibraryVariable& v : library.manifest.variables)
        if (v.published) published.insert(v.id);
    for (const Variable& v : library.document->variables->variables)
        if (published.contains(v.id)) out.push_back(v.id);
    return out;
}

void library_read_stand_in(Engine&, std::string_view) {}

void library_refresh_team_stand_in(Engine&) {}

std::optional<std::string> library_active_edit_link_stand_in(const Engine&) { return std::nullopt; }

bool library_request_pending_stand_in(const Engine&, std::string_view) { return false; }

bool lib_is_server_link_stand_in(std::string_view path) {
    const std::string low = ascii_lower(path.substr(0, std::min<std::size_t>(path.size(), 8)));
    return low.starts_with("zelto://") || low.starts_with("ws://") || low.starts_with("wss://");
}

std::string lib_mask_link_token_stand_in(std::string_view link) {
    if (!lib_is_server_link_stand_in(link)) return std::string(link);
    const std::size_t at = link.find("token=");
    if (at == std::string_view::npos) return std::string(link);
    const std::size_t value = at + 6;
    const std::size_t end = link.find('&', value);
    return std::string(link.substr(0, value)) + "…" + std::string(end == std::string_view::npos ? "" : link.substr(end));
}

PublishCandidates lib_publishable_assets_stand_in(const Document& doc) {
    PublishCandidates out;
    for (const auto& [id, record] : doc.nodes) {
        const Node& n = *record;
        if ((n.is<ComponentKind>() || n.is<ComponentSetKind>()) && !nested_asset(doc, n)) out.components.push_back(id);
    }
    for (const Style& s : *doc.styles)
        if (!doc_lib_imported_style(*doc.libraries, s.id)) out.styles.push_back(s.id);
    for (const Collection& c : doc.variables->collections) {
        const bool copy = std::any_of(doc.libraries->collections.begin(), doc.libraries->collections.end(),
                                      [&](const ImportedRecord& r) { return r.local == c.id; });
        if (!copy) out.collections.push_back(c.id);
    }
    return out;
}

PublishCandidates lib_default_publish_selection_stand_in(const Document& doc, const PublishedLibrary* last) {
    const PublishCandidates all = lib_publishable_assets_stand_in(doc);
    PublishCandidates out;
    const LibraryManifest* m = last ? &last->manifest : nullptr;
    for (NodeId id : all.components) {
        const Node* n = doc_node(doc, id);
        if (!n || marked(n->name)) continue;
        if (m && unpublished_before(last, m->components, [&](const LibraryAsset& a) { return a.id == id; })) continue;
        out.components.push_back(id);
    }
    for (const std::string& id : all.styles) {
        const auto s = std::find_if(doc.styles->begin(), doc.styles->end(), [&](const Style& st) { return st.id == id; });
        if (s == doc.styles->end() || marked(s->name)) continue;
        if (m && unpublished_before(last, m->styles, [&](const LibraryStyle& e) { return e.id == id || e.name == id; }))
            continue;
        out.styles.push_back(id);
    }
    for (const std::string& id : all.collections) {
        const auto& cs = doc.variables->collections;
        const auto c = std::find_if(cs.begin(), cs.end(), [&](const Collection& x) { return x.id == id; });
        if (c == cs.end() || marked(c->name)) continue;
        if (m && unpublished_before(last, m->collections,
                                    [&](const LibraryCollection& e) { return e.id == id || e.name == id; }))
            continue;
        out.collections.push_back(id);
    }
    return out;
}

bool library_command_missing_stand_in(std::string_view id) {
    const CommandSpec* row = engine_command_lookup(id);
    return row == nullptr || row->handler == nullptr;
}

}  // namespace zelto::shell
