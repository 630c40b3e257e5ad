#pragma once
// The home screen's Online section: the join box with the status of the session it started, and the
// user's online files.
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto::shell {

void live_online_section(UiState& ui, UiContext& ctx, UiRect content);
// Asks the servers what became of the user's online files (none listed, or a refresh already out: nothing).
void live_online_refresh(UiState& ui);

}  // namespace zelto::shell
