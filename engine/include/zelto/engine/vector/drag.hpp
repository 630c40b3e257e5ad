#pragma once
// The drag a press of the vector edit pointer leaves in the tool state: one of thirteen kinds with
// what its later moves and its release need, and the gesture the press opened for it.
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/engine/tools/drag_state.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/vector/edit_args.hpp"
#include "zelto/engine/vector/hit_test.hpp"
#include "zelto/engine/vector/point_flip.hpp"
#include "zelto/engine/vector/session_edit.hpp"
#include "zelto/engine/vector/vertex_select.hpp"

namespace zelto {

namespace vdrag {

struct MovePoints {
    std::vector<std::uint64_t> vertices;           // of the active layer
    std::vector<VecLayerPoints> others;             // further edited layers, each in its own coordinates
    std::optional<std::pair<std::uint64_t, double>> added;  // the segment and t of an Alt-press's new point
    Affine transform;                               // the active layer's page transform at the press
    SnapContext snap;                               // the moved points left out
    std::vector<Point> page_points;                 // every moved point at the press
    std::optional<Point> reference;                 // the moved point nearest to the press
    Point press;
    bool moved = false;
    bool inside_box = false;
};

struct OtherHandle {
    std::uint64_t segment = 0;
    bool start = true;
    Point tangent;  // at the press
};

struct EditHandle {
    Point tangent;  // at the press
    std::uint64_t segment = 0;
    bool start = true;
    std::vector<OtherHandle> others;
    SnapContext snap;  // the handle's own vertex left out
    bool independent = false;
};

struct ScalePoints {
    bool click = false;  // Shift was held and the press hit a vertex under the handle
    std::uint64_t click_vertex = 0;
    VecPointsBounds box;
    SnapContext snap;
    HandleKind handle_kind = HandleKind::Corner;
    std::uint8_t handle_index = 0;
};

struct RotatePoints {
    VecPointsBounds box;
    double start_angle = 0;  // radians
    double applied = 0;      // degrees
};

struct BendSegment {
    std::uint64_t segment = 0;
    double t = 0;
};

struct BendVertex {
    Point position;  // local
    std::uint64_t vertex = 0;
    bool started = false;
    bool has_handles = false;
};

struct Marquee {
    std::vector<VertexSelectionStart> base;
    Point press;
};

// Even-odd parity of one layer's vertices against the lasso's open chain of edges, kept from move to
// move: each move adds its new edges, and the closing edge is counted on top when selecting.
struct LassoLayer {
    NodeId layer = 0;
    std::vector<Point> page;        // the vertices' page positions at the press
    std::vector<std::uint8_t> odd;  // crossings of the chain's edges so far, modulo 2
};

struct Lasso {
    std::vector<Point> points;  // page
    std::vector<VertexSelectionStart> base;
    std::vector<LassoLayer> layers;
};

struct PenHandle {
    std::optional<std::pair<double, double>> anchor_handle;  // before the press
    PenAction op;
    Point start;  // page, unsnapped
};

struct Cut {
    VecHit hit;
    Point press;  // page
};

struct PaintBucket {
    std::vector<Point> points;  // local
};

struct Eraser {
    std::vector<Point> points;  // local
    double radius = 0;          // local
};

// The width tool's drag: a side handle's width, a point created at the press, or a point moved along
// the path.
enum class WidthForm : std::uint8_t { side, created, move };
struct VariableWidth {
    WidthForm form = WidthForm::move;
    std::uint64_t index = 0;
    double t = 0;
    bool changed = false;
    bool side = false;
};

}  // namespace vdrag

using VectorDragKind =
    std::variant<vdrag::MovePoints, vdrag::EditHandle, vdrag::ScalePoints, vdrag::RotatePoints, vdrag::BendSegment,
                 vdrag::BendVertex, vdrag::Marquee, vdrag::Lasso, vdrag::PenHandle, vdrag::Cut, vdrag::PaintBucket,
                 vdrag::Eraser, vdrag::VariableWidth>;

struct VectorDrag {
    VectorDragKind kind;
    NodeId node = 0;                    // the active layer at the press
    std::optional<GestureToken> token;  // the gesture the press opened (none for a marquee, lasso or cut)
};

// The running vector drag, or null.
VectorDrag* vec_drag_of(DragState& d);
const VectorDrag* vec_drag_of(const DragState& d);
// A vector edit drag whose press opened its own gesture.
bool vec_drag_holds_gesture(const DragState& d);

}  // namespace zelto
