#pragma once
// The inline rename of a layer's row, started by the list and by the rename effect.
#include "zelto/document/node_id.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

// Starts an inline rename of the layer's row: selects it alone (unless it already is), makes it the
// anchor and takes the selection as seen so the list does not scroll.
void layer_start_rename(WindowFrame wf, NodeId id);

}  // namespace zelto::shell
