#pragma once
// Geometric questions the canvas tools ask while the pointer moves: which handle of the selection
// lies under it, which listed label area it hits, the page box of a layer, the arc handles' labels
// and where the rotation-origin marker is drawn.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/routines/corner_handles.hpp"
#include "zelto/engine/tools/drag_state.hpp"
#include "zelto/engine/tools/label_area.hpp"

namespace zelto {

struct HandleHit {
    HandleKind kind = HandleKind::Corner;
    std::uint8_t index = 0;
    friend bool operator==(const HandleHit&, const HandleHit&) = default;
};

// The handle of the quadrilateral `corners` under page point `p` at `zoom`; `line` tests only the
// two ends (and the rotation zones). None off every handle.
std::optional<HandleHit> tool_handle_hit(const std::array<Point, 4>& corners, Point p, double zoom, bool line);
// The handle of the selection's box under `p`; none while a selected layer is locked in depth.
std::optional<HandleHit> tool_selection_handle_hit(const Document& doc, const std::vector<NodeId>& ids, Point p,
                                                   double zoom);
// The topmost listed area containing `p` whose layer is on `page`, visible and not locked.
std::optional<NodeId> tool_quad_node_at(const Document& doc, NodeId page, const std::vector<LabelArea>& areas,
                                        Point p);
// The frame whose name label the canvas drew under `p` on the tab (none without one). Keeps its last
// answer in the engine's tool state, so it runs on the engine's thread alone.
std::optional<NodeId> tool_frame_label_at(Engine& e, const DocTab* tab, Point p);

// The first vertex within `radius` of `p` that ends an open path (used by exactly one segment), over
// the vector layers among `ids` in order: (layer, vertex index).
std::optional<std::pair<NodeId, std::size_t>> tool_open_endpoint_at(const Document& doc, const std::vector<NodeId>& ids,
                                                                    Point p, double radius);

struct RadiusHandleAt {
    CornerHandleKind kind = CornerHandleKind::corner;
    std::size_t index = 0;
    double value = 0;
    Point at;
};
// Where a corner-radius handle of the layer sits at `zoom`, with its current value; none when the
// layer has no such handle.
std::optional<RadiusHandleAt> tool_radius_handle_at(const Document& doc, NodeId id, CornerHandleKind kind,
                                                    std::size_t index, double zoom);

// The layer's box through its transforms up to the page (the nearest 10,000) and then `extra`.
std::optional<Rect> node_page_bounds(const Document& doc, NodeId id, const Affine& extra = Affine{});

// "Sweep {}%", "Start {}°" or "Ratio {}%" of an ellipse arc (angles in radians); one decimal at
// most, -0 shown as 0. None when the value is not a finite number.
std::optional<std::string> tool_arc_label(double start, double sweep, double ratio, ArcHandle which);

// Where the canvas marks the moved rotation origin: only when it is shown for exactly the current
// selection and the tab is in its plain selection state.
std::optional<Point> tool_rotation_origin_marker(const DocTab& tab);

}  // namespace zelto
