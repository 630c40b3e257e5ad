#pragma once
// The live part of the control channel's snapshot, and the two entry points that open the chat box and
// the join dialog.
#include <cstdint>

#include "zelto/base/json_fwd.hpp"
#include "zelto/ui/host/window_ids.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto::shell {

// Of window `window` (0: the main one): its block's share popup and its document's edit block.
Json live_ui_snapshot(const UiState& ui, ShellWindowId window);

}  // namespace zelto::shell
