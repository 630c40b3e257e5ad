#pragma once
// The live part of the control channel's snapshot, and the two entry points that open the chat box and
// the join dialog.
#include "zelto/base/json_fwd.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto::shell {

Json live_ui_snapshot(const UiState& ui);

}  // namespace zelto::shell
