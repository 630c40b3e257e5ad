#pragma once
// The player's queued clicks on plugin widgets, run through the engine's plugins on the player's own
// copy of the document; the document open in the editor is never touched.
#include <optional>
#include <string>

#include "zelto/engine/engine_fwd.hpp"
#include "zelto/ui/player/present.hpp"

namespace zelto::shell {

// Empties the queue. With a working document each click, in order, runs the widget's plugin on a copy
// of it; a success replaces the working document and refreshes the player, a failure leaves it as it
// was. The text of the last failure, for the status line; none when every click ran.
std::optional<std::string> present_run_widget_clicks(PresentState& s, const Engine& e);

}  // namespace zelto::shell
