#pragma once
// The one drag the canvas tools may be running, one pointer sample as they receive it, and the
// cursor they show. A press stores a drag variant with everything later moves need; a release takes
// it back out, leaving Idle.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "zelto/base/heap_box.hpp"
#include "zelto/curves/affine.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/document/view_records.hpp"
#include "zelto/engine/tools/selection_box.hpp"

namespace zelto {

// The vector edit mode's drag; defined with that mode.
struct VectorDrag;

// Owns one VectorDrag (or none) and copies it deeply; its members are defined where the drag is.
class VectorDragBox {
    VectorDrag* p_ = nullptr;

public:
    VectorDragBox() = default;
    explicit VectorDragBox(VectorDrag v);
    VectorDragBox(const VectorDragBox& o);
    VectorDragBox(VectorDragBox&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    VectorDragBox& operator=(const VectorDragBox& o);
    VectorDragBox& operator=(VectorDragBox&& o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~VectorDragBox();
    VectorDrag* get() { return p_; }
    const VectorDrag* get() const { return p_; }
};

// ---- one pointer sample

enum class PointerKind : std::uint8_t { Press = 0, Move = 1, Release = 2, Hover = 3, DoubleClick = 4 };

struct PointerEvent {
    std::optional<float> pressure;  // 0..1 when the device or the caller gives one
    double x = 0, y = 0;            // page units
    double screen_x = 0, screen_y = 0;
    double zoom = 1;  // screen pixels per page unit
    bool shift = false, alt = false, command = false, ctrl = false;
    PointerKind kind = PointerKind::Press;
};

// Equal in every field, numbers compared as numbers: a value that is not a number never matches,
// so such a sample is never dropped as a repeat.
bool pointer_event_same(const PointerEvent& a, const PointerEvent& b);

// ---- the cursor

// The cursor over the canvas; `Resize` and `Rotate` carry an angle in degrees, `Pen` its join flag
// (written "Close" when set, else "New").
using Cursor = ToolCursor;

constexpr Cursor cursor_of(CursorKind kind) { return Cursor{kind, 0, PenCursor::new_}; }
constexpr Cursor cursor_resize(double degrees) { return Cursor{CursorKind::resize, degrees, PenCursor::new_}; }
constexpr Cursor cursor_rotate(double degrees) { return Cursor{CursorKind::rotate, degrees, PenCursor::new_}; }
constexpr Cursor cursor_pen(bool join) {
    return Cursor{CursorKind::pen, 0, join ? PenCursor::close : PenCursor::new_};
}

// ---- snapping targets kept by a drag

// A line to snap to: its position across the axis and its extent along it.
struct SnapTarget {
    double position = 0, low = 0, high = 0;
};

// Collected once when a drag starts; coordinates are in the snap frame, `frame` maps it to the page.
struct SnapContext {
    std::optional<std::array<double, 4>> moving_bounds;  // x0, y0, x1, y1
    std::vector<SnapTarget> x_targets;                   // vertical lines
    std::vector<SnapTarget> y_targets;                   // horizontal lines
    // The targets' indices by position, so a move step looks up only the targets near it; used while
    // they cover every target (a target added later makes the search walk them all again).
    std::vector<std::uint32_t> x_order, y_order;
    std::vector<std::array<double, 4>> sibling_boxes;
    std::vector<Point> snap_points;
    Affine frame;
};

// ---- handles and the resize record

// Corner i, the edge from corner i to corner i + 1, or the rotation zone outside corner i.
enum class HandleKind : std::uint8_t { Corner = 0, Edge = 1, RotateZone = 2 };

struct LayerStart {
    Affine world;  // at the press
    NodeId id = 0;
    double width = 0, height = 0;
};

struct ResizeStart {
    std::vector<LayerStart> layers;  // selection order
    SelectionBox box;                // of the selection at the press
    HandleKind handle_kind = HandleKind::Corner;
    std::uint8_t handle_index = 0;
    bool single = false;  // exactly one layer is resized
};

// ---- the drag variants, in their declared order

namespace drag {
struct Idle {};
struct Marquee {
    std::optional<NodeId> scope;
    std::vector<NodeId> base;
    Point start;
    bool toggle = false;
};
struct Move {
    SnapContext snap;
    std::vector<NodeId> ids;
    Point start;
    bool duplicate = false;
    bool moved = false;
    // The page's children a drop could land in (containers or holders of layers), found on the
    // first step: the snapshot every step starts from keeps them.
    std::optional<std::vector<NodeId>> drop_candidates;
    // The layer a press inside the selection would have selected: selected on a release without
    // movement, so that a drag by a child moves the selected frame.
    std::optional<NodeId> select_on_release;
};
struct Resize {
    Point press;
    HeapBox<ResizeStart> start;
    bool scale = false;
    bool moved = false;
};
struct Rotate {
    std::vector<NodeId> ids;
    Point centre;
    double start_angle = 0;  // radians
};
struct DrawShape {
    std::optional<NodeId> layer;
    SnapContext snap;
    Point start;
    NodeId parent = 0;
};
struct Pan {
    Point press;   // screen pixels
    Point centre;  // the viewport centre at the press, page units
};
// One (present, pressure) pair per point: present is 1 when the sample carried a pressure.
struct PencilPressure {
    std::uint32_t present = 0;
    float pressure = 0;
};
struct Pencil {
    std::vector<Point> points;
    std::vector<PencilPressure> pressures;
};
struct TextSelect {
    NodeId layer = 0;
};
struct PenHandle {
    Point anchor;
};
// The vector edit mode's own drag record (`VectorDrag`, engine/vector/drag.hpp), held by a box that
// copies it deeply; only that mode's files see its layout.
struct VectorEdit {
    VectorDragBox box;
};
struct ArcHandle {
    NodeId layer = 0;
    double start = 0, sweep = 0, inner_ratio = 0;  // radians, radians, ratio
    std::uint8_t handle = 0;                       // 0 the sweep end, 1 the start, 2 the inner radius
};
struct ShapeHandle {
    std::uint64_t handle_kind = 0;  // 0 a corner radius, 1 a star's inner radius
    std::uint64_t handle_index = 0;
    NodeId layer = 0;
};
struct RotationOriginDrag {};
struct ShapeBuilderDrag {
    std::vector<std::uint64_t> regions;
    Point start;
    Point current;
    bool remove = false;
};
}  // namespace drag

using DragState = std::variant<drag::Idle, drag::Marquee, drag::Move, drag::Resize, drag::Rotate, drag::DrawShape,
                               drag::Pan, drag::Pencil, drag::TextSelect, drag::PenHandle, drag::VectorEdit,
                               drag::ArcHandle, drag::ShapeHandle, drag::RotationOriginDrag, drag::ShapeBuilderDrag>;

// Any drag but Idle.
inline bool drag_busy(const DragState& d) { return !std::holds_alternative<drag::Idle>(d); }

// Takes the drag out, leaving Idle.
inline DragState drag_take(DragState& d) { return std::exchange(d, DragState{drag::Idle{}}); }

// The drags whose press opened a gesture on the tab: abandoning one must cancel that gesture.
bool drag_holds_gesture(const DragState& d);

// The gesture a press opens for the drags that edit the document; empty for the others.
std::string_view drag_gesture_name(const DragState& d);

// Move threshold: whether the pointer has left the 3-pixel dead zone around the start.
bool tool_drag_past_threshold(Point start, Point pointer, double zoom);
// Shift on a move: the smaller of the two offsets becomes 0.
Point tool_drag_axis_lock(Point offset);
// The view centre of a pan at the pointer's screen position.
Point tool_pan_centre(const drag::Pan& pan, Point screen, double zoom);

}  // namespace zelto
