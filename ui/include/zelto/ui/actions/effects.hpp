#pragma once
// Performs the interface effects that engine commands queue.
#include <optional>
#include <set>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto {
struct DocTab;
}

namespace zelto::shell {

struct UiState;

// Empties the engine's effect queue and performs each effect in order for the window of the frame (the
// one whose command queued them); window effects are handed on to `deferred_effects`, unknown names are
// dropped.
void shell_apply_effects(WindowFrame wf);

// Opens the rows on the way to each selected layer: every ancestor the document lists for it but the
// tab's current page. A layer no longer in the document opens nothing.
void layers_expand_to_selection(const DocTab& tab, std::set<NodeId>& expanded);

// A node id argument: a string read by the document's id parser, or a non-negative integer.
std::optional<NodeId> effect_node_id(const Json& args, const char* key);

}  // namespace zelto::shell
