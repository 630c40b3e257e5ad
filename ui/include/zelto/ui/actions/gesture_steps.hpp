#pragma once
// The steps of a value drag in a panel: each runs straight through the engine inside one gesture the
// panel opens, closed by the drag's last step (one undo step for the whole drag).
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

struct UiState;

// The gesture owner of panel edits.
inline constexpr std::string_view kPanelGestureOwner = "panel";

// One step of a drag: opens (or joins) the panel's gesture named `gesture`, runs the command, and on
// the last step closes the gesture only when the panel opened it. Effects the step queued are dropped.
CmdStatus ui_drag_step(WindowFrame wf, std::string_view gesture, std::string_view command, const Json& args,
                       bool finished);

// One step of a drag as the typography rows and the variables panel run it: opens (or joins) the
// panel's gesture named `gesture` (the undo label), runs the command straight through the engine and
// closes the gesture when `end` is set and the panel opened it (a text edit's own gesture stays open).
// A failure replaces the status line; it is neither logged nor shown as a toast.
void ui_run_in_gesture(WindowFrame wf, std::string_view gesture, std::string_view command, const Json& args,
                       bool end);

// Ends a panel gesture left open by a drag whose last step never came (no button is down any more).
// Gestures of other owners (a text edit) are left alone.
void ui_panel_gesture_watchdog(WindowFrame wf, bool button_down);

}  // namespace zelto::shell
