#pragma once
// The toolkit's windows as the interface's popups ask about them: which is under the pointer, how tall
// one was drawn, bringing one to the front, and the layer of the widgets drawn in one.
#include <string>
#include <string_view>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/widget_record.hpp"

namespace zelto {

// Puts the window being drawn in front of every other.
void ui_window_to_front();
// The height the named window had when last drawn; 0 when it never was.
float ui_window_last_height(const char* name);
// The height the named window sizing itself to its content takes this frame, by what it laid out when last
// drawn (its first frame lays out hidden); 0 when it never was.
float ui_window_next_height(const char* name);
// The name of the top-level window under the pointer (a child window counts as its root); empty when
// the pointer is over none.
std::string_view ui_hovered_root_window();
// Whether the pointer is over the named window or a child of it.
bool ui_window_hovered(const char* name);
// The toolkit window an interface popup is drawn in.
std::string ui_popup_window_name(std::string_view popup);
// Puts the open popup drawn this frame back in front of the windows that came forward after it, so
// the pointer finds it there on the next frame.
void ui_popup_to_front(UiContext& ctx);

// The layer a widget drawn now belongs to: its popup's or tooltip's, else the main one. Widgets drawn
// between a push and its pop count as on a popup's layer (the interface's own popups are plain windows).
UiLayer ui_current_layer(UiContext& ctx);
void ui_popup_layer_push(UiContext& ctx);
void ui_popup_layer_pop(UiContext& ctx);

}  // namespace zelto
