#pragma once
// What the interface reads and changes of the toolkit's own state beyond its public calls: the window
// being drawn and the item laid out last, key presses hidden from it, its keyboard navigation and popups,
// and the caret of its text editor. The toolkit's private header stays in host/ and widgets/; every
// other folder asks here.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "zelto/ui/host/context.hpp"

struct ImDrawList;
struct ImGuiIO;
struct ImGuiStyle;

namespace zelto {

// ---- The window being drawn and the last item

ImGuiWindow* ui_toolkit_window();
std::uint32_t ui_toolkit_window_id();
UiRect ui_toolkit_window_rect();   // its position and size
UiRect ui_toolkit_window_clip();   // where it draws now
UiRect ui_toolkit_window_inner();  // inside its decorations and scroll bars
// Collapsed or clipped away: what it lays out now is not drawn.
bool ui_toolkit_window_skips_items();
// The window being drawn is only measured this frame (a new auto-sized one, a popup opened again): laid out
// where the toolkit first puts it, shown from the next frame at its own place. False outside a window.
bool ui_toolkit_window_measured_only();
// Brings the windows to the front, keeping their present display order among themselves.
void ui_toolkit_windows_to_front(std::span<ImGuiWindow* const> windows);
// The toolkit's id of the item laid out last.
std::uint32_t ui_toolkit_item_id();
// Where the font texture of a draw list's context holds a white pixel (for untextured triangles).
UiVec2 ui_toolkit_white_uv(const ImDrawList& list);
// The id the toolkit gives `label` pushed on an id stack whose top is `seed`.
std::uint32_t ui_toolkit_id_under(std::uint32_t seed, std::string_view label);

// ---- A toolkit context: the host context's (`UiContext::imgui`) or the current one; nothing
// happens with none

// Its style, to be themed; null without a context.
ImGuiStyle* ui_toolkit_style(ImGuiContext* g);
// Whether it is the current context and inside a frame.
bool ui_toolkit_in_frame(ImGuiContext* g);
// A key press the interface took is hidden from the toolkit: held, but not newly pressed. A hidden
// release is not seen as one in this frame.
void ui_toolkit_hide_press(ImGuiContext* g, int toolkit_key);
void ui_toolkit_hide_release(ImGuiContext* g, int toolkit_key);
// A system repeat of a held key, given before the toolkit's frame begins: the toolkit sees it as a press
// (its text fields repeat at the system's rate), and `ui_toolkit_key_fresh` knows it for a repeat.
void ui_toolkit_key_repeat(ImGuiIO& io, int toolkit_key);
// Whether the toolkit's key (`ImGuiKey_Enter`, ...) went down in this frame and not by a system repeat.
bool ui_toolkit_key_fresh(ImGuiContext* g, int key);
// The toolkit's own keyboard and gamepad navigation off; a Tab move it already started is dropped.
void ui_toolkit_navigation_off(ImGuiContext* g);
// Drops the toolkit's pending focus move (Tab or arrows).
void ui_toolkit_move_cancel(ImGuiContext* g);
// Whether one of the toolkit's popups is open; closes every one of them.
bool ui_toolkit_popup_open(ImGuiContext* g);
void ui_toolkit_popups_close(ImGuiContext* g);
// The item that holds the keyboard or the pointer now (0: none); lets it go.
std::uint32_t ui_toolkit_active_id(ImGuiContext* g);
void ui_toolkit_active_clear(ImGuiContext* g);

// ---- The toolkit's text editor: one stored state, the editor's with id `editor` or another's

struct UiEditorCaret {
    int cursor = 0;
    int select_start = 0;
    int select_end = 0;
    float blink = 0;  // the caret clock, seconds (read only): below 0 just after typing
};
// The stored caret of the editor; none while the state is another editor's.
std::optional<UiEditorCaret> ui_toolkit_editor_caret(ImGuiContext* g, std::uint32_t editor);
// Sets the editor's caret and selection and scrolls to the caret (nothing while the state is another's).
// `typed`: as after a key, the caret shows at once and a vertical move starts from it.
void ui_toolkit_editor_caret_set(ImGuiContext* g, std::uint32_t editor, UiEditorCaret caret, bool typed);
// Makes the state the editor's, empty, when no other editor is being edited; true when it is the
// editor's now. `fresh` tells whether it was made now (the text loads when the editor takes the keyboard).
bool ui_toolkit_editor_claim(ImGuiContext* g, std::uint32_t editor, bool* fresh);
// The number of characters the editor's state holds (0 while it is another's).
std::size_t ui_toolkit_editor_length(ImGuiContext* g, std::uint32_t editor);
// The editor's stored copy of its text replaced (it copies it back over the caller's while edited).
void ui_toolkit_editor_text_set(ImGuiContext* g, std::uint32_t editor, std::string_view text);
// Taking the keyboard again keeps the stored caret instead of selecting the whole text.
void ui_toolkit_editor_keep_caret(ImGuiContext* g, std::uint32_t editor);

}  // namespace zelto
