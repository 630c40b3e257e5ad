#pragma once
// The help area: shortcuts, about, terms, the help page and the getting-started tips.
#include <span>

#include "zelto/engine/catalogue.hpp"

namespace zelto {

// The help area's rows in catalogue order.
std::span<const CommandSpec> help_rows();

[[nodiscard]] CmdResult cmd_help_shortcuts(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_help_about(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_help_eula(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_help_page(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_help_getting_started(Engine& e, const Json& args);

}  // namespace zelto
