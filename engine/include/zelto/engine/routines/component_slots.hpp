#pragma once
// Slot properties of components as layers bind to them.
#include <optional>
#include <string>
#include <utility>

#include "zelto/doc/document.hpp"

namespace zelto {

// Walking up from the node through frames (at most 16 levels), the first one bound to a slot
// property whose enclosing component defines that name as a slot: the name and its definition.
std::optional<std::pair<std::string, PropDef>> comp_slot_prop_of_frame(const Document& doc, NodeId id);

}  // namespace zelto
