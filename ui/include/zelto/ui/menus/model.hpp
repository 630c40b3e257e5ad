#pragma once
// The menus of the main window as data: every entry of the top-level menus and their submenus, in
// display order, with the action id it runs. The palette, the control channel and the shortcut
// list read the same table.
#include <span>
#include <string_view>

namespace zelto::shell {

struct MenuRow {
    std::string_view path;    // "Edit", or "Edit/Copy as" for a submenu's row
    std::string_view label;   // English label and translation key; "-" for a separator
    std::string_view action;  // empty for a separator
};

std::span<const MenuRow> menu_model();

inline bool menu_row_separator(const MenuRow& r) { return r.label == "-"; }

// The label of the first entry that runs `action`, separators skipped; empty when none does.
std::string_view menu_label_for_action(std::string_view action);

}  // namespace zelto::shell
