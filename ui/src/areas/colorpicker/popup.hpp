#pragma once
// The colour popup's floating window, drawn by the main layout after the context menus.
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// The popup's top-left corner: left of the right panel, 140 down.
UiVec2 ui_color_popup_origin(float screen_right, float right_panel_width);
// Shows the popup while `color_popup` holds a target; nothing otherwise.
void ui_color_popup_show(WindowFrame wf, UiContext& ctx, float screen_right, float right_panel_width);

}  // namespace zelto::shell
