#pragma once
// The engine's one record of the canvas tools: the active tool, the drag in progress and where it was
// pressed, the pending pen path, the pencil brush, the shape builder's region cache and mode, and the
// overlay the canvas draws.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "zelto/curves/stroke_style.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/view_records.hpp"
#include "zelto/engine/tools/builder_region.hpp"
#include "zelto/engine/tools/drag_state.hpp"
#include "zelto/engine/tools/pen_path.hpp"

namespace zelto {

struct Document;
// The snap targets the vector edit pointer keeps between drags (engine/vector/pointer_snap.hpp).
struct VecSnapCache;

// The active tool, ids 0 to 17.
using ToolKind = std::uint8_t;

namespace tool_kind {
inline constexpr ToolKind Move = 0, Scale = 1, Hand = 2, Frame = 3, Section = 4, Slice = 5, Rectangle = 6, Line = 7,
                          Arrow = 8, Ellipse = 9, Polygon = 10, Star = 11, Pen = 12, Pencil = 13, Text = 14,
                          Comment = 15, Eyedropper = 16, ShapeBuilder = 17;
}

struct ToolInfo {
    std::string_view key;     // its name in commands and in the snapshot
    std::string_view label;   // user-visible; the undo label of the layers it draws
    CursorKind cursor;        // set when the tool is chosen (the Pen's join flag off)
    std::string_view action;  // the shortcut action
};

inline constexpr std::array<ToolInfo, 18> kTools = {{
    {"move", "Move", CursorKind::default_, "tool.move"},
    {"scale", "Scale", CursorKind::default_, "tool.scale"},
    {"hand", "Hand tool", CursorKind::grab, "tool.hand"},
    {"frame", "Frame", CursorKind::crosshair, "tool.frame"},
    {"section", "Section", CursorKind::crosshair, "tool.section"},
    {"slice", "Slice", CursorKind::crosshair, "tool.slice"},
    {"rectangle", "Rectangle", CursorKind::crosshair, "tool.rectangle"},
    {"line", "Line", CursorKind::crosshair, "tool.line"},
    {"arrow", "Arrow", CursorKind::crosshair, "tool.arrow"},
    {"ellipse", "Ellipse", CursorKind::crosshair, "tool.ellipse"},
    {"polygon", "Polygon", CursorKind::crosshair, "tool.polygon"},
    {"star", "Star", CursorKind::crosshair, "tool.star"},
    {"pen", "Pen", CursorKind::pen, "tool.pen"},
    {"pencil", "Pencil", CursorKind::crosshair, "tool.pencil"},
    {"text", "Text", CursorKind::crosshair, "tool.text"},
    {"comment", "Comment", CursorKind::comment, "tool.comment"},
    {"eyedropper", "Pick color", CursorKind::eyedropper, "edit.pickColor"},
    {"shapeBuilder", "Shape builder", CursorKind::crosshair, "tool.shapeBuilder"},
}};

inline constexpr std::array<std::string_view, 18> kToolNames = [] {
    std::array<std::string_view, 18> out{};
    for (std::size_t i = 0; i < kTools.size(); ++i) out[i] = kTools[i].key;
    return out;
}();

// The tool's key; an id out of range names the Move tool.
constexpr std::string_view tool_name(ToolKind id) { return kTools[id < kTools.size() ? id : 0].key; }
// The tool's label; an id out of range gives the Move tool's.
constexpr std::string_view tool_label(ToolKind id) { return kTools[id < kTools.size() ? id : 0].label; }
// The cursor a tool shows when chosen.
constexpr Cursor tool_cursor(ToolKind id) { return cursor_of(kTools[id < kTools.size() ? id : 0].cursor); }

// What the canvas draws over the document; written as JSON by the engine value codec.
using ToolOverlay = ToolOverlayView;

// A frame's name label as the canvas drew it: four page corners in drawing order.
struct LabelArea {
    NodeId id = 0;
    std::array<Point, 4> corners{};
};

inline constexpr std::size_t kPickedColorsMax = 16;

// The tab a drag was pressed on and the snapshot of the gesture its press opened there: the drag's
// gesture is the one still open on that tab only while it is that very snapshot.
struct DragOwner {
    std::uint64_t tab = 0;
    std::weak_ptr<const Document> snapshot;
    bool gesture = false;
};

struct ToolState {
    // Copies, moves and destruction live in the source file: inline, every file that holds one
    // compiled them again.
    ToolState() = default;
    ToolState(const ToolState&);
    ToolState(ToolState&&) noexcept;
    ToolState& operator=(const ToolState&);
    ToolState& operator=(ToolState&&) noexcept;
    ~ToolState();

    ToolOverlay overlay;
    std::vector<LabelArea> label_areas;  // replaced by the canvas every frame
    DragState drag;                      // Idle when no drag runs
    std::optional<DragOwner> drag_owner; // set by the press that started the drag, cleared by its end
    std::optional<PenPath> pen_path;
    std::optional<Brush> pencil_brush;  // none: plain strokes
    std::optional<PointerEvent> last_move;
    std::shared_ptr<const BuilderRegions> region_cache;
    std::shared_ptr<VecSnapCache> vec_snap_cache;  // replaced whenever its key differs
    bool builder_remove = false;  // shape builder mode: false merge, true remove
    bool inspect = false;         // the interface shows its Inspect tab
    // The point the Scale tool keeps in place: column then row, 0..2 each (larger reads as 2).
    std::array<std::uint8_t, 2> scale_anchor{0, 0};
    ToolKind active = tool_kind::Move;
    std::optional<ToolKind> temporary_hand;  // the tool a hand drag's release goes back to
    std::vector<Color> picked_colors;        // newest first, at most kPickedColorsMax
};

// What the state snapshot reports as `busy`: a drag other than Idle is held.
inline bool tool_state_busy(const ToolState& t) { return drag_busy(t.drag); }

}  // namespace zelto
