#pragma once
// Every pointer event while the Shape builder tool is active: hover shows the region under the
// pointer, a press and its drag sweep regions, the release merges or removes them (Alt does the
// other than the mode) or, for a click on no region, selects the layer there.
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/tools/drag_state.hpp"

namespace zelto {

class Engine;
struct DocTab;

// Handles the event on the tab completely; raises the tab's revision when the overlay's regions or
// mode changed.
[[nodiscard]] CmdStatus tool_builder_pointer(Engine& e, DocTab* tab, const PointerEvent& ev);

}  // namespace zelto
