#pragma once
// Linking an instance that arrived by another way (pasted, duplicated, detached from an outer
// instance, put into a slot) afresh to its main component: `source` and `overrides` of the
// instance and its layers are worked out again; no visible value changes.
#include <optional>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

void comp_relink_instance(Document& doc, NodeId instance);
// Unlinks one instance level of the subtree from its main: the layers whose nearest instance is
// `level` (or, without one, that lie in no instance) lose their property bindings and, unless they
// are instances, their `source` and `overrides`. Returns the nested instances met, in tree order.
std::vector<NodeId> comp_detach_level(Document& doc, NodeId root, std::optional<NodeId> level);

}  // namespace zelto
