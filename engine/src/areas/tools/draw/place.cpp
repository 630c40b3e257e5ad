// Placing with the tool: a click of the active frame or shape tool, centred on a point.
#include "areas/tools/pointer/pointer_common.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {

using namespace pointer_detail;

// Places a shape or frame by sending the pointer entry a press and then a release at one point, as
// a click there would. The tool, drag, tab and number checks come before the first event, so a
// refused call changes nothing. Without a centre, the middle of the tab's viewport is used.
CmdStatus tool_place(Engine& e, DocTab* tab, std::optional<Point> centre) {
    const auto size = tool_click_size(e.tools().active);
    if (!size) return std::unexpected(CmdError::unavailable("tool.place", "choose a shape or frame tool first"));
    if (drag_busy(e.tools().drag)) return std::unexpected(CmdError::unavailable("tool.place", "finish the drag first"));
    if (!tab) return std::unexpected(CmdError::no_document());
    const Point c = centre.value_or(Point{tab->viewport.cx, tab->viewport.cy});
    if (!is_finite(c)) return std::unexpected(CmdError::invalid_params("tool.place", "x, y: finite numbers"));
    const double zoom = tab->viewport.zoom;
    // The press goes to the top left corner: a 100 by 100 click size centred on (300, 200) presses
    // at (250, 150).
    const Point at = c - *size * 0.5;
    PointerEvent ev;
    ev.x = at.x;
    ev.y = at.y;
    ev.screen_x = zoom * at.x;
    ev.screen_y = zoom * at.y;
    ev.zoom = zoom;
    ev.kind = PointerKind::Press;
    CmdStatus r = tool_pointer(e, tab->id, ev);
    if (r) {
        ev.kind = PointerKind::Release;
        r = tool_pointer(e, tab->id, ev);
    }
    // Whichever event failed, the stored drag goes too, or `drag_busy` would refuse the next
    // placement.
    if (!r) {
        engine_tools(e).drag = DragState{};
        drag_forget(e);
        engine_gesture_cancel(*tab);
    }
    return r;
}

}  // namespace zelto
