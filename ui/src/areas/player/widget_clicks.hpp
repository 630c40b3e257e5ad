#pragma once
// The player's queued clicks on plugin widgets, run through the engine's plugins on the player's own
// copy of the document; the document open in the editor is never touched.
#include <optional>
#include <string>

#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/plugin_run_slices.hpp"
#include "zelto/ui/player/present.hpp"

namespace zelto::shell {

// Once a frame. With a working document each queued click, in order, runs the widget's plugin on a copy
// of it, `fuel` a slice: a run that needs more goes on in the next frame (the clicks after it wait); a
// success replaces the working document and refreshes the player, a failure leaves it as it was. Without
// one the queue and the run are dropped. The text of the last failure, for the status line; none when
// every click that ended ran.
std::optional<std::string> present_run_widget_clicks(PresentState& s, const Engine& e,
                                                     std::uint64_t fuel = kPluginRunFrameFuel);
// A click's plugin run goes on: the player needs the next frame.
inline bool present_widget_running(const PresentState& s) { return s.widget_run != nullptr; }
// How far the click's run got, for its progress line; none when none runs.
std::optional<PluginRunProgress> present_widget_progress(const PresentState& s);
// Ends the click's run and drops the clicks waiting after it: the working document stays as it was.
void present_cancel_widget_clicks(PresentState& s);

}  // namespace zelto::shell
