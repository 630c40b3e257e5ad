#pragma once
// Read-only questions about components and instances that engine routines ask of a document:
// enclosing instances and components, the ancestor chain up to a filled slot, the outermost
// component of a layer and the interactions an instance plays with.
#include <optional>
#include <utility>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

// The node (also when missing), then its ancestors upward (parent first), ending below the first
// ancestor whose overrides hold `slot` (a filled slot); at most 10,002 entries.
std::vector<NodeId> comp_ancestor_chain_to_slot(const Document& doc, NodeId id);
// The node when it is an instance, else its nearest instance ancestor below a filled slot.
std::optional<NodeId> comp_enclosing_instance(const Document& doc, NodeId id);
// The node or its nearest ancestor that is a component.
std::optional<NodeId> comp_enclosing_component(const Document& doc, NodeId id);
// The outermost component or component set that is the node or contains it.
std::optional<NodeId> lib_asset_root(const Document& doc, NodeId id);
// The interactions an instance plays with: its own additions (its interactions equal to none of
// the family's: every variant of the set, or the main component alone) first, then copies of the
// main component's interactions for every trigger no addition has; an addition replaces the
// component's interactions of its trigger. None when the node is no instance, its main component
// is missing, or its list already equals the result.
std::optional<std::pair<NodeId, std::vector<Interaction>>> instance_effective_interactions(const Document& doc,
                                                                                           const Node& node);

}  // namespace zelto
