#include "var_binding_index.hpp"

#include "core/engine_caches.hpp"
#include "core/kept_map_diff.hpp"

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

// Brings the index from the records of `k.nodes` to those of `nodes` under these ids.
void update(VarBindingCache& k, const NodeMap& nodes, const std::vector<NodeId>& ids) {
    for (NodeId id : ids) {
        const NodeRef* old = k.nodes.find(id);
        const NodeRef* now = nodes.find(id);
        const Node* before = old && *old ? &**old : nullptr;
        const Node* after = now && *now ? &**now : nullptr;
        if (before == after) continue;
        // Most edits leave a layer's bindings alone; a variable bound by many layers holds a
        // large set, and touching it per edited layer would cost more than the edit.
        if (before && after && before->bound() == after->bound()) continue;
        if (before) remove(k.by_ref, id, *before);
        if (after) add(k.by_ref, id, *after);
    }
}

}  // namespace

const VarBindingIndex& var_binding_index(EngineCaches& caches, const NodeMap& nodes) {
    // The post-edit pass runs on the thread of its engine, the one caller of its index.
    VarBindingCache& k = caches.var_bindings.get();
    if (k.built && k.nodes.same_tree(nodes)) return k.by_ref;
    const std::optional<std::vector<NodeId>> differing = kept_map_differing(k.nodes, k.built, nodes);
    if (differing) {
        update(k, nodes, *differing);
    } else {
        k.by_ref.clear();
        for (const auto& [id, record] : nodes)
            if (record) add(k.by_ref, id, *record);
    }
    k.nodes = nodes;
    k.built = true;
    return k.by_ref;
}

const VarBindingIndex& var_binding_index(EngineCaches& caches, const NodeMap& nodes, const NodeMap& base,
                                         const std::vector<NodeId>& differing) {
    VarBindingCache& k = caches.var_bindings.get();
    if (!k.built || !k.nodes.same_tree(base) || k.nodes.same_tree(nodes)) return var_binding_index(caches, nodes);
    update(k, nodes, differing);
    k.nodes = nodes;
    return k.by_ref;
}

void var_binding_index_carry(EngineCaches& caches, const NodeMap& before, const NodeMap& after) {
    VarBindingCache& k = caches.var_bindings.get();
    if (k.built && k.nodes.same_tree(before)) k.nodes = after;
}

}  // namespace zelto
