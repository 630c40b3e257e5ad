#pragma once
// The selection box's handles: the box a handle drag makes, the cursor over a handle, the lock test
// that keeps layers out of tool interaction, and when the arc and corner-radius handles are offered.
#include <array>
#include <optional>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/routines/corner_handles.hpp"
#include "zelto/engine/tab_id.hpp"
#include "zelto/engine/tools/tool_state.hpp"

namespace zelto {

// The new box (x0, y0, x1, y1) in the old box's local coordinates when handle (kind, index) is
// dragged to local (px, py) on a box of size width × height. Not normalised: a side that crossed
// its opposite comes out reversed.
std::array<double, 4> tool_resize_box_by_handle(HandleKind kind, std::uint8_t index, double px, double py,
                                                double width, double height, bool proportional, bool from_centre);

// `Resize` along the handle's direction for corners and edges, `Rotate` from the centre to the
// corner for a rotation zone; `corners` are the box's four corner points in page space.
Cursor tool_handle_cursor_angle(const std::array<Point, 4>& corners, HandleKind kind, std::uint8_t index);

// The layer or one of its ancestors is locked.
bool tool_node_locked_deep(const Document& doc, NodeId id);

// The arc and corner-radius handles, offered only with the Move tool, no drag but their own and no
// vector or text editing on the named tab.
std::optional<ArcHandles> tool_visible_arc_handles(const Engine& e, TabId tab);
std::vector<CornerHandle> tool_visible_corner_radius_handles(const Engine& e, TabId tab);

}  // namespace zelto
