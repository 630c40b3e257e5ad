#pragma once
// Ruler guides of the current page: pulled out of a ruler, moved, dropped back on the ruler to remove
// them, selected with a click. Every change goes through the guide commands; only the drag lives here,
// in the toolkit's per-id memory, and no drag outlives the frame in which the button is found up,
// wherever the pointer is then.
#include <cstdint>
#include <optional>
#include <vector>

#include "zelto/doc/node_id.hpp"
#include "zelto/ui/canvas_overlay_map.hpp"
#include "zelto/ui/canvas_paint.hpp"
#include "zelto/ui/context.hpp"

namespace zelto::shell {

struct UiState;

inline constexpr float kRulerBand = 20;

// One guide as the canvas sees it: page guides span the canvas.
struct CanvasGuide {
    NodeId owner = 0;
    std::uint64_t index = 0;
    double offset = 0;
    bool vertical = false;
    friend bool operator==(const CanvasGuide&, const CanvasGuide&) = default;
};

struct GuideDrag {
    bool is_new = true;         // pulled out of a ruler; else an existing guide moved
    bool vertical = false;
    NodeId owner = 0;
    std::uint64_t index = 0;    // the moved guide
    double start_offset = 0;    // the moved guide's offset when the drag began
    bool alt = false;           // Alt held at the press: the drop adds a copy
    friend bool operator==(const GuideDrag&, const GuideDrag&) = default;
};

std::vector<CanvasGuide> guides_collect(const UiState& ui);
// The last guide whose screen line passes within 3 points of the point.
std::optional<CanvasGuide> guide_hit_test(const UiState& ui, const CanvasMap& map, UiRect canvas, UiVec2 at);
// An offset as dropped: whole units with pixel snapping, else hundredths; halves away from zero.
double guide_round_offset(double v, bool snap_pixel);

// The pointer over the canvas; true when the rulers or a guide took it.
bool guides_pointer(UiState& ui, UiContext& ctx, UiVec2 pointer);
// Every frame: a drag whose release the pointer routing did not see (the pointer left the canvas or
// something covered it) ends here without a command once the primary button is up.
void guides_drag_settle(UiState& ui, UiContext& ctx);
std::optional<GuideDrag> guides_drag(UiContext& ctx);

// The drag's preview, while it has a drop position.
std::optional<CanvasGuide> guides_preview(UiContext& ctx);
// A guide line across the canvas with its offset label beside it, in the guide red.
void guide_preview_draw(CanvasPainter& painter, const CanvasMap& map, UiRect canvas, const CanvasGuide& guide);

}  // namespace zelto::shell
