#pragma once
// A secondary click (or long touch) on the canvas: selects what the click hits unless it is already
// selected, then asks for the canvas context menu at that point with the selection as its layers.

namespace zelto::shell {

struct WindowFrame;

void canvas_context_click(WindowFrame wf, float x, float y, bool deep);

}  // namespace zelto::shell
