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

#include "zelto/base/deep_shared.hpp"
#include "zelto/curves/stroke_style.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/view_records.hpp"
#include "zelto/engine/tools/builder_region.hpp"
#include "zelto/engine/tools/drag_state.hpp"
#include "zelto/engine/tools/label_area.hpp"
#include "zelto/engine/tools/pen_path.hpp"
#include "zelto/engine/tools/tool_kinds.hpp"

namespace zelto {

struct Document;
// The snap targets the vector edit pointer keeps between drags (engine/vector/pointer_snap.hpp).
struct VecSnapCache;

// The cursor a tool shows when chosen.
constexpr Cursor tool_cursor(ToolKind id) { return cursor_of(kTools[id < kTools.size() ? id : 0].cursor); }

// What the canvas draws over the document; written as JSON by the engine value codec.
using ToolOverlay = ToolOverlayView;

inline constexpr std::size_t kPickedColorsMax = 16;

// The tab a drag was pressed on and the snapshot of the gesture its press opened there: the drag's
// gesture is the one still open on that tab only while it is that very snapshot.
struct DragOwner {
    std::uint64_t tab = 0;
    std::weak_ptr<const Document> snapshot;
    bool gesture = false;
};

// The last frame-title hit test and what it depended on: a pointer resting on a still canvas asks the same
// question every frame, and the answer scans every title.
struct LabelHitMemo {
    std::weak_ptr<const Document> doc;  // compared by owner, so a freed document never matches a new one
    NodeId page = 0;
    Point p{};
    std::uint64_t areas = 0;  // ToolState::label_areas_stamp when asked
    std::optional<NodeId> hit;
    bool set = false;
};

struct ToolState {
    // Copies, moves and destruction live in the source file: inline, every file that holds one
    // compiled them again.
    ToolState() = default;
    ToolState(const ToolState&) = delete;
    ToolState(ToolState&&) noexcept;
    ToolState& operator=(const ToolState&) = delete;
    ToolState& operator=(ToolState&&) noexcept;
    ~ToolState();

    ToolOverlay overlay;
    std::vector<LabelArea> label_areas;  // replaced by the canvas every frame
    std::uint64_t label_areas_stamp = 0; // bumped by whoever replaces label_areas
    LabelHitMemo label_hit;
    DragState drag;                      // Idle when no drag runs
    std::optional<DragOwner> drag_owner; // set by the press that started the drag, cleared by its end
    std::optional<PenPath> pen_path;
    std::optional<Brush> pencil_brush;  // none: plain strokes
    std::optional<PointerEvent> last_move;
    std::shared_ptr<const BuilderRegions> region_cache;
    DeepShared<VecSnapCache> vec_snap_cache;  // replaced whenever its key differs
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
