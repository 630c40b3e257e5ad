#pragma once
// Whether a window that sizes itself to what it holds was drawn at the size that holds it, and the top
// such a window keeps while its height changes.
#include <optional>

namespace zelto {

// Asked before the window's end: whether the size it was drawn at this frame already fits what it
// holds. The toolkit fits the size to the last frame's rows, so a window whose rows changed needs one
// more frame (the caller asks for it) or keeps its old size until the next event.
bool ui_window_size_fits();

// Asked before the window named `name` begins: the top it had last frame (kept by `ui_window_keep_top`),
// raised only as far as its next height needs to stay above `bottom`; none when it is appearing.
std::optional<float> ui_window_kept_top(const char* name, float bottom);
// Asked inside the window: keeps its top for the next frame, unless the toolkit hides it this frame.
void ui_window_keep_top();

}  // namespace zelto
