#pragma once
// The status line's word when an edit of a selected layer's own list let go of the style it used.
#include "zelto/ui/host/context_fwd.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// Called once a frame with the Design tab: compares the selected layers with the frame before and,
// when a fresh edit (not an undo) dropped a fill, stroke, effect or grid style whose style still
// exists, says so on the status line.
void style_detach_notice(WindowFrame wf, UiContext& ctx);

}  // namespace zelto::shell
