#pragma once
// The variable mode choices in force on a layer: its own and those inherited from its ancestors.
#include "zelto/document/document.hpp"
#include "zelto/document/variables.hpp"

namespace zelto {

// Collection id -> mode id, the nearest choice winning; empty for an id without record.
ModeChoices doc_node_var_modes(const Document& doc, NodeId id);

}  // namespace zelto
