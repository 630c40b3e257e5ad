// Library copies arriving with layers from another document.
#include "areas/library/library_merge.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "areas/library/library_closure.hpp"
#include "areas/library/library_import.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/document/library.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/document/style.hpp"
#include "zelto/engine/routines/component_queries.hpp"

namespace zelto {

namespace {

// Brings library component copies, link records and enabled libraries into a document that has
// already received another document's layers, then points those layers at the mains they have
// here. An import takes everything through lib_merge_imported_libraries; a paste takes only what
// its instances need through lib_paste_from_document. Both rely on lib_bring_library_copies, which
// reuses a live copy of the same asset or clones its subtree onto the store page. Maps from the
// other document's ids to this document's ids carry results from step to step, so the layer map
// has to be complete before either call.
const ImportedComponent* live_copy(const Document& doc, const std::string& library, NodeId key) {
    // A record counts only while its root layer exists. One whose layer was deleted is passed
    // over, so the asset is copied afresh instead of being linked to nothing.
    for (const ImportedComponent& c : doc.libraries->components)
        if (c.library == library && c.key == key && doc_node(doc, c.root)) return &c;
    return nullptr;
}

bool has_link(const Document& doc, const std::string& id) {
    return std::ranges::any_of(doc.libraries->enabled, [&](const LibraryLink& l) { return l.id == id; });
}

// A library already enabled here keeps its own link, path and version. An id the other document
// hasn't enabled adds nothing.
void enable_from(Document& doc, const Document& other, const std::string& id) {
    if (has_link(doc, id)) return;
    for (const LibraryLink& l : other.libraries->enabled)
        if (l.id == id) {
            doc_libraries_make_mut(doc).enabled.push_back(l);
            return;
        }
}

// Records of `incoming` whose local entry this document holds and whose asset it has no record of.
template <class Has>
void append_records(std::vector<ImportedRecord>& have, const std::vector<ImportedRecord>& incoming, const Has& has) {
    for (const ImportedRecord& r : incoming) {
        // Without its local entry the record would tie the asset to a style, collection or
        // variable this document doesn't have.
        if (!has(r.local)) continue;
        // Library and key together identify the asset. The record already here wins, and a pair
        // repeated within `incoming` is added once, since `have` grows as the loop runs.
        if (std::ranges::any_of(have, [&](const ImportedRecord& h) { return h.library == r.library && h.key == r.key; }))
            continue;
        have.push_back(r);
    }
}

// The instance-swap property keys of a main component.
std::vector<std::string> swap_keys(const Document& doc, NodeId main) {
    std::vector<std::string> keys;
    const Node* n = doc_node(doc, main);
    const ComponentKind* comp = n ? n->as<ComponentKind>() : nullptr;
    // A missing layer, or one that isn't a component, gives an empty list, so callers need no
    // check of their own.
    if (comp)
        for (const auto& [key, def] : comp->props)
            if (std::holds_alternative<PropInstanceSwap>(def)) keys.push_back(key);
    return keys;
}

std::optional<NodeId> found(const LibNodeMap& map, NodeId id) {
    auto it = map.find(id);
    return it == map.end() ? std::nullopt : std::optional<NodeId>(it->second);
}

}  // namespace

// Settles every id first and clones second, then repoints the layers. An error in the middle
// returns at once and leaves in `doc` whatever was inserted before it.
std::expected<LibNodeMap, CmdError> lib_bring_library_copies(Document& doc, const Document& other,
                                                           const LibNodeMap& layers, const std::set<NodeId>* roots) {
    LibNodeMap relink;
    std::vector<const ImportedComponent*> queued;
    for (const ImportedComponent& rc : other.libraries->components) {
        if (!doc_node(other, rc.root) || (roots && !roots->contains(rc.root))) continue;
        if (const ImportedComponent* mine = live_copy(doc, rc.library, rc.key)) {
            // The two copies are matched through the asset ids they share. With {7: 120} there and
            // {7: 45} here, `relink` gets 120 -> 45. An asset that the copy here lacks stays
            // unmapped.
            for (const auto& [asset, id] : rc.ids)
                if (auto here = found(mine->ids, asset)) relink[id] = *here;
        } else {
            queued.push_back(&rc);
        }
    }
    // All queued subtrees get their new ids before any layer is cloned, so an instance in one copy
    // that uses a main in a later copy already finds it in `relink`.
    std::vector<std::vector<NodeId>> subtrees;
    for (const ImportedComponent* rc : queued) {
        subtrees.push_back(doc_subtree_ids(other, rc->root));
        for (NodeId id : subtrees.back()) {
            auto fresh = doc_alloc_node_id(doc);
            if (!fresh) return std::unexpected(cmd_error_from_doc(fresh.error()));
            relink[id] = *fresh;
        }
    }
    // The store page is requested only when something must be copied; a run that reuses all its
    // copies doesn't ask for it.
    if (!queued.empty()) {
        auto store = doc_library_store_page(doc);
        if (!store) return std::unexpected(cmd_error_from_doc(store.error()));
        for (std::size_t i = 0; i < queued.size(); ++i) {
            const ImportedComponent& rc = *queued[i];
            std::vector<Node> clones;
            clones.reserve(subtrees[i].size());
            for (NodeId id : subtrees[i])
                if (const Node* n = doc_node(other, id)) {
                    clones.push_back(*n);
                    lib_remap_copied_node(clones.back(), other, relink, nullptr, nullptr);
                }
            if (auto r = doc_insert_remapped(doc, clones, relink, rc.root, *store); !r)
                return std::unexpected(cmd_error_from_doc(r.error()));
            // The asset keys and version carry over and only the local ids are translated: {7:
            // 120} with 120 -> 301 is stored as {7: 301}. A local id without a new one is left out
            // of the record.
            ImportedComponent record{rc.library, rc.key, relink.at(rc.root), rc.version, {}};
            for (const auto& [asset, id] : rc.ids)
                if (auto here = found(relink, id)) record.ids.emplace(asset, *here);
            doc_libraries_make_mut(doc).components.push_back(std::move(record));
        }
    }
    // References are read from the other document's layer, because `relink` is keyed by that
    // document's ids. A layer with neither its main nor its source in the map stays as the caller
    // left it.
    for (const auto& [from, to] : layers) {
        const Node* o = doc_node(other, from);
        if (!o) continue;
        const InstanceKind* inst = o->as<InstanceKind>();
        const auto main = inst ? found(relink, inst->component) : std::nullopt;
        const auto source = o->source ? found(relink, *o->source) : std::nullopt;
        if (!main && !source) continue;
        Node* w = doc_node_mut_opt(doc, to);
        if (!w) continue;
        if (InstanceKind* here = w->as_mut<InstanceKind>(); here && main) here->component = *main;
        if (source) w->source = *source;
    }
    return relink;
}

CmdStatus lib_merge_imported_libraries(Document& doc, const Document& imported, const LibNodeMap& layers) {
    const Libraries& in = *imported.libraries;
    if (doc_libraries_is_empty(in)) return {};
    // Copies need a valid store page in the imported document. The link records and enabled
    // libraries below are merged even when it has none.
    if (in.store && doc_valid_library_store(imported))
        if (auto r = lib_bring_library_copies(doc, imported, layers, nullptr); !r) return std::unexpected(r.error());
    // These checks compare ids unchanged, so a record joins only if its style, collection or
    // variable is present here under the same id.
    auto style_here = [&](const std::string& id) {
        return std::ranges::any_of(*doc.styles, [&](const Style& s) { return s.id == id; });
    };
    auto collection_here = [&](const std::string& id) {
        return std::ranges::any_of(doc.variables->collections, [&](const Collection& c) { return c.id == id; });
    };
    auto variable_here = [&](const std::string& id) {
        return std::ranges::any_of(doc.variables->variables, [&](const Variable& v) { return v.id == id; });
    };
    if (!in.styles.empty() || !in.collections.empty() || !in.variables.empty() || !in.enabled.empty()) {
        Libraries& mine = doc_libraries_make_mut(doc);
        append_records(mine.styles, in.styles, style_here);
        append_records(mine.collections, in.collections, collection_here);
        append_records(mine.variables, in.variables, variable_here);
        for (const LibraryLink& l : in.enabled)
            if (!has_link(doc, l.id)) doc_libraries_make_mut(doc).enabled.push_back(l);
    }
    return {};
}

// Works out which mains the pasted instances need, finds or brings each one by its origin, and
// rewrites the instances last, when `relink` is complete.
CmdStatus lib_paste_from_document(Document& doc, const Document& source, const std::optional<std::string>& source_path,
                                  const LibNodeMap& layers) {
    std::set<NodeId> roots;
    for (const auto& [from, to] : layers) {
        const Node* n = doc_node(source, from);
        const InstanceKind* inst = n ? n->as<InstanceKind>() : nullptr;
        if (!inst) continue;
        std::vector<NodeId> needed{inst->component};
        // A swap property's value is a component id too, so its component has to come along just
        // like the instance's main.
        for (const std::string& key : swap_keys(source, inst->component))
            if (auto v = inst->props.find(key); v != inst->props.end())
                if (auto id = lib_swap_value_id(v->second.json())) needed.push_back(*id);
        // A needed id may lie inside a larger asset, so its root is collected. The set keeps one
        // entry however many instances share it.
        for (NodeId id : needed)
            if (auto root = lib_asset_root(source, id)) roots.insert(*root);
    }
    const std::optional<std::string> own =
        doc.published_library ? std::optional<std::string>(doc.published_library->manifest.id) : std::nullopt;

    LibNodeMap relink;
    std::vector<NodeId> copies;
    for (NodeId r : roots)
        if (doc_is_in_library_store(source, r)) copies.push_back(r);
    std::set<NodeId> bring;
    // The closure adds the copies that these copies use themselves, so nested instances also find
    // their mains.
    for (NodeId root : lib_component_closure(source, copies)) {
        auto rc = std::ranges::find_if(source.libraries->components,
                                       [&](const ImportedComponent& c) { return c.root == root; });
        if (rc == source.libraries->components.end()) continue;
        if (own && rc->library == *own) {
            // Publishing keeps layer ids, so an asset id of this file's own library is the id of
            // the original layer here. Layers deleted since then get no mapping.
            for (const auto& [asset, id] : rc->ids)
                if (doc_node(doc, asset)) relink[id] = asset;
        } else {
            bring.insert(root);
            enable_from(doc, source, rc->library);
        }
    }
    if (!bring.empty()) {
        // The layer map is left empty because the last loop repoints the layers itself, with swap
        // values included.
        auto brought = lib_bring_library_copies(doc, source, {}, &bring);
        if (!brought) return std::unexpected(brought.error());
        for (const auto& [from, to] : *brought) relink[from] = to;
    }
    if (const auto& published = source.published_library; published && (!own || published->manifest.id != *own)) {
        const LibraryManifest& m = published->manifest;
        std::vector<NodeId> ids;
        // Only components the published version lists and still holds qualify. One added to the
        // source after its last publish isn't imported.
        for (NodeId r : roots)
            if (!doc_is_in_library_store(source, r) &&
                std::ranges::any_of(m.components, [&](const LibraryAsset& a) { return a.id == r; }) &&
                doc_node(*published->document, r))
                ids.push_back(r);
        if (!ids.empty()) {
            auto imported = lib_import_components(doc, *published, ids, false);
            if (!imported) return std::unexpected(imported.error());
            for (const auto& [from, to] : *imported) relink[from] = to;
            // Without a source path there is nothing to open the library by, so the copies arrive
            // but no link is added.
            if (!has_link(doc, m.id) && source_path)
                doc_libraries_make_mut(doc).enabled.push_back(LibraryLink{m.id, m.name, *source_path, m.version});
        }
    }

    LibNodeMap fresh;
    std::optional<CmdError> failed;
    // Pasted layers come first, so an instance pasted with its main follows the pasted main. An
    // unknown id gets a new one that no layer has; keeping the old number could hit an unrelated
    // layer here. `fresh` gives two instances of the same unknown main the same new id.
    auto resolve = [&](NodeId id) -> NodeId {
        if (auto to = found(layers, id)) return *to;
        if (auto to = found(relink, id)) return *to;
        if (auto to = found(fresh, id)) return *to;
        auto made = doc_alloc_node_id(doc);
        if (!made) {
            failed = cmd_error_from_doc(made.error());
            return 0;
        }
        fresh.emplace(id, *made);
        return *made;
    };
    for (const auto& [from, to] : layers) {
        const Node* s = doc_node(source, from);
        if (!s || !doc_node(doc, to)) continue;
        const std::optional<NodeId> new_source = s->source ? std::optional<NodeId>(resolve(*s->source)) : std::nullopt;
        std::optional<InstanceKind> inst;
        if (const InstanceKind* si = s->as<InstanceKind>()) {
            inst = InstanceKind{resolve(si->component), si->props};
            // Swap values don't go through `resolve`: one that can't be mapped is erased, so the
            // property has no override instead of a dangling id.
            for (const std::string& key : swap_keys(source, si->component)) {
                auto v = inst->props.find(key);
                if (v == inst->props.end()) continue;
                const std::optional<NodeId> id = lib_swap_value_id(v->second.json());
                std::optional<NodeId> to_id = id ? found(layers, *id) : std::nullopt;
                if (id && !to_id) to_id = found(relink, *id);
                if (to_id) v->second = DocValue(nlohmann::json(*to_id));
                else inst->props.erase(v);
            }
        }
        // `resolve` answers 0 when allocation fails, so this check must come before the layer is
        // written.
        if (failed) return std::unexpected(*failed);
        Node* w = doc_node_mut_opt(doc, to);
        if (inst && w->is<InstanceKind>()) *w->as_mut<InstanceKind>() = std::move(*inst);
        w->source = new_source;
    }
    return {};
}

}  // namespace zelto
