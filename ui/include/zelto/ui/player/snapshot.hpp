#pragma once
// What scripts see of a running player and how they scroll it.
#include "zelto/base/json.hpp"
#include "zelto/ui/player/present.hpp"

namespace zelto::shell {

// Scrolls the current frame to (x, y), kept inside its content range; running scroll motion ends.
// Nothing happens without a document or for a coordinate that is not finite.
void present_scroll_to(PresentState& s, double x, double y);
// The player's state for the control channel; numbers that are not finite are written null.
Json present_state_json(const PresentState& s);

}  // namespace zelto::shell
