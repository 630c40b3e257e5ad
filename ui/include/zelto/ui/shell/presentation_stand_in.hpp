#pragma once
// What a started presentation shows until the player is built: the whole window, saying so in words,
// and a way back by Escape, by the shortcut that started it or by its button.
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

// Draws the stand-in over `screen` while the window presents (a toolkit frame must be open); ends
// the presentation when this frame's keys or its button ask for it.
void presentation_stand_in(UiState& ui, UiContext& ctx, UiRect screen);

// Whether the key press ends the stand-in: Escape, or the chord of the action that presents.
bool presentation_stand_in_ends_on(const UiEvent& e);

}  // namespace zelto::shell
