#pragma once
// A floating box at a fixed place: a window without decoration, as wide as asked and as tall as its
// content, framed as the popups are (panel fill, hairline border, rounded corners) and drawn above the
// canvas and the panels.
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"

namespace zelto {

struct FloatingBoxFrame {
    float width = 0;
    float rounding = 8;
    UiVec2 padding;
};

// Begins the box; false when the toolkit skipped its content. `ImGui::End` is owed either way.
// `open`, when given, is cleared by the toolkit when the window closes.
bool ui_floating_box_begin(UiContext& ctx, const char* name, UiVec2 at, const FloatingBoxFrame& frame,
                           bool* open = nullptr);

}  // namespace zelto
