#pragma once
// The Pick color tool's press: the colour drawn under the pointer fills the selection, joins the
// recently picked colours and is reported; the Move tool comes back.
#include <vector>

#include "zelto/document/color.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/tools/drag_state.hpp"

namespace zelto {

class Engine;
struct DocTab;

// The colour under the pointer on the tab the pointer entry runs on (none: "no document").
[[nodiscard]] CmdStatus tool_pick_color(Engine& e, DocTab* tab, const PointerEvent& ev);

// Puts the colour in front of the recent colours (the picked ones and the colour popup's): every equal
// entry goes, the list keeps its newest 16.
void tool_remember_color(std::vector<Color>& recent, const Color& colour);

}  // namespace zelto
