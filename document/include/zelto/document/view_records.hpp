#pragma once
// The engine's view and editing state as commands report it: the text editing session, the vector
// edit overlay and width points, the canvas tools' overlay with its cursor, hover targets and labels,
// the arc handles of an ellipse, and the published-file, page, online and branch states of live
// sessions. None of these is stored in a document.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zelto/curves/point.hpp"
#include "zelto/document/node_id.hpp"

namespace zelto {

// ---- text editing
struct TextPreedit {
    std::string text;
    std::uint64_t cursor = 0;  // characters into `text`
};

// The text editing session of a tab as `document.inspect` shows it.
struct TextEditView {
    NodeId id = 0;
    std::uint64_t caret = 0;
    std::uint64_t anchor = 0;
    bool created = false;
    std::optional<TextPreedit> preedit;  // no key at all without a composition
};

// ---- vector editing
struct VectorHandleLine {
    std::uint64_t seg = 0;
    bool start = false;  // the handle at the segment's start vertex
    Point vertex;
    Point handle;
};

struct SelectedHandle {
    std::uint64_t seg = 0;
    bool start = false;
};

struct VectorEditOverlay {
    std::vector<std::array<Point, 4>> segments;  // start, two control points, end
    std::vector<Point> vertices;
    std::vector<VectorHandleLine> handles;
    std::vector<std::uint64_t> selected_vertices;
    std::vector<std::uint64_t> selected_segments;
    std::vector<SelectedHandle> selected_handles;  // [segment, start]
    std::optional<std::uint64_t> anchor;            // the pen's open end
};

struct WidthPointView {
    std::uint64_t index = 0;
    Point at;
    std::array<Point, 2> sides;
    double width = 0;
    bool one_sided = false;
};

// ---- canvas tools
// `dashed` is written only when true.
struct GuideLine {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::optional<std::string> label;
    bool dashed = false;
};

enum class CursorKind : std::uint8_t {
    default_, crosshair, move, resize, rotate, grab, grabbing, text, pen, copy, pointer, eyedropper, comment,
    notAllowed,
};
enum class PenCursor : std::uint8_t { new_, close, add, bend };

// The pointer cursor: "Resize" and "Rotate" carry `angle` (degrees), "Pen" carries `pen`.
struct ToolCursor {
    CursorKind kind = CursorKind::default_;
    double angle = 0;
    PenCursor pen = PenCursor::new_;
};

struct VectorHoverVertex {
    static constexpr std::string_view kName = "vertex";
    std::uint64_t index = 0;
};
struct VectorHoverHandle {
    static constexpr std::string_view kName = "handle";
    std::uint64_t seg = 0;
    bool start = false;
};
struct VectorHoverSegment {
    static constexpr std::string_view kName = "segment";
    std::uint64_t seg = 0;
    double t = 0;
};
using VectorHover = std::variant<VectorHoverVertex, VectorHoverHandle, VectorHoverSegment>;

enum class WidthSide : std::uint8_t { left, right };
struct WidthHoverPoint {
    static constexpr std::string_view kName = "point";
    std::uint64_t index = 0;
};
struct WidthHoverHandle {
    static constexpr std::string_view kName = "handle";
    std::uint64_t index = 0;
    WidthSide side = WidthSide::left;
};
struct WidthHoverPath {
    static constexpr std::string_view kName = "path";
    double t = 0;
    WidthSide side = WidthSide::left;
};
using WidthHover = std::variant<WidthHoverPoint, WidthHoverHandle, WidthHoverPath>;

enum class ArcHandle : std::uint8_t { sweep, start, ratio };

struct ArcHandles {
    NodeId id = 0;
    Point sweep;
    std::optional<Point> start;  // none for a whole turn
    std::optional<Point> ratio;  // none for a whole turn without an inner radius
};

struct ArcLabel {
    ArcHandle handle = ArcHandle::sweep;
    std::string label;
    Point at;
};

struct ShapeHandleRadius {
    static constexpr std::string_view kName = "radius";
    std::uint64_t corner = 0;
};
struct ShapeHandleRatio {
    static constexpr std::string_view kName = "ratio";
};
using ShapeHandle = std::variant<ShapeHandleRadius, ShapeHandleRatio>;

struct ShapeLabel {
    ShapeHandle handle;
    double value = 0;
    Point at;
};

struct ScaleOverlay {
    double factor = 1;
    Point pivot;
};

// A box or a line: x0, y0, x1, y1.
using OverlayQuad = std::array<double, 4>;

// What the canvas tools ask the canvas to draw; all 23 keys are always written.
struct ToolOverlayView {
    std::optional<OverlayQuad> marquee;
    std::vector<GuideLine> guides;
    ToolCursor cursor;
    std::vector<Point> pen;
    std::optional<OverlayQuad> rubber;
    std::optional<NodeId> drop_target;
    std::optional<OverlayQuad> insert_line;
    std::optional<NodeId> swap_target;
    std::optional<OverlayQuad> drop_cell;
    std::optional<VectorHover> vector_hover;
    std::optional<NodeId> vector_hover_on;
    std::optional<WidthHover> width_hover;
    std::vector<Point> lasso;
    std::optional<std::array<double, 3>> brush;  // centre x, y and radius
    std::vector<std::vector<Point>> face;
    std::vector<std::uint64_t> builder_regions;
    bool builder_remove = false;
    std::optional<OverlayQuad> measure_box;
    std::optional<ScaleOverlay> scale;
    std::optional<ArcHandle> arc_hover;
    std::optional<ArcLabel> arc;
    std::optional<ShapeHandle> shape_hover;
    std::optional<ShapeLabel> shape;
};

// ---- live sessions
struct PublishedFile {
    std::string server;
    std::string file;
    std::string name;
    std::string edit;
    std::string view;
    std::optional<std::string> owner;
    std::optional<std::uint64_t> expires;  // seconds since 1970
    // The server's ids of the two links, so that a revoke of either takes it out of what is offered.
    std::string edit_id{};
    std::string view_id{};
};

struct PageRef {
    NodeId id = 0;
    std::string name;
};

enum class OnlineStatus : std::uint8_t { unknown, online, gone };
enum class BranchState : std::uint8_t { active, merged, archived };

}  // namespace zelto
