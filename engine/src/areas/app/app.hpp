#pragma once
// The app area: the preferences dialog and the actions palette.
#include <span>

#include "zelto/engine/catalogue.hpp"

namespace zelto {

// The app area's rows in catalogue order.
std::span<const CommandSpec> app_rows();

[[nodiscard]] CmdResult cmd_app_preferences(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_app_actions(Engine& e, const Json& args);

}  // namespace zelto
