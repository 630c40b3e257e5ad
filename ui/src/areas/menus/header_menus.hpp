#pragma once
// Small fixed menus shown inside the shared popups: play and zoom (right-panel header), help
// (toolbar) and a page row's context menu. Each row runs one command and closes its popup.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

struct UiState;

// One row of a small menu: an English label, the command and its arguments, the shortcut in the
// action table's notation (empty: none) and, for check rows, whether it is ticked.
struct SmallMenuRow {
    std::string_view label;
    std::string_view command;
    Json args = Json::object();
    std::string shortcut;
    std::optional<bool> checked;
    bool separator_before = false;
};

// The rows as they are now (read once when the menu draws).
std::vector<SmallMenuRow> play_menu_rows(WindowFrame wf);
std::vector<SmallMenuRow> zoom_menu_rows(WindowFrame wf);
std::vector<SmallMenuRow> help_menu_rows();

// Popup contents: draw the rows; a clicked row runs its command, drops the result and closes the popup.
void play_menu(WindowFrame wf, UiContext& ctx);
void zoom_menu(WindowFrame wf, UiContext& ctx);
void help_menu(WindowFrame wf, UiContext& ctx);
// A page row's menu: "Rename page" starts the page list's inline rename; the others run page commands.
void page_context_menu(WindowFrame wf, UiContext& ctx, NodeId page, std::string_view name);

}  // namespace zelto::shell
