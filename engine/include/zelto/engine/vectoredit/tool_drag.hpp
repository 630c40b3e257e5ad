#pragma once
// The canvas tools' drag in progress and their overlays, kept in the engine's tool state next to the
// active tool. The tool code creates a variant on press, updates it on move and takes it on release.
// Records whose content belongs to the tools and vector editing code travel as JSON values here.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/curves/affine.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/doc/node_id.hpp"

namespace zelto {

// A heap record copied deeply: a copy of a drag owns its own record.
template <class T>
class Boxed {
    std::unique_ptr<T> p_;

public:
    Boxed() : p_(std::make_unique<T>()) {}
    explicit Boxed(T v) : p_(std::make_unique<T>(std::move(v))) {}
    Boxed(const Boxed& o) : p_(std::make_unique<T>(*o.p_)) {}
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(const Boxed& o) {
        if (this != &o) p_ = std::make_unique<T>(*o.p_);
        return *this;
    }
    Boxed& operator=(Boxed&&) noexcept = default;
    T& operator*() { return *p_; }
    const T& operator*() const { return *p_; }
    T* operator->() { return p_.get(); }
    const T* operator->() const { return p_.get(); }
};

struct OverlayBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
struct OverlaySegment {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
struct OverlayGuide {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool dashed = false;
};

struct Cursor {
    enum class Kind : std::uint8_t {
        Default, Crosshair, Move, Resize, Rotate, Grab, Grabbing, Text, Pen, Copy, Pointer, Eyedropper, Comment,
        NotAllowed,
    };
    Kind kind = Kind::Default;
    double value = 0;  // Resize and Pen: a value; Rotate: an angle in degrees
};

struct ToolOverlay {
    std::optional<OverlayBox> marquee;
    std::vector<OverlayGuide> guides;
    Cursor cursor;
    std::vector<Point> pen;
    std::optional<OverlaySegment> rubber;
    std::optional<NodeId> drop_target;
    std::optional<OverlaySegment> insert_line;
    std::optional<NodeId> swap_target;
    std::optional<OverlayBox> drop_cell;
    std::optional<Json> vector_hover;
    std::optional<NodeId> vector_hover_on;
    std::optional<Json> width_hover;
    std::vector<Point> lasso;
    std::optional<Json> brush;
    std::optional<Json> face;
    std::vector<Json> builder_regions;
    bool builder_remove = false;
    std::optional<OverlayBox> measure_box;
    std::optional<std::pair<double, Point>> scale;  // factor, pivot
    std::optional<Json> arc_hover;
    std::optional<Json> arc;
    std::optional<Json> shape_hover;
    std::optional<Json> shape;
};

struct SnapSpan {
    double start = 0, centre = 0, end = 0;
};
struct SnapData {
    std::optional<OverlayBox> bounds;
    std::vector<SnapSpan> horizontal;
    std::vector<SnapSpan> vertical;
    std::vector<Json> extra_a;
    std::vector<Json> extra_b;
    Affine to_page;
};

struct SelectionBoxRecord {
    double a = 1, b = 0, c = 0, d = 1;
    Point origin;
    double width = 0, height = 0;
};
struct ResizedLayer {
    NodeId id = 0;
    Affine transform;
    double width = 0, height = 0;
};
struct ResizeRecord {
    std::vector<ResizedLayer> layers;
    SelectionBoxRecord box;
    std::uint8_t handle = 0;
    std::uint8_t hit = 0;
    bool single = false;
};

namespace drag {
struct Idle {};
struct Marquee {
    std::optional<NodeId> scope;
    std::vector<NodeId> base;
    Point start;
    bool additive = false;
};
struct Move {
    SnapData snap;
    std::vector<NodeId> ids;
    Point start;
    bool duplicate = false;
    bool moved = false;
};
struct Resize {
    Point start;
    Boxed<ResizeRecord> record;
    bool scale_mode = false;
    bool flag = false;
};
struct Rotate {
    std::vector<NodeId> ids;
    Point pivot;
    double start_angle = 0;
};
struct Draw {
    std::optional<NodeId> created;
    SnapData snap;
    Point start;
    NodeId parent = 0;
};
struct Pan {
    Point start_screen;
    Point start_centre;
};
struct Pencil {
    std::vector<Point> points;
    std::vector<std::array<std::uint32_t, 2>> samples;  // pointer id, pressure bits
};
struct TextSelect {
    NodeId node = 0;
};
struct PenHandle {
    Point anchor;
};
struct VectorEdit {
    std::uint8_t kind = 0;  // the vector editing tool's own drag kind
    Json payload;
};
struct ArcHandle {
    NodeId node = 0;
    double start = 0, sweep = 0, inner = 0;
    std::uint8_t handle = 0;
};
struct CornerRadius {
    std::uint8_t handle_kind = 0;
    std::size_t index = 0;
    NodeId node = 0;
};
struct OriginDrag {};
struct ShapeBuilder {
    std::vector<std::uint64_t> regions;
    Point start;
    Point last;
    bool remove = false;
};
}  // namespace drag

using ToolDrag = std::variant<drag::Idle, drag::Marquee, drag::Move, drag::Resize, drag::Rotate, drag::Draw,
                              drag::Pan, drag::Pencil, drag::TextSelect, drag::PenHandle, drag::VectorEdit,
                              drag::ArcHandle, drag::CornerRadius, drag::OriginDrag, drag::ShapeBuilder>;

// Any drag but Idle.
inline bool tool_drag_busy(const ToolDrag& d) { return !std::holds_alternative<drag::Idle>(d); }

// Takes the drag out, leaving Idle.
inline ToolDrag tool_drag_take(ToolDrag& d) { return std::exchange(d, ToolDrag{drag::Idle{}}); }

// The gesture a press opens for the drags that edit the document; empty for the others.
std::string_view tool_drag_gesture_name(const ToolDrag& d);

// Move threshold: whether the pointer has left the 3-pixel dead zone around the start.
bool tool_drag_past_threshold(Point start, Point pointer, double zoom);
// Shift on a move: the smaller of the two offsets becomes 0.
Point tool_drag_axis_lock(Point offset);
// The view centre of a pan at the pointer's screen position.
Point tool_pan_centre(const drag::Pan& pan, Point screen, double zoom);

}  // namespace zelto
