#pragma once
// Padding bands of a selected auto-layout frame: hovering a band tints it and shows its value, dragging
// it sets the padding every frame inside one engine gesture, so the whole drag is one undo step. The
// gesture ends on the frame the button is found up, wherever the pointer is and also after the window
// lost the focus; an overlay never leaves a gesture open.
#include <array>
#include <cstdint>
#include <optional>

#include "zelto/doc/node_id.hpp"
#include "zelto/ui/canvas_paint.hpp"
#include "zelto/ui/context.hpp"

namespace zelto::shell {

struct UiState;

struct PaddingBand {
    UiRect rect;    // screen
    int side = 0;   // 0 top, 1 right, 2 bottom, 3 left
    double value = 0;
};
struct SpacingHandles {
    NodeId layer = 0;
    std::array<PaddingBand, 4> padding{};
};
// None unless one unrotated auto-layout frame is selected and no text or vector editing is open.
std::optional<SpacingHandles> spacing_handles(const UiState& ui);

// The drag of a band: the layer, the side, where the press was and the padding then.
struct HandleDrag {
    NodeId layer = 0;
    int side = 0;
    UiVec2 press;
    double start = 0;
};
std::optional<HandleDrag> handles_drag(UiContext& ctx);
// The padding a drag sets: pulling a band inward makes it larger; whole units, never below 0.
double padding_drag_value(const HandleDrag& drag, UiVec2 pointer, double zoom);

bool handles_pointer(UiState& ui, UiContext& ctx, UiVec2 pointer);
// Every frame: a drag whose button is up ends its gesture here, whatever took the pointer.
void handles_settle(UiState& ui, UiContext& ctx);
void spacing_handles_draw(CanvasPainter& painter, const UiState& ui, UiContext& ctx, std::optional<UiVec2> hover);

}  // namespace zelto::shell
