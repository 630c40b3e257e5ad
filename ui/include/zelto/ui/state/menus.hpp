#pragma once
// What the menus keep per window: the main menu, the context menu, the open flyout and a value a menu entry asks
// for (held by `WindowUi`).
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
};

}  // namespace zelto::shell
