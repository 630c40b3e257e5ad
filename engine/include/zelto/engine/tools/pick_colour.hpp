#pragma once
// The Pick color tool's press: the colour drawn under the pointer fills the selection, joins the
// recently picked colours and is reported; the Move tool comes back.
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/tools/drag_state.hpp"

namespace zelto {

class Engine;

[[nodiscard]] CmdStatus tool_pick_color(Engine& e, const PointerEvent& ev);

}  // namespace zelto
