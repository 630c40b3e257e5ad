// Moving a file from one library to another: copies of the same names in `to` replace those of
// `from`, instances keep their overrides, and what had no counterpart stays from `from`.
#include <fmt/format.h>

#include <map>

#include "areas/library/library_closure.hpp"
#include "zelto/base/json.hpp"
#include "areas/library/library_import.hpp"
#include "areas/library/library_updates.hpp"
#include "zelto/document/library.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/components/comp_ops.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/routines/component_queries.hpp"

namespace zelto {

namespace {

struct CollectionSwap {
    std::string id;
    TextMap modes;
};

std::vector<NodeId> top_level_instances(const Document& doc) {
    std::vector<NodeId> out;
    for (const auto& [id, ref] : doc.nodes)
        if (ref->is<InstanceKind>() && !doc_is_in_library_store(doc, id) && !comp_is_inside_instance(doc, id))
            out.push_back(id);
    return out;
}

template <class List>
const auto* find_by_id_or_name(const List& list, std::string_view key) {
    for (const auto& x : list)
        if (x.id == key || x.name == key) return &x;
    return static_cast<decltype(&*list.begin())>(nullptr);
}

bool published_collection(const LibraryManifest& m, std::string_view id) {
    return std::ranges::any_of(m.collections, [&](const LibraryCollection& c) { return c.published && c.id == id; });
}

// The main of an old component: a component root as it is, a set by its default variant; a variant
// of an old set by the new set's variant of its name.
std::optional<NodeId> new_main(const Document& doc, NodeId old_root, NodeId old, NodeId new_root) {
    const Node* root = doc_node(doc, new_root);
    if (!root) return std::nullopt;
    if (old == old_root || !root->is<ComponentSetKind>())
        return root->is<ComponentSetKind>() ? comp_set_default_variant(doc, new_root) : std::optional(new_root);
    const Node* o = doc_node(doc, old);
    for (NodeId c : root->children)
        if (const Node* n = doc_node(doc, c); n && o && n->is<ComponentKind>() && n->name == o->name) return c;
    return std::nullopt;
}

std::expected<void, CmdError> swap_components(Document& doc, std::string_view from, const PublishedLibrary& to,
                                              LibrarySwap& out) {
    const std::vector<NodeId> tops = top_level_instances(doc);
    std::set<NodeId> used;
    for (NodeId id : tops)
        if (auto root = lib_asset_root(doc, doc_node(doc, id)->as<InstanceKind>()->component)) used.insert(*root);
    std::vector<std::pair<NodeId, NodeId>> pairs;
    for (const ImportedComponent& c : doc.libraries->components) {
        if (c.library != from || !used.contains(c.root)) continue;
        const Node* root = doc_node(doc, c.root);
        if (!root) continue;
        const auto it = std::ranges::find_if(to.manifest.components,
                                             [&](const LibraryAsset& a) { return a.published && a.name == root->name; });
        if (it == to.manifest.components.end()) out.unmatched.push_back(fmt::format("component {}", root->name));
        else pairs.emplace_back(c.root, it->id);
    }
    if (pairs.empty()) return {};
    std::vector<NodeId> wanted;
    for (const auto& p : pairs) wanted.push_back(p.second);
    auto ids = lib_import_components(doc, to, wanted, false);
    if (!ids) return std::unexpected(ids.error());
    std::map<NodeId, NodeId> roots, mains;
    for (const auto& [old_root, to_id] : pairs) {
        const auto copy = ids->find(to_id);
        if (copy == ids->end()) continue;
        roots[old_root] = copy->second;
        std::vector<NodeId> olds{old_root};
        if (const Node* r = doc_node(doc, old_root); r && r->is<ComponentSetKind>()) olds = r->children;
        const std::size_t before = mains.size();
        for (NodeId old : olds) {
            if (auto target = new_main(doc, old_root, old, copy->second)) mains[old] = *target;
            else if (const Node* o = doc_node(doc, old)) out.unmatched.push_back(fmt::format("variant {}", o->name));
        }
        if (mains.size() > before) ++out.components;
    }
    for (NodeId id : tops) {
        const auto to_main = mains.find(doc_node(doc, id)->as<InstanceKind>()->component);
        if (to_main == mains.end()) continue;
        if (auto r = comp_swap_main(doc, id, to_main->second); !r) return std::unexpected(CmdError::message(r.error()));
        const Node* main = doc_node(doc, to_main->second);
        const ComponentKind* kind = main ? main->as<ComponentKind>() : nullptr;
        if (!kind) continue;
        InstanceKind& inst = *(*doc_node_mut(doc, id))->as_mut<InstanceKind>();
        for (const auto& [name, def] : kind->props) {
            if (!std::holds_alternative<PropInstanceSwap>(def)) continue;
            auto value = inst.props.find(name);
            if (value == inst.props.end()) continue;
            const std::optional<NodeId> old = lib_swap_value_id(value->second.json());
            if (!old) continue;
            if (auto m = mains.find(*old); m != mains.end()) value->second = DocValue(nlohmann::json(m->second));
            else if (auto r = roots.find(*old); r != roots.end()) value->second = DocValue(nlohmann::json(r->second));
        }
    }
    return {};
}

TextMap swap_styles(Document& doc, std::string_view from, const PublishedLibrary& to, LibrarySwap& out) {
    const std::set<std::string> used = lib_styles_in_use(doc, true);
    TextMap wanted;  // local id -> `to` id
    for (const ImportedRecord& r : doc.libraries->styles) {
        if (r.library != from || !used.contains(r.local)) continue;
        const Style* local = find_by_id_or_name(*doc.styles, r.local);
        if (!local) continue;
        const Style* match = nullptr;
        for (const LibraryStyle& e : to.manifest.styles) {
            if (!e.published || e.name != local->name) continue;
            const Style* s = find_by_id_or_name(*to.document->styles, e.id);
            if (s && s->kind.index() == local->kind.index()) {
                match = s;
                break;
            }
        }
        if (match) wanted[local->id] = match->id;
        else out.unmatched.push_back(fmt::format("style {}", local->name));
    }
    std::set<std::string> ids;
    for (const auto& [local, id] : wanted) ids.insert(id);
    const LibIdTextMap copies = lib_import_styles(doc, to, ids, false);
    TextMap map;
    for (const auto& [local, id] : wanted)
        if (auto c = copies.find(id); c != copies.end()) map[local] = c->second;
    out.styles = map.size();
    return map;
}

std::pair<TextMap, std::map<std::string, CollectionSwap>> swap_variables(Document& doc, std::string_view from,
                                                                        const PublishedLibrary& to, LibrarySwap& out) {
    const Libraries& libs = *doc.libraries;
    std::set<std::string> used;
    for (const auto& [id, ref] : doc.nodes)
        if (!doc_is_in_library_store(doc, id))
            for (const auto& [field, variable] : ref->bound()) used.insert(variable);
    for (const Style& s : *doc.styles)
        if (!doc_lib_imported_style(libs, s.id))
            for (const auto& [field, variable] : s.bound) used.insert(variable);
    std::set<std::string> copies;
    for (const ImportedRecord& r : libs.variables) copies.insert(r.local);
    for (const Variable& v : doc.variables->variables)
        if (!copies.contains(v.id))
            for (const auto& [mode, value] : v.values)
                if (const auto* a = std::get_if<VariableAlias>(&value)) used.insert(a->id);
    const Variables& theirs = *to.document->variables;
    const auto their_collection = [&](std::string_view name) -> const Collection* {
        for (const Collection& c : theirs.collections)
            if (c.name == name && published_collection(to.manifest, c.id)) return &c;
        return nullptr;
    };
    TextMap wanted;
    for (const ImportedRecord& r : libs.variables) {
        if (r.library != from) continue;
        const Variable* local = find_by_id_or_name(doc.variables->variables, r.local);
        if (!local || !(used.contains(local->id) || used.contains(local->name))) continue;
        const Collection* lc = find_by_id_or_name(doc.variables->collections, local->collection);
        const std::string cname = lc ? lc->name : std::string();
        const Collection* tc = their_collection(cname);
        const Variable* match = nullptr;
        if (tc)
            for (const Variable& v : theirs.variables)
                if (v.collection == tc->id && v.name == local->name && v.resolvedType == local->resolvedType &&
                    std::ranges::any_of(to.manifest.variables,
                                        [&](const LibraryVariable& e) { return e.published && e.id == v.id; })) {
                    match = &v;
                    break;
                }
        if (match) wanted[local->id] = match->id;
        else out.unmatched.push_back(fmt::format("variable {}/{}", cname, local->name));
    }
    TextMap collection_pairs;
    for (const ImportedRecord& r : libs.collections) {
        if (r.library != from) continue;
        const Collection* lc = find_by_id_or_name(doc.variables->collections, r.local);
        if (const Collection* tc = their_collection(lc ? lc->name : std::string()); tc && lc) collection_pairs[lc->id] = tc->id;
    }
    std::set<std::string> var_ids, collection_ids;
    for (const auto& [local, id] : wanted) var_ids.insert(id);
    for (const auto& [local, id] : collection_pairs) collection_ids.insert(id);
    const LibVariableMaps maps = lib_import_variables(doc, to, var_ids, collection_ids, false);
    TextMap variables;
    for (const auto& [local, id] : wanted)
        if (auto c = maps.variables.find(id); c != maps.variables.end()) variables[local] = c->second;
    std::map<std::string, CollectionSwap> collections;
    for (const auto& [local, id] : collection_pairs) {
        const auto c = maps.collections.find(id);
        if (c == maps.collections.end()) continue;
        CollectionSwap swap{c->second, {}};
        const Collection* old_c = find_by_id_or_name(doc.variables->collections, local);
        const Collection* new_c = find_by_id_or_name(doc.variables->collections, c->second);
        if (old_c && new_c)
            for (const Mode& m : old_c->modes)
                for (const Mode& n : new_c->modes)
                    if (n.name == m.name) {
                        swap.modes[m.id] = n.id;
                        break;
                    }
        collections[local] = std::move(swap);
    }
    std::set<std::string> from_collections;
    for (const ImportedRecord& r : libs.collections)
        if (r.library == from) from_collections.insert(r.local);
    for (const Collection& c : doc.variables->collections)
        if (c.extends && from_collections.contains(*c.extends))
            out.unmatched.push_back(fmt::format("extended collection {}", c.name));
    out.variables = variables.size();
    return {std::move(variables), std::move(collections)};
}

void map_ref(std::optional<std::string>& ref, const TextMap& map) {
    if (!ref) return;
    if (auto it = map.find(*ref); it != map.end()) ref = it->second;
}

void repoint(Document& doc, const TextMap& styles, const TextMap& variables,
             const std::map<std::string, CollectionSwap>& collections) {
    std::vector<NodeId> ids;
    for (const auto& [id, ref] : doc.nodes)
        if (!doc_is_in_library_store(doc, id)) ids.push_back(id);
    for (NodeId id : ids) {
        const Node& old = *doc_node(doc, id);
        StyleRefs refs = old.styles();
        for (auto* r : {&refs.fill, &refs.stroke, &refs.effect, &refs.grid, &refs.text}) map_ref(*r, styles);
        std::map<std::string, std::string> bound = old.bound();
        for (auto& [field, variable] : bound)
            if (auto it = variables.find(variable); it != variables.end()) variable = it->second;
        std::map<std::string, std::string> modes;
        for (const auto& [collection, mode] : old.var_modes()) {
            const auto c = collections.find(collection);
            const auto m = c == collections.end() ? std::map<std::string, std::string>::const_iterator{} : c->second.modes.find(mode);
            if (c != collections.end() && m != c->second.modes.end()) modes[c->second.id] = m->second;
            else modes[collection] = mode;
        }
        const TextData* text = old.as<TextData>();
        bool text_changes = false;
        if (text) {
            text_changes = text->style.style_id && styles.contains(*text->style.style_id);
            for (const StyleRun& r : text->runs) text_changes = text_changes || (r.style.style_id && styles.contains(*r.style.style_id));
        }
        if (refs == old.styles() && bound == old.bound() && modes == old.var_modes() && !text_changes) continue;
        Node& n = **doc_node_mut(doc, id);
        if (!(refs == n.styles())) n.set_styles(std::move(refs));
        if (bound != n.bound()) n.set_bound(std::move(bound));
        if (modes != n.var_modes()) n.var_modes_mut() = std::move(modes);
        if (text_changes) {
            TextData& t = *n.as_mut<TextData>();
            map_ref(t.style.style_id, styles);
            for (StyleRun& r : t.runs) map_ref(r.style.style_id, styles);
            doc_text_normalize_runs(t);
        }
    }
    // The file's own styles and variables follow the swapped variables.
    const Libraries& libs = *doc.libraries;
    auto& own_styles = doc.styles.mut();
    for (Style& s : own_styles) {
        if (doc_lib_imported_style(libs, s.id)) continue;
        for (auto& [field, variable] : s.bound)
            if (auto it = variables.find(variable); it != variables.end()) variable = it->second;
    }
    std::set<std::string> copies;
    for (const ImportedRecord& r : libs.variables) copies.insert(r.local);
    VariableList& vars = doc.variables.mut().variables;
    for (std::size_t i = 0; i < vars.size(); ++i) {
        const Variable& v = vars[i];
        if (copies.contains(v.id)) continue;
        const bool aliases = std::ranges::any_of(v.values, [&](const auto& mv) {
            const auto* a = std::get_if<VariableAlias>(&mv.second);
            return a && variables.contains(a->id);
        });
        if (!aliases) continue;
        for (auto& [mode, value] : vars.mut(i).values)
            if (auto* a = std::get_if<VariableAlias>(&value))
                if (auto it = variables.find(a->id); it != variables.end()) a->id = it->second;
    }
}

}  // namespace

std::expected<LibrarySwap, CmdError> lib_swap_library(Document& doc, std::string_view from, const PublishedLibrary& to) {
    if (to.manifest.id == from) return std::unexpected(CmdError::message("that is the same library"));
    if (auto r = lib_remove_unused_copies(doc, from); !r) return std::unexpected(r.error());
    LibrarySwap out;
    if (auto r = swap_components(doc, from, to, out); !r) return std::unexpected(r.error());
    const TextMap styles = swap_styles(doc, from, to, out);
    const auto [variables, collections] = swap_variables(doc, from, to, out);
    repoint(doc, styles, variables, collections);
    if (auto r = lib_remove_unused_copies(doc, from); !r) return std::unexpected(r.error());
    const Libraries& libs = *doc.libraries;
    const auto of_from = [&](const auto& list) {
        return std::ranges::any_of(list, [&](const auto& r) { return r.library == from; });
    };
    if (!of_from(libs.components) && !of_from(libs.styles) && !of_from(libs.collections) && !of_from(libs.variables)) {
        std::erase_if(doc_libraries_make_mut(doc).enabled, [&](const LibraryLink& l) { return l.id == from; });
        out.removed = true;
    }
    return out;
}

}  // namespace zelto
