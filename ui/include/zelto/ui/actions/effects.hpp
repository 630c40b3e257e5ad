#pragma once
// Performs the interface effects that engine commands queue.
#include <optional>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/node_id.hpp"

namespace zelto::shell {

struct UiState;

// Empties the engine's effect queue and performs each effect in order; window effects are handed on
// to `deferred_effects`, unknown names are dropped.
void shell_apply_effects(UiState& ui);

// A node id argument: a string read by the document's id parser, or a non-negative integer.
std::optional<NodeId> effect_node_id(const Json& args, const char* key);

}  // namespace zelto::shell
