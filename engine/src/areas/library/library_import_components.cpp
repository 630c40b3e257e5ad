// Component copies from a library on the library store page, and the rewriting of one copied layer.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "areas/library/library_closure.hpp"
#include "areas/library/library_import.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/document/library.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/document/prototype.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/routines/component_queries.hpp"

namespace zelto {

namespace {

// Copies components, with everything their closure needs, from a published library to the
// document's library store page, or reuses copies already there. lib_import_components first
// settles the whole map from library ids to local ids, then imports styles and variables, removes
// outdated copies, and only then clones, rewrites and inserts layers, so each reference is
// translated through a finished map. An ImportedComponent record with the id table is written for
// each copied root, and later calls and lib_imported_copy read it back. lib_remap_copied_node
// rewrites one layer in place and needs only the library and the maps, not the target document.
constexpr std::string_view kThumbnailMarker = "zelto.thumbnail";

std::optional<NodeId> mapped(const std::map<NodeId, NodeId>& ids, NodeId id) {
    auto it = ids.find(id);
    return it == ids.end() ? std::nullopt : std::optional<NodeId>(it->second);
}

// A reference without an entry is cleared, not kept: the id belongs to the library and the copy
// has no such style to point at.
void remap_ref(std::optional<std::string>& ref, const LibIdTextMap& styles) {
    if (!ref) return;
    auto it = styles.find(*ref);
    if (it == styles.end()) ref.reset();
    else ref = it->second;
}

// Actions that lead outside the copy, and every variable or conditional action, go.
bool action_kept(const Action& a, const std::map<NodeId, NodeId>& ids) {
    return std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // These three name no layer. The requires test below picks up whatever action type has
            // a dest field, and keeps it only if that layer is in the copy too; dest itself still
            // holds the library id afterwards.
            if constexpr (std::is_same_v<T, ActionBack> || std::is_same_v<T, ActionCloseOverlay> ||
                          std::is_same_v<T, ActionOpenUrl>)
                return true;
            else if constexpr (requires { x.dest; })
                return ids.contains(x.dest);
            else
                return false;
        },
        a.v);
}

// A component the manifest doesn't list counts as old as the library itself: with the library at
// version 7, it gets 7 and can still be compared with a record.
std::uint64_t asset_version(const LibraryManifest& m, NodeId id) {
    for (const LibraryAsset& a : m.components)
        if (a.id == id) return a.version;
    return m.version;
}

}  // namespace

// Expects a clone that still holds library ids. A null styles or variables leaves those references
// as they are, while an empty map drops all of them. The instance's component id is tested here
// but not rewritten.
void lib_remap_copied_node(Node& node, const Document& library, const std::map<NodeId, NodeId>& ids,
                           const LibIdTextMap* styles, const LibVariableMaps* variables) {
    if (node.source) node.source = mapped(ids, *node.source);
    std::vector<std::string> swaps;
    if (const InstanceKind* inst = node.as<InstanceKind>()) {
        // An instance of a component outside the copy becomes a plain frame. inst pointed at the
        // replaced kind, so it must not be read after the assignment.
        if (!ids.contains(inst->component)) {
            node.kind = FrameKind{};
        } else if (const Node* main = doc_node(library, inst->component)) {
            // Only the main component's definitions tell which properties hold a component id.
            // They are looked up in the library, as inst->component is still a library id, and the
            // keys are kept for the rewriting further down.
            if (const ComponentKind* comp = main->as<ComponentKind>())
                for (const auto& [key, def] : comp->props)
                    if (std::holds_alternative<PropInstanceSwap>(def)) swaps.push_back(key);
        }
    }
    if (node.is<ComponentKind>()) {
        ComponentKind& comp = *node.as_mut<ComponentKind>();
        // Has to run before the loop over the properties: that loop dereferences mapped() for each
        // swap default unchecked, which holds only because defaults missing from ids are gone by
        // then.
        std::erase_if(comp.props, [&](const auto& kv) {
            const auto* swap = std::get_if<PropInstanceSwap>(&kv.second);
            return swap && !ids.contains(swap->default_value);
        });
        // Keeps the order and leaves out what wasn't copied: with 5 mapped to 12 and 9 unmapped,
        // the list 5, 9 becomes 12.
        auto remap_list = [&](std::vector<NodeId>& list) {
            std::vector<NodeId> out;
            for (NodeId id : list)
                if (auto m = mapped(ids, id)) out.push_back(*m);
            list = std::move(out);
        };
        for (auto& [key, def] : comp.props) {
            if (auto* swap = std::get_if<PropInstanceSwap>(&def)) {
                swap->default_value = *mapped(ids, swap->default_value);
                remap_list(swap->preferred);
            } else if (auto* slot = std::get_if<PropSlot>(&def)) {
                remap_list(slot->preferred);
            }
        }
    }
    if (!swaps.empty()) {
        // swaps is filled only for a node that stayed an instance, so as_mut finds the kind it
        // asks for.
        InstanceKind& inst = *node.as_mut<InstanceKind>();
        for (const std::string& key : swaps) {
            auto value = inst.props.find(key);
            if (value == inst.props.end()) continue;
            // A value that yields no node id, or one outside the copy, is erased, which leaves the
            // instance without a value of its own for that property.
            const std::optional<NodeId> id = lib_swap_value_id(value->second.json());
            const std::optional<NodeId> local = id ? mapped(ids, *id) : std::nullopt;
            if (local) value->second = DocValue(nlohmann::json(*local));
            else inst.props.erase(value);
        }
    }
    if (styles) {
        StyleRefs refs = node.styles();
        for (auto* ref : {&refs.fill, &refs.stroke, &refs.effect, &refs.grid, &refs.text}) remap_ref(*ref, *styles);
        if (!(refs == node.styles())) node.set_styles(std::move(refs));
        if (node.is<TextData>()) {
            TextData& text = *node.as_mut<TextData>();
            remap_ref(text.style.style_id, *styles);
            for (StyleRun& run : text.runs) remap_ref(run.style.style_id, *styles);
            // Cleared or mapped references can make neighbouring runs equal that differed before,
            // so this waits until the last run is rewritten.
            doc_text_normalize_runs(text);
        }
    }
    if (variables) {
        TextMap bound;
        for (const auto& [field, variable] : node.bound())
            if (auto it = variables->variables.find(variable); it != variables->variables.end())
                bound.emplace(field, it->second);
        // Here the key is translated and the value kept: lib_import_variables copies a
        // collection's modes unchanged, so mode ids are the same on both sides.
        TextMap modes;
        for (const auto& [collection, mode] : node.var_modes())
            if (auto it = variables->collections.find(collection); it != variables->collections.end())
                modes.emplace(it->second, mode);
        if (bound != node.bound()) node.set_bound(std::move(bound));
        if (modes != node.var_modes()) node.set_var_modes(std::move(modes));
    }
    // Tested through the const accessor first, so a layer without the marker isn't opened for
    // writing.
    if (node.plugin_data().contains(std::string(kThumbnailMarker))) node.plugin_data_mut().erase(std::string(kThumbnailMarker));
    if (!node.interactions().empty()) {
        std::vector<Interaction> kept;
        for (const Interaction& i : node.interactions()) {
            Interaction copy = i;
            // An interaction with a back action and a variable action keeps the first; one left
            // with no action at all is dropped whole.
            std::erase_if(copy.actions, [&](const Action& a) { return !action_kept(a, ids); });
            if (!copy.actions.empty()) kept.push_back(std::move(copy));
        }
        if (kept != node.interactions()) node.set_interactions(std::move(kept));
    }
}

// Looks up without copying anything. The answer is empty unless each component of the closure has
// a record and a surviving copy, so a partly deleted import counts as absent.
std::optional<NodeId> lib_imported_copy(const Document& doc, const PublishedLibrary& library, NodeId id,
                                        LibClosureMemo* closures) {
    const Document& lib = *library.document;
    const std::optional<NodeId> root = lib_asset_root(lib, id);
    if (!root) return std::nullopt;
    const std::string& from = library.manifest.id;
    std::map<NodeId, const ImportedComponent*> before;
    for (const ImportedComponent& c : doc.libraries->components)
        if (c.library == from && doc_node(doc, c.root)) before.insert_or_assign(c.key, &c);
    const std::vector<NodeId> closure = lib_component_closure(lib, {*root}, closures);
    if (!std::ranges::all_of(closure, [&](NodeId r) { return before.contains(r); })) return std::nullopt;
    // The last record naming the layer wins, as in the whole map.
    for (auto it = closure.rbegin(); it != closure.rend(); ++it) {
        // at() can't throw here, as each root of the closure was just found in before.
        const auto& ids = before.at(*it)->ids;
        if (auto found = ids.find(id); found != ids.end()) return found->second;
    }
    return std::nullopt;
}

// Returns library ids mapped to local ids for the whole closure, reused components included.
// Without update, a surviving copy is kept whatever its version.
std::expected<std::map<NodeId, NodeId>, CmdError> lib_import_components(Document& doc, const PublishedLibrary& library,
                                                                        const std::vector<NodeId>& ids, bool update,
                                                                        LibClosureMemo* closures) {
    const LibraryManifest& m = library.manifest;
    const Document& lib = *library.document;
    // Ids that lead to no asset are passed over; it is an error only when none of them leads to
    // one.
    std::vector<NodeId> roots;
    for (NodeId id : ids)
        if (auto r = lib_asset_root(lib, id)) roots.push_back(*r);
    if (roots.empty()) return std::unexpected(CmdError::message("no such component in the library"));
    const std::vector<NodeId> closure = lib_component_closure(lib, roots, closures);
    auto store = doc_library_store_page(doc);
    if (!store) return std::unexpected(cmd_error_from_doc(store.error()));
    // The last record of each key wins. Records are looked at in place: a copy would copy each
    // one's id table, as large as its component.
    std::map<NodeId, const ImportedComponent*> before;
    for (const ImportedComponent& c : doc.libraries->components)
        if (c.library == m.id && doc_node(doc, c.root)) before.insert_or_assign(c.key, &c);
    struct Work {
        NodeId root;
        std::vector<NodeId> subtree;
        // Held by value, because it is needed after the style and variable imports have changed
        // the document's libraries, into which old_ids points.
        std::optional<NodeId> old_root;
        const std::map<NodeId, NodeId>* old_ids;  // only read while choosing ids, before any change
    };
    std::vector<Work> work;
    std::map<NodeId, NodeId> map;
    for (NodeId root : closure) {
        auto old = before.find(root);
        // With update set, a record at version 3 against 5 in the library is copied again; at 5
        // against 5 it is reused.
        const bool copied = old == before.end() || (update && old->second->version < asset_version(m, root));
        if (copied) {
            if (old == before.end()) work.push_back({root, doc_subtree_ids(lib, root), std::nullopt, nullptr});
            else work.push_back({root, doc_subtree_ids(lib, root), old->second->root, &old->second->ids});
        } else {
            // Reused tables join the map so that newly copied layers can refer to components that
            // stay.
            for (const auto& [from, to] : old->second->ids) map.insert_or_assign(from, to);
        }
    }
    // Nothing to copy: every asset is reused as it stands.
    if (work.empty()) return map;
    // Local ids of reused components are reserved first, so no two library layers end up with one
    // local id.
    std::set<NodeId> taken;
    for (const auto& [from, to] : map) taken.insert(to);
    for (const Work& w : work) {
        std::set<NodeId> old_subtree;
        if (w.old_root)
            for (NodeId id : doc_subtree_ids(doc, *w.old_root)) old_subtree.insert(id);
        for (NodeId id : w.subtree) {
            std::optional<NodeId> chosen;
            // An updated layer takes back its former local id, so references to it elsewhere in
            // the document still hold. That needs an id not yet given out that is either in the
            // old copy, which is about to go, or no longer in the document. If 7 was copied to 40
            // and 40 now lives outside the old copy, 7 gets a fresh id.
            if (w.old_ids)
                if (auto it = w.old_ids->find(id); it != w.old_ids->end())
                    if (!taken.contains(it->second) && (old_subtree.contains(it->second) || !doc_node(doc, it->second)))
                        chosen = it->second;
            if (!chosen) {
                auto fresh = doc_alloc_node_id(doc);
                if (!fresh) return std::unexpected(cmd_error_from_doc(fresh.error()));
                chosen = *fresh;
            }
            taken.insert(*chosen);
            map[id] = *chosen;
        }
    }
    // Only components about to be copied bring in styles and variables. Both maps must exist
    // before the first clone is rewritten.
    std::vector<NodeId> copied_roots;
    for (const Work& w : work) copied_roots.push_back(w.root);
    const LibIdTextMap styles = lib_import_styles(doc, library, lib_used_style_ids(lib, copied_roots), update);
    const auto [bound, moded] = lib_used_variable_refs(lib, copied_roots);
    const LibVariableMaps variables = lib_import_variables(doc, library, bound, moded, update);
    // The old copies leave before the new ones arrive, since they share ids. Existence is tested
    // again because removing one root may have taken a later one along.
    for (const Work& w : work)
        if (w.old_root && doc_node(doc, *w.old_root))
            if (auto r = doc_remove_node(doc, *w.old_root); !r) return std::unexpected(cmd_error_from_doc(r.error()));
    std::set<std::string> images;
    for (const Work& w : work) {
        // The clones keep their own library ids; the map and the library root go to
        // doc_insert_remapped along with them.
        std::vector<Node> clones;
        clones.reserve(w.subtree.size());
        for (NodeId id : w.subtree) {
            const Node* n = doc_node(lib, id);
            if (!n) continue;
            clones.push_back(*n);
            lib_remap_copied_node(clones.back(), lib, map, &styles, &variables);
        }
        // Image paints can sit in fills, strokes, the base text style and the runs, so all of
        // these are searched.
        for (const Node& c : clones) {
            auto keys = [&](const std::vector<Paint>& paints) {
                for (const Paint& p : paints)
                    if (const auto* image = std::get_if<ImagePaint>(&p.kind)) images.insert(image->image);
            };
            keys(c.fills());
            keys(c.strokes());
            if (const TextData* text = c.as<TextData>()) {
                if (text->style.fills) keys(*text->style.fills);
                for (const StyleRun& run : text->runs)
                    if (run.style.fills) keys(*run.style.fills);
            }
        }
        if (auto r = doc_insert_remapped(doc, clones, map, w.root, *store); !r)
            return std::unexpected(cmd_error_from_doc(r.error()));
    }
    lib_copy_missing_images(doc, lib, images);
    for (const Work& w : work) {
        // Records are written after the last insertion, so an import that failed on the way leaves
        // no record of an unfinished copy.
        ImportedComponent record{m.id, w.root, map.at(w.root), asset_version(m, w.root), {}};
        for (NodeId id : w.subtree)
            if (auto it = map.find(id); it != map.end()) record.ids.emplace(id, it->second);
        auto& list = doc_libraries_make_mut(doc).components;
        // The search ignores whether the old copy still exists, so importing a deleted component
        // again replaces its record and doesn't add a second one.
        auto same = std::ranges::find_if(list, [&](const ImportedComponent& c) { return c.library == m.id && c.key == w.root; });
        if (same != list.end()) *same = std::move(record);
        else list.push_back(std::move(record));
    }
    return map;
}

}  // namespace zelto
