// Changes of main components carried into their instances: layers added to or removed from a main
// are copied into or removed from every copy of it, a main layer's changed values are copied into
// every copy that doesn't override them, and anything else rebuilds the instances, inner mains first.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "comp_sync_steps.hpp"
#include "core/batch_component_memo.hpp"
#include "zelto/base/internal_error.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/components/comp_build.hpp"
#include "areas/components/comp_groups.hpp"
#include "areas/components/comp_reach.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "areas/components/comp_sync.hpp"
#include "zelto/layout/node_size.hpp"
#include "zelto/text/text_metrics.hpp"

namespace zelto {
namespace {

// The groups whose values can be copied one by one. "component", "props" and "slot" are left out
// because they decide which layers an instance has, so a change in them leads to a rebuild.
constexpr std::string_view kPropertyGroups[] = {
    "fills", "strokes", "effects", "opacity", "visible", "name", "corners", "size", "position",
    "characters", "textStyle", "padding", "gap", "alignment", "grids", "exports", "interactions",
};

// The fresh id of a copy; an edit that can't have one fails rather than dropping the copy.
NodeId propagated_id(Document& doc) {
    auto id = doc_alloc_node_id(doc);
    if (!id) throw InternalError(id.error().message());
    return *id;
}

// Picks out the main layers whose child list is the only thing that changed, and notes the added
// and removed layers as handled so that later steps don't ask for a rebuild because of them.
void structure_candidates(Document& doc, const Document& before, const SyncLive& live, SyncSets& sets,
                          ChainMemo& chains) {
    for (std::size_t i = 0; i < live.ids.size(); ++i) {
        const NodeId id = live.ids[i];
        const Node *n = sync_live_now(doc, live, i), *o = live.before[i];
        if (!n || !o || n->children == o->children) continue;
        if (chains.first_instance(id, n) || !chains.enclosing_component(id, n)) continue;
        Node same = *n;
        // With the old children and overrides put back, the record must equal the old one. Any
        // further difference leaves the layer to other_changes.
        same.children = o->children;
        same.set_overrides(o->overrides());
        if (!(same == *o)) continue;
        std::vector<NodeId> collected;
        bool ok = true;
        for (NodeId c : n->children) {
            if (std::ranges::find(o->children, c) != o->children.end()) continue;
            for (NodeId d : doc_subtree_ids(doc, c)) {
                const Node* dn = doc_node(doc, d);
                // An added subtree qualifies only if each of its layers is new, is neither a main,
                // a set nor an instance, and has no property bound. A layer that existed before
                // was moved here, so its copies can't be treated as new.
                if (!dn || dn->is<ComponentKind>() || dn->is<ComponentSetKind>() || dn->is<InstanceKind>() ||
                    doc_node(before, d) || !dn->prop_refs().empty()) {
                    ok = false;
                    break;
                }
                collected.push_back(d);
            }
            if (!ok) break;
        }
        for (NodeId c : o->children) {
            if (!ok) break;
            if (std::ranges::find(n->children, c) != n->children.end()) continue;
            // A child that left this parent but still exists was moved, not removed.
            if (doc_node(doc, c)) {
                ok = false;
                break;
            }
            // The removed subtree is read from the version before, the only one that still has it.
            for (NodeId d : doc_subtree_ids(before, c)) collected.push_back(d);
        }
        if (!ok) continue;
        sets.structure_parents.push_back(id);
        sets.handled.insert(collected.begin(), collected.end());
    }
}

// Whether a prop binding of the layer or of its sources drives one of the groups.
bool bound_to_group(const Document& doc, const Node& n, const std::vector<std::string>& groups) {
    // A value driven by a property differs from instance to instance, so it can't be copied
    // straight from the main. The walk reads the layer and at most 16 sources behind it, which
    // also ends it if sources ever form a ring.
    const Node* cur = &n;
    for (int i = 0; cur && i < 17; ++i) {
        for (const auto& [field, prop] : cur->prop_refs()) {
            const std::string_view g = field == "mainComponent" ? "component" : std::string_view(field);
            if ((field == "mainComponent" || field == "characters" || field == "visible") && holds_group(groups, g)) return true;
        }
        cur = cur->source ? doc_node(doc, *cur->source) : nullptr;
    }
    return false;
}

void other_changes(Document& doc, const SyncLive& live, SyncSets& sets, ChainMemo& chains) {
    for (std::size_t i = 0; i < live.ids.size(); ++i) {
        const NodeId id = live.ids[i];
        // Layers already taken as structure changes are passed over, which is why
        // structure_candidates must run first.
        if (sets.handled.contains(id) || std::ranges::find(sets.structure_parents, id) != sets.structure_parents.end())
            continue;
        const Node *n = sync_live_now(doc, live, i), *o = live.before[i];
        const auto c = chains.enclosing_component(id, n);
        if (!c) continue;
        // A layer that was added or removed and isn't handled can't be expressed as changed
        // values, so its main is rebuilt.
        if (!n || !o) {
            sets.rebuild_components.insert(*c);
            continue;
        }
        if (*n == *o) continue;
        // The same kind of layer: its payload (a text's characters, an instance's values) may differ.
        bool property = n->children == o->children && n->parent == o->parent && n->kind.index() == o->kind.index();
        std::vector<std::string> g;
        if (property) {
            g = comp_override_diff(*o, *n);
            property = std::ranges::all_of(g, [](const std::string& x) {
                return std::ranges::find(kPropertyGroups, x) != std::end(kPropertyGroups);
            });
        }
        if (property) {
            // Proves that the groups explain the whole change: the old values of those groups are
            // copied back into the new record, which must then equal the old one. A difference in
            // a field outside every group survives this and forces a rebuild.
            Node back = *n;
            for (const std::string& x : g) comp_copy_group(*o, back, x);
            back.set_overrides(o->overrides());
            property = back == *o && !bound_to_group(doc, *n, g);
        }
        if (property) sets.property_changes.emplace_back(id, std::move(g));
        else sets.rebuild_components.insert(*c);
    }
}

// True when the copy's size may differ from its source's: it overrides its size, or it is an
// instance whose main is missing or differs by more than 1e-9. A child placed by constraints can't
// keep its source's position in such a copy.
bool main_resized(const Document& doc, const Node& d) {
    if (d.overrides().contains("size")) return true;
    const InstanceKind* inst = d.as<InstanceKind>();
    if (!inst) return false;
    const Node* m = doc_node(doc, inst->component);
    return !m || std::fabs(m->width - d.width) > 1e-9 || std::fabs(m->height - d.height) > 1e-9;
}

// Copies of the layers added to main layers; false when the path can't handle a case.
bool structure_fast_path(Document& doc, const Document& before, const std::vector<NodeId>& parents,
                         EngineCaches& caches) {
    // The index leads from a layer to the layers that copy it. Copies of copies are reached
    // through the stack, not in one lookup.
    const auto index = comp_derived_index(caches, doc);
    std::vector<NodeId> stack = parents;
    std::size_t taken = 0;
    while (!stack.empty()) {
        // Past kCompFastPathItems layers the path gives up and the caller rebuilds instead. Copies
        // written by then may stay behind, and that rebuild covers their mains too.
        if (++taken > kCompFastPathItems) return false;
        const NodeId p = stack.back();
        stack.pop_back();
        const Node* pn = doc_node(doc, p);
        if (!pn) continue;
        auto list = index->find(p);
        if (list == index->end()) continue;
        // Children and main are copied out here because the loop below writes to the document
        // while it still needs them.
        const std::vector<NodeId> p_children = pn->children;
        const bool p_instance = is_instance_node(pn);
        const NodeId p_component = p_instance ? pn->as<InstanceKind>()->component : 0;
        for (NodeId d : list->second) {
            const Node* dn = doc_node(doc, d);
            if (!dn || dn->overrides().contains("slot")) continue;
            // A nested instance swapped to another main has that main's layers, so changes of this
            // one don't concern it.
            if (p_instance && is_instance_node(dn) && dn->as<InstanceKind>()->component != p_component) continue;
            std::map<NodeId, NodeId> by_source;
            for (NodeId c : dn->children) {
                const Node* cn = doc_node(doc, c);
                // Copies are matched to main layers by source. A child without a source, or two
                // children with the same one, can't be matched.
                if (!cn || !cn->source || !by_source.emplace(*cn->source, c).second) return false;
            }
            std::vector<NodeId> next;
            for (NodeId x : p_children) {
                if (auto it = by_source.find(x); it != by_source.end()) {
                    next.push_back(it->second);
                    // Matched copies leave the map, so what remains after the loop are copies
                    // whose source is no longer a child of this parent. With main children a, x, b
                    // and copies a', b', the new x gets a copy x' and the list becomes a', x', b'.
                    by_source.erase(it);
                    continue;
                }
                if (doc_node(before, x)) return false;
                const Node* xn = doc_node(doc, x);
                const Node* dnow = doc_node(doc, d);
                const bool by_constraints = xn->child_layout().absolute || !dnow->layout();
                if (by_constraints && main_resized(doc, *dnow)) return false;
                if (!comp_no_resized_instance_above(doc, d)) return false;
                std::map<NodeId, NodeId> ids;
                const std::vector<NodeId> sub = doc_subtree_ids(doc, x);
                // All ids are drawn before any record is made, since a parent's record names
                // children that come later in the list.
                for (NodeId s : sub) ids[s] = propagated_id(doc);
                for (NodeId s : sub) {
                    Node r = *doc_node(doc, s);
                    r.id = ids.at(s);
                    // The top layer hangs under the copy d; every other layer finds its new parent
                    // through the id map.
                    r.parent = s == x ? d : ids.at(*r.parent);
                    for (NodeId& c : r.children) c = ids.at(c);
                    // The source is the main layer copied just now. Overrides, property bindings
                    // and annotations belong to that layer and aren't carried over.
                    r.source = s;
                    if (!r.overrides().empty()) r.set_overrides({});
                    if (!r.prop_refs().empty()) r.set_prop_refs({});
                    if (!r.annotations().empty()) r.set_annotations({});
                    if (!comp_insert_record(doc, std::move(r))) return false;
                }
                next.push_back(ids.at(x));
            }
            for (const auto& [src, child] : by_source) {
                // A source that still exists was moved elsewhere, and its copy would have to move
                // as well, so the path gives up.
                if (doc_node(doc, src)) return false;
                if (!doc_remove_node(doc, child)) return false;
            }
            if (doc_node(doc, d)->children != next) doc_node_mut_opt(doc, d)->children = std::move(next);
            // The copy may itself lie in another main and have copies of its own, which now need
            // the same change.
            stack.push_back(d);
        }
    }
    return true;
}

bool property_fast_path(Document& doc, const std::vector<std::pair<NodeId, std::vector<std::string>>>& changes,
                        EngineCaches& caches) {
    const auto index = comp_derived_index(caches, doc);
    std::vector<std::pair<NodeId, std::vector<std::string>>> stack = changes;
    std::size_t taken = 0;
    while (!stack.empty()) {
        if (++taken > kCompFastPathItems) return false;
        auto [m, groups] = std::move(stack.back());
        stack.pop_back();
        const Node* mn = doc_node(doc, m);
        if (!mn) continue;
        auto list = index->find(m);
        if (list == index->end()) continue;
        // M is reached through this held reference and not through mn, because the copies are
        // written while M is still being read.
        const NodeRef main_ref = *doc.nodes.find(m);
        const Node& M = *main_ref;
        const bool m_component = M.is<ComponentKind>();
        for (NodeId d : list->second) {
            const Node* dn = doc_node(doc, d);
            if (!dn) continue;
            if (is_instance_node(&M) && is_instance_node(dn) &&
                dn->as<InstanceKind>()->component != M.as<InstanceKind>()->component)
                continue;
            if (m_component) {
                // For an instance of the main itself, a new main name it doesn't override, or a
                // new main size while it has its own, takes more than copying a value, so the path
                // hands over to the rebuild.
                if (holds_group(groups, "name") && !dn->overrides().contains("name")) return false;
                if (holds_group(groups, "size") && dn->overrides().contains("size")) return false;
            }
            std::vector<std::string> a;
            // Leaves the groups this copy takes over. An instance also keeps its own name,
            // visibility, exports, position and interactions: if the main changed fills, opacity
            // and position and the instance overrides opacity, only fills is copied.
            for (const std::string& g : groups) {
                if (dn->overrides().contains(g)) continue;
                if (m_component && (g == "name" || g == "visible" || g == "exports" || g == "position" || g == "interactions"))
                    continue;
                a.push_back(g);
            }
            if (a.empty()) continue;
            const bool geometry = holds_group(a, "position") || holds_group(a, "size");
            if (geometry && !comp_no_resized_instance_above(doc, d)) return false;
            const bool text_groups = holds_group(a, "textStyle") || holds_group(a, "characters");
            // The styled runs are set aside before the copy when this text overrides its style or
            // its characters, since copying the other group would replace them.
            std::optional<std::vector<StyleRun>> runs;
            if (const TextData* t = dn->as<TextData>();
                t && text_groups && (dn->overrides().contains("textStyle") || dn->overrides().contains("characters")))
                runs = t->runs;
            Node* w = doc_node_mut_opt(doc, d);
            for (const std::string& g : a) comp_copy_group(M, *w, g);
            if (runs && w->is<TextData>()) {
                // The main's characters with this copy's styling: runs cut to the new text.
                TextData* t = w->as_mut<TextData>();
                t->runs = std::move(*runs);
                doc_text_normalize_runs(*t);
            }
            // New characters or styling can give an auto-sized text another size. It is set only
            // when it is off by more than 1e-6.
            if (geometry || text_groups)
                if (auto sz = text_auto_size(*w);
                    sz && (std::fabs(sz->first - w->width) > 1e-6 || std::fabs(sz->second - w->height) > 1e-6))
                    layout_node_set_size(doc, d, sz->first, sz->second);
            // Passes on only the groups that were copied, so an override in this copy also shields
            // the copies made from it.
            stack.emplace_back(d, std::move(a));
        }
    }
    return true;
}

// Works out how deep each main lies above the changed ones, then rebuilds the outermost instances
// in that order, so an instance is built from mains that are already up to date.
void full_rebuild(Document& doc, const std::set<NodeId>& components, EngineCaches& caches) {
    // The outermost instances around each instance of a main, for the mains the rebuild reaches:
    // one walk up for all of them, nested ones sharing their outer instance's answer.
    const std::shared_ptr<const CompInstancesByMain> instances = comp_instances_by_main(doc, &caches);
    ChainMemo chains(doc);
    std::map<NodeId, std::set<NodeId>> outermost;
    const auto outermost_of = [&](NodeId main) -> const std::set<NodeId>& {
        auto [it, fresh] = outermost.try_emplace(main);
        if (auto list = instances->find(main); fresh && list != instances->end())
            for (NodeId id : list->second) it->second.insert(chains.outermost_instance(id).value_or(id));
        return it->second;
    };
    std::map<NodeId, int> depth;
    std::map<NodeId, std::optional<NodeId>> enclosing;
    // The answer is kept even when it is none, so an instance outside every main is looked up
    // once.
    auto enclosing_of = [&](NodeId o) {
        auto [it, fresh] = enclosing.try_emplace(o);
        if (fresh) it->second = comp_enclosing_component(doc, o);
        return it->second;
    };
    std::set<NodeId> frontier = components;
    for (NodeId c : components) depth[c] = 0;
    std::set<NodeId> examined;
    // The round limit ends the loop even if mains show each other in a ring, where the depths
    // would keep rising.
    for (int iter = 0; iter < kCompRebuildIterations && !frontier.empty(); ++iter) {
        std::set<NodeId> next;
        for (NodeId c : frontier) {
            const int d = depth[c] + 1;
            for (NodeId o : outermost_of(c)) {
                examined.insert(o);
                const auto e = enclosing_of(o);
                if (!e || *e == c) continue;
                // A main keeps its greatest depth. If A changed, B shows A, and C shows both A and
                // B, then C first gets 1 and is raised to 2 through B, so the instance inside B is
                // rebuilt before those inside C.
                if (auto have = depth.find(*e); have == depth.end() || have->second < d) {
                    depth[*e] = d;
                    next.insert(*e);
                }
            }
        }
        frontier = std::move(next);
    }
    std::vector<std::pair<int, NodeId>> order;
    for (NodeId o : examined) {
        // Instances whose enclosing main has no depth, or which lie in no main, sort last: nothing
        // reached here is built from them.
        int key = std::numeric_limits<int>::max();
        if (const auto e = enclosing_of(o))
            if (auto have = depth.find(*e); have != depth.end()) key = have->second;
        order.emplace_back(key, o);
    }
    // Equal depths fall back to the instance id, which keeps the order the same from run to run.
    std::ranges::sort(order);
    // Asked in order: rebuilding inner instances first gives a main new records.
    for (const auto& [key, o] : order)
        if (doc_node(doc, o) && !comp_built_current(caches, doc, o)) comp_rebuild_instance(doc, o);
}

}  // namespace

void comp_propagate_mains(Document& doc, const Document& before, const SyncLive& live,
                          const std::vector<NodeId>& changed, SyncSets& sets, EngineCaches& caches) {
    // A batch step asks its components from where the steps before left them, once this step's writes
    // (its own and the synchronisation's so far) are noted.
    std::vector<NodeId> written = doc.changed.ids();
    written.insert(written.end(), changed.begin(), changed.end());
    ChainMemo chains(doc, batch_component_memo_of(caches, before, doc, written));
    structure_candidates(doc, before, live, sets, chains);
    other_changes(doc, live, sets, chains);
    // Removed layers: while nothing is written the present ones are the live ones (both ascending).
    const bool unwritten = doc.changed.empty();
    std::size_t at = 0;
    // One walk up the version before for the whole run: removed siblings share their parent's answer.
    ChainMemo before_chains(before);
    for (NodeId id : changed) {
        while (unwritten && at < live.ids.size() && live.ids[at] < id) ++at;
        // Both lists ascend, so one cursor moving along the live ids tells whether a changed id is
        // present, without a lookup for each. Once the document has been written to, the live list
        // may be out of date and the document is asked instead.
        const bool present = unwritten ? at < live.ids.size() && live.ids[at] == id : doc_node(doc, id) != nullptr;
        if (present || sets.handled.contains(id)) continue;
        // The main is looked up in the version before, because the removed layer has no parents
        // now. A main that was removed too has nothing to pass on.
        if (auto c = before_chains.enclosing_component(id); c && doc_node(doc, *c)) sets.rebuild_components.insert(*c);
    }
    for (NodeId id : sets.rebuild_instances) {
        if (!doc_node(doc, id)) continue;
        comp_rebuild_instance(doc, id);
        // An instance rebuilt inside a main changes that main, so its own instances have to
        // follow.
        if (auto c = comp_enclosing_component(doc, id)) sets.rebuild_components.insert(*c);
    }
    // The fast paths are worth trying only when no main needs a rebuild. Structure goes before
    // values, and a failure of the first skips the second.
    bool fast = sets.rebuild_components.empty();
    if (fast && !sets.structure_parents.empty()) fast = structure_fast_path(doc, before, sets.structure_parents, caches);
    if (fast && !sets.property_changes.empty()) fast = property_fast_path(doc, sets.property_changes, caches);
    if (!fast) {
        // After a failed fast path, every main behind a structure or value change is added, so the
        // rebuild also covers copies that were only partly updated.
        for (NodeId p : sets.structure_parents)
            if (auto c = comp_enclosing_component(doc, p)) sets.rebuild_components.insert(*c);
        for (const auto& [m, g] : sets.property_changes)
            if (auto c = comp_enclosing_component(doc, m)) sets.rebuild_components.insert(*c);
    }
    if (!sets.rebuild_components.empty()) full_rebuild(doc, sets.rebuild_components, caches);
    comp_built_forget(caches);
}

}  // namespace zelto
