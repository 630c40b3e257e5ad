#pragma once
// Padding and gap bands of a selected auto-layout frame: hovering a band tints it and shows its value,
// dragging it sets the value every frame through the edit handles' drag (one undo step). Grid layouts
// also show their track boundaries.
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zelto/document/node_id.hpp"
#include "canvas/overlays/handles.hpp"
#include "zelto/ui/canvas/draw/paint.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"

namespace zelto::shell {

struct WindowFrame;

struct PaddingBand {
    UiRect rect;    // screen
    int side = 0;   // 0 top, 1 right, 2 bottom, 3 left
    double value = 0;
};
struct GapBand {
    std::string key;  // "gap" or "crossGap"
    UiRect rect;      // screen
    double value = 0;
    bool vertical = false;  // dragged up and down
};
struct SpacingHandles {
    NodeId layer = 0;
    std::array<PaddingBand, 4> padding{};
    std::vector<GapBand> gaps;
    std::vector<std::pair<UiVec2, UiVec2>> tracks;  // grid layouts only
};
// None unless one unrotated auto-layout frame is selected and no text or vector editing is open.
std::optional<SpacingHandles> spacing_handles(WindowFrame wf);

// The value a drag sets: pulling a padding band inward makes it larger; whole units, never below 0.
double padding_drag_value(const PaddingDrag& drag, UiVec2 pointer, double zoom);
double gap_drag_value(const GapDrag& drag, UiVec2 pointer, double zoom);

// The bands' share of the edit handles' entry points.
bool spacing_handles_pointer(WindowFrame wf, UiContext& ctx, UiVec2 pointer, const HandleInput& input);
void spacing_drag_apply(WindowFrame wf, const HandleDrag& drag, UiVec2 pointer, bool shift);
void spacing_handles_draw(CanvasPainter& painter, WindowFrame wf, UiContext& ctx, std::optional<UiVec2> hover);

}  // namespace zelto::shell
