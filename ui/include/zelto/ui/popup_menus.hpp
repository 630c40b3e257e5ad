#pragma once
// The floating menus of the main window, drawn after the keyboard each frame.
#include "zelto/ui/context.hpp"
#include "zelto/ui/shell_state.hpp"

namespace zelto::shell {

// The main menu, the canvas context menu and the action palette, whichever are open.
void show_popup_menus(UiState& ui, UiContext& ctx);

}  // namespace zelto::shell

#include <string_view>
#include <utility>
#include <vector>

namespace zelto::shell {

// Opens that top-level menu of the main menu ("File", "Edit", ...).
void main_menu_open_submenu(UiState& ui, std::string_view name);

// The context menu's (label, action) list; "-" labels are separators. With no layers and a selected
// guide, "Remove guide" and a separator come first.
std::vector<std::pair<std::string_view, std::string_view>> context_menu_entries(const UiState& ui, bool with_layers);

}  // namespace zelto::shell
