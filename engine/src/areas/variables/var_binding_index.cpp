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
            const NodeRef* old = k.nodes.find(id);
            const NodeRef* now = nodes.find(id);
            const Node* before = old && *old ? &**old : nullptr;
            const Node* after = now && *now ? &**now : nullptr;
            // Most edits leave a layer's bindings alone; a variable bound by many layers holds a
            // large set, and touching it per edited layer would cost more than the edit.
            if (before && after && before->bound() == after->bound()) continue;
            if (before) remove(k.by_ref, id, *before);
            if (after) add(k.by_ref, id, *after);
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
