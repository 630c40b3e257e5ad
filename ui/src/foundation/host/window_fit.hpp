#pragma once
// Whether a window that sizes itself to what it holds was drawn at the size that holds it.

namespace zelto {

// Asked before the window's end: whether the size it was drawn at this frame already fits what it
// holds. The toolkit fits the size to the last frame's rows, so a window whose rows changed needs one
// more frame (the caller asks for it) or keeps its old size until the next event.
bool ui_window_size_fits();

}  // namespace zelto
