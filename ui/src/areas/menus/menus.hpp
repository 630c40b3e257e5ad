#pragma once
// Menu rows of the main window's popups: the entry row, the submenu row, the separator and the rows
// of one menu path drawn from the menu table (a toolkit frame must be open for all of them).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/engine/tab_id.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/id.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto {
class Engine;
}

namespace zelto::shell {

struct UiState;

inline constexpr float kMenuEntryHeight = 28;
inline constexpr float kMenuMinWidth = 240;

// One 28-point entry across the menu; true when clicked or activated while enabled. `shortcut` is in
// the action table's notation; empty for none.
bool canvas_menu_entry(UiContext& ctx, std::string_view label, std::string_view shortcut, bool enabled, bool checked,
                       float indent, const Tokens& tokens);
// The width an entry needs.
float canvas_menu_entry_width(std::string_view label, std::string_view shortcut, float indent);
// A row naming a submenu with a chevron; true while hovered.
bool submenu_row(UiContext& ctx, std::string_view title, const Tokens& tokens);
void menu_separator(const Tokens& tokens);

// Draws the entries of `path` from the menu table, with its submenus as nested popups; runs the
// clicked entry. True when an entry ran (the menu then closes).
bool show_menu_items(WindowFrame wf, UiContext& ctx, std::string_view path, const Tokens& tokens);

// Opens a popup area of the menu frame style at `pos` (kept inside the screen), laid out at the
// width the popup remembers (at least 240); every call is paired with menu_popup_end, which stores a
// wider need reported by the rows and asks for another frame. The popup's rows are on a layer of their
// own, recorded with the focused widget as its opener for the keyboard.
void menu_popup_begin(WindowFrame wf, UiContext& ctx, const char* id, UiVec2 pos, const Tokens& tokens);
void menu_popup_end(UiState& ui, UiContext& ctx);
// Width memory of popup bodies: under "menu_w", the interface language's code and the popup's id;
// it only grows while the program runs.
UiId menu_width_key(std::string_view popup);
float menu_body_width(UiContext& ctx, std::string_view popup);
// A row of the popup body being drawn needs this width.
void menu_note_width(UiContext& ctx, float needed);
// Forgets the bodies being drawn (a frame that ended early may have left some open).
void menu_bodies_reset(UiContext& ctx);

// The label of a recent file: its final component, or the whole path when it has none, with invalid
// UTF-8 replaced.
std::string recent_file_label(std::string_view path);

// The tick of a menu row: the preference or view flag of the named tab (a window's own document) its
// action switches; none for other actions.
std::optional<bool> menu_row_ticked(const Engine& engine, TabId tab, std::string_view action);

// Whether the action can run: a catalogue command or one of the interface's own ids.
bool menu_action_enabled(std::string_view action);

}  // namespace zelto::shell
