/*
 * Works out afresh which main layer each layer of an instance copies and which groups it
 * overrides, then does the same for the instance node itself. The relinking reads all the layers
 * first and writes afterwards, leaving alone the records that already hold the result. Detaching
 * goes the other way: it strips the links of one nesting level and hands back the instances met
 * there, so that the caller can relink each to its own main.
 */
#include "areas/components/comp_relink.hpp"

#include <algorithm>
#include <set>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/components/comp_build.hpp"
#include "areas/components/comp_groups.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/document/walk_limits.hpp"

namespace zelto {
namespace {

// A strict test: the walk starts at the parent, so a node does not lie inside itself. After
// kWalkUpLimit steps the answer is false, which also ends a walk through a parent cycle.
bool lies_inside(const Document& doc, NodeId id, NodeId ancestor) {
    const Node* n = doc_node(doc, id);
    if (!n || !n->parent) return false;
    n = doc_node(doc, *n->parent);
    for (std::size_t steps = 0; n && steps < kWalkUpLimit; ++steps) {
        if (n->id == ancestor) return true;
        if (!n->parent) return false;
        n = doc_node(doc, *n->parent);
    }
    return false;
}

void remove_all(std::vector<std::string>& from, const std::vector<std::string>& what) {
    std::erase_if(from, [&](const std::string& g) { return std::ranges::find(what, g) != what.end(); });
}

}  // namespace

void comp_relink_instance(Document& doc, NodeId instance) {
    const Node* inode = doc_node(doc, instance);
    if (!inode || !inode->is<InstanceKind>()) return;
    const NodeId main = inode->as<InstanceKind>()->component;
    const bool has_main = doc_node(doc, main) != nullptr;
    std::map<std::string, NodeId> main_by_path;
    if (has_main)
        for (const auto& [id, path] : comp_layer_paths(doc, main, false)) {
            // When several main layers share a path, the largest id wins whatever the visiting
            // order: ids 7 and 12 on one path leave 12.
            auto [it, fresh] = main_by_path.try_emplace(path, id);
            if (!fresh && id > it->second) it->second = id;
        }
    struct Result {
        NodeId layer;
        std::optional<NodeId> main_layer;
        std::set<std::string> overrides;
    };
    // Gathered in full before the first write, so every comparison reads the layers as they were
    // on entry.
    std::vector<Result> results;
    for (const auto& [id, path] : comp_layer_paths(doc, instance, true)) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        std::optional<NodeId> m;
        std::optional<NodeId> s = n->source;
        // A copy of a copy reaches its main layer over several `source` steps, so the chain is
        // followed until it enters this main. The main itself does not count as a match for a
        // layer, and 16 hops bound the walk should sources form a cycle.
        for (int hop = 0; hop < 16 && s; ++hop) {
            if (*s != main && lies_inside(doc, *s, main)) {
                m = s;
                break;
            }
            const Node* sn = doc_node(doc, *s);
            s = sn ? sn->source : std::nullopt;
        }
        if (!m)
            if (auto it = main_by_path.find(path); it != main_by_path.end()) m = it->second;
        // Overrides already recorded are kept even where the values now agree; the comparison
        // below can add groups but not remove one.
        std::set<std::string> set = n->overrides();
        if (m) {
            const Node& mn = *doc_node(doc, *m);
            std::vector<std::string> excluded;
            // Fields that the main layer takes from a property, and groups with shared bindings,
            // may differ without being overrides. Size and position differences are not added here
            // either.
            for (const auto& [field, prop] : mn.prop_refs()) excluded.push_back(field);
            for (std::string& g : comp_shared_binding_groups(*n, mn)) excluded.push_back(std::move(g));
            for (const std::string& g : comp_override_diff(mn, *n))
                if (g != "size" && g != "position" && std::ranges::find(excluded, g) == excluded.end()) set.insert(g);
            const InstanceKind *a = mn.as<InstanceKind>(), *b = n->as<InstanceKind>();
            if (a && b && a->component != b->component) set.insert("component");
        }
        results.push_back({id, m, std::move(set)});
    }
    for (Result& r : results) {
        const Node* n = doc_node(doc, r.layer);
        // A layer without a counterpart in the main must end with neither `source` nor
        // `overrides`.
        const bool same = r.main_layer ? n->source == r.main_layer && n->overrides() == r.overrides
                                       : !n->source && n->overrides().empty();
        if (same) continue;
        Node* w = doc_node_mut_opt(doc, r.layer);
        if (r.main_layer) {
            w->source = r.main_layer;
            w->set_overrides(std::move(r.overrides));
        } else {
            w->source.reset();
            if (!w->overrides().empty()) w->set_overrides({});
        }
    }
    std::vector<std::string> groups;
    const Node* now = doc_node(doc, instance);
    if (const Node* c = doc_node(doc, main)) {
        groups = comp_override_diff(*c, *now);
        remove_all(groups, {"size", "position", "interactions", "exports", "name"});
        remove_all(groups, comp_shared_binding_groups(*now, *c));
        // The name is judged against the default instance name, not the main's own: an instance
        // called "Button" of a variant in the set "Button" has no name override, though the
        // variant is named differently. Hence "name" is first removed from the plain difference.
        if (now->name != comp_default_instance_name(doc, main)) groups.emplace_back("name");
    }
    std::set<std::string> set = now->overrides();
    set.erase("props");
    set.erase("position");
    set.erase("component");
    set.insert(groups.begin(), groups.end());
    // With the main deleted, `groups` stays empty, yet the instance still gets the stored
    // component id as its `source`.
    if (now->source == main && set == now->overrides()) return;
    Node* w = doc_node_mut_opt(doc, instance);
    w->source = main;
    w->set_overrides(std::move(set));
}

std::vector<NodeId> comp_detach_level(Document& doc, NodeId root, std::optional<NodeId> level) {
    std::vector<NodeId> nested;
    std::vector<NodeId> sub = doc_subtree_ids(doc, root);
    if (!sub.empty()) sub.erase(sub.begin());
    // The layers are picked before any is written, since clearing `overrides` could change where
    // the ancestor chains stop.
    std::vector<NodeId> kept;
    for (NodeId id : sub) {
        const std::vector<NodeId> chain = comp_ancestor_chain_to_slot(doc, id);
        std::optional<NodeId> first;
        // Index 0 is the layer itself, so a nested instance belongs to the level around it. For a
        // frame holding instance A with a text inside and no `level`, A is kept and the text,
        // whose nearest instance is A, is left alone.
        for (std::size_t i = 1; i < chain.size(); ++i)
            if (const Node* a = doc_node(doc, chain[i]); a && a->is<InstanceKind>()) {
                first = chain[i];
                break;
            }
        if (first == level) kept.push_back(id);
    }
    for (NodeId id : kept) {
        Node* w = doc_node_mut_opt(doc, id);
        if (!w) continue;
        if (!w->prop_refs().empty()) w->set_prop_refs({});
        if (w->is<InstanceKind>()) {
            nested.push_back(id);
        } else {
            w->source.reset();
            if (!w->overrides().empty()) w->set_overrides({});
        }
    }
    return nested;
}

}  // namespace zelto
