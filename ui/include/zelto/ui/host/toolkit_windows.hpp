#pragma once
// The toolkit's windows as the interface's popups ask about them: which is under the pointer, how tall
// one was drawn, and bringing one to the front.
#include <string_view>

namespace zelto {

// Puts the window being drawn in front of every other.
void ui_window_to_front();
// The height the named window had when last drawn; 0 when it never was.
float ui_window_last_height(const char* name);
// The name of the top-level window under the pointer (a child window counts as its root); empty when
// the pointer is over none.
std::string_view ui_hovered_root_window();
// Whether the pointer is over the named window or a child of it.
bool ui_window_hovered(const char* name);

}  // namespace zelto
