#include "var_binding_index.hpp"

#include "core/engine_caches.hpp"
#include "shared/kept_map_diff.hpp"

namespace zelto {

struct VarBindingCache {
    // The version the index describes; holding it keeps its records from being written in place, so
    // a record that differs by identity is the only kind that can read differently.
    NodeMap nodes;
    VarBindingIndex by_ref;
    bool built = false;
};

namespace {

void add(VarBindingIndex& index, NodeId id, const Node& n) {
    for (const auto& [key, ref] : n.bound()) index[ref].insert(id);
}

void remove(VarBindingIndex& index, NodeId id, const Node& n) {
    for (const auto& [key, ref] : n.bound()) {
        auto it = index.find(ref);
        if (it == index.end()) continue;
        it->second.erase(id);
        if (it->second.empty()) index.erase(it);
    }
}

}  // namespace

const VarBindingIndex& var_binding_index(EngineCaches& caches, const NodeMap& nodes) {
    // The post-edit pass runs on the thread of its engine, the one caller of its index.
    VarBindingCache& k = caches.var_bindings.get();
    if (k.built && k.nodes.same_tree(nodes)) return k.by_ref;
    const std::optional<std::vector<NodeId>> differing = kept_map_differing(k.nodes, k.built, nodes);
    if (differing) {
        for (NodeId id : *differing) {
            if (const NodeRef* old = k.nodes.find(id); old && *old) remove(k.by_ref, id, **old);
            if (const NodeRef* now = nodes.find(id); now && *now) add(k.by_ref, id, **now);
        }
    } else {
        k.by_ref.clear();
        for (const auto& [id, record] : nodes)
            if (record) add(k.by_ref, id, *record);
    }
    k.nodes = nodes;
    k.built = true;
    return k.by_ref;
}

}  // namespace zelto
