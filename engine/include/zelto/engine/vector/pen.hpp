#pragma once
// The Pen tool: presses add anchors to the pending path, close it or loop it back; a drag after a
// press pulls the new anchor's handles; the path is written into the document after every change
// as one "Pen" gesture, and ends on a close, a loop, a double click, Escape or another tool.
#include <expected>
#include <utility>
#include <vector>

#include "zelto/curves/point.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/tab_id.hpp"
#include "zelto/engine/tools/drag_state.hpp"

namespace zelto {

class Engine;
struct DocTab;

// A press with the Pen tool. May start vector editing on the open end of a selected path, close or
// loop the pending path, or append an anchor and start a `PenHandle` drag.
[[nodiscard]] CmdStatus tool_pen_press(Engine& e, DocTab* tab, const PointerEvent& ev);

// A move of a `PenHandle` drag: the last anchor's handles follow the pointer (mirrored) and the path
// is written again. The caller took the drag out of the tool state and puts it back on success; a
// failure ends the drag. A `PenHandle` release has nothing more to do.
[[nodiscard]] CmdStatus tool_pen_handle_move(Engine& e, DocTab* tab, const drag::PenHandle& drag,
                                             const PointerEvent& ev);

// Hover with the Pen tool active: the snapped point, the cursor's join flag (a click would close or
// loop the path, or continue a selected path), the rubber band from the last anchor and the snap
// guides go into the overlay. Fails only when snapping does; the cursor is written first.
[[nodiscard]] CmdStatus tool_pen_hover(Engine& e, const DocTab* tab, const PointerEvent& ev);

// Each of these acts on the tab its caller names (NoDocument where one is needed and none is given).
// Writes the pending path into the document (a vector layer from two anchors on).
[[nodiscard]] CmdStatus tool_pen_sync(Engine& e, DocTab* tab);

// Ends drawing: the pending path goes, and a placed path's "Pen" gesture ends on the tab as one undo
// step. By id: a tab that is not open refuses while another is current.
[[nodiscard]] CmdStatus tool_pen_finish(Engine& e, DocTab* tab);
[[nodiscard]] CmdStatus tool_pen_finish(Engine& e, TabId tab);

// Where the next anchor would go and the guides that put it there; NoDocument without a tab.
[[nodiscard]] std::expected<std::pair<Point, std::vector<GuideLine>>, CmdError> tool_pen_snap_pointer(
    Engine& e, const DocTab* tab, const PointerEvent& ev);

}  // namespace zelto
