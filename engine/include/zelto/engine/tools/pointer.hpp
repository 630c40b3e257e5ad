#pragma once
// The canvas tools' pointer entry and the drag machine behind it: every pointer event of the canvas
// or the control channel enters through `tool_pointer`, which sends a press to the active tool, a
// move to the running drag, a release to the drag's commit, a hover to the feedback and a double
// click to its rules. Escape backs out one level; `tool_place` plays a click by command.
#include <optional>
#include <span>
#include <vector>

#include "zelto/curves/point.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/tab_id.hpp"
#include "zelto/engine/tools/drag_state.hpp"

namespace zelto {

// ---- the entry

// One pointer event on the named tab (a window's own document), whatever tab is current; the result
// of the handler that took it. A tab that is not open refuses as "no document" while another is
// current.
[[nodiscard]] CmdStatus tool_pointer(Engine& e, TabId tab, const PointerEvent& ev);

// ---- presses

// The presses take the tab the pointer entry runs on (the current one for its length); none refuses
// as "no document".
// A frame or shape tool's press at a page point: the parent under it, the gesture, the drag.
[[nodiscard]] CmdStatus tool_draw_press(Engine& e, DocTab* tab, double x, double y);
// A Move or Scale tool's press: caret, handles, selection, move or marquee.
[[nodiscard]] CmdStatus tool_move_press(Engine& e, DocTab* tab, const PointerEvent& ev);
// A Text tool's press: the caret in the edited text, an existing text, or a new one.
[[nodiscard]] CmdStatus tool_text_press(Engine& e, DocTab* tab, const PointerEvent& ev);

// ---- the drag

// Builds the drawn layer on the tab from its gesture's snapshot for the pointer of `ev`.
[[nodiscard]] CmdStatus tool_draw_step(Engine& e, DocTab* tab, const PointerEvent& ev, Point start,
                                       std::optional<NodeId> layer, NodeId parent, const SnapContext& snap);
// A pointer move with the button held: the running drag's step, a hover when none runs.
[[nodiscard]] CmdStatus tool_drag_move(Engine& e, DocTab* tab, const PointerEvent& ev);
// A release on the pointer entry's tab: the running drag's commit.
[[nodiscard]] CmdStatus tool_drag_release(Engine& e, DocTab* tab, const PointerEvent& ev);
// Whether moving these layers broke an instance's structure on the tab since the gesture began.
bool tool_move_blocked(const DocTab* tab, std::span<const NodeId> ids);
// Shift on a move: the larger offset stays, the vertical one on a tie.
Point tool_move_axis_lock(Point offset);
// The default size a click with a frame or shape tool gives; none for the other tools.
std::optional<Point> tool_click_size(ToolKind tool);

// ---- feedback, Escape, placing

// The cursor, hovered layer and guides the pointer would give without a button held.
[[nodiscard]] CmdStatus tool_hover(Engine& e, DocTab* tab, const PointerEvent& ev);
// Backs out of the first thing the user is in on the named tab.
[[nodiscard]] CmdStatus tool_escape(Engine& e, TabId tab);
// A click of the active frame or shape tool on the tab its command runs on, so that its default layer
// is centred on the point (the tab's viewport centre without one).
[[nodiscard]] CmdStatus tool_place(Engine& e, DocTab* tab, std::optional<Point> centre);

// ---- neighbours (0.48): where a move drops its layers

// The container a drag of `moving` would drop into at the page point: the topmost visible,
// unlocked frame-like layer under it that is not moved itself, else the page.
NodeId tool_drop_container_at(const Document& doc, NodeId page, Point p, std::span<const NodeId> moving,
                              const std::vector<NodeId>* candidates = nullptr);
// The page's children a drop could land in or under, in the page's order: a childless layer that
// is not a container never takes one.
std::vector<NodeId> tool_drop_candidates(const Document& doc, NodeId page);
// The grid cell of a grid auto-layout frame under the page point: (column, row) and the cell's page
// box; none outside the grid or for a frame without a grid.
struct GridDropCell {
    std::uint32_t column = 0, row = 0;
    Rect box;
};
std::optional<GridDropCell> layout_grid_drop_cell(const Document& doc, NodeId frame, Point p);

}  // namespace zelto
