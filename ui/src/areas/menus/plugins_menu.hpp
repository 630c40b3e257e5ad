#pragma once
// The installed plugins' entries at the top of the main menu's "Plugins" menu.
#include <functional>
#include <string>
#include <string_view>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

struct UiState;

// Draws a submenu row `title` whose popup (id `id`) holds what `body` draws; `body` gives true when it ran
// an entry.
using MenuSubmenu = std::function<void(std::string_view title, const std::string& id, const std::function<bool()>& body)>;

// One entry per plugin with one command ("…" after the name when it takes parameters), a submenu per
// plugin with more, the "Widgets" submenu, then a separator; nothing without plugins. True when an
// entry was chosen and started.
bool ui_plugins_menu(WindowFrame wf, UiContext& ctx, const Tokens& tokens, const MenuSubmenu& submenu);

}  // namespace zelto::shell
