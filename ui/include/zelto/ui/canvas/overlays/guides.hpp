#pragma once
// Ruler guides of the current page: pulled out of a ruler, moved, dropped back on the ruler to remove
// them, selected with a click. Every change goes through the guide commands; only the drag lives here,
// in the toolkit's per-id memory, and no drag outlives the frame in which the button is found up,
// wherever the pointer is then.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "zelto/curves/point.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/ui/canvas/draw/overlay_map.hpp"
#include "zelto/ui/canvas/draw/paint.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

inline constexpr float kRulerBand = 20;

inline constexpr std::uint64_t kGuideNew = ~std::uint64_t{0};  // the index of a guide not added yet

// One guide as the canvas sees it: page guides span the canvas; a frame guide runs across its
// top-level frame, from `start` to `end` in page space, with its offset and orientation in the
// frame's own coordinates.
struct CanvasGuide {
    NodeId owner = 0;
    std::uint64_t index = 0;
    double offset = 0;
    bool vertical = false;
    bool frame = false;
    Point start, end;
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

// The current page's guides, then those of its visible top-level frames in reading order.
std::vector<CanvasGuide> guides_collect(WindowFrame wf);
// A guide's line on screen: a page guide across the whole canvas, a frame guide along its segment.
std::array<UiVec2, 2> guide_screen_segment(const CanvasMap& map, UiRect canvas, const CanvasGuide& guide);
// The last guide whose screen line passes within 3 points of the point.
std::optional<CanvasGuide> guide_hit_test(WindowFrame wf, const CanvasMap& map, UiRect canvas, UiVec2 at);
// An offset as dropped: whole units with pixel snapping, else hundredths; halves away from zero.
double guide_round_offset(double v, bool snap_pixel);

// The pointer over the canvas; true when the rulers or a guide took it.
bool guides_pointer(WindowFrame wf, UiContext& ctx, UiVec2 pointer);
// Every frame: a drag whose release the pointer routing did not see (the pointer left the canvas or
// something covered it) ends here without a command once the primary button is up.
void guides_drag_settle(UiState& ui, UiContext& ctx);
std::optional<GuideDrag> guides_drag(UiContext& ctx);

// The drag's preview, while it has a drop position.
std::optional<CanvasGuide> guides_preview(UiContext& ctx);
// What the guides' drawing needs of the pointer routing: the drag's preview, the drag, the hover point.
struct GuidesView {
    std::optional<CanvasGuide> preview;
    std::optional<GuideDrag> drag;
    std::optional<UiVec2> hover;
    GuidesView() = default;
    GuidesView(std::nullopt_t) {}                                                  // NOLINT: no guide shown
    GuidesView(std::optional<CanvasGuide> p) : preview(std::move(p)) {}            // NOLINT: a preview only
};
GuidesView guides_view(UiContext& ctx);

// The offset label of a guide at its line's start, kept clear of the rulers, in the guide red.
void guide_label_draw(CanvasPainter& painter, const CanvasMap& map, UiRect canvas, const CanvasGuide& guide);
// Every guide in the guide red, the hovered or selected one 2 points wide with its label, and the
// drag's preview with its label; a guide being moved is shown by its preview alone.
void guides_draw(CanvasPainter& painter, const CanvasMap& map, WindowFrame wf, UiRect canvas, const GuidesView& view);

}  // namespace zelto::shell
