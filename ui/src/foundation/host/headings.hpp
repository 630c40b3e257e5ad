#pragma once
// The widgets that head the sections of a panel, marked as they are drawn, so the keyboard can jump
// from one section to the next instead of through every control between.
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/id.hpp"

namespace zelto {

// Marks a widget drawn this frame as a section heading.
void ui_heading_mark(UiContext& ctx, UiId id);
// Whether the widget was marked as a heading in the last frame drawn before this one.
bool ui_heading_marked_before(UiContext& ctx, UiId id);

}  // namespace zelto
