#pragma once
// Small steps the pointer entry, the presses and the drag machine share.
#include <algorithm>
#include <cmath>
#include <optional>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/tools/drag_state.hpp"
#include "zelto/engine/tools/tool_state.hpp"

namespace zelto::pointer_detail {

// The zoom that turns screen pixels into page units: at least 1e-6, and 1e-6 for a zoom that is
// not a number.
inline double zoom_of(double zoom) { return std::isfinite(zoom) ? std::max(zoom, 1e-6) : 1e-6; }
inline double zoom_of(const PointerEvent& ev) { return zoom_of(ev.zoom); }

inline Point page_point(const PointerEvent& ev) { return {ev.x, ev.y}; }

// The world transform of a layer's parent chain up to, not including, the page: identity for a page.
Affine parent_world(const Document& doc, NodeId parent);

// Stores a drag started on the tab (none: a drag no tab owns).
void drag_start(Engine& e, const DocTab* tab, DragState d);

// Ends the running drag, leaving Idle, and closes the gesture its press opened on its own tab,
// wherever that tab is now: `keep` records the last good state as one undo step, else the
// document of the press is put back. A drag without a gesture only ends. `tab` is the one the caller
// acts on, taken for the drag's own when the drag has no recorded tab.
void drag_end_closing(Engine& e, const DocTab* tab, bool keep);

// Forgets where the drag was pressed (its release took it out).
void drag_forget(Engine& e);

// Whether the drag's own tab is `tab`, the one the event came for (false without one).
bool drag_on_tab(const Engine& e, const DocTab* tab);

// The world transform of each id at the press, with its size.
std::optional<LayerStart> layer_start(const Document& doc, NodeId id);

// The ids that have no selected ancestor, in selection order.
std::vector<NodeId> top_level_of(const Document& doc, const std::vector<NodeId>& selection);

// The overlay's record of a corner-radius (kind 0, its corner) or inner-radius (kind 1) handle.
inline ShapeHandle shape_handle_of(std::uint64_t kind, std::uint64_t index) {
    if (kind == 1) return ShapeHandleRatio{};
    return ShapeHandleRadius{index};
}

// The distance guides from the moved layers' box to their parent.
std::vector<GuideLine> parent_distance_guides(const Document& doc, NodeId page, const std::vector<NodeId>& ids,
                                              const Rect& box);

// The distance measure shown on hover while Alt is held or the Inspect tab is open: the auto-layout
// container of the hovered layer with Alt and Shift, else what the measure target search finds.
struct HoverMeasure {
    std::vector<GuideLine> guides;
    std::optional<Rect> box;
};
HoverMeasure hover_measure(const Document& doc, NodeId page, const std::vector<NodeId>& selection,
                           const PointerEvent& ev, std::optional<NodeId> hovered);

// The overlay fields a release clears.
void overlay_clear_drag(ToolOverlay& o);

// Whether a selected layer changed, since the gesture opened, in a way its component does not allow.
bool locked_change(const DocTab& tab);

}  // namespace zelto::pointer_detail
