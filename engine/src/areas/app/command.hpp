#pragma once
// The command area: running several commands as one undo step.
#include <span>

#include "zelto/engine/catalogue.hpp"

namespace zelto {

[[nodiscard]] CmdResult cmd_command_batch(Engine& e, const Json& args);

// The command area's rows in catalogue order.
std::span<const CommandSpec> command_rows();

}  // namespace zelto
