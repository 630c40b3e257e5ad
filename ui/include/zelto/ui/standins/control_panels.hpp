#pragma once
// Stand-ins for the panels and windows that the control channel steers but that are not built yet:
// the plugin install confirmation, the variables window, the prototype player, the style picker, the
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

// The plugins window's pending install confirmation.
StandInResult plugin_confirm_stand_in(UiState& ui, std::optional<std::string> plugin);
// Style picker: closed, or open on a kind (0 fill … 4 text) with an optional style to edit; its view.

}  // namespace zelto::shell
