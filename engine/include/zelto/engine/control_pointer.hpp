#pragma once
// `ui.pointer`: synthetic pointer gestures from the control channel, fed to the canvas tools as the
// canvas feeds real input. The reader sits with the engine's control methods, so a window and the
// headless runner answer it alike.
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/tab_id.hpp"
#include "zelto/engine/tools/drag_state.hpp"

namespace zelto {

// One event of a gesture at a page point: modifiers and the start pressure from `params`, the
// screen point page × zoom.
PointerEvent control_pointer_event(PointerKind kind, double x, double y, const Json& params, double zoom);

// The events of the gesture `params` describe, at the page point (`at`) and zoom; the error text of
// a gesture that can't be read.
[[nodiscard]] std::expected<std::vector<PointerEvent>, std::string> control_pointer_events(const Json& params, Point at,
                                                                                           double zoom);

// Runs the gesture `params` describe through the canvas tools. `canvas_origin` is where the canvas
// starts on the screen (points), used for a point given as "sx", "sy". Answers {"selection", "tool"};
// the first refused event ends the gesture with its error's text. On the engine's current tab.
[[nodiscard]] std::expected<Json, std::string> control_pointer_inject(Engine& e, const Json& params,
                                                                      Point canvas_origin = {});
// The same on the named tab, current or not; a tab no open tab has is refused as no document while
// another is current.
[[nodiscard]] std::expected<Json, std::string> control_pointer_inject(Engine& e, TabId tab, const Json& params,
                                                                      Point canvas_origin = {});

}  // namespace zelto
