#pragma once
// The Pencil tool: a press starts a stroke, moves append samples (never copying the stroke), and the
// release smooths it into a vector layer made by "node.create".
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/tools/drag_state.hpp"

namespace zelto {

class Engine;
struct DocTab;

// The drag becomes `Pencil` with the press point and its pressure.
void tool_pencil_press(Engine& e, const PointerEvent& ev);

// A move of a `Pencil` drag: appends the sample when it lies more than half a screen pixel from the
// last one and shows the stroke in the overlay, raising the revision of the tab. Works on the drag in
// place (the caller keeps it in the tool state or puts it back); never fails.
void tool_pencil_move(Engine& e, DocTab* tab, drag::Pencil& stroke, const PointerEvent& ev);

// The release of a `Pencil` drag: the stroke becomes a layer of the tab (nothing for fewer than two
// points; NoDocument without a tab). The overlay's stroke is emptied whatever happens.
[[nodiscard]] CmdStatus tool_pencil_release(Engine& e, DocTab* tab, drag::Pencil stroke);

}  // namespace zelto
