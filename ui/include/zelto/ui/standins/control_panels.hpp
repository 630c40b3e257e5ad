#pragma once
// Stand-ins for the panels and windows that the control channel steers but that are not built yet:
// the plugins window, the variables window, the prototype player, the style picker, the
// branch review and the developer annotation filter. Opening or setting one answers that it is not
// built; closing one that cannot be open succeeds, since nothing is left open.
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/document/node_id.hpp"

namespace zelto::shell {

struct UiState;

using StandInResult = std::expected<void, std::string>;

// Plugins window: shown, its tab, the pending install confirmation and the parameter form.
StandInResult plugins_window_show_stand_in(UiState& ui, bool shown);
StandInResult plugins_window_tab_stand_in(UiState& ui, bool browse);
StandInResult plugin_confirm_stand_in(UiState& ui, std::optional<std::string> plugin);
StandInResult plugin_form_close_stand_in(UiState& ui);
StandInResult plugin_ui_start_command_stand_in(UiState& ui, std::string_view plugin, std::string_view command);
// Style picker: closed, or open on a kind (0 fill … 4 text) with an optional style to edit; its view.

}  // namespace zelto::shell
