/*
 * Finds the slot property that a node belongs to by climbing from the node itself through
 * frame-like parents, looking at no more than 16 nodes. The starting node may be of any kind.
 */
#include "zelto/engine/routines/component_slots.hpp"

#include "zelto/engine/routines/component_queries.hpp"

namespace zelto {

std::optional<std::pair<std::string, PropDef>> comp_slot_prop_of_frame(const Document& doc, NodeId id) {
    NodeId cur = id;
    for (int level = 0; level < 16; ++level) {
        const Node* n = doc_node(doc, cur);
        if (!n || (level > 0 && !doc_kind_is_frame_like(n->kind))) return std::nullopt;
        if (auto ref = n->prop_refs().find("slot"); ref != n->prop_refs().end()) {
            // A `slot` reference counts only if the enclosing component defines it as a
            // `PropSlot`; otherwise the climb goes on.
            if (auto comp = comp_enclosing_component(doc, cur)) {
                const auto& props = doc_node(doc, *comp)->as<ComponentKind>()->props;
                if (auto def = props.find(ref->second); def != props.end() && std::holds_alternative<PropSlot>(def->second))
                    return std::pair{ref->second, def->second};
            }
        }
        if (!n->parent) return std::nullopt;
        cur = *n->parent;
    }
    return std::nullopt;
}

}  // namespace zelto
