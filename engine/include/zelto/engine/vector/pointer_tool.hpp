#pragma once
// The pointer of vector edit mode: the canvas tools hand it every event first while the active tab
// edits vectors. A press finishes at once or stores a VectorDrag (most with a gesture, one undo step
// under its name); moves recompute the drag's whole change from the press; the release closes or
// cancels the gesture. Hover writes the cursor and the feedback the canvas draws.
#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/tab_id.hpp"
#include "zelto/engine/tools/drag_state.hpp"
#include "zelto/engine/tools/tool_queries.hpp"
#include "zelto/engine/vector/drag.hpp"
#include "zelto/engine/vector/hit_test.hpp"

namespace zelto {

class Engine;
struct Document;

// The screen distances of the pointer, in pixels.
inline constexpr double kVecHitPx = 6;
inline constexpr double kVecNearLayerPx = 24;
inline constexpr double kVecEraserPx = 8;
// Most samples a drag keeps.
inline constexpr std::size_t kVecLassoMax = 100'000;
inline constexpr std::size_t kVecPaintMax = 10'000;
inline constexpr std::size_t kVecEraseStepMax = 500;
inline constexpr std::size_t kVecEraseMax = 19'999;

// True when the event was used; false lets the ordinary canvas tools take the same event (no
// session, or a press far from every edited layer, which leaves the mode).
// Each on the tab the event came for, current or not.
[[nodiscard]] std::expected<bool, CmdError> vec_pointer(Engine& e, DocTab& tab, const PointerEvent& ev);
[[nodiscard]] std::expected<bool, CmdError> vec_pointer_press(Engine& e, DocTab& tab, const VectorEditSession& s,
                                                              const PointerEvent& ev);
[[nodiscard]] std::expected<bool, CmdError> vec_pointer_drag(Engine& e, DocTab& tab, const PointerEvent& ev);
[[nodiscard]] std::expected<bool, CmdError> vec_pointer_release(Engine& e, DocTab& tab, const PointerEvent& ev);

// Whether a press or hover targets the filled region under the pointer, and which region that is.
std::pair<bool, std::uint64_t> vec_region_press_target(const Document& doc, const VectorEditSession& s,
                                                       const VecHit& hit, const PointerEvent& ev);

// What a press finds on the selected points' box: none, inside it, or one of its handles.
struct VecBoxHit {
    bool inside = false;
    std::optional<HandleHit> handle;
};
// The box exists with the move tool, no open pen path, two or more selected points of the active
// layer alone and a box wider or taller than 1e-9. A bezier handle hit removes every box handle, a
// vertex keeps only corners, a segment corners and edges; a rotate zone counts only over nothing.
std::optional<VecBoxHit> vec_points_box_hit(const Document& doc, const VectorEditSession& s, const VecHit& hit,
                                            Point page, double zoom);
// The box's corners as the canvas draws them: turned by a running rotation, else the selected
// points' box when it exists; none otherwise. For the named tab's session, current or not; none when
// no open tab has the id.
std::optional<std::array<Point, 4>> vec_points_box_corners(const Engine& e, TabId tab);

// The targets a snapped pointer looks at, kept between calls for one document, page and key.
struct VecSnapCache {
    std::weak_ptr<const Document> document;
    NodeId page = 0;
    bool exclude_own = false;
    NodeId node = 0;
    std::vector<Point> excluded;
    std::shared_ptr<const SnapContext> targets;
};
// The pointer snapped to the page's layers (and the node's own points unless `exclude_own`, the
// listed points left out) with the tab's snap settings; Cmd turns object snapping off.
[[nodiscard]] std::expected<std::pair<Point, std::vector<GuideLine>>, CmdError> vec_snap_pointer(
    Engine& e, const DocTab* tab, const PointerEvent& ev, bool exclude_own, NodeId node,
    const std::vector<Point>& excluded);

// The MovePoints payload: page positions of the moved points, the reference point nearest to the
// press, and snap targets with every moved point left out.
vdrag::MovePoints vec_move_drag_begin(const DocTab* tab, NodeId node, Point press, std::vector<std::uint64_t> vertices,
                                      std::vector<VecLayerPoints> others,
                                      std::optional<std::pair<std::uint64_t, double>> added, bool inside_box);
// The EditHandle payload: the handle's and the others' tangents, snap targets without its vertex.
vdrag::EditHandle vec_handle_drag_begin(const DocTab* tab, NodeId node, std::uint64_t segment, bool start,
                                        bool independent, const std::vector<VecHandleRef>& others);

// The width tool's press and one move of its drag.
[[nodiscard]] std::expected<bool, CmdError> vec_width_press(Engine& e, DocTab& tab, const VectorEditSession& s,
                                                            const PointerEvent& ev);
[[nodiscard]] CmdStatus vec_width_drag(Engine& e, DocTab& tab, NodeId node, vdrag::VariableWidth& payload,
                                       const PointerEvent& ev);

namespace vec_pointer_detail {
inline double zoom_of(double z) { return std::isfinite(z) ? std::max(z, 1e-6) : 1e-6; }
// Stores the drag on the tab with the gesture token it got.
void store_drag(Engine& e, DocTab& tab, VectorDrag d);
// Opens the drag's gesture on the tab under its name, owned by the vector pointer.
[[nodiscard]] std::expected<GestureToken, CmdError> begin_gesture(Engine& e, DocTab& tab, const char* name);
}  // namespace vec_pointer_detail

}  // namespace zelto
