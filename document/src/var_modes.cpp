/*
 * Works out the variable mode in force at a node for each collection, by merging the choices made
 * along its ancestor chain.
 */
#include "zelto/document/var_modes.hpp"

#include "zelto/document/tree_query.hpp"

namespace zelto {

ModeChoices doc_node_var_modes(const Document& doc, NodeId id) {
    ModeChoices out;
    if (!doc.nodes.contains(id)) return out;
    std::vector<NodeId> chain{id};
    std::vector<NodeId> up = doc_ancestor_ids(doc, id);
    chain.insert(chain.end(), up.begin(), up.end());
    // Outermost ancestor first, so a choice nearer to the node overwrites one farther away.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Node* n = doc_node(doc, *it);
        if (!n) continue;
        for (const auto& [collection, mode] : n->var_modes()) out[collection] = mode;
    }
    return out;
}

}  // namespace zelto
