#pragma once
// What the menus keep per window: the main menu, the context menu, the open flyout and a value a menu entry asks
// for and the command palette (held by `WindowUi`). Declared in state/, as the level table doesn't let state/
// include menus/, and actions/ opens them.
#include <optional>
#include <string>

#include "zelto/ui/state/window_records.hpp"

namespace zelto::shell {

struct MenusUi {
    bool main_menu_open = false;
    bool context_menu_requested = false;
    std::optional<ContextMenu> context_menu;
    std::optional<std::string> open_flyout;
    std::optional<MenuAsk> menu_ask;
    std::optional<std::string> palette_query;  // the command palette is open with it
};

}  // namespace zelto::shell
