// The components a file offers as its own assets.
#include "zelto/engine/components/local_components.hpp"

#include <algorithm>

#include "zelto/document/walk_limits.hpp"

namespace zelto {

namespace {


// Whether an ancestor of the node is an instance or the library store page the document does not list.
bool outside_own_assets(const Document& doc, const Node& n, std::optional<NodeId> store, bool store_listed) {
    const Node* up = &n;
    for (std::size_t depth = 0; up->parent && depth < kWalkUpLimit; ++depth) {
        up = doc_node(doc, *up->parent);
        if (!up) return false;
        if (up->is<InstanceKind>()) return true;
        if (store && up->id == *store && !store_listed) return true;
    }
    return false;
}

}  // namespace

std::vector<NodeId> doc_local_components(const Document& doc) {
    const std::optional<NodeId> store = doc.libraries->store;
    const bool store_listed = store && std::find(doc.pages.begin(), doc.pages.end(), *store) != doc.pages.end();
    std::vector<NodeId> out;
    for (const auto& [id, record] : doc.nodes) {
        const Node& n = *record;
        if (n.is<ComponentKind>()) {
            const Node* parent = n.parent ? doc_node(doc, *n.parent) : nullptr;
            if (parent && parent->is<ComponentSetKind>()) continue;
        } else if (!n.is<ComponentSetKind>()) {
            continue;
        }
        if (!outside_own_assets(doc, n, store, store_listed)) out.push_back(id);
    }
    return out;
}

}  // namespace zelto
